#include "CQuestSaveData.h"

#include <cstring>

namespace {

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
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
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
  if (!b || length != kBytes) return false;
  std::memcpy(states, b, sizeof states);
  for (int32_t s = 0; s < kSlotCount; ++s) {
    const uint8_t* p = b + kSlotsAt + s * kSlotBytes;
    slots[s].quest = Le32(p);
    slots[s].answer = Le32(p + 4);
    for (int o = 0; o < 2; ++o) {
      QuestObjective& q = slots[s].objectives[o];
      const uint8_t* at = p + kObjectivesAt + o * kObjectiveBytes;
      q.kind = at[0];
      q.reserved = at[1];
      q.target = static_cast<int16_t>(Le16(at + 2));
      q.required = static_cast<int8_t>(at[4]);
      q.done = static_cast<int8_t>(at[5]);
      q.reserved2[0] = at[6];
      q.reserved2[1] = at[7];
    }
  }
  return true;
}

void QuestSlot::LoadObjectives(int32_t) {
  for (QuestObjective& o : objectives) o.Clear();
}

void QuestSlot::Clear() {
  quest = 0;
  for (QuestObjective& o : objectives) o.Clear();
}

int32_t CQuestSaveData::FindSlot(int32_t) const { return -1; }

QuestSlot* CQuestSaveData::FindObjective(int32_t, int32_t, bool) { return nullptr; }

const QuestSlot* CQuestSaveData::FindObjective(int32_t, int32_t, bool) const { return nullptr; }
