#pragma once
// A frame of a sprite set: positioned layers, each a counted bitmap with its attribute codes.
#include "CTxReference.h"
#include "TxRect16.h"

#include <cstdint>

class CTxPZxBitmap;

struct TxPZxLayer {
  CTxPZxBitmap* bitmap;  // one counted reference; null until the frame manager binds it
  int16_t x;
  int16_t y;
  uint8_t* codes;        // owned, codeCount bytes
  uint8_t codeCount;
  uint8_t specialCode;   // the last code of 101 to 116, 0 when none
  uint32_t specialValue; // its four data bytes
};

class CTxPZxFrame : public CTxReference {
 public:
  // The index list of the frame section holds this many layers; larger frames are refused.
  static constexpr int kMaxLayers = 100;

  CTxPZxFrame() = default;
  ~CTxPZxFrame() override;
  // Lets every layer's bitmap go and frees the layers.
  void Clear() override;

  virtual bool HasBoxes() { return false; }
  // Every layer in array order at its offset from (x, y), scaled for the zoom and mirrored for
  // the flip, with its whole image.
  virtual void Draw(int x, int y, int effect, int32_t param, int flag);
  // Every layer at (x + layer x, y + layer y) through the bitmap's DrawAlt, the effect unchanged.
  virtual void DrawSimple(int x, int y, int effect, int32_t param, int flag);
  // Moves a draw position to the top-left corner of the bounds as the effect places them.
  virtual void OffsetForFlip(int* x, int* y, int effect, int32_t param);
  // The screen rectangle the bounds cover when the frame is drawn at (x, y) with the effect.
  virtual void GetDrawRect(int x, int y, TxRect16* out, int effect, int32_t param);
  // The bounds from the layers' offsets and bitmap sizes; layers without a sized bitmap are
  // left out, and a frame with none of them gets zero bounds.
  virtual void CalcBounds();

  // One collision box relative to the frame origin (kind 0: box index; kind 1: box A + index;
  // any other kind: the union of all A + B boxes, A and B the box byte's nibbles). The zero
  // rectangle for a frame without boxes or a box number past the stored box values.
  void GetBoxRect(TxRect16* out, int kind, int index);

  // Takes an array of n layers made with new[].
  void SetLayers(TxPZxLayer* array, uint8_t n);

  TxPZxLayer* layers = nullptr;
  uint8_t layerCount = 0;
  int16_t left = 0;
  int16_t top = 0;
  int16_t width = 0;
  int16_t height = 0;

 protected:
  void ClearLayers();
  // Draw's walk; with layerEffects a layer drawn with effect 0 takes the effect of its special
  // code (the zero-effect-ex frames).
  void DrawLayers(int x, int y, int effect, int32_t param, int flag, bool layerEffects);
};
