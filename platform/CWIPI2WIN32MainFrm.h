#pragma once
// The graphics frame of the platform layer: the host window, the front and back 320 x 240
// surfaces and the screen descriptor that the framework and the image library draw into.
#include "MCGraphics.h"

#include <cstdint>

class CWIPI2WIN32MainFrm {
 public:
  // Plain allocation; null when it fails. The frame starts with one reference.
  static CWIPI2WIN32MainFrm* Make();

  bool Create(uintptr_t hostWindow, int width, int height, int pixelFormat);
  // Releases the surfaces and the display; the descriptor then describes nothing.
  bool Destroy();
  void Reattach(uintptr_t window);
  void Release();

  // The window the display draws to; 0 without a display.
  uintptr_t DisplayWindow() const { return displayWindow_; }
  // The back surface's descriptor; null until Create.
  MC_GrpFrameBuffer* ScreenDescriptor() const { return screen_; }
  int GetPixelFormat() const { return pixelFormat_; }
  bool HasDisplay() const { return back_ != nullptr; }

 private:
  CWIPI2WIN32MainFrm() = default;
  ~CWIPI2WIN32MainFrm();
  void FreeSurfaces();

  int references_ = 1;
  uintptr_t displayWindow_ = 0;
  uint16_t* front_ = nullptr;
  uint16_t* back_ = nullptr;
  int pixelFormat_ = 5;
  MC_GrpFrameBuffer* screen_ = nullptr;
};
