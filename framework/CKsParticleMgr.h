#pragma once
// The particle manager: a fixed pool of particles, the particle sprite set and up to 64
// emitters, updated once per frame with the camera and drawn over the world.
#include "CKsArray.h"
#include "CKsSingleton.h"

#include <cstdint>

class CKsEmitter;
class CTxPZxMgr;
struct KsParticle;
struct KsParticleParams;

class CKsParticleMgr : public CKsSingleton<CKsParticleMgr> {
 public:
  static constexpr int32_t kMaxEmitters = 64;

  CKsParticleMgr();
  ~CKsParticleMgr() override;

  // False when a sprite set is already loaded or the set does not load; the game passes
  // "ptc/ptcimg.pzx", 256, true.
  bool Init(const char* spriteSet, int poolSize, bool fromPacked);
  // n particles linked into the free list in order; asserted (false) when they cannot be made.
  bool CreatePool(int n);
  // A new emitter from a copy of params (the defaults when null); maxAlive -1 keeps the
  // record's limit. None when 64 emitters exist or it cannot be stored.
  CKsEmitter* AddEmitter(const KsParticleParams* params, int x, int y, int frameIndex, int maxAlive, bool continuous,
                         bool relative, bool follow);
  // Every emitter in order; a finished auto-delete emitter goes, and the one behind it moves
  // up and is updated in the same pass.
  void UpdateAll(int camX, int camY);
  // While visible, each emitter with its frame of the sprite set; emitters whose frame does not
  // exist or has no layers are skipped.
  void DrawAll();
  void RemoveAll();
  // RemoveAll, the sprite set and the pool go.
  void Release();

  int32_t EmitterCount() const { return emitters_.Count(); }
  CKsEmitter* Emitter(int32_t i) const;
  // Particles on the free list.
  int32_t FreeCount() const;
  int32_t PoolSize() const { return poolSize_; }
  bool IsInitialized() const { return initialized_; }
  CTxPZxMgr* SpriteSet() const { return spriteSet_; }

  // Switched by its users directly; a new emitter sets it.
  uint8_t visible = 1;

 private:
  void DeleteEmitter(int32_t i);

  KsParticle* pool_ = nullptr;
  int32_t poolSize_ = 0;
  KsParticle* freeList_ = nullptr;
  CKsArray<CKsEmitter*> emitters_;
  bool initialized_ = false;
  CTxPZxMgr* spriteSet_ = nullptr;
};
