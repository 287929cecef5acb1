/*
 * Ticks skill cool-downs, looks up a skill's value and keeps each timed item effect packed in one
 * 32-bit word, where the low half alone tells whether it runs. Slot access passes a range check
 * that asserts and also refuses the call.
 */
#include "CDvPlayer.h"

#include "CDvGameUI.h"
#include "KsAssert.h"

namespace {

bool ValidEffectSlot(int slot) {
  KS_ASSERT_IN("DvPlayer", slot >= 0 && slot < CDvPlayer::kItemEffectCount, kKsOutOfArrayIndex);
  return slot >= 0 && slot < CDvPlayer::kItemEffectCount;
}

}  // namespace

void CDvPlayer::TickSkillCooldowns() {
  if (usingSkill) return;
  const CDvGameUI* ui = CDvGameUI::Instance();
  if (ui && ui->IsSkillGaugeRunning()) return;
  for (CDvSkill& skill : skills) skill.TickCooldown();
}

int32_t CDvPlayer::GetSkillEffectValue(int32_t skillId) const {
  for (const CDvSkill& skill : skills) {
    if (skill.IsLearned() && skill.id == skillId) return skill.GetValueD(skill.level + 1);
  }
  const CDvSkill first(skillId, 1);
  return first.GetValueD();
}

bool CDvPlayer::IsItemEffectRunning(int slot) const {
  if (!ValidEffectSlot(slot)) return false;
  return (itemEffects[slot] & 0xFFFFu) != 0;
}

void CDvPlayer::SetItemEffect(int slot, int32_t duration, int32_t row) {
  if (!ValidEffectSlot(slot)) return;
  // Clamping keeps the minutes out of the row's half: 70000 is stored as 65535, a negative
  // duration as 0.
  const uint32_t minutes = duration < 0 ? 0u : duration > 0xFFFF ? 0xFFFFu : static_cast<uint32_t>(duration);
  itemEffects[slot] = static_cast<uint32_t>(row & 0xFFFF) << 16 | minutes;
}
