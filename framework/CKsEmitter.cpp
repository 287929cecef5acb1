/*
 * Moves particles between a shared free list and the emitter's own doubly linked live list. Update
 * shifts the origin with the camera if asked, ages and frees old particles, then spawns new ones,
 * so nodes freed in a tick can be reused in it. Draw subtracts the camera position stored by the
 * last Update, so Update should come before it in a tick. Positions are in 1/512 pixel and
 * velocities in the same unit per tick.
 */
#include "CKsEmitter.h"

#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "KsMath.h"
#include "KsParticle.h"
#include "KsRandom.h"

#include <cstdint>
#include <limits>

namespace {

// base + Random(v + 1) - v / 2, the halving an arithmetic shift. Worked in 64 bits: a record
// may hold any 32-bit variance.
int64_t Vary(int64_t base, int64_t v) {
  // The argument for Random is held between 0 and the int maximum: v = -5 passes 0 and adds 3,
  // since -5 >> 1 is -3.
  const int64_t n = v + 1 > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : v + 1;
  return base + Random(static_cast<int>(n < 0 ? 0 : n)) - (v >> 1);
}

int32_t Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

CKsEmitter::CKsEmitter(const KsParticleParams& p, KsParticle** freeList) : params(p), freeList_(freeList) {}

// The pool's list head must outlive the emitter, as this writes to it.
CKsEmitter::~CKsEmitter() { ReleaseParticles(); }

int32_t CKsEmitter::Update(int camX, int camY) {
  if (follow) {
    // Origin and camera move together, keeping new particles at one screen place: origin 150 with
    // camera 100 and origin 160 with camera 110 both give 50.
    originX = static_cast<int16_t>(originX + static_cast<int16_t>(camX - lastCameraX));
    originY = static_cast<int16_t>(originY + static_cast<int16_t>(camY - lastCameraY));
  }
  lastCameraX = static_cast<int16_t>(camX);
  lastCameraY = static_cast<int16_t>(camY);

  if (particles_) {
    UpdateParticles();
  } else if (liveCount != 0) {
    // Only an emitter that does not give its dead back reaches here with a count.
    state = kFinished;
    return state;
  }
  if (!*freeList_) {
    state = kPoolEmpty;
    return state;
  }
  // A result of 0 or less spawns nothing and still reports kEmitted.
  const int64_t n = Vary(params.count, params.countVar);
  for (int64_t i = 0; i < n; ++i) {
    if (!Spawn()) {
      state = kStopped;
      return state;
    }
  }
  state = kEmitted;
  return state;
}

bool CKsEmitter::Spawn() {
  KsParticle* p = *freeList_;
  if (liveCount >= params.maxAlive || !p) return false;
  *freeList_ = p->next;
  p->prev = nullptr;
  p->next = particles_;
  if (particles_) particles_->prev = p;
  particles_ = p;

  // Quarter pixels to 1/512 pixel.
  p->x = Clamp32(Vary(0, params.rangeX) * 128);
  p->y = Clamp32(Vary(0, params.rangeY) * 128);
  p->originX = originX;
  p->originY = originY;
  const int angle = static_cast<int>(Vary(params.direction, params.spread));
  const int64_t speed = Vary(params.speed, params.speedVar);
  p->vx = Clamp32((KsCos16(angle) * speed) >> 16);
  p->vy = Clamp32((KsSin16(angle) * speed) >> 16);
  p->value = Clamp32(Vary(params.startValue, params.startVar));
  const int64_t end = Vary(params.endValue, params.endVar);
  const int64_t life = Vary(params.life, params.lifeVar);
  // Life is at least 1 because the step below divides by it. That division truncates: from 256 to
  // 0 over 100 ticks the step is -2.
  p->life = static_cast<uint16_t>(life < 1 ? 1 : life > 0xFFFF ? 0xFFFF : life);
  p->step = Clamp32((end - p->value) / p->life);
  ++liveCount;
  return true;
}

void CKsEmitter::UpdateParticles() {
  KsParticle* p = particles_;
  while (p) {
    // Free overwrites the next link, so it is read beforehand.
    KsParticle* next = p->next;
    if (p->life > 0) {
      // Unsigned sums: positions of long-lived fast particles may wrap, never trap.
      p->x = static_cast<int32_t>(static_cast<uint32_t>(p->x) + static_cast<uint32_t>(p->vx));
      p->y = static_cast<int32_t>(static_cast<uint32_t>(p->y) + static_cast<uint32_t>(p->vy));
      p->vx = static_cast<int32_t>(static_cast<uint32_t>(p->vx) + static_cast<uint32_t>(params.accelX));
      p->vy = static_cast<int32_t>(static_cast<uint32_t>(p->vy) + static_cast<uint32_t>(params.accelY));
      p->value = static_cast<int32_t>(static_cast<uint32_t>(p->value) + static_cast<uint32_t>(p->step));
      // A life of 1 becomes 0 here; the following Update frees the particle.
      --p->life;
    } else {
      Unlink(p);
      Free(p);
      // A continuous emitter makes room for the next; any other counts every particle it made.
      if (continuous && liveCount > 0) --liveCount;
    }
    p = next;
  }
}

void CKsEmitter::Draw(CTxPZxFrame* frame) const {
  if (!frame || frame->layerCount == 0 || !frame->layers) return;
  for (const KsParticle* p = particles_; p; p = p->next) {
    // Life counts down, so the layers run backwards: with 4 layers, lives 6, 5, 4, 3 pick layers
    // 2, 1, 0, 3.
    const TxPZxLayer& layer = frame->layers[p->life % frame->layerCount];
    if (!layer.bitmap) continue;
    const int x = (p->x >> 9) + layer.x + p->originX - lastCameraX;
    const int y = (p->y >> 9) + layer.y + p->originY - lastCameraY;
    layer.bitmap->DrawAt(x, y, params.effect, p->value >> 8, 0);
  }
}

// liveCount is not reset, so if it is above 0 the next Update reports kFinished.
void CKsEmitter::ReleaseParticles() {
  while (particles_) {
    KsParticle* p = particles_;
    Unlink(p);
    Free(p);
  }
}

void CKsEmitter::Unlink(KsParticle* p) {
  // No prev means p is the head of the live list.
  if (p->prev) p->prev->next = p->next;
  else particles_ = p->next;
  if (p->next) p->next->prev = p->prev;
  p->prev = p->next = nullptr;
}

void CKsEmitter::Free(KsParticle* p) {
  p->next = *freeList_;
  *freeList_ = p;
}
