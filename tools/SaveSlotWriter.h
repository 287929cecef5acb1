#pragma once
// Writer of a whole save slot for tests and fuzz seeds: the 6,268-byte record from its seven
// blocks (the hero's record through PlayerRecordWriter, the others field by field here), the
// scrambled container around it with a chosen tick and identity, and the slot's summary as
// "option.sav" keeps it. Every field is a wide number, checked against its field when built.
#include "PlayerRecordWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drovane::tools {

struct SaveSlotWriter {
  static constexpr size_t kRecordSize = 6268;
  static constexpr size_t kContainerOverhead = 24;
  static constexpr size_t kFileSize = kRecordSize + kContainerOverhead;
  static constexpr size_t kSummarySize = 20;
  static constexpr int kItemSlots = 202;
  static constexpr int kMapFlags = 140;
  static constexpr int kQuests = 128;
  static constexpr int kQuestSlots = 5;
  static constexpr int kQuickRecords = 9;

  // One 28-byte item record; an empty slot has id -1.
  struct Item {
    struct Option {
      int64_t type = 0xFF;   // u8, 255 none
      int64_t form = 0xFF;   // u8
      int64_t value = -1;    // i16
    };
    int64_t id = -1;             // i16
    int64_t durability = 0;      // u8
    int64_t maxDurability = 0;   // u8
    int64_t quantity = 0;        // u8
    int64_t setId = -1;          // i8
    int64_t mixSelected = 0;     // u8
    int64_t unidentified = 0;    // u8
    int64_t grade = 0;           // u32
    std::array<Option, 4> options{};
  };
  struct Objective {
    int64_t kind = 0xFF;    // u8
    int64_t reserved = 0;   // u8
    int64_t target = 0;     // i16
    int64_t required = 0;   // i8
    int64_t done = 0;       // i8
    std::array<int64_t, 2> reserved2{};  // u8 each
  };
  struct QuestSlot {
    int64_t quest = 0;   // u32
    int64_t answer = 0;  // u32
    std::array<Objective, 2> objectives{};
  };
  // A quick slot: kind, id and two spare bytes.
  struct Quick {
    int64_t kind = 0;
    int64_t id = 0;
    std::array<int64_t, 2> spare{};
  };
  // The summary's date and play time; check byte, level, class and gold come from the slot.
  struct SummaryExtra {
    int64_t year = 26, month = 1, day = 1, hour = 0, minute = 0;
    int64_t classFlags = 0;  // bits 2-7 of byte 7
    int64_t playSeconds = 0;
    int64_t completion = 0;
    int64_t serverValue = 0;
  };

  PlayerRecordWriter player;
  // Item block.
  int64_t gold = 0;    // u32
  int64_t weight = 0;  // u32
  std::array<Item, kItemSlots> items{};
  // Map block.
  int64_t currentMap = 100, previousMap = 11, returnX = 0, returnY = 0, arrivalX = 0, arrivalY = 0;
  std::array<int64_t, 2> mapUnused6{};
  int64_t savedX = 0, savedY = 0, savedTown = 0, mapUnused11 = 0;
  std::array<int64_t, kMapFlags> mapFlags{};
  // Quest block.
  std::array<int64_t, kQuests> questStates = FilledQuestStates();
  std::array<QuestSlot, kQuestSlots> questSlots{};
  // HUD block and clock.
  std::array<Quick, kQuickRecords> quick{};
  int64_t selectedSlot = 0;  // u32
  int64_t minute = 360;      // u32
  SummaryExtra summary;

  // Throws std::invalid_argument for a value its field cannot hold.
  std::vector<uint8_t> BuildRecord() const;
  // The record in the container.
  std::vector<uint8_t> BuildFile(uint32_t tick, const std::string& identity) const;
  // The 20 bytes of the slot summary that matches BuildFile with that tick.
  std::vector<uint8_t> BuildSummary(uint32_t tick) const;

  // Any payload in the container as CEncryptFile writes it: length, tick, the identity (at most
  // 11 characters), the payload and the checksum, scrambled from byte 8 on.
  static std::vector<uint8_t> Wrap(const std::vector<uint8_t>& payload, uint32_t tick, const std::string& identity);
  // The check byte a summary keeps for a container of that tick.
  static uint8_t CheckByte(uint32_t tick);

 private:
  static std::array<int64_t, kQuests> FilledQuestStates() {
    std::array<int64_t, kQuests> states{};
    states.fill(0xFF);
    return states;
  }
};

}  // namespace drovane::tools
