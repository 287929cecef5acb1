#pragma once
// Writer of the hero's 160-byte save record, for tests and fuzz seeds: every field as a wide
// number, checked against its field when built. Little-endian; the gaps after the skill ids and
// the skill levels stay zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drovane::tools {

struct PlayerRecordWriter {
  static constexpr size_t kSize = 160;
  static constexpr int kSkillSlots = 17;
  static constexpr int kEffects = 20;

  int64_t level = 1;          // u8
  int64_t playerClass = 0;    // u8
  int64_t alignment = 50;     // u8
  int64_t fairyType = 0;      // u8
  int64_t experience = 0;     // u32
  int64_t statPoints = 0;     // i16
  int64_t skillPoints = 0;    // i16
  std::array<int64_t, 4> baseStats{10, 10, 10, 10};  // u32 each
  std::array<int64_t, kEffects> itemEffects{};       // u32 each
  int64_t hp = 0;             // u32
  int64_t sp = 0;             // u32
  int64_t tileX = 0;          // u8
  int64_t tileY = 0;          // u8
  int64_t hunger = 0;         // u16
  std::array<int64_t, kSkillSlots> skillIds{-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1};  // i8 each
  std::array<int64_t, kSkillSlots> skillLevels{};                            // u8 each

  // Throws std::invalid_argument for a value its field cannot hold.
  std::vector<uint8_t> Build() const;
};

}  // namespace drovane::tools
