#pragma once
// A run-length image section: makes CTxPZxZero images that share the set's palette or carry
// their own.
#include "CTxPZD.h"

#include <cstdint>

class CTxPalette16;
class CTxZeroPZDParser;

class CTxZeroPZD : public CTxPZD {
 public:
  CTxZeroPZD() = default;
  ~CTxZeroPZD() override;

  CTxPZxParserBase* GetParser() override;
  // The base's Prepare; a compressed body lets the source go (the parser reads its own copy);
  // a global palette becomes the set's palette.
  bool Prepare() override;
  CTxPZxBitmap* GetBitmap(int i, const uint8_t* codes, int codeCount) override;
  // With colours: the set's palette is put aside (once) and a new one of these n colours (1 to
  // 256; copied into a full palette, and freed when owned) takes its place. Without: the
  // palette put aside comes back. Images made before keep the palette they hold.
  void SetPaletteColours(const uint16_t* colours, int n, bool owned);

  CTxZeroPZDParser* ZeroParser() const;

  CTxPalette16* setPalette = nullptr;
  CTxPalette16* savedPalette = nullptr;
};
