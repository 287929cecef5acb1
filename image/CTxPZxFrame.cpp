#include "CTxPZxFrame.h"

#include "CTxPZxBitmap.h"

CTxPZxFrame::~CTxPZxFrame() { ClearLayers(); }

void CTxPZxFrame::Clear() { ClearLayers(); }

void CTxPZxFrame::ClearLayers() {
  if (!layers) return;
  for (int i = 0; i < layerCount; ++i) {
    TxRelease(layers[i].bitmap);
    delete[] layers[i].codes;
    layers[i].codes = nullptr;
    layers[i].codeCount = 0;
  }
  delete[] layers;
  layers = nullptr;
}

void CTxPZxFrame::SetLayers(TxPZxLayer* array, uint8_t n) {
  ClearLayers();
  layers = array;
  layerCount = array ? n : 0;
}

void CTxPZxFrame::Draw(int, int, int, int32_t, int) {}

void CTxPZxFrame::DrawSimple(int, int, int, int32_t, int) {}

void CTxPZxFrame::CalcBounds() {
  if (!layers) {
    width = 0;
    height = 0;
    return;
  }
  // The search starts from these limits, in 16-bit arithmetic like the stored offsets.
  int16_t minX = 30000, minY = 30000, maxX = -30000, maxY = -30000;
  bool any = false;
  for (int i = 0; i < layerCount; ++i) {
    int w = 0, h = 0;
    if (!layers[i].bitmap || !layers[i].bitmap->GetSize(&w, &h)) continue;
    any = true;
    const auto right = static_cast<int16_t>(layers[i].x + w);
    const auto bottom = static_cast<int16_t>(layers[i].y + h);
    if (layers[i].x < minX) minX = layers[i].x;
    if (layers[i].y < minY) minY = layers[i].y;
    if (right > maxX) maxX = right;
    if (bottom > maxY) maxY = bottom;
  }
  if (!any) {
    left = top = width = height = 0;
    return;
  }
  left = minX;
  top = minY;
  width = static_cast<int16_t>(maxX - minX);
  height = static_cast<int16_t>(maxY - minY);
}
