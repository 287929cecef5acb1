#pragma once
// The hero: the character the keys drive, its progression, damage and death, and its sprites.
#include "CDvCharacter.h"
#include "CDvSkill.h"

#include <cstdint>

class CEncryptFile;
class CKsPzxResource;
class CTxPZxMgr;

class CDvPlayer : public CDvCharacter {
 public:
  static constexpr int kSkillSlotCount = 17;
  static constexpr int kItemEffectCount = 20;
  static constexpr int kHiddenLength = 10;
  // Timed item effects by slot.
  static constexpr int kEffectMinimap = 0;
  static constexpr int kEffectNoHunger = 1;
  static constexpr int kEffectExpBonus = 2;
  static constexpr int kEffectCharge = 3;
  static constexpr int kEffectNoWear = 4;

  // Listens to the clock's advances while it lives.
  explicit CDvPlayer(int32_t row = -1);
  ~CDvPlayer() override;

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
  // Takes minutes off a running effect (not below 0).
  void ReduceItemEffect(int slot, int32_t delta);
  // Every clock advance: the hour's hunger, then every slot but the charge loses the minutes.
  void TickItemEffects(bool hourChanged, int32_t minutes);
  // The weight-limit bonus in percent grows by value up to total; refused when it already
  // reaches a total of 1 or more. id -1 keeps the stored charge row.
  bool SetChargeEffect(int32_t value, int32_t total, int32_t id);
  int32_t GetChargeEffectTurns() const;
  int32_t GetChargeBonus() const { return static_cast<int32_t>(itemEffects[kEffectCharge] & 0xFFFFu); }

  // Progression.
  static constexpr int32_t kMaxLevel = 99;
  static constexpr int32_t kStartStat = 10;
  static constexpr int32_t kMaxBaseStat = 9999;
  static constexpr int32_t kMaxWeightLimit = 9999;
  // Experience from level (-1: the hero's) to the next; 98 and 99 need the same.
  int32_t CalcNextLevelExp(int32_t atLevel = -1) const;
  // True when the gain reaches the next level (or force): the caller levels up, the
  // experience is left as it was.
  bool AddExp(int32_t amount, bool force);
  // levels up (or down) within 1-99; the experience starts at carry percent of the next amount.
  void LevelUp(int32_t levels, int32_t carry);
  // Base stats back to 10 + level - 1, every point back into the pool.
  void ResetStats();
  // Takes n (at most what the stat holds) from base stat 0-3 back into the pool; a negative n
  // gives -n points of the pool (at most what it holds) to the stat.
  bool RemoveStatPoints(int32_t stat, int32_t n);
  // Every learned level back into the skill points.
  void ResetSkills();
  int32_t GetBaseStat(int32_t stat) const;
  void SetBaseStat(int32_t stat, int32_t value);
  // Rebuilds the abilities from the base stats, equipment, sets and passive skills.
  void RecalcAbilities(bool clearAll, bool clearBase) override;
  void ApplyEquipment();
  void ApplyPassiveSkills();
  void ApplyHungerEffects();
  void RecalcWeightLimit();

  // Hunger: the maximum is Stamina x 10; levels 0 (up to 20 %), 1 (up to 60 %), 2.
  int32_t GetMaxHunger() const;
  int32_t GetHungerLevel() const;
  void SetHunger(int32_t value, bool show);
  void AddHunger(int32_t n);
  void SetHungerLevel(int32_t hungerLevel, bool show);
  // Every hour of the clock; with questFlag nothing before the balance row 39 quest is complete.
  void HungerTick(bool questFlag);
  bool Eat(int32_t amount, bool deferred);

  // HP, SP and food restore timers.
  static constexpr int kRestoreHp = 0;
  static constexpr int kRestoreSp = 1;
  static constexpr int kRestoreFood = 2;
  struct RestoreTimer {
    uint32_t amount = 0;
    // Equal to the amount and never reduced when unlimited.
    uint32_t remaining = 0;
    uint32_t interval = 0;
    uint32_t counter = 0;
    uint32_t elapsed = 0;
    uint8_t limited = 0;
    // total 0: unlimited.
    void Start(uint32_t perPayout, uint32_t total, uint32_t frames);
    // The payout of this frame, or 0.
    uint32_t Tick();
    void Clear() { *this = RestoreTimer(); }
    bool IsRunning() const { return limited && remaining > 0; }
  };
  void ResetRestoreTimers(bool keepFood);
  void ProcessRestore();

  void SetSP(int32_t value) override { SetSP(value, false); }
  // quiet clears the HUD's SP gain instead of adding the change to it.
  void SetSP(int32_t value, bool quiet);
  void SetAlignment(int32_t value);

  // Skill slots 0-16.
  void ClearSkills();
  CDvSkill* FindSkill(int32_t skillId);
  int32_t FindSkillIndex(int32_t skillId) const;
  // Skills 48 and 49 go into slot 16; index -1 takes the slot holding the id, else the first
  // empty of 0-15. False when there is no such slot.
  bool SetSkillSlot(int32_t skillId, int32_t skillLevel, int32_t index);
  CDvSkill* GetLearnedSkill(int32_t skillId);
  bool CanLearnSkill(const CDvSkill& record) const;

  // The 160-byte player record of the save slot.
  static constexpr uint32_t kRecordSize = 160;
  struct PlayerSaveRecord {
    uint8_t level = 1;
    uint8_t playerClass = 0;
    uint8_t alignment = 50;
    uint8_t fairyType = 0;
    uint32_t experience = 0;
    int16_t statPoints = 0;
    int16_t skillPoints = 0;
    uint32_t baseStats[4] = {};
    uint32_t itemEffects[kItemEffectCount] = {};
    uint32_t hp = 0;
    uint32_t sp = 0;
    uint8_t tileX = 0;
    uint8_t tileY = 0;
    uint16_t hunger = 0;
    int8_t skillIds[kSkillSlotCount] = {};
    uint8_t skillLevels[kSkillSlotCount] = {};

    void Encode(uint8_t* bytes) const;
    // False unless length is kRecordSize.
    bool Decode(const uint8_t* bytes, int32_t length);
  };
  PlayerSaveRecord MakeSaveRecord() const;
  // The record's values into the hero (the revive from a save); false, nothing changed, for a
  // class outside 0-2.
  bool ApplySaveRecord(const PlayerSaveRecord& record);
  void Save(uint8_t* bytes) const;
  bool Load(const uint8_t* bytes, int32_t length);
  bool Save(CEncryptFile& file) const;
  bool Load(CEncryptFile& file);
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

  // Damage, death and revive.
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

  // The fields the hero adds, in their order.
  // The weapon layer's images and frames, and those of its effect layer.
  CTxPZxMgr* weaponFrames = nullptr;
  CTxPZxMgr* weaponEffectFrames = nullptr;
  // A dash asked for during a step, carried out at its end.
  uint8_t dashRequested = 0;
  // A dash step runs: after-images are drawn.
  uint8_t dashing = 0;
  // Frames until the next dash may start.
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
  // HP, SP and food.
  RestoreTimer restoreTimers[3];
  uint32_t itemEffects[kItemEffectCount] = {};
  // A kill sets it: granting the pending experience also advances the clock.
  uint8_t clockFlag = 0;

  // State of the helpers, after the hero's own fields.
  // The body set this hero loaded (its resource while it plays from it).
  CKsPzxResource* bodySprite = nullptr;
  // The last directions keyed, the next place and the control ticks.
  int8_t hiddenRing[kHiddenLength] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint8_t hiddenPos = 0;
  uint32_t controlTicks = 0;
  // The overload mark over the head, while it lives.
  CDvObject* overloadEffect = nullptr;
  // Neither Origin of Life nor the price: the first box refuses.
  uint8_t reviveBox1Disabled = 0;
};
