#pragma once
// A run-length ("zero") image: a validated stream of 8-bit palette indices and the 16-bit
// palette it is drawn with (its own, or the set's shared one), and the stream's pixels in that
// palette's colours, made at the first draw that uses them.
#include "CTxPZxBitmap.h"
#include "TxRleCache.h"

#include <cstdint>

class CTxPalette16;

class CTxPZxZero : public CTxPZxBitmap {
 public:
  // Set from bit 0 of SetData's flags.
  static constexpr uint8_t kFlagZero = 0x02;

  CTxPZxZero() = default;
  ~CTxPZxZero() override;
  // Frees the stream and lets the palette go.
  void Clear() override;

  // TxDrawRle of the stream with the palette's colours; a width or height of -1 is the image's.
  // Any other size than the image's draws nothing and answers false, else true. The source
  // position is not used.
  bool Draw(int x, int y, int w, int h, int sx, int sy, int effect, int32_t param, int flag) override;
  bool DrawAlt(int x, int y, int w, int h, int sx, int sy, int effect, int32_t param, int flag) override;
  bool DrawAt(int x, int y, int effect, int32_t param, int flag) override;
  bool DrawAltAt(int x, int y, int effect, int32_t param, int flag) override;

  // Takes the stream (size bytes, owned from now on); false for a null stream.
  bool SetData(uint16_t w, uint16_t h, uint8_t* data, uint32_t size, uint8_t fmt, uint8_t flagBits);
  // A new palette over colours, an array of 256 entries from CTxPalette16::NewColours.
  bool SetPalette(uint16_t* colours, int n, bool owns);
  // Shares a palette: one more reference on it.
  void AttachPalette(CTxPalette16* shared);
  // Forgets the converted pixels; whoever rewrites the stream in place calls it.
  void StreamChanged() { cache.Free(); }

  uint8_t* stream = nullptr;
  uint32_t streamSize = 0;
  CTxPalette16* palette = nullptr;
  uint8_t format = 0xFF;
  TxRleCache cache;
};
