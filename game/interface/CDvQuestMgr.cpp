/*
 * Carries a quest through its whole life, driven by the rows of XlsQUEST. StartQuest fills a free
 * slot and marks the quest active, OnObjectiveEvent counts what the world reports until every
 * objective of the slot is met, and GiveRewards takes the items, pays and frees the slot through
 * EndQuest. The slots hold the progress and states the outcome per id, so the two have to change
 * together. StartQuest does not ask CanStartQuest itself; a caller that needs the prerequisites
 * kept asks first. GetNpcQuest and UpdateNpcMark derive an NPC's standing from the same slots and
 * states without changing either.
 */
#include "CDvQuestMgr.h"

#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvNPC.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvSystemMenu.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "PlatformHooks.h"

#include <algorithm>
#include <cstdint>

// Static because the popup's answers arrive in static callbacks, which read the quest from here.
uint32_t CDvQuestMgr::dialogQuest_ = 0;

namespace {

constexpr const char kSource[] = "DvQuestMgr";

// XlsQUEST columns.
constexpr int kColName = 1;
constexpr int kColType = 2;
constexpr int kColStartItem = 5;
constexpr int kColPrerequisite = 6;
// A condition is a type column with its value in the next one, so the pairs are columns 7 and 8,
// then 9 and 10.
constexpr int kColCondition1 = 7;
constexpr int kColCondition2 = 9;
constexpr int kColReportNpc = 17;
constexpr int kColExperience = 18;
constexpr int kColCompletion = 19;
constexpr int kColGold = 20;
constexpr int kColExtraType = 21;
constexpr int kColExtraValue = 22;
constexpr int kColExtraAmount = 23;
// XlsNPC: the three quests an NPC offers.
constexpr int kColNpcFirstQuest = 6;
constexpr int kNpcQuestColumns = 3;

constexpr int32_t kTypeMain = 0;
// Completing a quest of this type puts it back to not started, so it can be offered again.
constexpr int32_t kTypeRepeatable = 2;
constexpr int32_t kNoItem = -1;
// Prerequisites 7-36 are met by either of two quests.
constexpr int32_t kPairedFirst = 7;
// With 36 the partner is quest 37, so p + 1 stays inside the states.
constexpr int32_t kPairedLast = 36;
constexpr int32_t kExtraItem = 0;
constexpr int32_t kExtraSkillPoints = 1;
constexpr int32_t kExtraAlignment = 2;
constexpr int32_t kMaxCompletion = UINT16_MAX;
constexpr int32_t kAlignmentGood = 50;

constexpr int32_t kFirstQuest = 1;
constexpr int32_t kSlotFullText = 86;
constexpr int kQuestMetSound = 38;
// A row of the balance table, not a quest id; the row's value is the id.
constexpr int32_t kBalanceFinalQuest = 39;
constexpr int32_t kLineFrames = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr int kLineBytes = DvMessageLine::kTextBytes;

CKsDataTable* Table(int t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  return xls ? xls->Get(t) : nullptr;
}

// A quest id the states can hold and the quest table has a row for.
bool IsQuest(int32_t id) {
  // Id 0 is refused too, since 0 stands for no quest elsewhere. The row count is checked as well
  // because the id is used directly as the table row.
  if (id < 1 || id >= CDvQuestMgr::kQuestCount) return false;
  CKsDataTable* table = Table(XlsQUEST);
  return table && id < table->GetRowCount();
}

int32_t QuestColumn(int column, int32_t id) {
  CKsDataTable* table = Table(XlsQUEST);
  return table ? table->GetInt(column, id) : 0;
}

const char* QuestName(int32_t id) {
  CKsDataTable* table = Table(XlsQUEST);
  const char* name = table ? table->GetPtr(kColName, id) : nullptr;
  return name ? name : "";
}

// Quest n of an NPC's three, 0 for none; a number past the states is logged and none.
int32_t OfferedQuest(const CDvNPC* npc, int n) {
  CKsDataTable* table = Table(XlsNPC);
  if (!npc || !table) return 0;
  const int32_t id = table->GetInt(kColNpcFirstQuest + n, npc->tableRow);
  if (id <= 0) return 0;
  return KsAssertData(kSource, __LINE__, id < CDvQuestMgr::kQuestCount, kKsOutOfArrayIndex) ? id : 0;
}

void InfoLine(const char* text, uint32_t colour) {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetMessageLine(1, text, colour, kLineFrames);
}

void RefreshNpcMarks() {
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->UpdateNpcQuestStates();
}

// The class variant of item id, when the item table has it; -1 (logged) otherwise.
int32_t ClassItem(int32_t id) {
  // The variant is checked again because it is used as a table row just like the id. The -1 of a
  // failed check can go straight on to GiveItem, which ignores negative ids.
  CKsDataTable* table = Table(XlsItem);
  const int32_t rows = table ? table->GetRowCount() : 0;
  if (!KsAssertData(kSource, __LINE__, id >= 0 && id < rows, kKsOutOfArrayIndex)) return -1;
  const int32_t variant = CDvItemMgr::GetClassItemId(id);
  return KsAssertData(kSource, __LINE__, variant >= 0 && variant < rows, kKsOutOfArrayIndex) ? variant : -1;
}

// A new item of the table with its get message.
void GiveItem(int32_t id, int32_t quantity) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || id < 0) return;
  CDvItem item;
  item.InitFromTable(id);
  // Clamped before the cast: a quantity of 300 would otherwise wrap to 44 in the byte.
  item.quantity = static_cast<uint8_t>(std::clamp(quantity, 0, CDvItem::kMaxQuantity));
  items->AddItem(item, 0, false, true);
}

// The first bag slot holding the item, -1 (logged) when none does: quest items are never taken
// from the worn equipment.
int32_t HeldStack(const CDvItemMgr& items, int32_t id) {
  for (int32_t s = CItemSaveData::kBagFirst; s < CItemSaveData::kSlotCount; ++s) {
    if (items.items[s].id == id && !items.items[s].IsEmpty()) return s;
  }
  KsAssertData(kSource, __LINE__, false, kKsWrongResult);
  return -1;
}

// Takes count pieces (all of the stack when it holds fewer) of the item from the bag.
void TakeItem(int32_t id, int32_t count) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || count <= 0) return;
  const int32_t slot = HeldStack(*items, id);
  if (slot >= 0) items->RemoveItem(slot, count);
}

}  // namespace

CDvQuestMgr::CDvQuestMgr() { dialogQuest_ = 0; }

void CDvQuestMgr::Reset() {
  dialogQuest_ = 0;
  Clear();
}

// The stored byte is read as signed, so 0xFF comes out as -1, the same answer an id out of range
// gets.
int8_t CDvQuestMgr::GetQuestState(int32_t id) const {
  if (id < 0 || id >= kQuestCount) return kNotStarted;
  return static_cast<int8_t>(states[id]);
}

// Tests the state first, then the prerequisite, then both conditions. It changes nothing, so it
// can be asked repeatedly.
bool CDvQuestMgr::CanStartQuest(int32_t id) const {
  if (!KsAssertData(kSource, __LINE__, IsQuest(id), kKsOutOfArrayIndex)) return false;
  if (states[id] != kStateNotStarted) return false;
  const int32_t p = QuestColumn(kColPrerequisite, id);
  // Zero or less means the quest has no prerequisite.
  if (p > 0) {
    if (!KsAssertData(kSource, __LINE__, p < kQuestCount, kKsOutOfArrayIndex)) return false;
    // Prerequisite 7 is met by quest 7 or quest 8 being complete, while prerequisite 40 is met by
    // quest 40 alone.
    const bool paired = p >= kPairedFirst && p <= kPairedLast;
    if (states[p] != kStateComplete && !(paired && states[p + 1] == kStateComplete)) return false;
  }
  // A condition left out has type -1, which holds.
  return CheckCondition(QuestColumn(kColCondition1, id), QuestColumn(kColCondition1 + 1, id)) &&
         CheckCondition(QuestColumn(kColCondition2, id), QuestColumn(kColCondition2 + 1, id));
}

bool CDvQuestMgr::CheckCondition(int32_t type, int32_t value) const {
  const CDvPlayer* player = DvHero();
  switch (type) {
    case -1:
      return true;
    case 0:
      return player && player->level >= value;
    case 1:
      // Value 0 asks for an alignment of 50 or more, any other value for one below 50. A hero at
      // exactly 50 passes with 0 and fails with 1.
      return player && (value != 0 ? player->GetAlignment() < kAlignmentGood : player->GetAlignment() >= kAlignmentGood);
    case 2: {
      const CDvItemMgr* items = CDvItemMgr::Instance();
      return items && items->FindItem(value, nullptr);
    }
    case 3: {
      const CDvMap* map = CDvMap::Instance();
      return map && map->currentMap == value;
    }
    default:
      // A table's condition: logged, and it fails.
      return KsAssertData(kSource, __LINE__, false, kKsWrongParameter);
  }
}

// Each refusal comes before the first write, so false leaves slots, states and bag as they were.
// The main slot takes only a main quest, and a second main quest is refused without a message.
bool CDvQuestMgr::StartQuest(int32_t id, bool announce) {
  if (!KsAssertData(kSource, __LINE__, IsQuest(id), kKsOutOfArrayIndex)) return false;
  int32_t s = kMainSlot;
  if (QuestColumn(kColType, id) == kTypeMain) {
    if (!slots[kMainSlot].IsEmpty()) return false;
  } else {
    // The empty body is intended: the loop stops at the first free side slot, or at kSlotCount
    // when all are taken.
    for (s = kMainSlot + 1; s < kSlotCount && !slots[s].IsEmpty(); ++s) {
    }
    if (s == kSlotCount) {
      if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
      const char* text = GetSysString(kSlotFullText);
      ShowMessagePopupDefault(text ? text : "", -1);
      return false;
    }
  }
  QuestSlot& slot = slots[s];
  slot.quest = static_cast<uint32_t>(id);
  slot.LoadObjectives(id);
  states[id] = kStateActive;

  // Given before the bag is searched below, so a start item that is itself an objective's target
  // can be counted there.
  if (const int32_t start = QuestColumn(kColStartItem, id); start != kNoItem) GiveItem(ClassItem(start), 1);
  // Items collected before the start count at once.
  if (const CDvItemMgr* items = CDvItemMgr::Instance()) {
    for (QuestObjective& o : slot.objectives) {
      int32_t at = 0;
      if (o.kind != QuestObjective::kItem || o.IsMet() || !items->FindItem(o.target, &at)) continue;
      // The count is set rather than added to, so progress already noted for the item is not
      // doubled. Holding 7 of 5 required gives 5; the limit is applied before the value is
      // narrowed to a byte.
      o.done = static_cast<int8_t>(std::min<int32_t>(items->items[at].quantity, o.required));
    }
  }
  if (announce) {
    char text[kLineBytes];
    WipiFormat(text, sizeof text, "[%s] Quest Start.", QuestName(id));
    InfoLine(text, s == kMainSlot ? kOrange : kWhite);
  }
  return true;
}

// The only place here that empties a slot. It does not refresh the NPC marks, which is left to the
// caller.
void CDvQuestMgr::EndQuest(int32_t s, int32_t mode) {
  if (!KsAssertData(kSource, __LINE__, s >= 0 && s < kSlotCount, kKsOutOfArrayIndex)) return;
  QuestSlot& slot = slots[s];
  if (slot.IsEmpty()) return;
  // The quest id is the low 16 bits of the field, so the mask is needed before it is used as an
  // index or table row.
  const int32_t id = static_cast<int32_t>(slot.quest & 0xFFFF);
  char text[kLineBytes];
  WipiFormat(text, sizeof text, mode == kEndComplete ? "!cFFFF00[%s] Quest Complete." : "!cFF0000[%s] Quest Dropped.",
             QuestName(id));
  InfoLine(text, kYellow);
  if (id < kQuestCount) {
    const bool again = QuestColumn(kColType, id) == kTypeRepeatable;
    // Completing a repeatable quest and dropping any quest both lead back to not started; only a
    // completed quest of another type stays complete.
    states[id] = again || mode != kEndComplete ? kStateNotStarted : kStateComplete;
  }
  slot.Clear();
}

// One event advances at most one objective: the first open match in slot order. Two quests hunting
// the same target are therefore filled one after the other, not together.
int32_t CDvQuestMgr::OnObjectiveEvent(int32_t kind, int32_t target) {
  QuestSlot* slot = nullptr;
  QuestObjective* counted = nullptr;
  for (int32_t s = 0; s < kSlotCount && !counted; ++s) {
    if (slots[s].IsEmpty() || slots[s].AllMet()) continue;
    for (QuestObjective& o : slots[s].objectives) {
      if (o.kind != kind || o.target != target || o.IsMet()) continue;
      // An objective at 2 of 3 goes to 3 and is met; the limit keeps done from passing required.
      o.done = static_cast<int8_t>(std::min<int32_t>(o.done + 1, o.required));
      slot = &slots[s];
      counted = &o;
      break;
    }
  }
  if (!counted) return 0;
  const int32_t id = static_cast<int32_t>(slot->quest & 0xFFFF);
  // The marks depend on objectives being met, not on partial counts, so they are refreshed only
  // when one is completed.
  if (counted->IsMet()) {
    if (slot->AllMet()) {
      states[id] = kStateMet;
      CKsSound* sound = CKsSound::Instance();
      // Quest 1 reaches the met state without the sound.
      if (id != kFirstQuest && sound) sound->Play(kQuestMetSound, -1, false);
    }
    RefreshNpcMarks();
  }
  char line[kLineBytes];
  // Objectives without a text line, such as map visits, format to length 0 and leave the message
  // line alone.
  if (counted->Format(line, sizeof line) > 0) InfoLine(line, kYellow);
  return id;
}

// Carried quests that report to this NPC come before any new offer. The out value is written only
// when a quest was found, and may be null.
int32_t CDvQuestMgr::GetNpcQuest(CDvNPC* npc, int32_t* quest) {
  if (!npc) return -1;
  for (const QuestSlot& slot : slots) {
    if (slot.IsEmpty()) continue;
    const int32_t id = static_cast<int32_t>(slot.quest & 0xFFFF);
    if (QuestColumn(kColReportNpc, id) != npc->tableRow) continue;
    if (quest) *quest = id;
    // Asks the objectives rather than states, so a quest filled from the bag at its start also
    // counts as ready to report.
    return slot.AllMet() ? 2 : 1;
  }
  for (int n = 0; n < kNpcQuestColumns; ++n) {
    const int32_t id = OfferedQuest(npc, n);
    if (id == 0 || states[id] != kStateNotStarted) continue;
    if (quest) *quest = id;
    // The first quest not started decides. If it cannot start yet the result is -1, with its id
    // already written to the out value, and later columns are not tried.
    return CanStartQuest(id) ? 0 : -1;
  }
  return -1;
}

// Slots are searched in order and the first one that concerns the NPC decides; offers are looked
// at only when none does.
int32_t CDvQuestMgr::UpdateNpcMark(CDvNPC* npc) {
  if (!npc) return -1;
  int32_t mark = -1;
  for (const QuestSlot& slot : slots) {
    if (slot.IsEmpty()) continue;
    for (const QuestObjective& o : slot.objectives) {
      if (o.kind == QuestObjective::kNpc && o.target == npc->tableRow && !o.IsMet()) mark = 2;
    }
    // An open talk objective outranks the report mark. An NPC that is both talk target and report
    // NPC shows 2 until spoken to, then 3 once all is met, or 1 while something else is open.
    if (mark == -1 && QuestColumn(kColReportNpc, static_cast<int32_t>(slot.quest & 0xFFFF)) == npc->tableRow)
      mark = slot.AllMet() ? 3 : 1;
    if (mark != -1) break;
  }
  for (int n = 0; mark == -1 && n < kNpcQuestColumns; ++n) {
    const int32_t id = OfferedQuest(npc, n);
    if (id != 0 && states[id] == kStateNotStarted && CanStartQuest(id)) mark = 0;
  }
  npc->questMark = mark;
  return mark;
}

// Reads the objectives from the slot, so the slot has to stay filled until EndQuest at the end. A
// quest not carried is logged and pays nothing, which also stops a second payment.
void CDvQuestMgr::GiveRewards(int32_t quest) {
  const int32_t s = FindSlot(quest);
  if (!KsAssertData(kSource, __LINE__, s >= 0, kKsWrongParameter)) return;
  for (const QuestObjective& o : slots[s].objectives) {
    if (o.kind == QuestObjective::kItem) TakeItem(o.target, o.required);
  }
  CDvPlayer* player = DvHero();
  if (player) {
    // Summed in 64 bits so the clamp sees the true total: 4294967290 plus 100 stops at 4294967295
    // instead of wrapping to 94.
    const int64_t exp = int64_t{player->pendingExp} + QuestColumn(kColExperience, quest);
    player->pendingExp = static_cast<uint32_t>(std::clamp<int64_t>(exp, 0, UINT32_MAX));
  }
  if (CDvSystemMenu* menu = CDvSystemMenu::Instance();
      menu && menu->currentSlot >= 0 && menu->currentSlot < COptionSaveData::kSlots) {
    // Completion points belong to the save slot being played and are skipped when no valid slot is
    // current.
    DvSlotSummary& summary = menu->options.Slot(menu->currentSlot);
    const int64_t points = int64_t{summary.completion} + QuestColumn(kColCompletion, quest);
    summary.completion = static_cast<uint16_t>(std::clamp<int64_t>(points, 0, kMaxCompletion));
  }
  if (CDvItemMgr* items = CDvItemMgr::Instance()) {
    const int64_t gold = int64_t{items->gold} + QuestColumn(kColGold, quest);
    items->gold = static_cast<uint32_t>(std::clamp<int64_t>(gold, 0, CItemSaveData::kMaxGold));
  }
  const int32_t amount = QuestColumn(kColExtraAmount, quest);
  switch (QuestColumn(kColExtraType, quest)) {
    case -1:
      break;
    case kExtraItem: {
      const int32_t id = ClassItem(QuestColumn(kColExtraValue, quest));
      if (id < 0) break;
      // A positive amount gives, a negative one takes: -3 removes up to 3 pieces, and 0 does
      // nothing. INT32_MIN has no positive counterpart, so it is replaced by INT32_MAX.
      if (amount >= 1) GiveItem(id, std::min(amount, CDvItem::kMaxQuantity));
      else if (amount < 0) TakeItem(id, amount == INT32_MIN ? INT32_MAX : -amount);
      break;
    }
    case kExtraSkillPoints:
      if (player) {
        const int64_t points = int64_t{player->skillPoints} + amount;
        player->skillPoints = static_cast<int16_t>(std::clamp<int64_t>(points, 0, INT16_MAX));
      }
      break;
    case kExtraAlignment:
      // The alignment stays within 0 to 100: 95 plus 10 ends at 100.
      if (player) player->SetAlignment(static_cast<int32_t>(std::clamp<int64_t>(int64_t{player->GetAlignment()} + amount, 0, 100)));
      break;
    default:
      KsAssertData(kSource, __LINE__, false, kKsWrongParameter);
      break;
  }
  // Last, because it clears the slot and sets the quest's final state.
  EndQuest(s, kEndComplete);
}

// A balance value outside the quest ids reads as not started, so the answer is then false.
bool CDvQuestMgr::IsFinalQuestDone() const { return GetQuestState(Balance(kBalanceFinalQuest)) == kStateComplete; }
