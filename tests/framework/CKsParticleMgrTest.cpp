// Particles with fixed seeds and a one-frame sprite set: spawn ranges, the emitter's end, the
// pool, the camera and where each particle is drawn.
#include "CKsEmitter.h"
#include "CKsParticleMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "KsParticle.h"
#include "KsParticleParams.h"
#include "KsRandom.h"
#include "PlatformFixture.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// One DrawAt call as it was received, plus the index of the layer whose bitmap got it. The
// defaulted comparison lets whole call lists be compared at once.
struct DrawCall {
  int x, y, effect;
  int32_t param;
  int layer;
  bool operator==(const DrawCall&) const = default;
};

// Replaces a layer's bitmap and logs the arguments instead of drawing. The log is borrowed, so it
// must outlive the frame that holds this bitmap.
class RecordingBitmap : public CTxPZxBitmap {
 public:
  RecordingBitmap(std::vector<DrawCall>* log, int layer) : log_(log), layer_(layer) {}
  bool DrawAt(int x, int y, int effect, int32_t param, int flag) override {
    EXPECT_EQ(flag, 0);
    log_->push_back({x, y, effect, param, layer_});
    return true;
  }

 private:
  std::vector<DrawCall>* log_;
  int layer_;
};

// Emitters on a bare pool (no sprite set).
class EmitterTest : public ::testing::Test {
 protected:
  // A fixed seed makes each test repeatable. The pool is created directly, without a sprite set,
  // because emitting and updating need only the particles.
  void SetUp() override {
    SetRandomSeed(1234);
    ASSERT_TRUE(mgr.CreatePool(256));
  }
  // Follows the emitter's linked list from First() through next, which gives the newest particle
  // first. The pointers are good only until an update or RemoveAll hands particles back to the
  // pool.
  static std::vector<const KsParticle*> Particles(const CKsEmitter* e) {
    std::vector<const KsParticle*> out;
    for (const KsParticle* p = e->First(); p; p = p->next) out.push_back(p);
    return out;
  }
  CKsParticleMgr mgr;
};

TEST_F(EmitterTest, DefaultsSpawnTenOrSoLivingThreeToFive) {
  bool life3 = false, life5 = false;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    SetRandomSeed(seed);
    // A null parameter block takes the defaults, and a limit of -1 keeps their maxAlive of 64.
    CKsEmitter* e = mgr.AddEmitter(nullptr, 0, 0, 0, -1, true, false, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->params.maxAlive, 64);
    EXPECT_EQ(e->Update(0, 0), CKsEmitter::kEmitted);
    const auto ps = Particles(e);
    EXPECT_GE(ps.size(), 8u);
    EXPECT_LE(ps.size(), 12u);
    EXPECT_EQ(e->liveCount, ps.size());
    for (const KsParticle* p : ps) {
      ASSERT_GE(p->life, 3);
      ASSERT_LE(p->life, 5);
      life3 |= p->life == 3;
      life5 |= p->life == 5;
      // 52428 +- 13107 / 2 and 3276 +- 1310 / 2, over the life.
      EXPECT_GE(p->value >> 8, 179);
      // The value is held in 1/256 units. The start range is 52428 - 6553 = 45875 to 52428 + 6553
      // = 58981, and shifted right by 8 these are 179 and 230.
      EXPECT_LE(p->value >> 8, 230);
      // The step is a whole number, so its division by the life can lose up to one unit per tick.
      // That is why the end value may miss its range by up to p->life.
      const int32_t end = p->value + p->step * p->life;
      EXPECT_GE(end, 3276 - 655 - p->life);
      EXPECT_LE(end, 3276 + 655 + p->life);
    }
    mgr.RemoveAll();
  }
  // Both ends of the life range have to turn up somewhere in the 50 seeds, so a range that is one
  // too narrow would show here.
  EXPECT_TRUE(life3 && life5);
  // RemoveAll in each round must return the particles as well as the emitters, or the pool would
  // run down over the 50 rounds.
  EXPECT_EQ(mgr.FreeCount(), 256);
}

TEST_F(EmitterTest, ShortLifeIsOneOrTwoNeverZero) {
  KsParticleParams params;
  params.life = 1;
  // Half the variation goes to each side, so 1 +- 1 would reach 0. The spawned life must still be
  // at least 1.
  params.lifeVar = 2;
  params.count = 50;
  params.countVar = 0;
  // The limit is above the 50 particles, so one update emits the whole sample.
  params.maxAlive = 100;
  CKsEmitter* e = mgr.AddEmitter(&params, 0, 0, 0, -1, true, false, false);
  e->Update(0, 0);
  bool one = false, two = false;
  for (const KsParticle* p : Particles(e)) {
    ASSERT_TRUE(p->life == 1 || p->life == 2) << p->life;
    one |= p->life == 1;
    two |= p->life == 2;
  }
  EXPECT_TRUE(one && two);
}

TEST_F(EmitterTest, OneShotEmitsItsLimitThenFinishesAndIsDeleted) {
  CKsEmitter* e = mgr.AddEmitter(nullptr, 10, 10, 0, 64, false, false, false);
  ASSERT_NE(e, nullptr);
  int frames = 0;
  uint16_t most = 0;
  // The frame bound turns an emitter that never finishes into a failed expectation instead of an
  // endless loop.
  while (mgr.EmitterCount() > 0 && frames < 100) {
    mgr.UpdateAll(0, 0);
    // UpdateAll deletes a finished emitter, so e may be read only while the count shows it is
    // still there. The value is overwritten each frame and is no running maximum: the 64 expected
    // at the end means that a one-shot's liveCount does not drop as its particles die.
    if (mgr.EmitterCount() > 0) most = e->liveCount;
    ++frames;
  }
  EXPECT_EQ(mgr.EmitterCount(), 0);
  EXPECT_EQ(most, 64);
  EXPECT_LT(frames, 30);
  EXPECT_EQ(mgr.FreeCount(), 256);
}

TEST_F(EmitterTest, ContinuousEmitterKeepsGoingWithinItsLimit) {
  CKsEmitter* e = mgr.AddEmitter(nullptr, 0, 0, 0, 20, true, false, false);
  for (int i = 0; i < 100; ++i) {
    mgr.UpdateAll(0, 0);
    ASSERT_EQ(mgr.EmitterCount(), 1);
    ASSERT_LE(e->liveCount, 20);
    // For a continuous emitter the counter must match the list after each pass, as deaths and new
    // particles change both.
    ASSERT_EQ(e->liveCount, Particles(e).size());
  }
  // A particle is either in the free pool or in this emitter's list, so the two counts must still
  // add up to the pool size after 100 passes.
  EXPECT_EQ(mgr.FreeCount() + e->liveCount, 256);
}

TEST_F(EmitterTest, ParticlesMoveAccelerateAndStepTheirValue) {
  // The variations that affect the checked numbers are 0, so speed, step and life come out exact;
  // only the horizontal start position stays random.
  KsParticleParams params;
  params.direction = 0;
  params.spread = 0;
  params.speed = 1024;
  params.speedVar = 0;
  params.count = 1;
  params.countVar = 0;
  params.life = 4;
  params.lifeVar = 0;
  params.startValue = 1000;
  params.startVar = 0;
  params.endValue = 0;
  params.endVar = 0;
  params.accelX = 10;
  params.accelY = -3;
  params.rangeX = 4;
  params.rangeY = 0;
  // With one particle allowed, the second update cannot emit another, so p is still the particle
  // being checked.
  params.maxAlive = 1;
  CKsEmitter* e = mgr.AddEmitter(&params, 0, 0, 0, -1, false, false, false);
  e->Update(0, 0);
  const KsParticle* p = e->First();
  ASSERT_NE(p, nullptr);
  // Within +-2 quarter pixels, in 1/512 pixel.
  EXPECT_EQ(p->x % 128, 0);
  EXPECT_GE(p->x, -256);
  EXPECT_LE(p->x, 256);
  const int32_t x0 = p->x;
  // The cosine of 0 degrees is 65535 in 1/65536 units, so 65535 * 1024 >> 16 gives 1023, one less
  // than the speed asked for.
  EXPECT_EQ(p->vx, (65535 * 1024) >> 16);
  EXPECT_EQ(p->vy, 0);
  // The step is the way from start to end value over the life: (0 - 1000) / 4 = -250.
  EXPECT_EQ(p->step, -250);
  e->Update(0, 0);
  // The spawning update does not advance the new particle; the first move comes here. The position
  // takes the old speed of 1023, and only then is the acceleration added, giving 1033. The reverse
  // order would give x0 + 1033.
  EXPECT_EQ(p->x, x0 + 1023);
  EXPECT_EQ(p->vx, 1033);
  EXPECT_EQ(p->vy, -3);
  EXPECT_EQ(p->value, 750);
  EXPECT_EQ(p->life, 3);
}

TEST_F(EmitterTest, SpeedsScaleWithoutOverflow) {
  KsParticleParams params;
  params.direction = 180;
  params.spread = 0;
  params.speed = 0x40000000;
  params.speedVar = 0;
  params.count = 1;
  params.countVar = 0;
  CKsEmitter* e = mgr.AddEmitter(&params, 0, 0, 0, -1, false, false, false);
  e->Update(0, 0);
  ASSERT_NE(e->First(), nullptr);
  // The product of -65535 and 0x40000000 does not fit in 32 bits, so it has to be formed in 64
  // bits before the shift. The result, -1073725440, fits again.
  EXPECT_EQ(e->First()->vx, static_cast<int32_t>((-65535LL * 0x40000000) >> 16));
}

TEST_F(EmitterTest, FollowMovesTheOriginButNotLiveParticles) {
  KsParticleParams params;
  params.speed = 0;
  params.speedVar = 0;
  params.count = 1;
  params.countVar = 0;
  params.life = 10;
  params.lifeVar = 0;
  CKsEmitter* e = mgr.AddEmitter(&params, 100, 50, 0, -1, true, false, true);
  e->Update(0, 0);
  EXPECT_EQ(e->originX, 100);
  // The camera moves from 0 to 5, and the emitter adds that difference to its origin: 100 + 5. The
  // first particle keeps the origin it was born with.
  e->Update(5, 0);
  EXPECT_EQ(e->originX, 105);
  EXPECT_EQ(e->originY, 50);
  EXPECT_EQ(e->lastCameraX, 5);
  const auto ps = Particles(e);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0]->originX, 105);  // newest first
  EXPECT_EQ(ps[1]->originX, 100);
}

TEST_F(EmitterTest, WithoutFollowTheOriginStays) {
  CKsEmitter* e = mgr.AddEmitter(nullptr, 100, 50, 0, -1, true, false, false);
  e->Update(30, 40);
  EXPECT_EQ(e->originX, 100);
  // The camera position is stored even without following, although the origin does not use it.
  EXPECT_EQ(e->lastCameraX, 30);
  EXPECT_EQ(e->lastCameraY, 40);
}

TEST_F(EmitterTest, EmptyPoolStopsEmission) {
  // Replaces the 256-particle pool of SetUp, so that the first emitter alone can use it up.
  ASSERT_TRUE(mgr.CreatePool(5));
  KsParticleParams params;
  params.count = 8;
  params.countVar = 0;
  CKsEmitter* a = mgr.AddEmitter(&params, 0, 0, 0, -1, true, false, false);
  CKsEmitter* b = mgr.AddEmitter(&params, 0, 0, 0, -1, true, false, false);
  mgr.UpdateAll(0, 0);
  // The first emitter wants 8, gets the 5 there are and stops. The second finds nothing and
  // reports kPoolEmpty. Both stay in the list, since running dry is not the same as being
  // finished.
  EXPECT_EQ(a->state, CKsEmitter::kStopped);
  EXPECT_EQ(a->liveCount, 5);
  EXPECT_EQ(b->state, CKsEmitter::kPoolEmpty);
  EXPECT_EQ(b->liveCount, 0);
  EXPECT_EQ(mgr.EmitterCount(), 2);
}

TEST_F(EmitterTest, SixtyFifthEmitterIsRefused) {
  for (int i = 0; i < CKsParticleMgr::kMaxEmitters; ++i) {
    ASSERT_NE(mgr.AddEmitter(nullptr, 0, 0, 0, -1, false, false, false), nullptr) << i;
  }
  // Adding an emitter makes the manager visible, so it is hidden first to show that a refused call
  // leaves visible alone and a successful one sets it.
  mgr.visible = 0;
  EXPECT_EQ(mgr.AddEmitter(nullptr, 0, 0, 0, -1, false, false, false), nullptr);
  EXPECT_EQ(mgr.EmitterCount(), 64);
  EXPECT_EQ(mgr.visible, 0);
  mgr.RemoveAll();
  EXPECT_NE(mgr.AddEmitter(nullptr, 0, 0, 0, -1, false, false, false), nullptr);
  EXPECT_EQ(mgr.visible, 1);
}

TEST_F(EmitterTest, FinishedEmitterLeavesAndTheNextIsUpdatedInTheSamePass) {
  KsParticleParams params;
  params.count = 1;
  params.countVar = 0;
  params.life = 1;
  params.lifeVar = 0;
  mgr.AddEmitter(&params, 0, 0, 0, 1, false, false, false);
  CKsEmitter* second = mgr.AddEmitter(&params, 0, 0, 0, 5, true, false, false);
  mgr.UpdateAll(0, 0);  // both emit one
  mgr.UpdateAll(0, 0);  // the one-shot's particle reaches life 0
  mgr.UpdateAll(0, 0);  // and leaves
  ASSERT_EQ(mgr.EmitterCount(), 2);
  // Deleting the first emitter moves the second into its place in the middle of the pass. The
  // camera was (0, 0) until now, so 7 and 8 can only be stored if the second was not skipped.
  mgr.UpdateAll(7, 8);  // the one-shot has finished
  ASSERT_EQ(mgr.EmitterCount(), 1);
  EXPECT_EQ(mgr.Emitter(0), second);
  EXPECT_EQ(second->lastCameraX, 7);
  EXPECT_EQ(second->lastCameraY, 8);
}

TEST(ParticleMgrLifeTest, PublishedWhileAlive) {
  {
    CKsParticleMgr mgr;
    EXPECT_EQ(CKsParticleMgr::Instance(), &mgr);
    EXPECT_EQ(mgr.visible, 1);
    // No pool: an emitter exists but emits nothing.
    CKsEmitter* e = mgr.AddEmitter(nullptr, 0, 0, 0, -1, false, false, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Update(0, 0), CKsEmitter::kPoolEmpty);
  }
  // The inner scope ends the manager's life, and its destructor must clear the published pointer.
  EXPECT_EQ(CKsParticleMgr::Instance(), nullptr);
}

// The manager with its sprite set: frame 0 has two layers, frame 1 none.
class ParticleDrawTest : public wipi::PlatformTest {
 protected:
  // The resource has to be added before Start, and the manager's Init comes after it because it
  // loads the sprite set from there.
  void SetUp() override {
    PlatformTest::SetUp();
    using namespace drovane::tools;
    SpriteSet set;
    set.images.globalPalette = {0x1234, 0xFFFF};
    ZeroImage image;
    image.width = 2;
    image.height = 1;
    const std::vector<int> pixels = {1, 1};
    image.stream = EncodeZeroImage(2, 1, pixels);
    set.images.images = {image};
    Frame two;
    // Both layers show the same image, with offsets (1, 2) and (30, 40) that are far enough apart
    // to tell from a draw position which layer was used.
    two.layers = {{0, 1, 2, {}}, {0, 30, 40, {}}};
    set.frames.frames = {two, Frame{}};
    const std::vector<uint8_t> bytes = MakePzx(set);
    AddResource("ptc/ptcimg.pzx", std::string(bytes.begin(), bytes.end()));
    Start();
    mgr = std::make_unique<CKsParticleMgr>();
    ASSERT_TRUE(mgr->Init("ptc/ptcimg.pzx", 16, true));
    ASSERT_NE(mgr->SpriteSet()->frames, nullptr);
    ASSERT_GE(mgr->SpriteSet()->frames->cacheCount, 2);
    CTxPZxFrame* frame = mgr->SpriteSet()->frames->cache[0];
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->layerCount, 2);
    for (int k = 0; k < 2; ++k) {
      // The frame's own reference is given up before the pointer is overwritten, or the loaded
      // bitmap would leak.
      if (frame->layers[k].bitmap) frame->layers[k].bitmap->Release();
      frame->layers[k].bitmap = new RecordingBitmap(&calls, k);
    }
  }
  void TearDown() override {
    // The manager goes while the platform is still up and while calls, which its bitmaps point to,
    // still exists.
    mgr.reset();
    PlatformTest::TearDown();
  }
  std::unique_ptr<CKsParticleMgr> mgr;
  std::vector<DrawCall> calls;
};

TEST_F(ParticleDrawTest, EachParticleDrawsTheLayerOfItsLifeAtItsPlace) {
  EXPECT_TRUE(mgr->IsInitialized());
  EXPECT_EQ(mgr->PoolSize(), 16);
  // A second Init on a manager that is already set up is refused.
  EXPECT_FALSE(mgr->Init("ptc/ptcimg.pzx", 16, true));
  KsParticleParams params;
  params.direction = 0;
  params.spread = 0;
  params.speed = 1024;  // just under 2 pixels a tick
  params.speedVar = 0;
  params.count = 1;
  params.countVar = 0;
  params.life = 3;
  params.lifeVar = 0;
  // The value is drawn in whole units: 200 * 256 >> 8 gives the 200 expected as the effect's
  // parameter.
  params.startValue = 200 * 256;
  params.startVar = 0;
  params.effect = 6;
  mgr->AddEmitter(&params, 100, 60, 0, -1, true, false, false);
  mgr->UpdateAll(10, 20);
  mgr->DrawAll();
  // Life 3: layer 1, at the origin less the camera.
  EXPECT_EQ(calls, (std::vector<DrawCall>{{100 + 30 - 10, 60 + 40 - 20, 6, 200, 1}}));
  calls.clear();
  mgr->UpdateAll(10, 20);
  mgr->DrawAll();
  // The first moved 1023/512 pixel (one whole pixel) and is at life 2 (layer 0); the new one
  // is drawn first.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (DrawCall{120, 80, 6, 200, 1}));
  // Origin 100, layer offset 1 and one pixel moved, less the camera's 10, give 92. The vertical
  // speed is 0, so y is 60 + 2 - 20 = 42.
  EXPECT_EQ(calls[1].x, 100 + 1 + 1 - 10);
  EXPECT_EQ(calls[1].y, 60 + 2 - 20);
  EXPECT_EQ(calls[1].layer, 0);
}

TEST_F(ParticleDrawTest, MissingFrameHiddenManagerAndReleaseDrawNothing) {
  mgr->AddEmitter(nullptr, 0, 0, 1, -1, true, false, false);  // frame without layers
  mgr->AddEmitter(nullptr, 0, 0, 9, -1, true, false, false);  // no such frame
  mgr->UpdateAll(0, 0);
  mgr->DrawAll();
  EXPECT_TRUE(calls.empty());
  mgr->RemoveAll();
  EXPECT_EQ(mgr->FreeCount(), 16);
  mgr->AddEmitter(nullptr, 0, 0, 0, -1, true, false, false);
  mgr->UpdateAll(0, 0);
  // The particles are still alive while hidden, so the same state draws again once visible is set
  // back, without another update.
  mgr->visible = 0;
  mgr->DrawAll();
  EXPECT_TRUE(calls.empty());
  mgr->visible = 1;
  mgr->DrawAll();
  EXPECT_FALSE(calls.empty());
  mgr->Release();
  EXPECT_EQ(mgr->SpriteSet(), nullptr);
  EXPECT_EQ(mgr->EmitterCount(), 0);
  EXPECT_FALSE(mgr->IsInitialized());
  calls.clear();
  // After Release there is neither a sprite set nor an emitter, and drawing must still be a
  // harmless call.
  mgr->DrawAll();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
