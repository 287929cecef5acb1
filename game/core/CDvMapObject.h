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
  static constexpr int32_t kKindCount = 10;
  // Record light values from this one give no light (level 24 - value).
  static constexpr int32_t kLightBase = 24;
  // Signpost directions: 0-3 one of north, east, south, west; 4 all four; 5 the map of XlsMap
  // column 14.
  static constexpr int32_t kSignAll = 4;
  static constexpr int32_t kSignTown = 5;
  static constexpr int32_t kSignWidth = 140;

  // Sprite id := id, then its sprite set loads.
  explicit CDvMapObject(int32_t objectId);
  ~CDvMapObject() override;

  // "Obj/%03d.pzx" of the sprite id; an id outside the group loads nothing.
  bool DoLoad() override;
  void Process() override;
  void DrawAt(int x, int y) override;
  int GetTileOffsetX() override { return 0; }
  int GetTileOffsetY() override { return 0; }
  // record: the map's DvMapObjectRecord.
  void Setup(const void* record, int32_t init) override;
  // The hero's action key on the object in front; true ends the hero's action.
  bool Interact() override;
  // A held block goes one tile ahead of the character while it moves, its mark with it; let go,
  // it snaps back onto its tile. False (nothing moved) when the tile ahead is off the map or
  // blocked.
  virtual bool PushBy(bool held, CDvCharacter* character);

  bool IsBlocking() const;
  void SetPressed(bool pressed);
  // False only for an unpressed floor switch of that id.
  bool CheckSwitch(int32_t switchId) const;
  // A block presses the floor switch it lies on; that switch, or none.
  CDvMapObject* PressSwitchBelow();
  // The signpost's box of destinations; false when nothing was shown.
  bool ShowSignpost(int32_t directions);
  // The signpost's text into out; false (out empty) when it names no destination.
  static bool BuildSignpostText(int32_t directions, char* out, int32_t size);

  bool IsKnownKind() const { return kind >= 0 && kind < kKindCount; }

  int32_t kind = 0;
  int32_t parameter = 0;
  uint8_t subX = 0;
  uint8_t subY = 0;
  uint8_t used = 0;

 private:
  // The action on the object's sprite set, when the set has it (a missing one is logged).
  bool StartAction(int act, bool loop);
  // The object is opened, pressed, broken or read: used, its next action.
  void Open(bool clearMarks);
  bool OpenChest();
};
