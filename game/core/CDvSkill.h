#pragma once
// One skill as a character holds it: the skill-table row, its level and its cool-down, with the
// readers of the skill table. The id byte reads unsigned: 0-254 a skill, 255 none.
#include <cstdint>

// XlsSkill columns.
enum DvSkillColumn : int {
  kSkillName = 0,
  kSkillPassive = 2,
  kSkillShape = 3,
  kSkillMaxLevel = 4,
  kSkillSpCost = 5,
  kSkillCooldown = 6,
  kSkillRequiredLevel = 7,
  kSkillPrerequisite = 8,
  kSkillFlag9 = 9,
  kSkillValueA = 10,
  kSkillStatus = 11,
  kSkillValueB = 12,
  kSkillEffectKind = 13,
  kSkillValueC = 14,
  kSkillInterval = 15,
  kSkillPercent = 16,
  kSkillValueD = 17,
  kSkillValueBPerLevel = 18,
  kSkillValueAPerLevel = 19,
  kSkillSpCostPerLevel = 20,
  kSkillValueCPerLevel = 21,
  kSkillValueDPerLevel = 22,
  kSkillIcon = 23,
  kSkillHitFrame = 24,
  kSkillAction = 25,
  kSkillEffect = 26,
  kSkillParticle = 27,
  kSkillColumn28 = 28,
  kSkillSound = 29,
};

class CDvSkill {
 public:
  static constexpr uint8_t kNone = 0xFF;
  // Frames of the flash when the skill is ready again.
  static constexpr uint8_t kFlashFrames = 5;
  // The action of a skill whose table gives none.
  static constexpr int32_t kDefaultAction = 13;

  CDvSkill() = default;
  CDvSkill(int skillId, int skillLevel) { Set(skillId, skillLevel); }
  virtual ~CDvSkill() = default;

  // A fresh record of id at level (cut to 0..the table's maximum), ready to use. An id outside
  // 0-254 leaves the record empty.
  void Set(int id, int level);
  // No skill: id 0xFF, everything else 0.
  void Clear();
  bool IsValid() const { return id != kNone; }
  bool IsLearned() const { return id != kNone && level > 0; }
  bool IsMaxLevel() const;
  bool IsCoolingDown() const { return cooldownLeft > 0; }

  // Column readers: skillId -1 reads the record's own skill; 0 (null for the name) without a
  // skill, a table or the row.
  int32_t GetColumn(int column, int skillId = -1) const;
  const char* GetName(int skillId = -1) const;
  // A negative maximum in the table counts as 0.
  int32_t GetMaxLevel(int skillId = -1) const {
    const int32_t maxLevel = GetColumn(kSkillMaxLevel, skillId);
    return maxLevel < 0 ? 0 : maxLevel;
  }
  int32_t GetIconId(int skillId = -1) const { return GetColumn(kSkillIcon, skillId); }
  bool IsPassive(int skillId = -1) const { return GetColumn(kSkillPassive, skillId) != 0; }
  int32_t GetAttackShape(int skillId = -1) const { return GetColumn(kSkillShape, skillId); }
  int32_t GetRequiredLevel(int skillId = -1) const { return GetColumn(kSkillRequiredLevel, skillId); }
  int32_t GetPrerequisite(int skillId = -1) const { return GetColumn(kSkillPrerequisite, skillId); }
  int32_t GetFlag9(int skillId = -1) const { return GetColumn(kSkillFlag9, skillId); }
  int32_t GetStatusType(int skillId = -1) const { return GetColumn(kSkillStatus, skillId); }
  int32_t GetEffectKind(int skillId = -1) const { return GetColumn(kSkillEffectKind, skillId); }
  int32_t GetInterval(int skillId = -1) const { return GetColumn(kSkillInterval, skillId); }
  int32_t GetPercentFlag(int skillId = -1) const { return GetColumn(kSkillPercent, skillId); }
  int32_t GetHitFrame(int skillId = -1) const { return GetColumn(kSkillHitFrame, skillId); }
  int32_t GetEffectNumber(int skillId = -1) const { return GetColumn(kSkillEffect, skillId); }
  int32_t GetParticle(int skillId = -1) const { return GetColumn(kSkillParticle, skillId); }
  int32_t GetColumn28(int skillId = -1) const { return GetColumn(kSkillColumn28, skillId); }
  int32_t GetSound(int skillId = -1) const { return GetColumn(kSkillSound, skillId); }
  // The hero's action for the skill: column 25, 13 when it is -1.
  int32_t GetPlayerAction(int skillId = -1) const;

  // Level-scaled values: atLevel 0 takes the record's level; below 1 the level-1 column alone
  // (D: 0). Both columns come from the same skill.
  int32_t GetSpCost(int atLevel = 0, int skillId = -1) const;
  int32_t GetValueA(int atLevel = 0, int skillId = -1) const;
  int32_t GetValueB(int atLevel = 0, int skillId = -1) const;
  int32_t GetValueC(int atLevel = 0, int skillId = -1) const;
  int32_t GetValueD(int atLevel = 0, int skillId = -1) const;

  // usable := learned, check (the HUD's skill timer ran out), no cool-down and sp covers the
  // hero's cost; turning usable starts the flash.
  bool UpdateUsable(int32_t sp, bool check);
  // Restarts the cool-down from its total.
  void StartCooldown() { cooldownLeft = cooldownTotal; }
  // One frame of a learned skill: the cool-down, then the flash.
  void TickCooldown();

  // The icon of the skill-icon set, grey while cooling down.
  void DrawIcon(int x, int y) const;
  // The red cool-down bar over the icon, or the flash frame.
  void DrawCoolDown(int x, int y, int w, int h) const;

  uint8_t id = kNone;
  uint8_t level = 0;
  uint8_t usable = 0;
  uint16_t cooldownLeft = 0;
  uint16_t cooldownTotal = 0;
  uint8_t flash = 0;

 private:
  int32_t Scaled(int baseColumn, int perLevelColumn, int atLevel, int skillId, bool zeroBelowOne) const;
};
