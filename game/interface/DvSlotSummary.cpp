/*
 * Converts a slot summary to and from its 20-byte record byte by byte, so the stored layout
 * depends on neither struct padding nor host byte order.
 */
#include "DvSlotSummary.h"

namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) {
  // Widened before shifting: a top byte of 0x80 or more would not fit a signed int. Bytes 10 27 00
  // 00 (hex) give 0x2710, 10000.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void Write16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void DvSlotSummary::Read(const uint8_t* b) {
  check = b[0];
  year = b[1];
  month = b[2];
  day = b[3];
  hour = b[4];
  minute = b[5];
  level = b[6];
  classBits = b[7];
  gold = Read32(b + 8);
  playSeconds = Read32(b + 12);
  completion = Read16(b + 16);
  serverValue = Read16(b + 18);
}

// The offsets must stay equal to those in Read.
void DvSlotSummary::Write(uint8_t* b) const {
  b[0] = check;
  b[1] = year;
  b[2] = month;
  b[3] = day;
  b[4] = hour;
  b[5] = minute;
  b[6] = level;
  b[7] = classBits;
  Write32(b + 8, gold);
  Write32(b + 12, playSeconds);
  Write16(b + 16, completion);
  Write16(b + 18, serverValue);
}
