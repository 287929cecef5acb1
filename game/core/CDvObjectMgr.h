#pragma once
// The owner of every object on the current map. Only what the map calls so far: creating the
// objects a map file places, the map-change request, the screen grid and the hero.
#include "CKsSingleton.h"

#include <cstdint>

class CDvObject;
struct DvMapNpcRecord;
struct DvMapObjectRecord;

class CDvObjectMgr : public CKsSingleton<CDvObjectMgr> {
 public:
  CDvObjectMgr() = default;
  ~CDvObjectMgr() override = default;

  // A map object of the record in the draw layer; none yet.
  CDvObject* CreateMapObject(int32_t layer, const DvMapObjectRecord& record);
  // An NPC, monster or boss of the record in layer 1; none yet.
  CDvObject* CreateNpcFromRecord(const DvMapNpcRecord& record);
  // Clears the per-frame tile occupancy grid of the screen.
  void ClearGrid() {}

  // Non-zero: the next update moves the hero to the new map.
  uint32_t MapChangePending() const { return mapChangePending_; }
  void SetMapChangePending(uint32_t pending) { mapChangePending_ = pending; }

  // The hero; none until the player is made.
  CDvObject* GetPlayer() const { return player_; }

 private:
  uint32_t mapChangePending_ = 0;
  CDvObject* player_ = nullptr;
};
