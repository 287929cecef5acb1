#pragma once
// Sets up the hero's skill tree: class c owns skills 16c to 16c + 15 in slots 0 to 15; slot 16
// holds the alignment skill a script gives.
#include "CKsSingleton.h"

#include <cstdint>

class CDvPlayer;

class CDvSkillMgr : public CKsSingleton<CDvSkillMgr> {
 public:
  static constexpr int32_t kSkillsPerClass = 16;
  static constexpr int32_t kAlignmentSkill = 48;

  CDvSkillMgr() = default;
  ~CDvSkillMgr() override = default;

  // Clears the hero's 17 slots; slots 0 to 15 take the class's skills at level.
  void SetUpSkills(CDvPlayer* player, int32_t level);

  int32_t firstSkillId = -1;
  // The first id + 8; nothing reads it.
  int32_t secondSkillId = -1;
  int32_t alignmentSkillId = kAlignmentSkill;
};
