#pragma once
// A monster: an NPC of the character table that fights, drops gold and items when it dies and
// comes back after its respawn time.
#include "CDvNPC.h"

#include <cstdint>

class CDvMob : public CDvNPC {
 public:
  // The frames the gold of a kill floats over the corpse.
  static constexpr int32_t kGoldDisplayFrames = 13;
  // Move types (XlsChar column 29).
  static constexpr int32_t kMoveStays = 0;
  static constexpr int32_t kMoveOrdinary = 1;
  static constexpr int32_t kMoveTurret = 3;
  static constexpr int32_t kMovePassive = 4;
  // A turret shoots no farther than this.
  static constexpr int32_t kTurretReach = 6;
  // Objective event of a kill.
  static constexpr int32_t kEventKill = 4;
  // Map script events of a boss's death, by the hero's alignment.
  static constexpr int32_t kEventBossEvil = 98;
  static constexpr int32_t kEventBossGood = 99;

  explicit CDvMob(int32_t row);
  ~CDvMob() override;

  bool IsAlive() override;
  void Reset() override;
  // Counters, the respawn wait and the death steps, then the NPC step.
  void Process() override;
  // The character, then the gold of a kill over it; a hit's flash lasts one drawn frame.
  void DrawAt(int x, int y) override;
  // record: the map's DvMapNpcRecord.
  void Setup(const void* record, int32_t init) override;
  // On the hit frame: the first target of the attack area takes the monster's blow.
  void AttackTargets() override;
  bool TryAttack() override;
  // One of the three skill patterns, when its chance and its range allow it.
  bool ChooseSkill() override;
  void RecalcAbilities(bool clearAll, bool clearBase) override;
  bool BeginSkill(int direction) override;
  bool UseSkill(int skillId, int skillLevel, int direction) override;
  bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) override;
  // One death step by the death status: killed, falling, fading. Only while visible.
  void Die(bool isVisible, bool flag) override;
  // Back on a new home tile with full HP, appearing; while appearing only waits for its end.
  void Revive() override;

  // Name, level, height, speed, abilities and HP from the table; every status cleared.
  void InitMonster();
  // The quest item, a drop of the table or a random item on a free tile near the body.
  void DropItems();
  // The hero's tile lies within the shape's reach (shape 1: the attack range).
  bool IsPlayerInAttackRange(int shape);

  // Column 29, unless overridden.
  int32_t GetMoveType() const;
  // Balance(60) when the current slot carries a flag bit, else 0.
  static int32_t DifficultyBonus();
  // Monster damage by level: 1-20 halved, 21-29 x 0.7, 30-56 x 0.9, truncated.
  static int32_t ScaleByLevel(int32_t damage, int32_t level);

 protected:
  CDvMob(uint8_t type, int32_t row);

  // An action other than standing still plays to its end first.
  bool ActionPlays() const;
  // The death steps.
  void OnKilled();
  void OnFallen();
  void OnFaded();
  // Creates the field item of an id (varied by its table), 32 pixels up on the tile.
  void DropItem(int32_t itemId, uint16_t tile);
};
