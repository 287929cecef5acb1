#pragma once
// The owner of every object on the current map. Only what the map and the characters call so
// far: creating objects, the attack areas, the screen grid, the map-change request and the hero.
#include "CKsSingleton.h"

#include <cstdint>

class CDvCharacter;
class CDvObject;
class CDvPlayer;
struct DvMapNpcRecord;
struct DvMapObjectRecord;

class CDvObjectMgr : public CKsSingleton<CDvObjectMgr> {
 public:
  CDvObjectMgr() = default;
  ~CDvObjectMgr() override = default;

  // A map object of the record in the draw layer; none yet.
  virtual CDvObject* CreateMapObject(int32_t layer, const DvMapObjectRecord& record);
  // An NPC, monster or boss of the record in layer 1; none yet.
  virtual CDvObject* CreateNpcFromRecord(const DvMapNpcRecord& record);
  // Clears the per-frame tile occupancy grid of the screen.
  virtual void ClearGrid() {}
  // Marks the object (a character: its footprint) in the screen grid.
  virtual void MarkObjectOnGrid(CDvObject* object) { (void)object; }
  // The grid cell's type bits & mask (5: a field item); 0 off the screen.
  virtual uint32_t TestTileFlags(int32_t x, int32_t y, uint32_t mask) {
    (void)x;
    (void)y;
    (void)mask;
    return 0;
  }
  // The grid occupant of a tile, or none.
  virtual CDvObject* GetObjectAtTile(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return nullptr;
  }
  // The field item lying on a tile, or none.
  virtual CDvObject* FindFieldItemAt(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return nullptr;
  }

  // Effect objects (sets of the effect table) at a pixel position, or following an owner at an
  // offset; life -1 unlimited. None yet.
  virtual CDvObject* CreateEffect(int32_t x, int32_t y, int32_t effectSet, int32_t action, int32_t height,
                                  int32_t layer, bool loop, int32_t life) {
    (void)x, (void)y, (void)effectSet, (void)action, (void)height, (void)layer, (void)loop, (void)life;
    return nullptr;
  }
  virtual CDvObject* CreateEffectOnObject(CDvObject* owner, int32_t dx, int32_t dy, int32_t dz, int32_t effectSet,
                                          int32_t action, int32_t layer, bool loop, int32_t life, int32_t heightMode) {
    (void)owner, (void)dx, (void)dy, (void)dz, (void)effectSet, (void)action, (void)layer, (void)loop, (void)life,
        (void)heightMode;
    return nullptr;
  }
  // An after-image of owner's current frame; none yet.
  virtual CDvObject* CreateAfterBlur(CDvObject* owner, int32_t dx, int32_t dy, int32_t layer, int32_t life) {
    (void)owner, (void)dx, (void)dy, (void)layer, (void)life;
    return nullptr;
  }
  // A growing beam; life max(1, length / speed). None yet.
  virtual CDvObject* CreateLineEffect(int32_t x, int32_t y, int32_t angle, int32_t length, int32_t speed,
                                      int32_t width, uint32_t colour, int32_t layer) {
    (void)x, (void)y, (void)angle, (void)length, (void)speed, (void)width, (void)colour, (void)layer;
    return nullptr;
  }
  // A monster of row around the packed tile within radius; none yet.
  virtual CDvObject* SpawnMonster(int32_t row, uint16_t tile, int32_t radius) {
    (void)row, (void)tile, (void)radius;
    return nullptr;
  }
  // Fills the attacker's target list from attack shape 0..48 facing direction; the number
  // added. None yet.
  virtual int32_t ApplyAttack(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst) {
    (void)shape, (void)attacker, (void)direction, (void)stopAtFirst;
    return 0;
  }

  // A floating damage number over who's head, sizeStep steps above the normal size; none yet.
  virtual void AddDamageNumber(CDvCharacter* who, int32_t value, bool critical, int sizeStep) {
    (void)who;
    (void)value;
    (void)critical;
    (void)sizeStep;
  }
  // The small spark of a hit on who; none yet.
  virtual void SpawnSmallHitEffect(CDvCharacter* who) { (void)who; }
  // The effect object that shows who's status in slot (of effect kind); none yet.
  virtual void ShowStatusMark(CDvCharacter* who, int slot, int kind) {
    (void)who;
    (void)slot;
    (void)kind;
  }
  virtual void RemoveStatusMark(CDvCharacter* who, int slot) {
    (void)who;
    (void)slot;
  }

  // Non-zero: the next update moves the hero to the new map.
  uint32_t MapChangePending() const { return mapChangePending_; }
  void SetMapChangePending(uint32_t pending) { mapChangePending_ = pending; }

  // The hero; none until the player is made (SetPlayer stands in for its creation).
  CDvPlayer* GetPlayer() const { return player_; }
  void SetPlayer(CDvPlayer* player) { player_ = player; }

 private:
  uint32_t mapChangePending_ = 0;
  CDvPlayer* player_ = nullptr;
};
