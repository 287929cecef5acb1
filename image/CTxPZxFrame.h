#pragma once
// A frame of a sprite set: positioned layers, each a counted bitmap with its attribute codes.
#include "CTxReference.h"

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
  // Every layer at its offset from (x, y) with the effect; nothing until the blits exist.
  virtual void Draw(int x, int y, int effect, int32_t param, int flag);
  virtual void DrawSimple(int x, int y, int effect, int32_t param, int flag);
  // The bounds from the layers' offsets and bitmap sizes; layers without a sized bitmap are
  // left out, and a frame with none of them gets zero bounds.
  virtual void CalcBounds();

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
};
