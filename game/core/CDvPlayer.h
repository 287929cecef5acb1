#pragma once
// The hero. For now only what the world and the item and skill records ask of it.
#include "CDvCharacter.h"
#include "CDvSkill.h"

#include <cstdint>

class CKsPzxResource;
class CTxPZxMgr;

class CDvPlayer : public CDvCharacter {
 public:
  static constexpr int kSkillSlotCount = 17;
  static constexpr int kItemEffectCount = 20;
  // Timed item effects by slot.
  static constexpr int kEffectMinimap = 0;
  static constexpr int kEffectNoHunger = 1;
  static constexpr int kEffectExpBonus = 2;
  static constexpr int kEffectCharge = 3;
  static constexpr int kEffectNoWear = 4;

  explicit CDvPlayer(int32_t row = -1) : CDvCharacter(DvObjHero, row) {}
  ~CDvPlayer() override { ReleaseSprites(); }

  // Good and evil, 0 to 100.
  int32_t GetAlignment() const { return alignment; }
  // What the hero's statuses do to it besides the abilities; nothing yet.
  void ApplyStatusEffects() {}
  int32_t GetClass() const { return playerClass; }
  int32_t GetWeightLimit() const { return weightLimit; }

  // Skill slots.
  // Every learned slot's cool-down, unless a skill or the HUD's global gauge runs.
  void TickSkillCooldowns();
  // Value D of the held skill id at its level + 1; of a level-1 record when not learned.
  int32_t GetSkillEffectValue(int32_t skillId) const;

  // Timed item effects: the row in the high half, minutes left in the low half.
  bool IsItemEffectRunning(int slot) const;
  void SetItemEffect(int slot, int32_t duration, int32_t row);
  // Nothing of the progression exists yet: these refuse or do nothing.
  bool SetChargeEffect(int32_t value, int32_t total, int32_t id);
  void ResetStats() {}
  void ResetSkills() {}
  void RecalcWeightLimit() {}
  bool Eat(int32_t amount, bool deferred);
  int32_t GetMaxHunger() const { return 0; }
  int32_t GetHungerLevel() const { return 0; }
  void SetHungerLevel(int32_t hungerLevel, bool show);
  void CureStatus(int32_t type);
  // Sprites, drawing and the target box.
  // Body, weapon and effect layers of the class and the worn weapon; false when any fails.
  bool DoLoad() override;
  // "pc/%03d.pzx" of the class; a loaded body replaces the old one.
  bool LoadBodySprite(int32_t cls);
  // The weapon frames of the class over the images of the weapon sprite number (also when a
  // weapon of another look is worn).
  bool LoadWeaponSprite(int32_t cls, int32_t weaponSprite);
  bool LoadWeaponEffectSprite(int32_t cls);
  void ReleaseSprites();
  // The body with the weapon and effect layers over or behind it.
  void DrawBody(int x, int y) override;
  // The body's animation with the frames of a layer set; a layer that is not loaded draws nothing.
  void DrawWeaponLayer(int x, int y, int effect, int32_t param);
  void DrawWeaponEffectLayer(int x, int y);
  void DrawBodyLayer(int x, int y, int effect, int32_t param);
  // The box of the target fought, at the top of the screen.
  void UpdateTargetInfo();
  void DrawTargetInfo(CDvCharacter* target, bool flag, int y);
  // The name colour of a target by the level gap.
  static uint32_t TargetNameColour(int32_t playerLevel, int32_t targetLevel);
  int GetAttackElement() override;
  // The combo chain starts over.
  void ResetCombo() { comboCounter = 0; }
  // The combo's first attack action starts at once (a pot hit by the action key); none yet.
  virtual bool StartAttackSwing() { return false; }
  // Lets go of an object the object manager is about to free (the held object).
  virtual void Forget(const CDvObject* object) {
    if (heldObject == object) heldObject = nullptr;
  }

  // The weapon layer's images and frames, and those of its effect layer.
  CTxPZxMgr* weaponFrames = nullptr;
  CTxPZxMgr* weaponEffectFrames = nullptr;
  // The body set this hero loaded (its resource while it plays from it).
  CKsPzxResource* bodySprite = nullptr;
  int32_t playerClass = 0;
  uint8_t alignment = 50;
  uint16_t weightLimit = 0;
  uint16_t hunger = 0;
  CDvSkill skills[kSkillSlotCount];
  uint32_t itemEffects[kItemEffectCount] = {};
  // Attacks made in the current chain (0 to 3).
  uint8_t comboCounter = 0;
  // The map object being pushed or pulled, or none.
  CDvObject* heldObject = nullptr;
  // Experience of kills, granted when the current action ends.
  uint32_t pendingExp = 0;
  // A kill sets it: granting the pending experience also advances the clock.
  uint8_t clockFlag = 0;
};
