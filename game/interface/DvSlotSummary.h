#pragma once
// One save slot's summary as kept in "option.sav": what the slot list shows without opening the
// slot's own file.
#include <cstdint>

struct DvSlotSummary {
  static constexpr int kBytes = 20;
  // Byte 7: bits 0-1 the class, bits 2-7 flags.
  static constexpr uint8_t kClassMask = 0x03;

  uint8_t check = 0;  // check byte of the slot's save file
  uint8_t year = 0;   // year mod 100 of the last save
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t level = 0;
  uint8_t classBits = 0;
  uint32_t gold = 0;
  uint32_t playSeconds = 0;
  uint16_t completion = 0;
  uint16_t serverValue = 0;

  // A slot is used when it has a level or any flag bit.
  bool IsUsed() const { return level != 0 || (classBits & ~kClassMask) != 0; }
  int Class() const { return classBits & kClassMask; }

  // kBytes little-endian bytes, field by field.
  void Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
};
