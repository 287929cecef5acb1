#pragma once
// Palette swap for an image set: the palettes of a kind-3 ".mpl" file, any of which the set's
// shared palette can show; entry 0 keeps the set's own colours.
#include <cstdint>

class CTxPZDMgr;
class CTxPalette16;

class CTxPaletteSet {
 public:
  struct Entry {
    uint16_t* colours;  // 256 entries
    uint16_t count;
    uint8_t owned;
  };

  CTxPaletteSet() = default;
  ~CTxPaletteSet();
  CTxPaletteSet(const CTxPaletteSet&) = delete;
  CTxPaletteSet& operator=(const CTxPaletteSet&) = delete;

  // Reads every palette of the file for the shared palette of the manager's run-length section,
  // which the set holds a reference on until Restore. False when the set has no shared palette,
  // the file does not prepare or is not of kind 3 with at least one palette.
  bool Load(const char* name, uint32_t mode, CTxPZDMgr* images);
  // Shows palette p of the file, or with -1 the set's own colours; any other p changes nothing.
  bool Select(int p);
  // Gives the palette its own colours back (owned again) and frees the others.
  void Restore();

  // Palettes of the file (entries less one); 0 when nothing is loaded.
  int PaletteCount() const { return entryCount > 0 ? entryCount - 1 : 0; }

  CTxPalette16* target = nullptr;
  Entry* entries = nullptr;
  int entryCount = 0;

 private:
  void Show(const Entry& entry);
};
