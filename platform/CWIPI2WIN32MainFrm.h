#pragma once
// The one graphics frame of the platform layer: it ties the host window to the front and back
// surfaces, the display that presents them, the renderer and a view, and publishes the screen
// descriptor of the back surface that the framework and the image library draw into.
#include "MCGraphics.h"
#include "mTxFrameWnd.h"

#include <cstdint>

class CWIPI2WIN32MainFrm : public mTxFrameWnd {
 public:
  // Plain allocation, ready for Create; null when it fails. The frame starts with one reference.
  static CWIPI2WIN32MainFrm* Make();

  const char* GetClassName() const override { return "CWIPI2WIN32MainFrm"; }
  bool IsKindOf(const char* name) const override;

  // Builds surfaces, display, renderer and view for the host window and fills the screen
  // descriptor. False when the surfaces cannot be created or the display cannot be attached:
  // the frame then holds nothing and publishes no descriptor.
  bool Create(uintptr_t hostWindow, int32_t width, int32_t height, int32_t pixelFormat);
  // Lets go of display, renderer and views; the Detach result.
  bool Destroy();
  // Re-targets the display to another window.
  void Reattach(uintptr_t window);
  // The renderer aimed at the back surface with its line colour from the RGB565 pixel (alpha
  // 255); null unless the frame exists.
  mTxGraphics* PrepareGraphics(uint32_t pixel);
  // The same with a line and a fill colour.
  mTxGraphics* PrepareGraphics2(uint32_t foreground, uint32_t background);
  // The back surface's pixel format; 5 without display or back surface.
  int32_t GetPixelFormat() const;
  // Presents the back surface through the display; false unless the frame exists.
  bool Present();

  // The frame exists for the graphics API: it has its display and its renderer.
  bool Exists() const { return GetDisplay() && GetGraphics(); }
  // The window the display draws to; 0 unless the frame exists.
  uintptr_t DisplayWindow() const;
  // The back surface's descriptor; null until Create succeeds.
  MC_GrpFrameBuffer* ScreenDescriptor() const { return screen_; }

 protected:
  CWIPI2WIN32MainFrm() = default;
  ~CWIPI2WIN32MainFrm() override;

 private:
  void FreeDescriptors();

  MC_GrpFrameBuffer* screen_ = nullptr;
  MC_GrpFrameBuffer* sharedImage_ = nullptr;
};
