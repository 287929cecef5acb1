#pragma once
// A particle emitter: releases particles from the manager's pool around its origin, moves them
// once per tick and draws them with one frame of the particle sprite set.
#include "KsParticleParams.h"

#include <cstdint>

class CTxPZxFrame;
struct KsParticle;

class CKsEmitter {
 public:
  enum State : int32_t { kPoolEmpty = 0, kEmitted = 1, kStopped = 2, kFinished = 3 };

  // freeList is the pool's free list head, shared by every emitter of the manager.
  CKsEmitter(const KsParticleParams& params, KsParticle** freeList);
  // Gives its particles back to the pool.
  ~CKsEmitter();

  CKsEmitter(const CKsEmitter&) = delete;
  CKsEmitter& operator=(const CKsEmitter&) = delete;

  // Follows the camera when asked, moves the live particles, then emits; the new state.
  int32_t Update(int camX, int camY);
  // One particle from the pool; false at the emitter's limit or with the pool empty.
  bool Spawn();
  // Every particle with the layer of frame picked by its remaining life; nothing for a frame
  // without layers.
  void Draw(CTxPZxFrame* frame) const;
  // Every particle back to the free list.
  void ReleaseParticles();

  const KsParticle* First() const { return particles_; }

  KsParticleParams params;
  uint16_t liveCount = 0;
  uint16_t frameIndex = 0;
  uint8_t continuous = 0;
  int16_t originX = 0;
  int16_t originY = 0;
  int16_t lastCameraX = 0;
  int16_t lastCameraY = 0;
  uint8_t follow = 0;
  uint8_t relative = 0;
  uint8_t autoDelete = 1;
  int32_t state = kPoolEmpty;

 private:
  void UpdateParticles();
  void Unlink(KsParticle* p);
  void Free(KsParticle* p);

  KsParticle* particles_ = nullptr;  // newest first
  KsParticle** freeList_;
};
