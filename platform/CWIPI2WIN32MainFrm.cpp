#include "CWIPI2WIN32MainFrm.h"

#include <cstdlib>
#include <new>

namespace {
constexpr int kRgb565 = 5;
}

CWIPI2WIN32MainFrm* CWIPI2WIN32MainFrm::Make() { return new (std::nothrow) CWIPI2WIN32MainFrm(); }

CWIPI2WIN32MainFrm::~CWIPI2WIN32MainFrm() {
  FreeSurfaces();
  std::free(screen_);
}

void CWIPI2WIN32MainFrm::Release() {
  if (--references_ == 0) delete this;
}

void CWIPI2WIN32MainFrm::FreeSurfaces() {
  std::free(front_);
  std::free(back_);
  front_ = back_ = nullptr;
  displayWindow_ = 0;
}

bool CWIPI2WIN32MainFrm::Create(uintptr_t hostWindow, int width, int height, int pixelFormat) {
  FreeSurfaces();
  std::free(screen_);
  screen_ = nullptr;
  // Only RGB565 surfaces exist on this platform.
  if (pixelFormat != kRgb565 || width <= 0 || height <= 0 || hostWindow == 0) return false;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
  front_ = static_cast<uint16_t*>(std::calloc(bytes, 1));
  back_ = static_cast<uint16_t*>(std::calloc(bytes, 1));
  screen_ = static_cast<MC_GrpFrameBuffer*>(std::calloc(1, sizeof(MC_GrpFrameBuffer)));
  if (!front_ || !back_ || !screen_) {
    FreeSurfaces();
    return false;
  }
  pixelFormat_ = pixelFormat;
  displayWindow_ = hostWindow;
  *screen_ = MC_GrpFrameBuffer{width, height, width * 2, 16, back_};
  return true;
}

bool CWIPI2WIN32MainFrm::Destroy() {
  FreeSurfaces();
  if (screen_) screen_->pixels = nullptr;
  return true;
}

void CWIPI2WIN32MainFrm::Reattach(uintptr_t window) {
  if (back_) displayWindow_ = window;
}
