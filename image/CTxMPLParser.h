#pragma once
// Parser of ".mpl" palette files: whole palettes (kinds 2 and 3) or, for the other kinds, lists
// of sub-palettes per image that the layer codes 5 to 100 select.
#include "CTxPZxParserBase.h"

#include <cstdint>

// A palette or sub-palette as read; made by the parser, freed with CTxMPLParser::FreeEntry.
struct TxMplEntry {
  uint8_t* colours;   // 3 bytes (R, G, B) or 2 bytes (RGB565, little-endian) per colour
  uint8_t* indices;   // kinds 1 and 5: the palette index of each colour; else null
  int16_t byteSize;   // of the colours
  int16_t count;      // colours (and indices)
  uint8_t owned;
};

class CTxMPLParser : public CTxPZxParserBase {
 public:
  // The kinds, the high four bits of the type byte.
  static constexpr int kKindRgb = 0;
  static constexpr int kKindRgbIndexed = 1;
  static constexpr int kKindPalettesRgb = 2;
  static constexpr int kKindPalettes565 = 3;
  static constexpr int kKind565 = 4;
  static constexpr int kKind565Indexed = 5;
  static constexpr uint32_t kTrailerSize = 4;

  CTxMPLParser() = default;
  ~CTxMPLParser() override;

  bool ReadHeader() override;
  void Reset() override;

  int Kind() const { return type >> 4; }
  bool HasPalettes() const { return Kind() == kKindPalettesRgb || Kind() == kKindPalettes565; }
  // Kinds 2 and 3: palette p (n colours, a stored 0 meaning 256). None for another kind, before
  // the header, for p outside the file or a record that runs out.
  TxMplEntry* GetPalette(int p);
  // The other kinds: sub-palette s of the image id. None for an id the file does not list or a
  // record that runs out; an entry without colours when the image has fewer sub-palettes.
  TxMplEntry* GetSubPalette(uint16_t id, int s);
  static void FreeEntry(TxMplEntry* entry);

  uint8_t type = 0;
  uint8_t paletteCount = 0;
  uint16_t idCount = 0;
  uint16_t* ids = nullptr;
  uint8_t headerRead = 0;

 private:
  bool HasTrailer() const { return (type & 0x0F) != 0; }
};
