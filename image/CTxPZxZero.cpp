/*
 * Holds a run-length stream and a counted palette and draws them together, through converted
 * pixels when the effect can use them. SetData and one of the two palette calls supply the parts.
 * The four draw calls all end in Draw, which refreshes the cache on demand.
 */
#include "CTxPZxZero.h"

#include "CTxPalette16.h"
#include "TxDraw.h"

#include <new>

CTxPZxZero::~CTxPZxZero() { CTxPZxZero::Clear(); }

void CTxPZxZero::Clear() {
  delete[] stream;
  stream = nullptr;
  streamSize = 0;
  cache.Free();
  TxRelease(palette);
}

bool CTxPZxZero::SetData(uint16_t w, uint16_t h, uint8_t* data, uint32_t size, uint8_t fmt, uint8_t flagBits) {
  if (!data) return false;
  // The converted pixels belong to the old stream and must go with it.
  cache.Free();
  delete[] stream;
  stream = data;
  streamSize = size;
  width = w;
  height = h;
  format = fmt;
  // Bits 0 and 1 are cleared, then bit 0 of the input becomes 0x02: flags 0x07 with input 1 give
  // 0x06.
  flags = static_cast<uint8_t>((flags & ~0x03) | ((flagBits & 1) ? kFlagZero : 0));
  return true;
}

bool CTxPZxZero::SetPalette(uint16_t* colours, int n, bool owns) {
  TxRelease(palette);
  auto* made = new (std::nothrow) CTxPalette16;
  if (!made) {
    // With owns set, the colours are taken over even on failure, so the caller must not free them
    // afterwards.
    if (owns) CTxPalette16::FreeColours(colours);
    return false;
  }
  if (!made->SetRef(colours, n, owns)) {
    if (owns) CTxPalette16::FreeColours(colours);
    delete made;
    return false;
  }
  palette = made;
  return true;
}

void CTxPZxZero::AttachPalette(CTxPalette16* shared) {
  TxRelease(palette);
  palette = shared;
  if (palette) palette->AddRef();
}

bool CTxPZxZero::Draw(int x, int y, int w, int h, int, int, int effect, int32_t param, int flag) {
  const int ownW = static_cast<int16_t>(width);
  const int ownH = static_cast<int16_t>(height);
  // The stream's rows are its own width: drawn as any other size they would step off the
  // clipped window and out of the frame buffer.
  if ((w != -1 && w != ownW) || (h != -1 && h != ownH)) return false;
  const uint16_t* colours = palette ? palette->colours : nullptr;
  if (colours && stream && TxRleDrawUsesCache(effect, param)) cache.Update(stream, streamSize, ownW, ownH, *palette);
  // The cache is passed on only while it matches the palette; otherwise null is passed with the
  // stream. Testing colours first keeps a null palette from being dereferenced.
  TxDrawRleCached(x, y, ownW, ownH, stream, colours, colours && cache.Current(*palette) ? &cache : nullptr, effect,
                  param, flag);
  return true;
}

bool CTxPZxZero::DrawAlt(int x, int y, int w, int h, int sx, int sy, int effect, int32_t param, int flag) {
  return CTxPZxZero::Draw(x, y, w, h, sx, sy, effect, param, flag);
}

bool CTxPZxZero::DrawAt(int x, int y, int effect, int32_t param, int flag) {
  // A size of -1 stands for the image's own, so the size check in Draw passes.
  return CTxPZxZero::Draw(x, y, -1, -1, 0, 0, effect, param, flag);
}

bool CTxPZxZero::DrawAltAt(int x, int y, int effect, int32_t param, int flag) {
  return CTxPZxZero::DrawAlt(x, y, -1, -1, 0, 0, effect, param, flag);
}
