#pragma once
// A monster: an NPC of the character table that fights, drops gold and items when it dies and
// comes back after its respawn time.
#include "CDvNPC.h"

#include <cstdint>

class CDvMob : public CDvNPC {
 public:
  explicit CDvMob(int32_t row);
  ~CDvMob() override;

  bool IsAlive() override;
  void Reset() override;
  void Process() override;
  void DrawAt(int x, int y) override;
  // record: the map's DvMapNpcRecord.
  void Setup(const void* record, int32_t init) override;
  void AttackTargets() override;
  bool TryAttack() override;
  bool ChooseSkill() override;
  void RecalcAbilities(bool clearAll, bool clearBase) override;
  bool BeginSkill(int direction) override;
  bool UseSkill(int skillId, int skillLevel, int direction) override;
  bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) override;
  void Die(bool isVisible, bool flag) override;
  void Revive() override;

  void InitMonster();
  void DropItems();

 protected:
  CDvMob(uint8_t type, int32_t row);
};
