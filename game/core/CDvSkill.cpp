/*
 * Keeps one skill's id, level and cool-down, and reads its other properties from the skill table
 * by id on each call. Set fills the record; from then on UpdateUsable decides whether the skill
 * can be used, TickCooldown counts down the cool-down and then the flash, and the draw methods
 * show that state. Values that grow with the level go through Scaled.
 */
#include "CDvSkill.h"

#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "TxEffect.h"

namespace {

constexpr const char kSource[] = "DvSkill";
// The skill icons' entry in the common group.
constexpr int kSkillIconEntry = 8;
constexpr uint32_t kCoolDownRed = 0xFFFF0000u;
constexpr uint32_t kFlashWhite = 0xFFFFFFFFu;

CKsDataTable* SkillTable() {
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  return mgr ? mgr->Get(XlsSkill) : nullptr;
}

bool IsSkillId(int id) { return id >= 0 && id < CDvSkill::kNone; }

}  // namespace

void CDvSkill::Set(int skillId, int skillLevel) {
  Clear();
  if (!IsSkillId(skillId)) return;
  // A row the skill table lacks is no skill.
  const CKsDataTable* table = SkillTable();
  if (table && skillId >= table->GetRowCount()) return;
  // The id has to be stored before the calls below, which find the table row through it. Without a
  // table the id is still taken, but the level becomes 0 and the cool-down total 1.
  id = static_cast<uint8_t>(skillId);
  const int32_t maxLevel = GetMaxLevel();
  if (skillLevel > maxLevel) skillLevel = maxLevel;
  if (skillLevel < 0) skillLevel = 0;
  level = static_cast<uint8_t>(skillLevel > 255 ? 255 : skillLevel);
  // A negative cool-down column counts as 0, so the total is never 0 or wrapped.
  int32_t cooldown = GetColumn(kSkillCooldown);
  if (cooldown < 0) cooldown = 0;
  // The cap leaves room for the added 1 in 16 bits. A column of 30 gives a total of 31, and a
  // column of 0 gives 1.
  if (cooldown > 0xFFFE) cooldown = 0xFFFE;
  cooldownTotal = static_cast<uint16_t>(cooldown + 1);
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

bool CDvSkill::IsMaxLevel() const {
  const int32_t maxLevel = GetMaxLevel();
  KS_ASSERT_IN(kSource, level <= maxLevel, kKsWrongResult);
  // An empty record has level 0 and a maximum of 0, so it answers true.
  return level >= maxLevel;
}

int32_t CDvSkill::GetColumn(int column, int skillId) const {
  // An empty record turns -1 into 255, which the id test below rejects, so the answer is 0.
  if (skillId == -1) skillId = id;
  if (!IsSkillId(skillId)) return 0;
  CKsDataTable* table = SkillTable();
  return table ? table->GetInt(column, skillId) : 0;
}

const char* CDvSkill::GetName(int skillId) const {
  if (skillId == -1) skillId = id;
  if (!IsSkillId(skillId)) return nullptr;
  CKsDataTable* table = SkillTable();
  return table ? table->GetPtr(kSkillName, skillId) : nullptr;
}

int32_t CDvSkill::GetPlayerAction(int skillId) const {
  const int32_t action = GetColumn(kSkillAction, skillId);
  // Only -1 selects the default. Without a skill or a table the column reads 0, and that 0 is
  // returned as it is.
  return action == -1 ? kDefaultAction : action;
}

// Adds the per-level column once for each level above the first: base 20 with 5 per level gives 35
// at level 4. The sum is made in 64 bits and cut to the int32_t range, so large table values
// cannot overflow.
int32_t CDvSkill::Scaled(int baseColumn, int perLevelColumn, int atLevel, int skillId, bool zeroBelowOne) const {
  int l = atLevel != 0 ? atLevel : level;
  if (l < 1) {
    if (zeroBelowOne) return 0;
    l = 1;
  }
  const int64_t v = int64_t{GetColumn(baseColumn, skillId)} + int64_t{GetColumn(perLevelColumn, skillId)} * (l - 1);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t CDvSkill::GetSpCost(int atLevel, int skillId) const {
  return Scaled(kSkillSpCost, kSkillSpCostPerLevel, atLevel, skillId, false);
}

int32_t CDvSkill::GetValueA(int atLevel, int skillId) const {
  return Scaled(kSkillValueA, kSkillValueAPerLevel, atLevel, skillId, false);
}

int32_t CDvSkill::GetValueB(int atLevel, int skillId) const {
  return Scaled(kSkillValueB, kSkillValueBPerLevel, atLevel, skillId, false);
}

int32_t CDvSkill::GetValueC(int atLevel, int skillId) const {
  return Scaled(kSkillValueC, kSkillValueCPerLevel, atLevel, skillId, false);
}

int32_t CDvSkill::GetValueD(int atLevel, int skillId) const {
  return Scaled(kSkillValueD, kSkillValueDPerLevel, atLevel, skillId, true);
}

bool CDvSkill::UpdateUsable(int32_t sp, bool check) {
  const bool was = usable != 0;
  bool now = IsLearned() && check && cooldownLeft == 0;
  if (now) {
    const int32_t cost = GetSpCost();
    const CDvObjectMgr* objects = CDvObjectMgr::Instance();
    const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
    // Without an object manager or a hero, the unadjusted table cost is compared instead.
    now = sp >= (hero ? hero->CalcSPCost(cost, true) : cost);
  }
  usable = now ? 1 : 0;
  // Only the change from unusable to usable starts the flash, whether the cool-down ended or the
  // SP came back. Set stores usable as 1, so a fresh record does not flash at its first check.
  if (now && !was) flash = kFlashFrames;
  return now;
}

void CDvSkill::TickCooldown() {
  if (!IsLearned()) return;
  // The flash stands still while the cool-down runs; it starts to fall on the call after the one
  // that brings the cool-down to 0.
  if (cooldownLeft > 0) --cooldownLeft;
  else if (flash > 0) --flash;
}

void CDvSkill::DrawIcon(int x, int y) const {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* icons = common ? common->GetResource(kSkillIconEntry, nullptr, true) : nullptr;
  CTxPZxMgr* set = icons ? icons->set : nullptr;
  if (!set || !set->frames) return;
  // An icon number outside the set draws nothing.
  const int32_t icon = GetIconId();
  if (icon < 0 || icon >= set->frames->cacheCount) return;
  CTxPZxFrame* frame = set->frames->GetFrame(icon, set->images, 0, 0, 0);
  if (!frame) return;
  frame->Draw(x, y, IsCoolingDown() ? TX_EFFECT_GRAY : TX_EFFECT_NORMAL, 0, 0);
  // Pairs with GetFrame above, so a new exit placed between the two has to release the frame as
  // well.
  frame->Release();
}

void CDvSkill::DrawCoolDown(int x, int y, int w, int h) const {
  CKsGraphics* graphics = CKsGraphics::Instance();
  if (!graphics) return;
  if (IsCoolingDown()) {
    if (cooldownTotal == 0) return;
    // The bar shrinks as the time runs out: 15 left of 30 is 50 percent of h. The guard above
    // prevents a division by zero, since the fields are public and start at 0.
    const int32_t bar = PercentOf(h, int32_t{cooldownLeft} * 100 / cooldownTotal, true);
    graphics->FillRect(x, y, w, bar, kCoolDownRed);
  } else if (flash > 0) {
    // The frame closes in on the icon as the flash falls: around a 20 by 20 icon it is 30 by 30 at
    // 5 and 22 by 22 at 1.
    graphics->DrawRect(x - flash, y - flash, w + 2 * flash, h + 2 * flash, kFlashWhite);
  }
}
