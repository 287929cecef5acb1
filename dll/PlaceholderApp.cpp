// Stand-in application object of drovane.dll until the game's own exists: it runs the paced
// frame timer, counts frames and draws a moving bar into the screen frame buffer. On pause it
// writes "frames.txt" (frames run, and the clock at the first and the last one) so a host can
// check the pacing and that the resource library answers; the "#" key fails an assertion, to
// exercise the shutdown path.
#include "CKsApp.h"
#include "CletEntry.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsRandom.h"
#include "MCGraphics.h"
#include "MCKernel.h"
#include "PlatformHooks.h"

#include <cstdio>

namespace {

constexpr int32_t kFramePeriodMs = 47;
constexpr intptr_t kAssertKey = 35;  // "#"

class PlaceholderApp final : public CKsApp {
 public:
  void EvAppStart() override {
    framePeriod = kFramePeriodMs;
    SetRandomSeed(static_cast<uint32_t>(MC_knlCurrentTime()));
    graphics.frameBuffer = MC_grpGetScreenFrameBuffer(0);
    hasMap_ = KsResourceExists("map/001.map", nullptr);
    StartFrameTimer(0);
  }
  void EvAppDestroy() override { frameTimer.Stop(); }
  void EvAppPause() override {
    frameTimer.Stop();
    WriteReport();
  }
  void EvAppResume() override { StartFrameTimer(0); }
  void EvKeyPress(intptr_t key) override {
    if (key == kAssertKey) KsAssert("PlaceholderApp", __LINE__, false, kKsWrongParameter);
  }
  void EvKeyRelease(intptr_t) override {}

  int OnFrame() override {
    const int64_t now = MC_knlCurrentTime();
    if (frames_++ == 0) firstFrame_ = now;
    lastFrame_ = now;
    Draw();
    Update();
    return 0;
  }
  void Update() override {}
  void Draw() override {
    MC_GrpFrameBuffer* screen = graphics.frameBuffer;
    if (!screen || !screen->pixels) return;
    const int bar = (frames_ * 4) % screen->width;
    for (int y = 0; y < screen->height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->bytesPerLine);
      for (int x = 0; x < screen->width; ++x) {
        const bool inBar = x >= bar && x < bar + 16;
        row[x] = inBar ? 0xFFFF : static_cast<uint16_t>(MC_grpGetPixelFromRGB(0, (y * 255) / screen->height, 96));
      }
    }
    MC_grpFlushLcd(0, screen, 0, 0, screen->width, screen->height);
  }

 private:
  void WriteReport() {
    // A fixed-size record: writes never truncate the file.
    char text[96] = {};
    WipiFormat(text, sizeof text, "frames=%d first=%lld last=%lld period=%d map=%d\n", frames_,
               static_cast<long long>(firstFrame_), static_cast<long long>(lastFrame_), framePeriod, hasMap_ ? 1 : 0);
    int32_t handle = 0;
    KsFileWrite(&handle, text, "frames.txt", sizeof text);
  }

  int frames_ = 0;
  int64_t firstFrame_ = 0;
  int64_t lastFrame_ = 0;
  bool hasMap_ = false;
};

}  // namespace

CKsApp* CreateApp() { return new PlaceholderApp(); }
