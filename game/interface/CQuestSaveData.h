#pragma once
// The quest block of a save slot (248 bytes, little-endian): the state of every quest by id and
// the five quests carried, two objectives each.
#include <cstdint>

struct QuestObjective {
  static constexpr uint8_t kNone = 0xFF;
  enum Kind : uint8_t { kMap = 3, kMonster = 4, kItem = 5, kNpc = 6, kNetwork = 7 };

  uint8_t kind = kNone;  // 3 map, 4 monster, 5 item, 6 NPC, 7 network, 0xFF none
  uint8_t reserved = 0;
  int16_t target = 0;
  int8_t required = 0;
  int8_t done = 0;  // never above required
  uint8_t reserved2[2] = {};

  bool IsMet() const { return kind == kNone || done >= required; }
  // Kind none, target, required and done 0.
  void Clear() { *this = QuestObjective(); }
  // The objective's line for the HUD and the quest texts (inline codes) into out (size bytes,
  // always ended); its length, 0 when the kind has no line.
  int32_t Format(char* out, int32_t size) const;
};

struct QuestSlot {
  uint32_t quest = 0;   // 0: empty; compared as its low 16 bits
  uint32_t answer = 0;  // the script's YES (1) or NO (2), 0 never answered
  QuestObjective objectives[2];

  bool IsEmpty() const { return (quest & 0xFFFF) == 0; }
  bool Holds(int32_t id) const { return !IsEmpty() && (quest & 0xFFFF) == (static_cast<uint32_t>(id) & 0xFFFF); }
  bool AllMet() const { return objectives[0].IsMet() && objectives[1].IsMet(); }
  // Both objectives from XlsQUEST columns 11-16 of the quest (kind -1: none), done 0; a row
  // outside the table gives none.
  void LoadObjectives(int32_t quest);
  // Id 0 and both objectives cleared; the answer stays.
  void Clear();
};

class CQuestSaveData {
 public:
  static constexpr int32_t kQuestCount = 128;
  static constexpr int32_t kSlotCount = 5;
  static constexpr int32_t kSlotBytes = 24;
  static constexpr int32_t kSlotsAt = kQuestCount;
  static constexpr int32_t kBytes = kSlotsAt + kSlotCount * kSlotBytes;
  static constexpr uint8_t kStateNotStarted = 0xFF;
  static constexpr uint8_t kStateActive = 1;
  static constexpr uint8_t kStateMet = 2;
  static constexpr uint8_t kStateComplete = 3;
  static constexpr int32_t kMainSlot = 0;

  // A new game's block: no quest started, every slot empty.
  CQuestSaveData() { Clear(); }
  // Every slot's id 0, objectives none; every state 0xFF.
  void Clear();

  // The stored form, field by field.
  void Write(uint8_t* bytes) const;
  // False, nothing changed, unless length is exactly kBytes. Damaged fields are repaired: a
  // slot id past 127 empties the slot, states outside 1-3 read 0xFF, objective kinds outside
  // 3-7 read 0xFF, done counts are kept within 0-required.
  bool Read(const uint8_t* bytes, int32_t length);

  // The slot 0-4 carrying the quest, or -1.
  int32_t FindSlot(int32_t quest) const;
  // The first carried slot with an objective of the kind and target (with openOnly: one not
  // met yet), or null.
  QuestSlot* FindObjective(int32_t kind, int32_t target, bool openOnly);
  const QuestSlot* FindObjective(int32_t kind, int32_t target, bool openOnly) const;

  uint8_t states[kQuestCount];
  QuestSlot slots[kSlotCount];
};
