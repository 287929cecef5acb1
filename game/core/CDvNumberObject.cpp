/*
 * Moves and draws a pooled number from Set until its age reaches its life. Update changes the map
 * position and age, and Draw only reads them to work out zoom, alpha and screen place. Clear marks
 * the slot free, after which both do nothing until the next Set.
 */
#include "CDvNumberObject.h"

#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CKsGraphics.h"
#include "DvGameUtil.h"
#include "MCGraphics.h"
#include "TxEffect.h"

namespace {

constexpr int kClimbPercent = 70;
constexpr int kFadeSteps = 15;
constexpr int kAlphaStep = 16;
constexpr int kOpaque = 255;

int DigitCount(uint32_t value) {
  int n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

}  // namespace

void CDvNumberObject::Set(int8_t slot, uint8_t digitSet, uint16_t x, uint16_t y, uint32_t value, uint8_t critical,
                          int8_t rise, uint8_t life) {
  slot_ = slot;
  digitSet_ = digitSet;
  x_ = x;
  y_ = y;
  value_ = value;
  critical_ = critical;
  rise_ = rise;
  life_ = life;
  age_ = 0;
}

void CDvNumberObject::Clear() {
  x_ = 0;
  y_ = 0;
  value_ = 0;
  slot_ = kFree;
  rise_ = 0;
  age_ = 0;
  life_ = 0;
  digitSet_ = 0;
  critical_ = 0;
}

void CDvNumberObject::Update() {
  if (!InUse()) return;
  // With life 10 and rise 8 the number climbs on ages 0, 2, 4 and 6, 32 pixels in all, then sinks
  // 1, 1 and 0.
  if (age_ < PercentOf(life_, kClimbPercent, true)) {
    if (age_ % 2 == 0) y_ = static_cast<uint16_t>(y_ - rise_);
  } else {
    y_ = static_cast<uint16_t>(y_ + (life_ - age_) / 2);
    rise_ = static_cast<int8_t>(age_ - life_);
  }
  ++age_;
  // A number made without a life would otherwise wait for its age to wrap.
  if (age_ >= life_) Clear();
}

void CDvNumberObject::Draw() {
  if (!InUse()) return;
  // The fade divides by the life.
  if (life_ == 0) {
    Clear();
    return;
  }
  int half = (DigitCount(value_) + 1) * 5 / 2;
  // Life 9 at age 3 gives 6 * 15 / 9 + 2 = 12, an alpha of 192. The value is applied only in
  // zoomed frames.
  int fade = (life_ - age_) * kFadeSteps / life_ + 2;
  if (fade < 0) fade = 0;
  if (fade > kFadeSteps) fade = kFadeSteps;
  int zoom = 0;
  if (age_ == 0) zoom = kFirstZoom;
  else if (critical_ && age_ <= 3) zoom = kPopZoom[age_ - 1];

  CKsGraphics* ks = CKsGraphics::Instance();
  MC_GrpContext* context = ks ? ks->context : nullptr;
  int effect = TX_EFFECT_NORMAL;
  int32_t param = 0;
  if (zoom) {
    effect = TX_EFFECT_ZOOM;
    param = zoom;
    // The offset grows with the digits, which keeps the enlarged number centred.
    half *= zoom;
    if (context) MC_grpSetContext(context, 4, fade * kAlphaStep);
  }
  int cameraX = 0, cameraY = 0;
  if (const CDvMap* map = CDvMap::Instance()) {
    cameraX = map->CameraX();
    cameraY = map->CameraY();
  }
  if (CDvGraphics* graphics = CDvGraphics::Instance()) {
    graphics->DrawDigits(digitSet_, x_ - half - cameraX, y_ - half - cameraY, static_cast<int32_t>(value_), 0, effect,
                         param);
  }
  // The context outlives this call, so later drawing would otherwise inherit the alpha.
  if (context) {
    MC_grpSetContext(context, 4, kOpaque);
    MC_grpSetContext(context, 5, 0);
  }
}
