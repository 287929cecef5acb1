#pragma once
// The quest block of a save slot (248 bytes, little-endian): the state of every quest by id and
// the five quests carried, two objectives each. Written and read as it stands.
#include <cstdint>

struct QuestObjective {
  static constexpr uint8_t kNone = 0xFF;
  uint8_t kind = kNone;  // 3 map, 4 monster, 5 item, 6 NPC, 7 network
  uint8_t reserved = 0;
  int16_t target = 0;
  int8_t required = 0;
  int8_t done = 0;
  uint8_t reserved2[2] = {};
};

struct QuestSlot {
  uint32_t quest = 0;   // 0: empty
  uint32_t answer = 0;  // the script's YES (1) or NO (2), 0 never answered
  QuestObjective objectives[2];
};

class CQuestSaveData {
 public:
  static constexpr int32_t kQuestCount = 128;
  static constexpr int32_t kSlotCount = 5;
  static constexpr int32_t kSlotBytes = 24;
  static constexpr int32_t kSlotsAt = kQuestCount;
  static constexpr int32_t kBytes = kSlotsAt + kSlotCount * kSlotBytes;
  static constexpr uint8_t kStateNotStarted = 0xFF;

  // A new game's block: no quest started, every slot empty.
  CQuestSaveData() { ClearSaveData(); }
  void ClearSaveData();

  // The stored form, field by field.
  void Write(uint8_t* bytes) const;
  // False, nothing changed, unless length is exactly kBytes.
  bool Read(const uint8_t* bytes, int32_t length);

  uint8_t states[kQuestCount];
  QuestSlot slots[kSlotCount];
};
