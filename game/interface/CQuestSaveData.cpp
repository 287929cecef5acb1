/*
 * Converts the quest block between memory and its fixed little-endian bytes, fills a slot's
 * objectives from the quest table and searches the carried slots. Write and Read walk one layout:
 * 128 state bytes, then five 24-byte slots of quest id, answer and two 8-byte objectives. Read
 * repairs values as it goes, and LoadObjectives clamps table values to the narrower fields. The
 * searches rely on the cleared form, in which an empty slot has id 0 and an absent objective has
 * kind 0xFF.
 */
#include "CQuestSaveData.h"

#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "KsAssert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char kSource[] = "QuestSaveData";
// XlsQUEST: objective 1 kind, target, required; objective 2 the three after.
constexpr int kColumnObjectives = 11;

constexpr int32_t kObjectiveBytes = 8;
constexpr int32_t kObjectivesAt = 8;

void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Le32(const uint8_t* p) {
  // Each byte is widened before its shift, so a top byte of 0x80 or more is not shifted into the
  // sign bit of an int.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool IsKnownKind(int32_t kind) { return kind >= QuestObjective::kMap && kind <= QuestObjective::kNetwork; }

// A table value into a narrower field: out of range is logged and clamped.
int32_t Fitted(int32_t value, int32_t lo, int32_t hi) {
  KsAssertData(kSource, __LINE__, value >= lo && value <= hi, kKsOutOfArrayIndex);
  return std::clamp(value, lo, hi);
}

}  // namespace

void CQuestSaveData::Clear() {
  std::memset(states, kStateNotStarted, sizeof states);
  for (QuestSlot& slot : slots) slot = QuestSlot();
}

void CQuestSaveData::Write(uint8_t* b) const {
  std::memcpy(b, states, sizeof states);
  for (int32_t s = 0; s < kSlotCount; ++s) {
    uint8_t* p = b + kSlotsAt + s * kSlotBytes;
    PutLe32(p, slots[s].quest);
    PutLe32(p + 4, slots[s].answer);
    for (int o = 0; o < 2; ++o) {
      const QuestObjective& q = slots[s].objectives[o];
      // Slot 1, objective 1 lands at 128 + 24 + 8 + 8 = byte 168.
      uint8_t* at = p + kObjectivesAt + o * kObjectiveBytes;
      at[0] = q.kind;
      at[1] = q.reserved;
      PutLe16(at + 2, static_cast<uint16_t>(q.target));
      at[4] = static_cast<uint8_t>(q.required);
      at[5] = static_cast<uint8_t>(q.done);
      at[6] = q.reserved2[0];
      at[7] = q.reserved2[1];
    }
  }
}

bool CQuestSaveData::Read(const uint8_t* b, int32_t length) {
  if (!b || !KsAssertData(kSource, __LINE__, length == kBytes, kKsWrongParameter)) return false;
  for (int32_t id = 0; id < kQuestCount; ++id) {
    const uint8_t state = b[id];
    states[id] = state >= kStateActive && state <= kStateComplete ? state : kStateNotStarted;
  }
  for (int32_t s = 0; s < kSlotCount; ++s) {
    const uint8_t* p = b + kSlotsAt + s * kSlotBytes;
    QuestSlot& slot = slots[s];
    slot.quest = Le32(p);
    slot.answer = Le32(p + 4);
    for (int o = 0; o < 2; ++o) {
      QuestObjective& q = slot.objectives[o];
      const uint8_t* at = p + kObjectivesAt + o * kObjectiveBytes;
      // Clearing first leaves a complete empty objective when the kind is unknown. It also means
      // the reserved bytes come back as 0, though Write stores them.
      q.Clear();
      if (!IsKnownKind(at[0])) continue;
      q.kind = at[0];
      q.target = static_cast<int16_t>(Le16(at + 2));
      q.required = static_cast<int8_t>(at[4]);
      // The inner max keeps the upper bound at 0 or more, since std::clamp is undefined when its
      // bounds cross. With required 3 a stored 5 becomes 3, and a stored 0xFF reads as -1 and
      // becomes 0.
      q.done = static_cast<int8_t>(std::clamp<int>(static_cast<int8_t>(at[5]), 0, std::max<int>(q.required, 0)));
    }
    // Ids index the states: a slot naming none of them carries nothing.
    if (slot.quest >= static_cast<uint32_t>(kQuestCount)) slot.Clear();
  }
  return true;
}

void QuestSlot::LoadObjectives(int32_t id) {
  // Cleared before the lookups, so the early return leaves no objectives of an earlier quest.
  for (QuestObjective& o : objectives) o.Clear();
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsQUEST) : nullptr;
  if (!table || id < 1 || id >= table->GetRowCount()) return;
  for (int n = 0; n < 2; ++n) {
    const int column = kColumnObjectives + 3 * n;
    const int32_t kind = table->GetInt(column, id);
    // -1 is the table's normal mark for no objective and passes silently, while other unknown
    // kinds are logged.
    if (kind == -1) continue;
    if (!KsAssertData(kSource, __LINE__, IsKnownKind(kind), kKsWrongParameter)) continue;
    QuestObjective& o = objectives[n];
    o.kind = static_cast<uint8_t>(kind);
    o.target = static_cast<int16_t>(Fitted(table->GetInt(column + 1, id), INT16_MIN, INT16_MAX));
    o.required = static_cast<int8_t>(Fitted(table->GetInt(column + 2, id), INT8_MIN, INT8_MAX));
  }
}

void QuestSlot::Clear() {
  quest = 0;
  for (QuestObjective& o : objectives) o.Clear();
}

int32_t CQuestSaveData::FindSlot(int32_t id) const {
  // The range is tested first because Holds compares 16 bits: id 65537 would otherwise match quest
  // 1.
  if (id < 1 || id >= kQuestCount) return -1;
  for (int32_t s = 0; s < kSlotCount; ++s) {
    if (slots[s].Holds(id)) return s;
  }
  return -1;
}

QuestSlot* CQuestSaveData::FindObjective(int32_t kind, int32_t target, bool openOnly) {
  const CQuestSaveData& self = *this;
  // Casting const away is valid here because this overload runs on a non-const object.
  return const_cast<QuestSlot*>(self.FindObjective(kind, target, openOnly));
}

const QuestSlot* CQuestSaveData::FindObjective(int32_t kind, int32_t target, bool openOnly) const {
  // Without this test a search for kind 0xFF and target 0 would match the unused objectives of a
  // carried quest.
  if (!IsKnownKind(kind)) return nullptr;
  for (const QuestSlot& slot : slots) {
    if (slot.IsEmpty()) continue;
    for (const QuestObjective& o : slot.objectives) {
      if (o.kind == kind && o.target == target && (!openOnly || !o.IsMet())) return &slot;
    }
  }
  return nullptr;
}
