#pragma once
// One skill as a character holds it: the skill-table row, its level and its cool-down.
#include <cstdint>

class CDvSkill {
 public:
  static constexpr int8_t kNone = -1;

  CDvSkill() = default;
  CDvSkill(int skillId, int skillLevel) { Set(skillId, skillLevel); }
  virtual ~CDvSkill() = default;

  // A fresh record of id at level (cut to 0..the table's maximum), ready to use.
  void Set(int id, int level);
  // No skill: id 0xFF, everything else 0.
  void Clear();
  bool IsLearned() const { return id != kNone && level > 0; }
  // Value A of the own skill at level (0: the record's level; below 1 counts as level 1).
  int32_t GetValueA(int atLevel = 0) const;

  int8_t id = kNone;
  uint8_t level = 0;
  uint8_t usable = 0;
  uint16_t cooldownLeft = 0;
  uint16_t cooldownTotal = 0;
  uint8_t flash = 0;
};
