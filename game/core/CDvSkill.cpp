#include "CDvSkill.h"

#include "CDvXlsMgr.h"
#include "CKsDataTable.h"

namespace {

constexpr int kColumnMaxLevel = 4;
constexpr int kColumnCooldown = 6;
constexpr int kColumnValueA = 10;
constexpr int kColumnValueAPerLevel = 19;

int32_t SkillColumn(int column, int row) {
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  CKsDataTable* table = mgr ? mgr->Get(XlsSkill) : nullptr;
  return table ? table->GetInt(column, row) : 0;
}

}  // namespace

void CDvSkill::Set(int skillId, int skillLevel) {
  Clear();
  id = static_cast<int8_t>(skillId);
  const int32_t maxLevel = SkillColumn(kColumnMaxLevel, id);
  if (skillLevel > maxLevel) skillLevel = maxLevel;
  if (skillLevel < 0) skillLevel = 0;
  level = static_cast<uint8_t>(skillLevel);
  cooldownTotal = static_cast<uint16_t>(SkillColumn(kColumnCooldown, id) + 1);
  usable = 1;
}

void CDvSkill::Clear() {
  id = kNone;
  level = 0;
  usable = 0;
  cooldownLeft = 0;
  cooldownTotal = 0;
  flash = 0;
}

int32_t CDvSkill::GetValueA(int atLevel) const {
  int l = atLevel != 0 ? atLevel : level;
  if (l < 1) l = 1;
  return SkillColumn(kColumnValueA, id) + SkillColumn(kColumnValueAPerLevel, id) * (l - 1);
}
