#pragma once
// A counted RGB565 palette. Its colour array always has 256 entries (those past the count are
// zero), so any 8-bit index of a run-length image lies inside it, whichever palette is selected
// at drawing time. Its stamp changes with its colours: what was made from them (the images'
// converted runs) is current while the stamp is the one it was made with.
#include "CTxReference.h"

#include <cstdint>

class CTxPalette16 : public CTxReference {
 public:
  static constexpr int kEntries = 256;

  CTxPalette16();
  explicit CTxPalette16(const CTxPalette16& other);
  CTxPalette16(const uint16_t* source, int n);
  explicit CTxPalette16(int n);
  ~CTxPalette16() override;
  // Frees the colours when owned.
  void Clear() override;

  // A 256-entry array holding n colours (1 to 256), zero beyond; null when memory runs out.
  static uint16_t* NewColours(const uint16_t* source, int n);
  static void FreeColours(uint16_t* colours);

  // Only on a palette without colours and for n of 1 to 256: copies the n colours and owns them.
  bool SetCopy(const uint16_t* source, int n);
  // The same without copying: colours must be an array of kEntries from NewColours.
  bool SetRef(uint16_t* colours, int n, bool owned);

  // The number of colours, 1 to 256 (the stored byte 0 meaning 256), 0 without colours.
  int Count() const { return colours ? (count ? count : kEntries) : 0; }
  // A new stamp, unique in the process: every change of the colours or of the array calls it,
  // and so must whoever writes the colours in place.
  void Changed();

  uint16_t* colours = nullptr;
  // A 256-colour palette stores 0.
  uint8_t count = 0;
  uint8_t ownsColours = 0;
  // Never 0 once constructed.
  uint32_t stamp = 0;
};
