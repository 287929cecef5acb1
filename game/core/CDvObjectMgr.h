#pragma once
// The owner of every object on the current map. Only what the map calls so far: creating the
// objects a map file places, the map-change request, the screen grid and the hero.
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
