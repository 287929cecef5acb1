#pragma once
// The full-screen effects drawn over the world once per frame: fades to and from black (or a
// colour), the cross-fade from a captured screen, colour flashes, the row wave of the water
// weather and the lightning flash.
#include "CKsSingleton.h"

#include <cstdint>

struct MC_GrpFrameBuffer;

class CDvScreenEffMgr : public CKsSingleton<CDvScreenEffMgr> {
 public:
  enum FadeKind : int32_t { kFadeNone = 0, kFadeToBlack = 1, kFadeFromBlack = 2, kCrossFade = 3 };
  enum FadeState : int32_t { kIdle = 0, kRunning = 1, kFinished = 2 };
  // Below this much free memory no screen is captured.
  static constexpr uint32_t kCaptureMinFreeMemory = 0x50000;
  static constexpr int32_t kWaveOffsetCount = 12;

  CDvScreenEffMgr() = default;
  ~CDvScreenEffMgr() override;

  // Kind 1 starts at level 15, 2 at 0, 3 at 15 after capturing the screen; a capture that
  // fails runs kind 2 with colour 0. colour 0 darkens, any other is a tint pixel.
  void Start(int32_t kind, uint32_t colour);
  // Draws the flash and the fade, then advances them.
  void Update();
  // strength 0 ends the flash, any other is cut to 1..15; frames 0 keeps it on until cleared.
  // colour is an RGB565 pixel.
  void SetFlash(uint32_t colour, int32_t strength, int32_t frames);
  // A copy of the drawing area; false (nothing held) with too little memory or no buffer.
  bool CaptureScreen();
  void DrawCapture(int effect, int32_t level);
  void FreeCapture();
  // Rotates the offsets left by one and waves the rows by them; null takes the module's own
  // twelve offsets (count is then ignored).
  void RotatePalette(int8_t* offsets, int32_t count);

  int32_t Kind() const { return kind_; }
  uint32_t Colour() const { return colour_; }
  int32_t Level() const { return level_; }
  int32_t State() const { return state_; }
  uint32_t Flash() const { return flash_; }
  int32_t FlashFrames() const { return flashFrames_; }
  const MC_GrpFrameBuffer* Capture() const { return capture_; }
  static const int8_t* WaveOffsets();

 private:
  int32_t kind_ = kFadeNone;
  uint32_t colour_ = 0;
  int32_t level_ = 15;
  int32_t state_ = kIdle;
  uint32_t flash_ = 0;
  int32_t flashFrames_ = 0;
  MC_GrpFrameBuffer* capture_ = nullptr;
};

// The lightning of weather 4: the "BGEffect" set of the dynamic group additively at the next
// strength of its 14-step cycle.
void DvDrawBgEffectFlash();
// The step of that cycle the next call draws (0 to 13).
int DvBgEffectFlashStep();
