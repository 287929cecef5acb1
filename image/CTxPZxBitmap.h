#pragma once
// A counted bitmap of a sprite set; frames, caches and animations share it by reference.
#include "CTcxBitmap.h"
#include "CTxReference.h"

#include <cstdint>

class CTxPZxBitmap : public CTcxBitmap, public CTxReference {
 public:
  CTxPZxBitmap() = default;
  ~CTxPZxBitmap() override = default;

  // Deletes the bitmap at once, whatever its count.
  virtual void Destroy();
  // Draws a platform image; no bitmap of this system holds one, so both answer false here.
  virtual bool Draw(int x, int y, int w, int h, int sx, int sy, int effect, int32_t param, int flag);
  virtual bool DrawAlt(int x, int y, int w, int h, int sx, int sy, int effect, int32_t param, int flag);
  // The whole image at (x, y).
  virtual bool DrawAt(int x, int y, int effect, int32_t param, int flag);
  virtual bool DrawAltAt(int x, int y, int effect, int32_t param, int flag);
  virtual int16_t GetWidth() { return static_cast<int16_t>(width); }
  virtual int16_t GetHeight() { return static_cast<int16_t>(height); }
  // False (nothing written) while the width or height is unset.
  virtual bool GetSize(int* w, int* h);
};
