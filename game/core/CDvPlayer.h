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
  virtual bool StartAttackSwing();
  // Lets go of an object the object manager is about to free (the held object).
  virtual void Forget(const CDvObject* object) {
    if (heldObject == object) heldObject = nullptr;
    if (overloadEffect == object) overloadEffect = nullptr;
  }

  // Progression (stubs until it is built).
  int32_t CalcNextLevelExp(int32_t atLevel = -1) const;
  bool AddExp(int32_t amount, bool force);
  void LevelUp(int32_t levels, int32_t carry);
  void ResetRestoreTimers(bool keepFood);
  void ProcessRestore();

  // The control (movement, input, combos).
  void Process() override;
  void Reset() override;
  void Setup(const void* record, int32_t firstTime) override;
  bool SetAction(int action, int direction = -1, bool loop = true, bool force = false) override;
  void Stand(int direction, bool flag, bool mark, int x, int y) override;
  void Move(int direction, int moveDirection, int speed, int distance, bool flag) override;
  bool IsComboReady() override { return comboCounter >= 3; }
  void AttackTargets() override;
  void OnStepEnd() override;
  int GetClassBaseAccuracy() const override;
  int GetAttackShape() override;
  int GetHitFrame0() override;
  int GetHitFrame1() override;
  int GetHitFrame2() override;
  // The next combo attack.
  bool BeginSkill(int direction) override;
  bool UseSkill(int skillId, int skillLevel, int direction) override;
  // A dash step; false when refused or nothing moved.
  virtual bool Dash(int direction, int moveDirection, int speed, int distance, bool flag);
  // The key handling of a frame.
  void ProcessControl();
  // A walk step or a dash.
  void MoveInDirection(int direction);
  void OnActionKey();
  bool InteractFront();
  bool TryReleaseGrab(int direction);
  bool ReleasePushedObject();
  void SetComboAction(int action, int direction);
  // The HUD's skill key of slot 0 to 16.
  bool UseSkillSlot(int slot);
  // The number of targets found for the action; the direction taken in outDirection.
  int FindAttackTargets(int action, int* outDirection);
  // XlsPCAction column of the class's row of the action (-1: the current one); -1 without a row.
  int32_t GetActionColumn(int column, int action = -1) const;
  void StepOnSwitch();
  void StepOffSwitch();
  // Total weight in percent of the weight limit (0 without a limit).
  int32_t GetWeightLoad() const;
  // The hidden direction ring starts over.
  void ClearHiddenSequence();
  // The sweat of an overloaded walk along m rises from the head.
  void SpawnSweat(int m);


  // The weapon layer's images and frames, and those of its effect layer.
  CTxPZxMgr* weaponFrames = nullptr;
  CTxPZxMgr* weaponEffectFrames = nullptr;
  // The body set this hero loaded (its resource while it plays from it).
  CKsPzxResource* bodySprite = nullptr;
  uint8_t dashRequested = 0;
  uint8_t dashing = 0;
  int32_t dashTimer = 0;
  int32_t playerClass = 0;
  uint32_t experience = 0;
  uint32_t nextLevelExp = 0;
  // Experience of kills, granted when the current action ends.
  uint32_t pendingExp = 0;
  int16_t statPoints = 0;
  int16_t skillPoints = 0;
  // Attacks made in the current chain (0 to 3).
  uint8_t comboCounter = 0;
  // The action key was pressed while busy.
  uint8_t queuedAction = 0;
  // The map object being pushed or pulled, or none.
  CDvObject* heldObject = nullptr;
  uint8_t alignment = 50;
  uint16_t weightLimit = 0;
  uint16_t hunger = 0;
  CDvSkill skills[kSkillSlotCount];
  // SP change not yet shown by the HUD's SP bar.
  uint32_t spGainAccumulator = 0;
  uint32_t itemEffects[kItemEffectCount] = {};
  // A kill sets it: granting the pending experience also advances the clock.
  uint8_t clockFlag = 0;

  static constexpr int kHiddenLength = 10;
  // The last directions keyed, the next place and the control ticks.
  int8_t hiddenRing[kHiddenLength] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint8_t hiddenPos = 0;
  uint32_t controlTicks = 0;
  // The overload mark over the head, while it lives.
  CDvObject* overloadEffect = nullptr;

  // Damage, death and revive.
  // The save record; defined with the progression.
  struct PlayerSaveRecord;
  // Scaled against monsters and some bosses; a new hit flashes the HUD and wears the armour.
  bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) override;
  // Light hits (1, 2) may be resisted; heavy ones (3, 4) shake the screen.
  void OnHit(int kind, CDvCharacter* attacker, int tiles) override;
  // One step of the death: killed, dying, dead (then the revive popup).
  void Die(bool isVisible, bool flag) override;
  void Revive() override { Revive(nullptr, false, -1, -1, 4); }
  // From a save record, or without one back to full health where the hero stands; with
  // reviveStatus a short cloak on open maps.
  void Revive(const PlayerSaveRecord* record, bool reviveStatus, int32_t a, int32_t b, int32_t c);
  // The popup of the two ways back (world paused).
  void ShowInstantRevivePopup();
  // -1 ignored (the popup stays), 0 handled.
  int OnRevivePopup(int answer);
  static int OnRevivePopupAnswer(uintptr_t context, int result);
  // The cure's particles and sound; slot 3 cleared for -1 or a status the hero has.
  void CureStatus(int32_t type);
  // After a map change the status marks are made again.
  void ApplyStatusEffects();
  // Neither Origin of Life nor the price: the first box refuses.
  uint8_t reviveBox1Disabled = 0;
};
