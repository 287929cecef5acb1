#pragma once
// An object a map file places: doors, chests, pots, pushable blocks, floor switches, script
// triggers, signposts and decorations.
#include "CDvObject.h"

#include <cstdint>

class CDvCharacter;

enum DvMapObjectKind : int32_t {
  kMapObjPlain = 0,
  kMapObjDecoration = 1,
  kMapObjDoor = 2,
  kMapObjChest = 3,
  kMapObjBreakable = 4,
  kMapObjPushable = 5,
  kMapObjKeptChest = 6,
  kMapObjTrigger = 7,
  kMapObjSignpost = 8,
  kMapObjSwitch = 9,
};

class CDvMapObject : public CDvObject {
 public:
  explicit CDvMapObject(int32_t objectId);
  ~CDvMapObject() override;

  bool DoLoad() override;
  void Process() override;
  void DrawAt(int x, int y) override;
  int GetTileOffsetX() override { return 0; }
  int GetTileOffsetY() override { return 0; }
  // record: the map's DvMapObjectRecord.
  void Setup(const void* record, int32_t init) override;
  bool Interact() override;
  virtual void PushBy(bool held, CDvCharacter* character);

  bool IsBlocking() const;
  void SetPressed(bool pressed);
  // False only for an unpressed floor switch of that id.
  bool CheckSwitch(int32_t switchId) const;
  void PressSwitchBelow();
  void ShowSignpost(int32_t directions);

  int32_t kind = 0;
  int32_t parameter = 0;
  uint8_t subX = 0;
  uint8_t subY = 0;
  uint8_t used = 0;
};
