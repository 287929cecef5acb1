/*
 * Draws a frame layer by layer in array order, so later layers land on top, and answers questions
 * about its area and boxes. SetLayers hands over the layers, and CalcBounds derives the stored
 * bounds from their bitmaps, so it must run after those are bound. OffsetForFlip and GetDrawRect
 * start from these bounds and apply zoom and flip by the same rules as DrawLayers.
 */
#include "CTxPZxFrame.h"

#include "CTxPZxBitmap.h"
#include "CTxPZxFrameBB.h"
#include "TxEffect.h"

namespace {

// The effect and parameter that a zero-effect-ex layer's special code gives a plain draw; false
// for a code without one.
bool LayerEffect(const TxPZxLayer& layer, int* effect, int32_t* param) {
  const uint8_t code = layer.specialCode;
  const auto value = static_cast<int32_t>(layer.specialValue);
  // These four codes carry their parameter in the code itself: 115 gives 2, and the layer's value
  // is not used.
  if (code >= 113 && code <= 116) {
    *effect = TX_EFFECT_BLEND;
    *param = code - 113;
    return true;
  }
  // Codes 101 to 112 in order.
  static constexpr int kEffects[] = {1, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13};
  // Keeps the table index within 0 to 11. Code 104, for example, picks index 3, which is effect 3,
  // with the layer's value as parameter.
  if (code < 101 || code > 112) return false;
  *effect = kEffects[code - 101];
  *param = value;
  return true;
}

}  // namespace

CTxPZxFrame::~CTxPZxFrame() { ClearLayers(); }

void CTxPZxFrame::Clear() { ClearLayers(); }

// Each layer owns its code array and one reference on its bitmap. The layer count is not reset, so
// code that walks the layers has to test the array pointer first.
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
  // The old layers go first; the new array must come from new[], as it is freed with delete[].
  ClearLayers();
  layers = array;
  layerCount = array ? n : 0;
}

void CTxPZxFrame::Draw(int x, int y, int effect, int32_t param, int flag) { DrawLayers(x, y, effect, param, flag, false); }

void CTxPZxFrame::DrawLayers(int x, int y, int effect, int32_t param, int flag, bool layerEffects) {
  if (!layers) return;
  for (int i = 0; i < layerCount; ++i) {
    const TxPZxLayer& layer = layers[i];
    CTxPZxBitmap* bitmap = layer.bitmap;
    if (!bitmap) continue;
    if (effect == TX_EFFECT_ZOOM && param >= 2) {
      // The offset grows with the image so that layers stay joined: an x of 10 at param 3 lands 30
      // to the right.
      bitmap->DrawAt(x + layer.x * param, y + layer.y * param, effect, param, flag);
    } else if (effect == TX_EFFECT_ZOOM && param <= -2) {
      // Division truncates toward zero.
      bitmap->DrawAt(x + layer.x / -param, y + layer.y / -param, effect, param, flag);
    } else if (effect == TX_EFFECT_FLIP) {
      // Mirroring needs the bitmap's size, because the far edge becomes the near one. A layer at x
      // 4, 10 wide, covers 4 to 14; mirrored it covers -14 to -4, so it is drawn at x - 14. Param
      // 0 mirrors across, 1 up and down, 2 both.
      const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
      if (param == 0) {
        bitmap->DrawAt(x - layer.x - w, y + layer.y, effect, param, flag);
      } else if (param == 1) {
        bitmap->DrawAt(x + layer.x, y - layer.y - h, effect, param, flag);
      } else if (param == 2) {
        bitmap->DrawAt(x - layer.x - w, y - layer.y - h, effect, param, flag);
      }
    } else {
      int e = effect;
      int32_t p = param;
      // A layer's own effect applies only to a normal draw; an effect asked for by the caller
      // wins.
      if (layerEffects && effect == TX_EFFECT_NORMAL) LayerEffect(layer, &e, &p);
      bitmap->DrawAt(x + layer.x, y + layer.y, e, p, flag);
    }
  }
}

void CTxPZxFrame::DrawSimple(int x, int y, int effect, int32_t param, int flag) {
  if (!layers) return;
  for (int i = 0; i < layerCount; ++i) {
    if (layers[i].bitmap) layers[i].bitmap->DrawAltAt(x + layers[i].x, y + layers[i].y, effect, param, flag);
  }
}

void CTxPZxFrame::OffsetForFlip(int* x, int* y, int effect, int32_t param) {
  const int l = left, t = top, w = width, h = height;
  int dx = l, dy = t;
  if (effect == TX_EFFECT_ZOOM && param >= 2) {
    dx = l * param;
    dy = t * param;
  } else if (effect == TX_EFFECT_ZOOM && param <= -2) {
    dx = l / -param;
    dy = t / -param;
  } else if (effect == TX_EFFECT_FLIP && param >= 0 && param <= 2) {
    // Params 0 and 2 mirror x, 1 and 2 mirror y. With left -5 and width 20 the mirrored left edge
    // is -15.
    if (param != 1) dx = -(l + w);
    if (param != 0) dy = -(t + h);
  }
  *x += dx;
  *y += dy;
}

void CTxPZxFrame::GetDrawRect(int x, int y, TxRect16* out, int effect, int32_t param) {
  int l = left, t = top, w = width, h = height;
  if (effect == TX_EFFECT_ZOOM && param >= 2) {
    l *= param;
    t *= param;
    w *= param;
    h *= param;
  } else if (effect == TX_EFFECT_ZOOM && param <= -2) {
    // Each value is divided separately and truncated: left -5 and width 11 at param -2 become -2
    // and 5.
    l /= -param;
    t /= -param;
    w /= -param;
    h /= -param;
  } else if (effect == TX_EFFECT_FLIP && param >= 0 && param <= 2) {
    if (param != 1) l = -(l + w);
    if (param != 0) t = -(t + h);
  }
  *out = {static_cast<int16_t>(x + l), static_cast<int16_t>(y + t), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

void CTxPZxFrame::GetBoxRect(TxRect16* out, int kind, int index) {
  *out = {0, 0, 0, 0};
  // This test is what makes the cast below valid.
  if (!HasBoxes()) return;
  const auto* self = static_cast<const CTxPZxFrameBB*>(this);
  // The byte holds two counts. For 0x21 there are two boxes of kind 0 followed by one of kind 1,
  // so kind 1, index 0 is box 2, at values 8 to 11.
  const int a = self->boxByte >> 4, b = self->boxByte & 0x0F;
  // A box is four values whatever the stored record size, so only boxes whose four values were
  // all stored can be read; on a kind-2 frame box n is records 2n and 2n + 1.
  const int readable = self->boxes ? self->boxValueCount / 4 : 0;
  auto box = [&](int n) { return self->boxes + 4 * n; };
  if (kind == 0 || kind == 1) {
    const int n = kind == 0 ? index : a + index;
    if (n < 0 || n >= readable) return;
    const int16_t* v = box(n);
    *out = {v[0], v[1], v[2], v[3]};
    return;
  }
  // Any other kind asks for the rectangle around both groups. Boxes (0, 0, 10, 10) and (5, -5, 10,
  // 10) give (0, -5, 15, 15).
  int x0 = 9999, y0 = 9999, x1 = -9999, y1 = -9999;
  const int count = a + b < readable ? a + b : readable;
  for (int n = 0; n < count; ++n) {
    const int16_t* v = box(n);
    if (v[0] < x0) x0 = v[0];
    if (v[1] < y0) y0 = v[1];
    if (v[0] + v[2] > x1) x1 = v[0] + v[2];
    if (v[1] + v[3] > y1) y1 = v[1] + v[3];
  }
  *out = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0)};
}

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
    // Layers without a bitmap, or whose bitmap has no size yet, do not affect the bounds.
    if (!layers[i].bitmap || !layers[i].bitmap->GetSize(&w, &h)) continue;
    any = true;
    const auto right = static_cast<int16_t>(layers[i].x + w);
    const auto bottom = static_cast<int16_t>(layers[i].y + h);
    if (layers[i].x < minX) minX = layers[i].x;
    if (layers[i].y < minY) minY = layers[i].y;
    if (right > maxX) maxX = right;
    if (bottom > maxY) maxY = bottom;
  }
  // Without this exit the untouched start limits would give a width of -60000, which wraps to 5536
  // in 16 bits.
  if (!any) {
    left = top = width = height = 0;
    return;
  }
  left = minX;
  top = minY;
  // Layers at x -10, 30 wide, and x 5, 10 wide, span -10 to 20, so the width is 30.
  width = static_cast<int16_t>(maxX - minX);
  height = static_cast<int16_t>(maxY - minY);
}
