/*
 * Empties the player's skill slots, then fills the first sixteen with the class's own block of
 * ids. The slots are cleared before the class is checked, so a wrong class leaves no skills.
 */
#include "CDvSkillMgr.h"

#include "CDvPlayer.h"
#include "KsAssert.h"

void CDvSkillMgr::SetUpSkills(CDvPlayer* player, int32_t level) {
  KS_ASSERT_IN("DvSkillMgr", player != nullptr, kKsNullPointer);
  if (!player) return;
  for (CDvSkill& skill : player->skills) skill.Clear();
  const int32_t cls = player->GetClass();
  KS_ASSERT_IN("DvSkillMgr", cls >= 0 && cls <= 2, kKsOutOfArrayIndex);
  if (cls < 0 || cls > 2) return;
  // Class 2 takes ids 32 to 47, which end just below the alignment skill.
  firstSkillId = kSkillsPerClass * cls;
  secondSkillId = firstSkillId + 8;
  alignmentSkillId = kAlignmentSkill;
  for (int i = 0; i < kSkillsPerClass; ++i) player->skills[i].Set(firstSkillId + i, level);
}
