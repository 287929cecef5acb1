/*
 * Owns the particle pool, the sprite set and the emitters, and runs the emitters each frame. Init
 * builds the pool and loads the set, AddEmitter hands out emitters that share one free list, and
 * UpdateAll and DrawAll walk them in the order they were added. Emitters refer to the manager's
 * free list, so they must be deleted before the pool is.
 */
#include "CKsParticleMgr.h"

#include "CKsEmitter.h"
#include "CTxPZFMgr.h"
#include "CTxPZxMgr.h"
#include "KsAssert.h"
#include "KsParticle.h"
#include "KsParticleParams.h"
#include "KsPzxLoaders.h"

#include <new>

namespace {

constexpr const char kSource[] = "KsParticle2D";

}  // namespace

CKsParticleMgr::CKsParticleMgr() = default;

CKsParticleMgr::~CKsParticleMgr() { Release(); }

bool CKsParticleMgr::Init(const char* spriteSet, int poolSize, bool fromPacked) {
  // Release has to come before another Init once a set is loaded.
  if (spriteSet_) return false;
  if (!CreatePool(poolSize)) return false;
  spriteSet_ = LoadTbxPzx(spriteSet, fromPacked, false);
  // The new pool stays when the set fails to load; a later Init may try again, because CreatePool
  // replaces the pool.
  if (!spriteSet_) return false;
  initialized_ = true;
  return true;
}

bool CKsParticleMgr::CreatePool(int n) {
  // A pool made before belongs to live emitters: they go first.
  RemoveAll();
  delete[] pool_;
  pool_ = nullptr;
  poolSize_ = 0;
  freeList_ = nullptr;
  if (n > 0) pool_ = new (std::nothrow) KsParticle[static_cast<size_t>(n)]();
  KS_ASSERT_IN(kSource, pool_ != nullptr, kKsNullPointer);
  if (!pool_) return false;
  poolSize_ = n;
  // Links the array in order: with n 3, particle 0 leads to 1, 1 to 2, and 2 ends the list with
  // null.
  for (int i = 0; i < n; ++i) pool_[i].next = i + 1 < n ? &pool_[i + 1] : nullptr;
  freeList_ = pool_;
  return true;
}

CKsEmitter* CKsParticleMgr::AddEmitter(const KsParticleParams* params, int x, int y, int frameIndex, int maxAlive,
                                       bool continuous, bool relative, bool follow) {
  if (emitters_.Count() >= kMaxEmitters) return nullptr;
  // The emitter receives the address of the list head, not its value, so what one emitter takes or
  // returns is seen by the others.
  auto* emitter = new (std::nothrow) CKsEmitter(params ? *params : KsParticleParams{}, &freeList_);
  if (!emitter) return nullptr;
  if (maxAlive != -1) emitter->params.maxAlive = static_cast<uint16_t>(maxAlive);
  emitter->frameIndex = static_cast<uint16_t>(frameIndex);
  emitter->continuous = continuous;
  emitter->originX = static_cast<int16_t>(x);
  emitter->originY = static_cast<int16_t>(y);
  emitter->follow = follow;
  // An emitter the array did not take has no owner, so it is deleted here.
  if (!emitters_.Append(emitter)) {
    delete emitter;
    return nullptr;
  }
  emitter->relative = relative;
  visible = 1;
  return emitter;
}

void CKsParticleMgr::UpdateAll(int camX, int camY) {
  int32_t i = 0;
  while (i < emitters_.Count()) {
    CKsEmitter* emitter = *emitters_.At(i);
    if (emitter->Update(camX, camY) == CKsEmitter::kFinished && emitter->autoDelete) {
      DeleteEmitter(i);
      continue;
    }
    ++i;
  }
}

void CKsParticleMgr::DrawAll() {
  if (!visible || !spriteSet_ || !spriteSet_->frames) return;
  const CTxPZFMgr* frames = spriteSet_->frames;
  for (int32_t i = 0; i < emitters_.Count(); ++i) {
    const CKsEmitter* emitter = *emitters_.At(i);
    // Skips just this emitter; those behind it are still drawn.
    if (!frames->cache || emitter->frameIndex >= frames->cacheCount) continue;
    emitter->Draw(frames->cache[emitter->frameIndex]);
  }
}

// Deleting from the back means no remaining entry has to move up.
void CKsParticleMgr::RemoveAll() {
  while (emitters_.Count() > 0) DeleteEmitter(emitters_.Count() - 1);
}

void CKsParticleMgr::Release() {
  RemoveAll();
  if (spriteSet_) {
    spriteSet_->Release();
    spriteSet_ = nullptr;
  }
  initialized_ = false;
  delete[] pool_;
  pool_ = nullptr;
  poolSize_ = 0;
  freeList_ = nullptr;
}

CKsEmitter* CKsParticleMgr::Emitter(int32_t i) const {
  return i >= 0 && i < emitters_.Count() ? *emitters_.At(i) : nullptr;
}

int32_t CKsParticleMgr::FreeCount() const {
  int32_t n = 0;
  for (const KsParticle* p = freeList_; p; p = p->next) ++n;
  return n;
}

void CKsParticleMgr::DeleteEmitter(int32_t i) {
  CKsEmitter* emitter = *emitters_.At(i);
  // The entry leaves the array before the object is deleted, so the array does not keep a dangling
  // pointer.
  emitters_.RemoveAt(i);
  delete emitter;
}
