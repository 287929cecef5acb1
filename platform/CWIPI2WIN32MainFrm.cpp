/*
 * Builds the drawing chain for a host window and hands it out in two ways: as a raw descriptor of
 * the back surface's pixels, and as a renderer aimed at that surface with its colours set. Make
 * comes first, then Create; drawing goes to the back surface and Present passes it to the display.
 * Destroy detaches the chain but keeps the descriptor blocks, so a later Create can fill them
 * again. The destructor or a failed Create frees them.
 */
#include "CWIPI2WIN32MainFrm.h"

#include "FrameKinds.h"
#include "mTxDisplay.h"
#include "mTxGraphicsWnd.h"
#include "mTxGrpContext.h"
#include "mTxImgSurface.h"
#include "mTxTransColor.h"
#include "mTxView.h"

#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {

// Skips nulls, so Create can pass whatever its factories returned, including after a partial
// failure.
void ReleaseAll(std::initializer_list<mTxObject*> objects) {
  for (mTxObject* object : objects) {
    if (object) object->Release();
  }
}

}  // namespace

CWIPI2WIN32MainFrm* CWIPI2WIN32MainFrm::Make() {
  auto* frame = new (std::nothrow) CWIPI2WIN32MainFrm();
  // A frame whose Init fails is given up through its reference count, dropping the one reference
  // it starts with.
  if (frame && !frame->Init()) {
    frame->Release();
    return nullptr;
  }
  return frame;
}

CWIPI2WIN32MainFrm::~CWIPI2WIN32MainFrm() { FreeDescriptors(); }

bool CWIPI2WIN32MainFrm::IsKindOf(const char* name) const {
  return mTxNameIs(name, "CWIPI2WIN32MainFrm") || mTxFrameWnd::IsKindOf(name);
}

void CWIPI2WIN32MainFrm::FreeDescriptors() {
  std::free(screen_);
  std::free(sharedImage_);
  screen_ = sharedImage_ = nullptr;
}

bool CWIPI2WIN32MainFrm::Create(uintptr_t hostWindow, int32_t width, int32_t height, int32_t pixelFormat) {
  mTxImgSurface* front = wipi::MakeFrameSurface();
  mTxImgSurface* back = wipi::MakeFrameSurface();
  mTxDisplay* display = wipi::MakeFrameDisplay();
  mTxGraphics* graphics = mTxGraphicsWnd::Make();
  mTxView* view = mTxView::Make();
  // Surfaces without pixels, or a display that keeps none, would leave the descriptor pointing
  // at nothing: such a frame is not built at all.
  bool built = front && back && display && graphics && view;
  // Each step runs only while built is still true, so the pointers tested above are not used when
  // one is null.
  built = built && front->Create(width, height, pixelFormat) && back->Create(width, height, pixelFormat);
  built = built && display->Attach(hostWindow, front, back);
  // A frame destroyed before has lost its views collection.
  if (built && !GetViews()) built = Init();
  built = built && Attach(display, graphics, view);
  // Blocks left from before a Destroy are used again, so a descriptor pointer handed out earlier
  // stays valid and sees the new pixels.
  if (built && !screen_) screen_ = static_cast<MC_GrpFrameBuffer*>(std::calloc(1, sizeof(MC_GrpFrameBuffer)));
  if (built && !sharedImage_) sharedImage_ = static_cast<MC_GrpFrameBuffer*>(std::calloc(1, sizeof(MC_GrpFrameBuffer)));
  built = built && screen_ && sharedImage_;
  // The descriptor takes its geometry from the created back surface, not from the arguments. Its
  // surface field stays null because this descriptor owns no reference; the display keeps the
  // surface.
  if (built) {
    *screen_ = MC_GrpFrameBuffer{back->Width(), back->Height(), back->BytesPerLine(), back->BitsPerPixel(),
                                 back->Pixels(), nullptr};
  } else {
    // Undoes whatever part was attached, so Exists and ScreenDescriptor both report nothing after
    // a failure.
    Detach();
    FreeDescriptors();
  }
  // The frame and the display hold what they keep.
  ReleaseAll({view, graphics, display, front, back});
  return built;
}

bool CWIPI2WIN32MainFrm::Destroy() {
  // The surfaces go with the display: nothing may draw through the descriptor any more.
  if (screen_) screen_->pixels = nullptr;
  return Detach();
}

void CWIPI2WIN32MainFrm::Reattach(uintptr_t window) {
  if (GetDisplay()) GetDisplay()->Reattach(window);
}

mTxGraphics* CWIPI2WIN32MainFrm::PrepareGraphics2(uint32_t foreground, uint32_t background) {
  if (!Exists()) return nullptr;
  mTxGraphics* graphics = GetGraphics();
  // The target is set on each call, so the renderer follows the current back surface after a
  // Destroy and a new Create.
  graphics->SetTarget(GetDisplay()->GetBackSurface());
  mTxGrpContext* context = graphics->GetContext();
  if (!context) return nullptr;
  context->lineColor.a = 255;
  context->fillColor.a = 255;
  mTxTransColor::ToRGB(foreground, &context->lineColor);
  mTxTransColor::ToRGB(background, &context->fillColor);
  return graphics;
}

mTxGraphics* CWIPI2WIN32MainFrm::PrepareGraphics(uint32_t pixel) {
  if (!Exists()) return nullptr;
  mTxGraphics* graphics = GetGraphics();
  graphics->SetTarget(GetDisplay()->GetBackSurface());
  mTxGrpContext* context = graphics->GetContext();
  if (!context) return nullptr;
  context->lineColor.a = 255;
  mTxTransColor::ToRGB(pixel, &context->lineColor);
  return graphics;
}

// Needs only the display, not the renderer, so it does not go through Exists.
int32_t CWIPI2WIN32MainFrm::GetPixelFormat() const {
  mTxDisplay* display = GetDisplay();
  if (!display || !display->GetBackSurface()) return kMtxFormatRgb565;
  return display->GetBackSurface()->GetPixelFormat();
}

bool CWIPI2WIN32MainFrm::Present() { return Exists() && GetDisplay()->Present(); }

uintptr_t CWIPI2WIN32MainFrm::DisplayWindow() const { return Exists() ? GetDisplay()->Window() : 0; }
