/*
 * Assembles a slot in layers: BuildRecord writes the plain record, Wrap puts a header and checksum
 * around it and scrambles the result, and BuildFile joins the two. BuildSummary makes the separate
 * summary from the same gold, level and class members, so both outputs agree while the object is
 * left unchanged between the calls. The tick ties them together: it seeds both generators in Wrap
 * and yields the summary's check byte, so a matching pair needs the same tick.
 */
#include "SaveSlotWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

// Writes into existing bytes and never grows the buffer, so callers size it first. Negative values
// pass only where lo allows them, and are kept as two's complement: -1 in two bytes is FF FF.
void Put(std::vector<uint8_t>& out, size_t at, int64_t value, int bytes, int64_t lo, int64_t hi, const char* field) {
  if (value < lo || value > hi) {
    throw std::invalid_argument(std::string("SaveSlotWriter: ") + field + " out of its field: " +
                                std::to_string(value));
  }
  const uint64_t bits = static_cast<uint64_t>(value);
  for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

constexpr int64_t kU8 = 0xFF;
constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kU32 = 0xFFFFFFFFll;

// Each block starts where the one before it ends, so changing a slot count means moving the later
// offsets. The items end at 160 + 8 + 28 * 202 = 5824, the map flags at 5824 + 12 + 140 = 5976,
// and the quest slots at 5976 + 128 + 24 * 5 = 6224.
constexpr size_t kItemsAt = 160;
constexpr size_t kItemBytes = 28;
constexpr size_t kMapAt = 5824;
constexpr size_t kQuestAt = 5976;
constexpr size_t kQuickAt = 6224;
constexpr size_t kSelectedAt = 6260;
constexpr size_t kClockAt = 6264;

// The container's format: its generator (the framework's shared one), its table and the start
// range of its checksum.
constexpr uint8_t kTable[16] = {0xA9, 0x35, 0x6C, 0xD2, 0x1F, 0xE2, 0x76, 0x4B,
                                0xBD, 0x26, 0xF8, 0x83, 0x51, 0xCE, 0x94, 0x09};
constexpr int kChecksumStartRange = 0x8000;
constexpr size_t kScrambledFrom = 8;
constexpr size_t kIdentitySize = 12;

// A linear congruential generator whose seed wraps at 32 bits. Next advances the seed first and
// then uses its bits 16 to 30: seed 0 becomes 2531011, which gives 38, or 6 when n is 16. n must
// be positive.
struct Generator {
  uint32_t seed;
  int Next(int n) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF) % n;
  }
};

void PutItem(std::vector<uint8_t>& out, size_t at, const SaveSlotWriter::Item& item) {
  Put(out, at, item.id, 2, INT16_MIN, INT16_MAX, "item id");
  Put(out, at + 2, item.durability, 1, 0, kU8, "durability");
  Put(out, at + 3, item.maxDurability, 1, 0, kU8, "max durability");
  Put(out, at + 4, item.quantity, 1, 0, kU8, "quantity");
  Put(out, at + 5, item.setId, 1, INT8_MIN, INT8_MAX, "set");
  Put(out, at + 6, item.mixSelected, 1, 0, kU8, "mix mark");
  Put(out, at + 7, item.unidentified, 1, 0, kU8, "unidentified");
  Put(out, at + 8, item.grade, 4, 0, kU32, "grade");
  for (size_t o = 0; o < item.options.size(); ++o) {
    // The options follow the 12 fixed bytes, four bytes each, so the last one ends at byte 28, the
    // item size.
    const size_t p = at + 12 + 4 * o;
    Put(out, p, item.options[o].type, 1, 0, kU8, "option type");
    Put(out, p + 1, item.options[o].form, 1, 0, kU8, "option form");
    Put(out, p + 2, item.options[o].value, 2, INT16_MIN, INT16_MAX, "option value");
  }
}

}  // namespace

std::vector<uint8_t> SaveSlotWriter::BuildRecord() const {
  std::vector<uint8_t> out(kRecordSize, 0);
  // The hero's record fills bytes 0 to 159, right up to kItemsAt, and brings its own range checks.
  const std::vector<uint8_t> hero = player.Build();
  std::copy(hero.begin(), hero.end(), out.begin());

  Put(out, kItemsAt, gold, 4, 0, kU32, "gold");
  Put(out, kItemsAt + 4, weight, 4, 0, kU32, "weight");
  for (size_t n = 0; n < items.size(); ++n) PutItem(out, kItemsAt + 8 + kItemBytes * n, items[n]);

  Put(out, kMapAt, currentMap, 1, 0, kU8, "current map");
  Put(out, kMapAt + 1, previousMap, 1, 0, kU8, "previous map");
  Put(out, kMapAt + 2, returnX, 1, 0, kU8, "return x");
  Put(out, kMapAt + 3, returnY, 1, 0, kU8, "return y");
  Put(out, kMapAt + 4, arrivalX, 1, 0, kU8, "arrival x");
  Put(out, kMapAt + 5, arrivalY, 1, 0, kU8, "arrival y");
  Put(out, kMapAt + 6, mapUnused6[0], 1, 0, kU8, "map byte 6");
  Put(out, kMapAt + 7, mapUnused6[1], 1, 0, kU8, "map byte 7");
  Put(out, kMapAt + 8, savedX, 1, 0, kU8, "saved x");
  Put(out, kMapAt + 9, savedY, 1, 0, kU8, "saved y");
  Put(out, kMapAt + 10, savedTown, 1, 0, kU8, "saved town");
  Put(out, kMapAt + 11, mapUnused11, 1, 0, kU8, "map byte 11");
  for (size_t m = 0; m < mapFlags.size(); ++m) Put(out, kMapAt + 12 + m, mapFlags[m], 1, 0, kU8, "map flag");

  for (size_t q = 0; q < questStates.size(); ++q) Put(out, kQuestAt + q, questStates[q], 1, 0, kU8, "quest state");
  for (size_t s = 0; s < questSlots.size(); ++s) {
    // The slots come after the one-byte quest states. Each takes 24 bytes: two four-byte numbers,
    // then two objectives of eight bytes.
    const size_t p = kQuestAt + kQuests + 24 * s;
    Put(out, p, questSlots[s].quest, 4, 0, kU32, "quest");
    Put(out, p + 4, questSlots[s].answer, 4, 0, kU32, "answer");
    for (size_t o = 0; o < 2; ++o) {
      const Objective& j = questSlots[s].objectives[o];
      const size_t at = p + 8 + 8 * o;
      Put(out, at, j.kind, 1, 0, kU8, "objective kind");
      Put(out, at + 1, j.reserved, 1, 0, kU8, "objective byte 1");
      Put(out, at + 2, j.target, 2, INT16_MIN, INT16_MAX, "objective target");
      Put(out, at + 4, j.required, 1, INT8_MIN, INT8_MAX, "objective count");
      Put(out, at + 5, j.done, 1, INT8_MIN, INT8_MAX, "objective done");
      Put(out, at + 6, j.reserved2[0], 1, 0, kU8, "objective byte 6");
      Put(out, at + 7, j.reserved2[1], 1, 0, kU8, "objective byte 7");
    }
  }

  for (size_t r = 0; r < quick.size(); ++r) {
    const size_t at = kQuickAt + 4 * r;
    Put(out, at, quick[r].kind, 1, 0, kU8, "quick kind");
    Put(out, at + 1, quick[r].id, 1, 0, kU8, "quick id");
    Put(out, at + 2, quick[r].spare[0], 1, 0, kU8, "quick spare");
    Put(out, at + 3, quick[r].spare[1], 1, 0, kU8, "quick spare");
  }
  Put(out, kSelectedAt, selectedSlot, 4, 0, kU32, "selected slot");
  Put(out, kClockAt, minute, 4, 0, kU32, "minute");
  return out;
}

uint8_t SaveSlotWriter::CheckByte(uint32_t tick) {
  // Shifts bind tighter than ^, so this folds the four bytes of the tick into one: 0x01020304
  // gives 1 ^ 2 ^ 3 ^ 4 = 4.
  return static_cast<uint8_t>(tick ^ tick >> 8 ^ tick >> 16 ^ tick >> 24);
}

std::vector<uint8_t> SaveSlotWriter::Wrap(const std::vector<uint8_t>& payload, uint32_t tick,
                                          const std::string& identity) {
  // The overhead is 20 bytes of header (length, tick, 12 for the identity) and 4 of checksum. The
  // stored length counts all of it.
  const size_t total = payload.size() + kContainerOverhead;
  std::vector<uint8_t> out(total, 0);
  Put(out, 0, static_cast<int64_t>(total), 4, 0, kU32, "length");
  Put(out, 4, tick, 4, 0, kU32, "tick");
  // Stops after 11 characters, so the twelfth byte stays zero and ends the text. Longer identities
  // are cut without an error.
  for (size_t i = 0; i < identity.size() && i < kIdentitySize - 1; ++i) out[8 + i] = static_cast<uint8_t>(identity[i]);
  std::copy(payload.begin(), payload.end(), out.begin() + 20);
  const size_t end = total - 4;
  Generator sum{tick};
  auto checksum = static_cast<uint32_t>(sum.Next(kChecksumStartRange));
  // Rotates the sum left by one byte, then mixes in the byte and the table entry picked by its low
  // four bits. A zero byte still contributes 0xA9. The sum covers the header and payload in plain
  // form, so it has to be taken before the scrambling.
  for (size_t i = 0; i < end; ++i) checksum = (checksum << 8) ^ (checksum >> 24) ^ out[i] ^ kTable[out[i] & 15];
  Put(out, end, checksum, 4, 0, kU32, "checksum");
  // Starts again from the tick instead of continuing sum, so the key stream does not depend on the
  // draw made for the checksum. The length and tick stay readable, and the checksum itself is
  // scrambled.
  Generator scramble{tick};
  for (size_t i = kScrambledFrom; i < total; ++i) out[i] ^= kTable[scramble.Next(16)];
  return out;
}

std::vector<uint8_t> SaveSlotWriter::BuildFile(uint32_t tick, const std::string& identity) const {
  return Wrap(BuildRecord(), tick, identity);
}

std::vector<uint8_t> SaveSlotWriter::BuildSummary(uint32_t tick) const {
  std::vector<uint8_t> out(kSummarySize, 0);
  out[0] = CheckByte(tick);
  Put(out, 1, summary.year, 1, 0, kU8, "year");
  Put(out, 2, summary.month, 1, 0, kU8, "month");
  Put(out, 3, summary.day, 1, 0, kU8, "day");
  Put(out, 4, summary.hour, 1, 0, kU8, "hour");
  Put(out, 5, summary.minute, 1, 0, kU8, "minute");
  Put(out, 6, player.level, 1, 0, kU8, "level");
  // The class takes the low two bits and the flags the six above: flags 5 and class 2 give 20 | 2
  // = 22. Flags above 63 push the value past 255 and throw, while the class is masked to 0 to 3
  // first.
  Put(out, 7, (summary.classFlags << 2) | (player.playerClass & 3), 1, 0, kU8, "class byte");
  Put(out, 8, gold, 4, 0, kU32, "gold");
  Put(out, 12, summary.playSeconds, 4, 0, kU32, "play seconds");
  Put(out, 16, summary.completion, 2, 0, kU16, "completion");
  Put(out, 18, summary.serverValue, 2, 0, kU16, "server value");
  return out;
}

}  // namespace drovane::tools
