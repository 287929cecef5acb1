/*
 * Lays the wide number fields out as a fixed-size record, each at a hard-coded offset. Build
 * starts from a zeroed buffer and hands each field to Put with its width and range. The first
 * value that does not fit throws, so no partial record is returned.
 */
#include "PlayerRecordWriter.h"

#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

// The range is tested before narrowing, since the loop keeps only the low bytes and 256 would end
// up as 0 in one byte. The buffer must already reach at + bytes.
void Put(std::vector<uint8_t>& out, size_t at, int64_t value, int bytes, int64_t lo, int64_t hi, const char* field) {
  if (value < lo || value > hi) {
    throw std::invalid_argument(std::string("PlayerRecordWriter: ") + field + " out of its field: " +
                                std::to_string(value));
  }
  const uint64_t bits = static_cast<uint64_t>(value);
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

constexpr int64_t kU8 = 0xFF;
constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kU32 = 0xFFFFFFFFll;

}  // namespace

std::vector<uint8_t> PlayerRecordWriter::Build() const {
  std::vector<uint8_t> out(kSize, 0);
  Put(out, 0, level, 1, 0, kU8, "level");
  Put(out, 1, playerClass, 1, 0, kU8, "class");
  Put(out, 2, alignment, 1, 0, kU8, "alignment");
  Put(out, 3, fairyType, 1, 0, kU8, "fairy type");
  Put(out, 4, experience, 4, 0, kU32, "experience");
  Put(out, 8, statPoints, 2, INT16_MIN, INT16_MAX, "stat points");
  Put(out, 10, skillPoints, 2, INT16_MIN, INT16_MAX, "skill points");
  for (size_t i = 0; i < baseStats.size(); ++i) Put(out, 12 + 4 * i, baseStats[i], 4, 0, kU32, "base stat");
  for (size_t i = 0; i < itemEffects.size(); ++i) Put(out, 28 + 4 * i, itemEffects[i], 4, 0, kU32, "item effect");
  Put(out, 108, hp, 4, 0, kU32, "HP");
  Put(out, 112, sp, 4, 0, kU32, "SP");
  Put(out, 116, tileX, 1, 0, kU8, "tile x");
  Put(out, 117, tileY, 1, 0, kU8, "tile y");
  Put(out, 118, hunger, 2, 0, kU16, "hunger");
  // The 17 ids end at byte 136, so 137 to 139 keep the buffer's zeros. An id of -1 is stored as
  // 0xFF.
  for (size_t i = 0; i < skillIds.size(); ++i) Put(out, 120 + i, skillIds[i], 1, INT8_MIN, INT8_MAX, "skill id");
  for (size_t i = 0; i < skillLevels.size(); ++i) Put(out, 140 + i, skillLevels[i], 1, 0, kU8, "skill level");
  return out;
}

}  // namespace drovane::tools
