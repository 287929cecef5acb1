// libFuzzer entry point for ".ptc" particle records: every input is a definition file that the
// game's resource manager reads, and the record it gives runs in an emitter of the particle
// manager for a few frames, drawn with real and recording layers. A record is taken exactly
// when the file is one 51-byte record, field by field at its offsets (its writer gives the same
// bytes back); an emitter never has more live particles than its limit, every particle lives at
// least one tick and is drawn where its position, the layer and the camera put it, no particle
// leaves the pool for good, and the 65th emitter is refused.
#include "CDvResourceMgr.h"
#include "CKsEmitter.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KsParticle.h"
#include "KsParticleParams.h"
#include "PtcWriter.h"
#include "SampleSet.h"
#include "SpriteSetWriter.h"
#include "TxStandardEffects.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace drovane::tools;

constexpr int kPool = 96;
constexpr int kTicks = 10;
// Frame 0 draws for real, frame 1 has no layers, frame 2 records.
constexpr int kRecordingFrame = 2;

struct DrawCall {
  int x, y, effect;
  int32_t param;
  int layer;
  bool operator==(const DrawCall&) const = default;
};

std::vector<DrawCall> g_calls;

class RecordingBitmap : public CTxPZxBitmap {
 public:
  explicit RecordingBitmap(int layer) : layer_(layer) {}
  bool DrawAt(int x, int y, int effect, int32_t param, int flag) override {
    FUZZ_CHECK(flag == 0);
    g_calls.push_back({x, y, effect, param, layer_});
    return true;
  }

 private:
  int layer_;
};

std::vector<uint8_t> ParticleSet() {
  SpriteSet set;
  set.images.globalPalette = wipi::Ramp(16, 0x1111);
  set.images.images = {wipi::PatternImage(3, 2, 1), wipi::PatternImage(2, 2, 2)};
  Frame two;
  two.layers = {{0, 1, 2, {}}, {1, -30, 40, {}}};
  set.frames.frames = {two, Frame{}, two};
  return MakePzx(set);
}

struct Particles {
  // Binds the screen the real layers draw into.
  std::unique_ptr<CKsGraphics> graphics;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CKsParticleMgr> mgr;
};

Particles& Setup(wipi::SpriteSetPlatform& platform) {
  static Particles p = [&platform] {
    Particles made;
    TxRegisterStandardEffects();
    made.graphics = std::make_unique<CKsGraphics>();
    made.graphics->Init();
    platform.os().Put("ptc/ptcimg.pzx", ParticleSet());
    made.resources = std::make_unique<CDvResourceMgr>();
    made.mgr = std::make_unique<CKsParticleMgr>();
    FUZZ_CHECK(made.mgr->Init("ptc/ptcimg.pzx", kPool, true));
    CTxPZxFrame* frame = made.mgr->SpriteSet()->frames->cache[kRecordingFrame];
    FUZZ_CHECK(frame && frame->layerCount == 2);
    for (int k = 0; k < 2; ++k) {
      if (frame->layers[k].bitmap) frame->layers[k].bitmap->Release();
      frame->layers[k].bitmap = new RecordingBitmap(k);
    }
    return made;
  }();
  return p;
}

// The record's fields written back by the writer.
std::vector<uint8_t> Rebuilt(const KsParticleParams& p) {
  PtcWriter w;
  w.direction = p.direction;
  w.spread = p.spread;
  w.speed = p.speed;
  w.speedVar = p.speedVar;
  w.count = p.count;
  w.countVar = p.countVar;
  w.life = p.life;
  w.lifeVar = p.lifeVar;
  w.startValue = p.startValue;
  w.startVar = p.startVar;
  w.endValue = p.endValue;
  w.endVar = p.endVar;
  w.accelX = p.accelX;
  w.accelY = p.accelY;
  w.rangeX = p.rangeX;
  w.rangeY = p.rangeY;
  w.maxAlive = p.maxAlive;
  w.effect = p.effect;
  return w.Build();
}

int Live(const CKsEmitter* e) {
  int n = 0;
  for (const KsParticle* p = e->First(); p; p = p->next) ++n;
  return n;
}

// Runs one emitter of the record; the manager holds only it.
void Run(CKsParticleMgr& mgr, const KsParticleParams* def, size_t size) {
  const bool continuous = size % 2 == 1;
  const bool follow = size % 4 >= 2;
  CKsEmitter* e = mgr.AddEmitter(def, 120, 90, kRecordingFrame, -1, continuous, false, follow);
  FUZZ_CHECK(e != nullptr);
  mgr.AddEmitter(def, 60, 200, 0, 7, !continuous, true, !follow);
  mgr.AddEmitter(def, 0, 0, 1, -1, true, false, false);
  const uint16_t limit = def ? def->maxAlive : 64;
  FUZZ_CHECK(e->params.maxAlive == limit);
  int camX = 0, camY = 0;
  for (int tick = 0; tick < kTicks && mgr.EmitterCount() > 0; ++tick) {
    const int16_t originX = e->originX;
    const int16_t lastX = e->lastCameraX;
    const bool first = mgr.Emitter(0) == e;
    camX += 5 - tick;
    camY -= 3;
    // Particles of this tick: the update spawns only after moving the older ones.
    mgr.UpdateAll(camX, camY);
    int alive = 0;
    for (int i = 0; i < mgr.EmitterCount(); ++i) {
      const CKsEmitter* em = mgr.Emitter(i);
      const int n = Live(em);
      alive += n;
      FUZZ_CHECK(n <= em->params.maxAlive && em->liveCount <= em->params.maxAlive && n <= em->liveCount);
      FUZZ_CHECK(em->state >= CKsEmitter::kPoolEmpty && em->state <= CKsEmitter::kFinished);
    }
    FUZZ_CHECK(mgr.FreeCount() + alive == kPool);
    if (!first || mgr.Emitter(0) != e) {
      // The emitter finished and went; nothing of it may be drawn any more.
      e = nullptr;
      g_calls.clear();
      mgr.DrawAll();
      FUZZ_CHECK(g_calls.empty());
      continue;
    }
    if (follow) FUZZ_CHECK(e->originX == static_cast<int16_t>(originX + static_cast<int16_t>(camX - lastX)));
    else FUZZ_CHECK(e->originX == 120);
    std::vector<DrawCall> want;
    for (const KsParticle* p = e->First(); p; p = p->next) {
      const int k = p->life % 2;
      want.push_back({(p->x >> 9) + (k ? -30 : 1) + p->originX - e->lastCameraX,
                      (p->y >> 9) + (k ? 40 : 2) + p->originY - e->lastCameraY, e->params.effect, p->value >> 8, k});
    }
    g_calls.clear();
    mgr.DrawAll();
    FUZZ_CHECK(g_calls == want);
  }
  mgr.RemoveAll();
  FUZZ_CHECK(mgr.FreeCount() == kPool);
}

}  // namespace

// The defaults, a continuous rain, a one-tick burst with wide variances and a record with every
// field at an edge.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  PtcWriter rain;
  rain.direction = 100;
  rain.spread = 20;
  rain.accelY = 300;
  rain.rangeX = 1200;
  rain.count = 2;
  rain.life = 9;
  rain.effect = 1;
  PtcWriter burst;
  burst.count = 60;
  burst.countVar = 200;
  burst.life = 1;
  burst.lifeVar = 2;
  burst.speedVar = 100000;
  burst.maxAlive = 40;
  burst.effect = 16;
  PtcWriter edges;
  edges.direction = -32768;
  edges.spread = 32767;
  edges.speed = INT32_MAX;
  edges.speedVar = INT32_MAX;
  edges.count = 65535;
  edges.life = 65535;
  edges.lifeVar = 65535;
  edges.startValue = INT32_MIN;
  edges.startVar = -1;
  edges.endValue = INT32_MAX;
  edges.accelX = INT32_MIN;
  edges.rangeX = -32768;
  edges.rangeY = 32767;
  edges.maxAlive = 65535;
  edges.effect = 255;
  return {PtcWriter{}.Build(), rain.Build(), burst.Build(), edges.Build()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  Particles& p = Setup(platform);
  platform.os().Put("ptc/001_Nova1.ptc", wipi::Bytes(data, size));
  p.resources->LoadParticleDefs();
  const KsParticleParams* def = p.resources->GetParticleDef(1);
  FUZZ_CHECK((def != nullptr) == (size == KsParticleParams::kSize));
  if (def) FUZZ_CHECK(Rebuilt(*def) == std::vector<uint8_t>(data, data + size));
  Run(*p.mgr, def, size);

  // A 65th emitter is refused.
  for (int i = 0; i < CKsParticleMgr::kMaxEmitters; ++i) FUZZ_CHECK(p.mgr->AddEmitter(def, i, i, 0, -1, true, false, false));
  FUZZ_CHECK(p.mgr->AddEmitter(def, 0, 0, 0, -1, true, false, false) == nullptr);
  p.mgr->UpdateAll(0, 0);
  p.mgr->RemoveAll();
  FUZZ_CHECK(p.mgr->FreeCount() == kPool);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
