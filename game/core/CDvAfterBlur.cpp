#include "CDvAfterBlur.h"

#include "CDvCharacter.h"
#include "CTxPZxAni.h"
#include "TxEffect.h"

#include <algorithm>

namespace {

// Sixteenths of the source at full life.
constexpr int kFullLevel = 11;

}  // namespace

CDvAfterBlur::CDvAfterBlur(CDvObject* blurOwner, int16_t frames) : CDvObject(-1), initialLife(frames), owner(blurOwner) {
  id.type = DvObjAfterImage;
  life = frames;
}

void CDvAfterBlur::Process() {
  if (!owner || !owner->IsAlive()) Kill();
}

int CDvAfterBlur::TranslucentLevel() const {
  return std::max(0, int{life}) * kFullLevel / std::max(1, initialLife);
}

void CDvAfterBlur::DrawAt(int x, int y) {
  if (!owner) return;
  const int level = TranslucentLevel();
  if (owner->id.type <= DvObjBoss) {
    // A fighter draws its own body (the hero with its weapon) under a borrowed tint.
    auto* body = static_cast<CDvCharacter*>(owner);
    const uint8_t mode = body->tintMode;
    const uint32_t colour = body->tintColour;
    body->SetTint(TX_EFFECT_ALPHA, static_cast<uint32_t>(level));
    body->DrawBody(x, y);
    body->SetTint(mode, colour);
    return;
  }
  CTxPZxAni* ani = owner->BoundAnimation();
  if (!ani || !owner->playState) return;
  ani->SetState(owner->playState);
  ani->Draw(x, y - owner->height, TX_EFFECT_ALPHA, level, 0);
}
