/*
 * Keeps a palette's colour array, count, ownership flag and stamp in step. SetCopy and SetRef fill
 * only an empty palette, so a refill needs Clear first, and like Clear they finish with Changed,
 * which draws the new stamp.
 */
#include "CTxPalette16.h"

#include <cstring>
#include <new>

namespace {

// Stamps are drawn from one counter, so a palette made where another was freed never has the
// stamp of the old one.
uint32_t g_lastStamp = 0;

}  // namespace

CTxPalette16::CTxPalette16() { Changed(); }

CTxPalette16::CTxPalette16(const CTxPalette16& other) : CTxReference() {
  Changed();
  if (other.colours) SetCopy(other.colours, other.Count());
}

CTxPalette16::CTxPalette16(const uint16_t* source, int n) {
  Changed();
  SetCopy(source, n);
}

CTxPalette16::CTxPalette16(int n) {
  Changed();
  // When NewColours returns null, SetRef refuses it and the palette simply stays empty.
  if (n >= 1 && n <= kEntries) SetRef(NewColours(nullptr, 0), n, true);
}

void CTxPalette16::Changed() {
  // After 0xFFFFFFFF the counter wraps to 0 and is stepped once more, so the next stamp is 1.
  if (++g_lastStamp == 0) ++g_lastStamp;
  stamp = g_lastStamp;
}

CTxPalette16::~CTxPalette16() { Clear(); }

void CTxPalette16::Clear() {
  if (ownsColours) FreeColours(colours);
  colours = nullptr;
  count = 0;
  ownsColours = 0;
  Changed();
}

uint16_t* CTxPalette16::NewColours(const uint16_t* source, int n) {
  auto* out = new (std::nothrow) uint16_t[kEntries]();
  if (out && source && n > 0) std::memcpy(out, source, sizeof(uint16_t) * static_cast<size_t>(n > kEntries ? kEntries : n));
  return out;
}

void CTxPalette16::FreeColours(uint16_t* colours) { delete[] colours; }

bool CTxPalette16::SetCopy(const uint16_t* source, int n) {
  if (colours || n <= 0 || n > kEntries || !source) return false;
  uint16_t* copy = NewColours(source, n);
  if (!copy) return false;
  colours = copy;
  // 256 does not fit a byte and is stored as 0, which Count reads back as 256.
  count = static_cast<uint8_t>(n);
  ownsColours = 1;
  Changed();
  return true;
}

bool CTxPalette16::SetRef(uint16_t* newColours, int n, bool owned) {
  if (colours || n <= 0 || n > kEntries || !newColours) return false;
  colours = newColours;
  count = static_cast<uint8_t>(n);
  ownsColours = owned ? 1 : 0;
  Changed();
  return true;
}
