#pragma once
// A non-player character of the NPC table: stands or wanders near its home, shows its name and
// quest mark when the hero is near, and answers the action key with a quest script, a line or a
// service. Monsters derive from it and use its five counters.
#include "CDvCharacter.h"

#include <cstdint>

class CDvNPC : public CDvCharacter {
 public:
  CDvNPC(uint8_t type, int32_t row);
  ~CDvNPC() override;

  bool IsAlive() override;
  void Reset() override;
  void Process() override;
  void DrawAt(int x, int y) override;
  int GetAniIndex(int action = -1, int direction = -1) override;
  void LoadSprite() override;
  // record: the map's DvMapNpcRecord.
  void Setup(const void* record, int32_t init) override;
  bool Interact() override;
  void OnHit(int kind, CDvCharacter* attacker, int tiles) override;

  // XlsNPC column 3.
  int32_t GetKind() const;
  bool IsQuestGiver(int32_t questId) const;
  // A new home around the spawn tile (x, y replace its coordinates unless -1).
  void UpdateMoveTarget(int x, int y, int radius);
  void DrawNameBox();
  void DrawQuestMark(bool raised);
  void DrawQuestMarkOnMap();
  bool CheckQuest();
  bool Say();
  bool IsNearSpawn() const;

  int32_t reservedNpc = -1;
  // -1 none; 0 new quest, 1 report here, 2 talk objective, 3 done.
  int32_t questMark = -1;
  uint8_t wanderRadius = 0;
  // Monsters' counters.
  int32_t respawnCountdown = 0;
  int32_t attackCooldown = 0;
  int32_t turretCooldown = 0;
  int32_t goldDisplay = 0;
  int32_t pendingGold = 0;
  uint8_t talkRange = 0;
};
