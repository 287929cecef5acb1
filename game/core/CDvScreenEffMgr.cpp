/*
 * Runs one fade and one colour flash over the whole drawing area. Start and SetFlash store the
 * state, and each Update draws with the current values before stepping them, so the starting level
 * is shown for one frame. The cross-fade also owns an off-screen copy of the screen, taken in
 * Start and freed when that fade ends, before another capture and in the destructor. The row wave
 * and the lightning keep their positions in file-level variables, apart from the fade state, and
 * move on with each call.
 */
#include "CDvScreenEffMgr.h"

#include "CDvResourceMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "MCGraphics.h"
#include "MCKernel.h"
#include "TxBlitRegistry.h"
#include "TxDraw.h"
#include "TxScreen.h"

#include <cstring>

namespace {

constexpr int kEffectTranslucent = 1;
constexpr int kEffectAdditive = 2;
constexpr int kBgEffectEntry = 3;  // "BGEffect" of the dynamic group

int8_t waveOffsets[CDvScreenEffMgr::kWaveOffsetCount] = {-1, -2, -2, -2, -1, 0, 1, 2, 2, 2, 1, 0};

// The strengths fall from 239 to 127 and climb back in steps of 16. The last one, 223, is one step
// below the first, so the wrap causes no jump.
constexpr int32_t kFlashCycle[] = {239, 223, 207, 191, 175, 159, 143, 127, 143, 159, 175, 191, 207, 223};
constexpr int kFlashCycleLength = static_cast<int>(sizeof kFlashCycle / sizeof kFlashCycle[0]);
int flashStep = 0;

// The drawing area in the blits' coordinates: the screen below its top offset.
bool DrawingArea(int* w, int* h) {
  TxScreen screen{};
  if (!TxGetScreen(&screen)) return false;
  *w = screen.width;
  *h = screen.height - screen.topOffset;
  return *w > 0 && *h > 0;
}

void Tint(uint32_t colour, int level) {
  int w = 0, h = 0;
  if (TxScreenTintFunc && DrawingArea(&w, &h)) TxScreenTintFunc(0, 0, w, h, static_cast<int32_t>(colour), level);
}

void Darken(int level) {
  int w = 0, h = 0;
  if (TxScreenDarkenFunc && DrawingArea(&w, &h)) TxScreenDarkenFunc(0, 0, w, h, level);
}

}  // namespace

CDvScreenEffMgr::~CDvScreenEffMgr() { FreeCapture(); }

void CDvScreenEffMgr::Start(int32_t kind, uint32_t colour) {
  kind_ = kind;
  colour_ = colour;
  state_ = kRunning;
  if (kind == kFadeToBlack) {
    level_ = 15;
  } else if (kind == kFadeFromBlack) {
    level_ = 0;
  } else if (kind == kCrossFade) {
    level_ = 15;
    if (!CaptureScreen()) {
      // The level must be reset together with the kind: left at 15, the fade from black would
      // finish on its first Update.
      kind_ = kFadeFromBlack;
      colour_ = 0;
      level_ = 0;
    }
  }
}

void CDvScreenEffMgr::Update() {
  // The strength sits above bit 24 and the pixel in the low 16 bits, so a strength of 0 means that
  // there is no flash.
  const int32_t strength = static_cast<int32_t>(flash_ >> 24);
  if (strength) {
    Tint(flash_ & 0xFFFF, strength);
    // A count of 1 tints once and ends. A count of 0 skips the decrement, which is what keeps the
    // flash on.
    if (flashFrames_ > 0 && --flashFrames_ == 0) flash_ = 0;
  }

  if (kind_ == kFadeToBlack || kind_ == kFadeFromBlack) {
    if (colour_) Tint(colour_, level_);
    else Darken(level_);
  } else if (kind_ == kCrossFade) {
    DrawCapture(kEffectTranslucent, level_);
  }

  if (kind_ == kFadeToBlack || kind_ == kCrossFade) {
    // Fade to black draws levels 15, 13 and so on down to 1 in eight calls, then keeps drawing at
    // 0. The cross-fade steps by 1 and takes fifteen calls.
    level_ -= kind_ == kFadeToBlack ? 2 : 1;
    if (level_ < 1) {
      level_ = 0;
      state_ = kFinished;
      // Fade to black stays and keeps the screen black until the next fade.
      if (kind_ == kCrossFade) {
        FreeCapture();
        kind_ = kFadeNone;
      }
    }
  } else if (kind_ == kFadeFromBlack) {
    // The levels drawn are 0, 2 and so on up to 14; the step to 16 is cut to 15 and ends the fade,
    // so 15 itself is not drawn.
    level_ += 2;
    if (level_ >= 15) {
      level_ = 15;
      state_ = kFinished;
      kind_ = kFadeNone;
    }
  }
}

void CDvScreenEffMgr::SetFlash(uint32_t colour, int32_t strength, int32_t frames) {
  if (strength == 0) {
    flash_ = 0;
    flashFrames_ = 0;
    return;
  }
  if (strength < 1) strength = 1;
  if (strength > 15) strength = 15;
  // Strength 4 with pixel 0xF800 packs to 0x0400F800.
  flash_ = static_cast<uint32_t>(strength) << 24 | (colour & 0xFFFF);
  flashFrames_ = frames;
}

bool CDvScreenEffMgr::CaptureScreen() {
  // Letting go of the old copy comes before free memory is measured, and it means that a failure
  // further down leaves no stale screen held.
  FreeCapture();
  if (MC_knlGetFreeMemory() < kCaptureMinFreeMemory) return false;
  TxScreen screen{};
  int w = 0, h = 0;
  if (!TxGetScreen(&screen) || !DrawingArea(&w, &h)) return false;
  MC_GrpFrameBuffer* copy = MC_grpCreateOffScreenFrameBuffer(w, h);
  if (!copy) return false;
  // The rows are copied as 16-bit pixels, so another depth would garble them and a smaller buffer
  // would be overrun. The copy is destroyed here because capture_ does not own it yet.
  if (!copy->pixels || copy->bitsPerPixel != 16 || copy->width < w || copy->height < h) {
    MC_grpDestroyOffScreenFrameBuffer(copy);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
  for (int y = 0; y < h; ++y) {
    const uint16_t* from = screen.pixels + screen.IndexOf(0, y);
    std::memcpy(static_cast<uint8_t*>(copy->pixels) + static_cast<size_t>(y) * copy->bytesPerLine, from, rowBytes);
  }
  capture_ = copy;
  return true;
}

void CDvScreenEffMgr::DrawCapture(int effect, int32_t level) {
  if (capture_) TxDrawBitmap(capture_, 0, 0, -1, -1, 0, 0, effect, level, 0);
}

void CDvScreenEffMgr::FreeCapture() {
  if (capture_) MC_grpDestroyOffScreenFrameBuffer(capture_);
  capture_ = nullptr;
}

void CDvScreenEffMgr::RotatePalette(int8_t* offsets, int32_t count) {
  if (!offsets) {
    offsets = waveOffsets;
    count = kWaveOffsetCount;
  }
  if (count < 1) return;
  const int8_t first = offsets[0];
  // The ranges overlap, which memmove allows and memcpy does not. The array itself is changed, so
  // the offsets move on even when there is no screen to wave.
  std::memmove(offsets, offsets + 1, static_cast<size_t>(count - 1));
  offsets[count - 1] = first;
  int w = 0, h = 0;
  if (TxScreenWaveFunc && DrawingArea(&w, &h)) TxScreenWaveFunc(0, 0, w, h, offsets, count, 0);
}

const int8_t* CDvScreenEffMgr::WaveOffsets() { return waveOffsets; }

void DvDrawBgEffectFlash() {
  // The step advances before the resource checks, so the cycle keeps its pace through calls that
  // draw nothing.
  const int step = flashStep;
  flashStep = (flashStep + 1) % kFlashCycleLength;
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* group = resources ? resources->Group(DvResDynamic) : nullptr;
  CKsPzxResource* resource = group ? group->GetResource(kBgEffectEntry, nullptr, false) : nullptr;
  const CTxPZFMgr* frames = resource && resource->set ? resource->set->frames : nullptr;
  if (!frames || !frames->cache || frames->cacheCount < 1 || !frames->cache[0]) return;
  frames->cache[0]->Draw(0, 0, kEffectAdditive, kFlashCycle[step], 0);
}

int DvBgEffectFlashStep() { return flashStep; }
