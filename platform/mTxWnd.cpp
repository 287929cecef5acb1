/*
 * Keeps a window's state, draws its layers and answers hit tests. The drawing methods differ only
 * in the point they work out and meet in DrawLayersAtPoint. Init gives the window a layer
 * collection, and without one drawing fails while hit testing can still use the rectangle.
 */
#include "mTxWnd.h"

#include "mTxCollectionSurface.h"
#include "mTxGraphics.h"
#include "mTxSurface.h"

#include <cstddef>
#include <new>

namespace {

// Builds the number from single bytes, lowest first, so the pointer needs no alignment: 2C 01 00
// 00 gives 300.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

mTxWnd* mTxWnd::Make() { return new (std::nothrow) mTxWnd(); }

mTxWnd::~mTxWnd() { mTxWnd::Term(); }

bool mTxWnd::IsKindOf(const char* name) const { return mTxNameIs(name, "mTxWnd") || mTxObject::IsKindOf(name); }

void mTxWnd::SetOwner(mTxObject* owner) { mTxAssign(owner_, owner, this); }
void mTxWnd::SetLayers(mTxCollection* layers) { mTxAssign(layers_, layers, this); }

bool mTxWnd::GetPosition(mTxPoint* point) const {
  if (!point) return false;
  *point = position_;
  return true;
}

bool mTxWnd::GetPosition(int32_t* x, int32_t* y) const {
  if (!x || !y) return false;
  *x = position_.x;
  *y = position_.y;
  return true;
}

bool mTxWnd::GetSize(mTxSize* size) const {
  if (!size) return false;
  *size = size_;
  return true;
}

bool mTxWnd::GetSize(int32_t* width, int32_t* height) const {
  if (!width || !height) return false;
  *width = size_.cx;
  *height = size_.cy;
  return true;
}

bool mTxWnd::Init() {
  mTxCollection* layers = mTxCollectionSurface::Make();
  if (!layers) return false;
  SetLayers(layers);
  // Gives up the reference from Make; the link set by SetLayers is what keeps the collection.
  layers->Release();
  return true;
}

bool mTxWnd::Term() {
  mTxClear(owner_);
  mTxClear(layers_);
  return true;
}

bool mTxWnd::DrawLayersAtPoint(mTxGraphics* graphics, int32_t x, int32_t y) {
  if (!graphics) return BadArgument();
  if (!layers_) return false;
  // The place in the list is kept by the collection itself, so nothing called in this loop may
  // walk the same layers with First and Next.
  layers_->First();
  while (mTxObject* element = layers_->Next()) {
    if (!element->IsKindOf("mTxSurface")) continue;
    auto* layer = static_cast<mTxSurface*>(element);
    graphics->Blit(nullptr, x, y, layer->Width(), layer->Height(), layer, 0, 0, layer->Width(), layer->Height());
  }
  return true;
}

bool mTxWnd::DrawLayers(mTxGraphics* graphics, int32_t dx, int32_t dy) {
  return DrawLayersAtPoint(graphics, position_.x + dx, position_.y + dy);
}

bool mTxWnd::DrawLayersAt(mTxGraphics* graphics, const mTxPoint* point) {
  if (!point) return BadArgument();
  return DrawLayersAtPoint(graphics, point->x, point->y);
}

bool mTxWnd::ApplyDesc(const uint8_t* desc) {
  if (!desc) return BadArgument();
  // Goes through the virtual setters, so a derived window sees the changes. The caller must supply
  // all kDescBytes bytes, as no length is passed.
  SetId(ReadI32(desc));
  SetVisible(desc[20] != 0);
  SetPosition(ReadI32(desc + 4), ReadI32(desc + 8));
  SetSize(ReadI32(desc + 12), ReadI32(desc + 16));
  return true;
}

bool mTxWnd::HitTest(int32_t x, int32_t y) const {
  if (!visible_) return false;
  if ((flags_ & kHitLayers) && layers_) {
    // Walks by index, which leaves the First and Next place alone. A point that no layer claims
    // goes on to the rectangle test.
    for (int32_t i = 0; i < layers_->GetCount(); ++i) {
      mTxObject* element = layers_->GetAt(i);
      if (!element || !element->IsKindOf("mTxSurface")) continue;
      const auto* layer = static_cast<const mTxSurface*>(element);
      if (!layer->Contains(x, y)) continue;
      if (!(flags_ & kHitUseMasks)) return true;
      // Layer points hit only where the layer's mask byte is 0 (or it has no mask plane).
      const uint8_t mask = layer->Mask() ? layer->Mask()[static_cast<size_t>(y) * layer->Width() + x] : 0;
      if (mask == 0) return true;
    }
  }
  if (flags_ & kHitRect) {
    // The right and bottom edges are outside: x 10 with width 5 hits 10 to 14, and a width of 0
    // hits nothing. The 64-bit sums keep a position near the int32 limit from overflowing.
    return x >= position_.x && y >= position_.y && static_cast<int64_t>(x) < static_cast<int64_t>(position_.x) + size_.cx &&
           static_cast<int64_t>(y) < static_cast<int64_t>(position_.y) + size_.cy;
  }
  return false;
}
