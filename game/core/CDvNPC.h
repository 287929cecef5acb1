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

  // Talk kinds (XlsNPC column 2): 0 a service; 1..5 the talkers' personalities.
  static constexpr int32_t kTalkService = 0;
  static constexpr int32_t kTalkLast = 5;
  // Service kinds (XlsNPC column 3).
  static constexpr int32_t kServiceBlacksmith = 3;
  static constexpr int32_t kServiceInn = 4;
  static constexpr int32_t kServiceStorage = 5;
  static constexpr int32_t kServiceTravel = 6;
  static constexpr int32_t kServiceLast = 9;
  // Menu tabs of the shops.
  static constexpr int32_t kTabStore = 5;
  static constexpr int32_t kTabNetwork = 7;

  // XlsNPC column 3; -1 for the monsters that derive from it.
  int32_t GetKind() const;
  // XlsNPC column 2, through the character's kind reader.
  int32_t GetTalkKind() const;
  // One of XlsNPC columns 6..8 names the quest.
  bool IsQuestGiver(int32_t questId) const;
  // A new home around the spawn tile (x, y replace its coordinates unless -1).
  void UpdateMoveTarget(int x, int y, int radius);
  // At the screen position of the feet; whether the box showed (the hero within 2 tiles).
  bool DrawNameBox(int x, int y);
  void DrawQuestMark(int x, int y, bool raised);
  // The minimap's mark at its tile (the minimap's picture starts at (2, 2)).
  void DrawQuestMarkOnMap();
  // A talk objective met here, or the quest offered or taken back: its script; false when none
  // started.
  bool CheckQuest();
  // The own line, else a line of the personality's table for the hero's alignment, in the
  // talk box; false (nothing sent) without a text.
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
