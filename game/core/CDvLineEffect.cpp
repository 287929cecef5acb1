#include "CDvLineEffect.h"

#include "CDvGameState.h"
#include "CKsGraphics.h"
#include "KsMath.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The alpha runs from 255 at full life down to this at the end.
constexpr int kEndAlpha = 48;
constexpr int kAlphaRange = 207;
// The end point is (cos, sin) in hundredths x length / 128.
constexpr int kReachDivisor = 128;

bool TimeStands() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsWorldHeld() && !state->IsScriptRunning();
}

}  // namespace

CDvLineEffect::CDvLineEffect(int16_t frames) : CDvObject(-1) {
  id.type = DvObjLineEffect;
  SetLife(frames);
}

int16_t CDvLineEffect::LifeFor(int32_t beamLength, int32_t speed) {
  // A speed below 1 counts as 1.
  const int32_t frames = beamLength / std::max(1, speed);
  return static_cast<int16_t>(std::clamp(frames, 1, 0x7FFF));
}

void CDvLineEffect::Setup(int32_t beamAngle, int32_t beamGrowth, int32_t beamWidth, uint32_t beamColour) {
  angle = static_cast<uint16_t>(((beamAngle % 360) + 360) % 360);
  growth = static_cast<int16_t>(std::clamp(beamGrowth, -0x8000, 0x7FFF));
  width = static_cast<int16_t>(std::clamp(beamWidth, 0, 0x7FFF));
  colour = beamColour & 0xFFFFFF;
}

void CDvLineEffect::SetLife(int16_t frames) {
  life = frames;
  initialLife = frames;
}

void CDvLineEffect::Process() {
  if (TimeStands() || !IsAlive()) return;
  length = static_cast<int16_t>(std::clamp(length + growth, -0x8000, 0x7FFF));
  const int a = std::max(0, int{life}) * kAlphaRange / std::max(1, initialLife) + kEndAlpha;
  alpha = static_cast<uint8_t>(std::min(a, 255));
}

void CDvLineEffect::DrawAt(int x, int y) {
  CKsGraphics* graphics = CKsGraphics::Instance();
  if (!graphics || width < 1) return;
  const int x0 = x;
  const int y0 = y - height;
  const int dx = KsCos100(angle) * length / kReachDivisor;
  const int dy = KsSin100(angle) * length / kReachDivisor;
  // Side by side across the beam: along x for a steep beam, else along y.
  const bool steep = std::abs(dy) > std::abs(dx);
  const uint32_t argb = uint32_t{alpha} << 24 | colour;
  for (int i = 0; i < width; ++i) {
    const int offset = i - width / 2;
    const int ox = steep ? offset : 0;
    const int oy = steep ? 0 : offset;
    graphics->DrawLine(x0 + ox, y0 + oy, x0 + dx + ox, y0 + dy + oy, argb);
  }
}
