#pragma once
// Every figure that fights or talks: the hero, NPCs, monsters and bosses. Five layers of 34
// abilities, HP and SP, the damage steps from the hit roll to the HP loss, seven timed status
// slots and the death state.
#include "CDvCharStatus.h"
#include "CDvObject.h"
#include "CDvSkill.h"

#include <cstdint>

struct TxRect16;

enum AbilityIndex : int32_t {
  AbStrength = 0,
  AbMovement,
  AbHealth,
  AbStamina,
  AbAttackMin,
  AbAttackMax,
  AbDefense,
  AbAccuracy,
  AbEvade,
  AbCritical,
  AbFlareAttack,
  AbArcticAttack,
  AbAngelicAttack,
  AbAphoticAttack,
  AbFlareResist,
  AbArcticResist,
  AbAngelicResist,
  AbAphoticResist,
  AbFinalDamage,
  AbCriticalDamage,
  AbSpUsage,
  AbMaxHp,
  AbMaxSp,
  AbHpRestore,
  AbSpRestore,
  AbHungerRestore,
  AbCriticalEvade,
  AbHpAbsorb,
  AbSpAbsorb,
  AbCounterAttack,
  AbKnockDown,
  AbMovementSpeed,
  AbItemChance,
  AbGoldChance,
};
inline constexpr int kAbilityCount = 34;
inline constexpr int kAbilityLayerCount = 5;

// The UI's label of an ability; null outside 0..33.
const char* AbilityLabel(int index);

// Layer 0 base, 1 percent, 2 additive (statuses), 3 percent (statuses), 4 additive.
struct AbilityLayers {
  int32_t layer[kAbilityLayerCount][kAbilityCount];
};

// What the body is drawn with while a status shows on it.
struct DvStatusTint {
  uint8_t effect;
  uint32_t value;
};

class CDvCharacter : public CDvObject {
 public:
  static constexpr int kTargetCapacity = 50;
  static constexpr int kStatusSlotCount = 7;
  static constexpr int kNameSize = 25;
  static constexpr int kNoSlot = -1;
  static constexpr int kBossKind = 7;
  static constexpr int16_t kFleeFrames = 45;

  // Death states.
  static constexpr uint8_t kJustKilled = 0;
  static constexpr uint8_t kFalling = 1;
  static constexpr uint8_t kFading = 2;
  static constexpr uint8_t kAppearing = 3;

  CDvCharacter(uint8_t type, int32_t row);
  ~CDvCharacter() override = default;

  // Slots of the object base.
  bool IsAlive() override;
  void Kill() override { hp = 0; }
  bool DoLoad() override { return true; }
  void Reset() override;
  // Statuses, the running step, attack or skill, then the animation.
  void Process() override;
  // Overlay (light spot, shadow, grid mark), body, water ripple.
  void DrawAt(int x, int y) override;
  int GetTileOffsetX() override;
  int GetTileOffsetY() override;
  // Ends step, attack and skill and stands looping in action 0, marked on (x, y).
  void Stand(int direction, bool flag, bool mark, int x, int y) override;
  // One frame of a walk or slide: direction faced, moveDirection walked (-1: direction), pixels
  // a frame or -1 (the speed table), distance in pixels. Starts the step when none runs.
  void Move(int direction, int moveDirection, int speed, int distance, bool flag) override;
  // Sets or clears the mark bit on every tile of the footprint around (x, y).
  void MarkTile(bool on, int x = -1, int y = -1) override;

  // Slots 17 to 57.
  // At the screen position of the feet.
  virtual void DrawShadow(int x, int y);
  virtual void DrawOverlay(int x, int y);
  virtual void DrawBody(int x, int y);
  virtual void DrawWaterEffect(int x, int y);
  virtual bool IsComboReady() { return false; }
  // One frame of a running skill: its hit frames resolve the area and the skill's hits.
  virtual void ProcessAttack();
  // One frame of a running ordinary attack; the base has none.
  virtual void AttackTargets() {}
  // The monster and NPC AI, once a frame.
  virtual void Think();
  virtual bool TryAttack() { return false; }
  virtual bool ChooseSkill() { return false; }
  // The AI steps answer whether they acted.
  virtual bool AiRoam();
  virtual bool AiChase();
  virtual bool AiReturnHome();
  virtual bool AiFlee();
  virtual bool TryChasePlayer();
  virtual bool AiSurround();
  virtual bool CheckLoseTarget();
  virtual bool IsAttackFrame();
  // The step reached the tile anchor.
  virtual void OnStepEnd();
  virtual void ResetSkillState();
  virtual void ResetAttackState();
  virtual void RecalcAbilities(bool clearAll, bool clearBase) {
    (void)clearAll;
    (void)clearBase;
  }
  virtual int GetAttackElement();
  virtual int GetClassBaseAccuracy() const { return 0; }
  // The current frame's collision box 0 or 1 at the frame origin; false without a frame.
  virtual bool GetFrameBox0(TxRect16* out);
  virtual bool GetFrameBox1(TxRect16* out);
  virtual void AddTarget(CDvCharacter* target);
  virtual void AddSubTarget(CDvCharacter* target);
  virtual void SetSP(int32_t value);
  virtual int GetAttackShape();
  virtual int GetHitFrame0();
  virtual int GetHitFrame1();
  virtual int GetHitFrame2();
  // Clears the marks, stands on the tile facing direction and marks it.
  virtual void WarpTo(int x, int y, int direction);
  // Starts an ordinary attack.
  virtual bool BeginSkill(int direction);
  virtual bool UseSkill(int skillId, int skillLevel, int direction);
  virtual bool TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show);
  // Hit reaction of kind 1..4 and the knock-back, tiles far (0: the kind's distance).
  virtual void OnHit(int kind, CDvCharacter* attacker, int tiles);
  // Back to a fresh character, active with the given visibility.
  virtual void Die(bool isVisible, bool flag);
  virtual void ShowHitEffect();
  virtual void Revive() {}

  void InitCharacter();
  // sum := L0 + L2 + L4 + extra, plus the percent layers' share of it (accuracy: of what lies
  // above the class's base accuracy).
  int32_t GetAbility(int index, int32_t extra = 0) const;
  // The percent layers of an ability (L1 + L3).
  int32_t GetAbilityPercent(int index) const;
  int32_t GetMaxHP() const { return GetAbility(AbMaxHp); }
  int32_t GetMaxSP() const;
  void AddHP(int32_t delta);
  void AddHPWithEffect(int32_t amount, int effectSize);
  void AddSPWithEffect(int32_t amount, int effectSize, bool flag);
  int32_t CalcSPCost(int32_t cost, bool withAbility) const;
  // HP in 1..20 % of Max HP while the world runs; with blink only on two frames of five.
  bool IsLowHP(bool blink) const;
  bool SetName(const char* text);

  // The damage steps.
  // The hit chance in hundredths of a percent against target (1..10000).
  int32_t CalcHitChance(CDvCharacter* target);
  int32_t CalcHitDamage(CDvCharacter* target, int32_t skillPercent);
  int32_t ApplyElement(int32_t damage, CDvCharacter* target, int element, bool flag, int32_t chance);
  int32_t ApplyCritical(int32_t damage, CDvCharacter* target, bool* critical);
  int32_t ApplyFinalDamage(int32_t damage, CDvCharacter* target);
  // Without a skill (or one not learned) the damage stands.
  int32_t ApplySkillBonus(int32_t damage, CDvCharacter* target, const CDvSkill* skill);
  void ShowDamageNumber(int32_t damage, bool critical);

  // Movement.
  // The pixel step of this frame from the speed table; advances the speed phase.
  int GetMoveSpeed();
  // How many pixels (up to pixels) the footprint can advance along direction before a blocked
  // tile.
  int CalcMoveDistance(int direction, int pixels);
  // A one-tile step along direction is free.
  bool CanStepTo(int direction);
  // No bit outside 0x3E in the tile's attribute: no wall, no occupant.
  bool IsTileWalkable(int x, int y) const;
  // Slides distance pixels along direction at step pixels a frame as a forced move; false
  // (nothing started) when the first pixel is blocked.
  bool BeginKnockback(int direction, int distance, int step);
  // The 4- or 8-way direction toward target's footprint within range; -1 (255) when out of it.
  int GetDirectionTo(const CDvCharacter* target, int range, bool flag, int ways) const;
  // Sets or clears the mark bit on the footprint around the tile.
  void MarkFootprint(bool on, int x, int y);

  // Attacks.
  // Whether this frame is one of the hit frames (a, b, c); closes the window at its end.
  bool IsInAnimWindow(int a, int b, int c);
  // One skill hit on target: 2 critical, 1 damage, 0 none.
  int Attack(const CDvSkill* skill, CDvCharacter* target, bool damage, bool effects, int32_t extra);

  // Effects of hits and skills.
  // The victim's spark, white line sparks and the hit effect kind.
  void HitReaction(bool critical, int element, bool show);
  void SpawnHitSpark(int effect, int particle, int shape);
  // Particle emitters of skill effect kind 0..9 at (x, y).
  void SpawnSkillEffect(int x, int y, int kind);
  // The dust of a fall at the feet.
  void SpawnDeathEffect();
  void PlaySkillEffect(const CDvSkill& skill);

  // Statuses.
  static int StatusTypeToSlot(int type);
  bool HasStatus(int type) const;
  CDvCharStatus* GetStatusSlot(int type);
  bool ApplyStatus(int type, int32_t duration, int32_t interval, int32_t value, uint8_t level);
  void ClearStatusSlot(int slot);
  void ClearStatusOfType(int type);
  void ClearAllStatus();
  void SetMainStatus(uint8_t type);
  void ClearMainStatus();
  // Killed, falling or fading.
  bool IsDying() const { return deathStatus.Type() <= kFading; }
  void ProcessStatus();
  void ShowStatusEffect(int slot, int kind);
  // False when no status tints the body.
  bool GetStatusTint(DvStatusTint* out) const;
  // The slot holds type (with any time).
  bool SlotHolds(int slot, int type) const;

  // Target lists.
  bool HasTargets() const { return CountTargets() > 0; }
  int CountTargets() const;
  void RemoveTarget(int index);
  bool IsTarget(const CDvCharacter* c) const;
  int CountSubTargets() const;
  void RemoveSubTarget(int index);
  bool IsSubTarget(const CDvCharacter* c) const;
  void ClearTargetLists();

  // Table readers: row -1 reads the own row; NPCs read the NPC table where it has the column.
  int32_t GetCharColumn(int column, int row = -1) const;
  const char* GetCharName(int row = -1) const;
  int32_t GetCharKind(int row = -1) const { return GetCharColumn(1, row); }
  int32_t GetCharColumn3(int row = -1) const { return GetCharColumn(3, row); }
  // Footprint in tiles by size class.
  int FootprintWidth() const;
  int FootprintHeight() const;

  AbilityLayers abilities{};
  CDvCharacter* targets[kTargetCapacity] = {};
  CDvCharacter* subTargets[kTargetCapacity] = {};
  CDvCharacter* currentTarget = nullptr;
  char name[kNameSize] = {};
  uint8_t level = 1;
  uint16_t spawnTile = 0;
  uint16_t homeTile = 0;
  uint8_t knockStartX = 0;
  uint8_t knockStartY = 0;
  int16_t rememberedTargetX = -1;
  int16_t rememberedTargetY = -1;
  int32_t knockPixelsLeft = 0;
  uint8_t speedClass = 0;
  uint8_t speedPhase = 0;
  uint8_t knockFrames = 0;
  int32_t hitKind = -1;
  int32_t aiState = 0;
  int16_t fleeCounter = kFleeFrames;
  uint8_t forcedMove = 0;
  uint8_t attacking = 0;
  uint8_t usingSkill = 0;
  uint8_t busy = 0;
  uint8_t reserved = 0;
  uint8_t invulnerable = 0;
  int32_t hp = 0;
  int32_t sp = 0;
  int32_t spCap = 0;
  CDvCharStatus status[kStatusSlotCount];
  CDvCharStatus deathStatus;
  CDvSkill currentSkill;
  uint16_t skillCooldownLeft = 0;
  uint16_t skillCooldownLength = 0;
  uint8_t shortCooldown = 0;
  int32_t attackShape = -1;
  uint8_t hitCount = 0;
  int32_t moveTypeOverride = -1;
  uint8_t landingEffectShown = 0;

 private:
  bool FrameBox(int index, TxRect16* out) const;
  static void AddToList(CDvCharacter** list, CDvCharacter* c);
  static int CountList(CDvCharacter* const* list);
  static void RemoveFromList(CDvCharacter** list, int index);
  static bool ListHolds(CDvCharacter* const* list, const CDvCharacter* c);
  // Particles over the head.
  void SpawnHeadParticles(int definition, int parameter);
};
