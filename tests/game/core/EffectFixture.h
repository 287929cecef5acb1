#pragma once
// A started game with the effect sprite sets, the 33 particle definitions, the character and
// skill tables, and an object manager that records the effects it is asked for. Every picture
// of the sets is a 2 x 2 image whose palette colour 1 tags the frame it belongs to, and the
// run-length routines are replaced by recorders, so a test sees which frame was drawn, where,
// with which effect, parameter and context alpha.
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsGraphics.h"
#include "CKsEmitter.h"
#include "CKsParticleMgr.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "KxlWriter.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "PtcWriter.h"
#include "SpriteSetWriter.h"
#include "TxBlitRegistry.h"
#include "ZeroImageEncoder.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace wipi {

// One run-length blit: the tag of the frame drawn, its top-left corner on the screen, the
// effect, its parameter and the context alpha at the time.
struct Blit {
  int tag, x, y, effect;
  int32_t param;
  intptr_t alpha;
  bool operator==(const Blit&) const = default;
};

inline void PrintTo(const Blit& b, std::ostream* os) {
  *os << "{tag " << b.tag << " at " << b.x << "," << b.y << " effect " << b.effect << " param " << b.param
      << " alpha " << b.alpha << "}";
}

inline std::vector<Blit> blits;

inline intptr_t ContextAlpha() {
  intptr_t alpha = -1;
  if (const CKsGraphics* g = CKsGraphics::Instance()) MC_grpGetContext(g->context, 4, &alpha);
  return alpha;
}

template <int Effect>
void RecordBlit(uint16_t* dst, const uint8_t*, const uint16_t* palette, int, int32_t param) {
  const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
  const int pitch = screen->bytesPerLine / 2;
  const auto offset = dst - static_cast<const uint16_t*>(screen->pixels);
  const int top = GetAppGraphics()->topOffset;
  blits.push_back({palette[1], static_cast<int>(offset % pitch), static_cast<int>(offset / pitch) - top, Effect,
                   param, ContextAlpha()});
}

// What the character asked the object manager for.
struct EffectCall {
  int32_t set, action, x, y, height, layer;
  const CDvObject* owner;  // on an object, else none
  bool operator==(const EffectCall&) const = default;
};

inline void PrintTo(const EffectCall& c, std::ostream* os) {
  *os << "{set " << c.set << " action " << c.action << " at " << c.x << "," << c.y << " height " << c.height
      << " layer " << c.layer << (c.owner ? " on owner" : "") << "}";
}

struct LineCall {
  int32_t x, y, angle, length, speed, width;
  uint32_t colour;
  int32_t layer;
};

class RecordingEffects : public CDvObjectMgr {
 public:
  CDvObject* CreateEffect(int32_t x, int32_t y, int32_t set, int32_t action, int32_t h, int32_t layer, bool,
                          int32_t) override {
    effects.push_back({set, action, x, y, h, layer, nullptr});
    return nullptr;
  }
  CDvObject* CreateEffectOnObject(CDvObject* owner, int32_t dx, int32_t dy, int32_t dz, int32_t set, int32_t action,
                                  int32_t layer, bool, int32_t, int32_t) override {
    effects.push_back({set, action, dx, dy, dz, layer, owner});
    return nullptr;
  }
  CDvObject* CreateLineEffect(int32_t x, int32_t y, int32_t angle, int32_t length, int32_t speed, int32_t w,
                              uint32_t colour, int32_t layer) override {
    lines.push_back({x, y, angle, length, speed, w, colour, layer});
    return nullptr;
  }
  void MarkObjectOnGrid(CDvObject* o) override { marked.push_back(o); }
  CDvObject* GetObjectAtTile(int32_t x, int32_t y) override {
    const auto it = atTile.find({x, y});
    return it == atTile.end() ? nullptr : it->second;
  }
  std::vector<EffectCall> effects;
  std::vector<LineCall> lines;
  std::vector<CDvObject*> marked;
  std::map<std::pair<int32_t, int32_t>, CDvObject*> atTile;
};

// Tags: set s, animation a, frame f is tag s x 1000 + a x 20 + f + 1.
inline int Tag(int set, int animation, int frame) { return set * 1000 + animation * 20 + frame + 1; }

// A sprite set of the given animations (their frame counts); frame f of animation a is one
// layer of its own image, tagged, shown for one tick. Frames are numbered through all
// animations in order.
inline std::string SpriteSetBytes(int set, const std::vector<int>& frames, int16_t layerY = 0) {
  using namespace drovane::tools;
  SpriteSet s;
  s.frames.boxLayout = 1;
  uint16_t index = 0;
  for (size_t a = 0; a < frames.size(); ++a) {
    Animation ani;
    for (int f = 0; f < frames[a]; ++f, ++index) {
      ZeroImage image;
      image.width = 2;
      image.height = 2;
      image.palette = {0x0000, static_cast<uint16_t>(Tag(set, static_cast<int>(a), f))};
      image.stream = EncodeZeroImage(2, 2, std::vector<int>(4, 1));
      s.images.images.push_back(image);
      Frame frame;
      frame.layers.push_back({index, 0, layerY, {}});
      s.frames.frames.push_back(frame);
      ani.entries.push_back({index, 1, 0, 0, {}});
    }
    s.animations.animations.push_back(ani);
  }
  const std::vector<uint8_t> bytes = MakePzx(s);
  return std::string(bytes.begin(), bytes.end());
}

// Set numbers of the tags of the files.
inline constexpr int kTagCommon = 0;    // dynamic/ComEffect
inline constexpr int kTagIdentify = 1;  // dynamic/IdentifyEffect
inline constexpr int kTagSkill = 2;     // dynamic/SkillEffect
inline constexpr int kTagBattle = 4;    // com/BattleEffect
inline constexpr int kTagStatus = 5;    // com/StatusEffect
inline constexpr int kTagShadow = 7;    // com/Shadow
inline constexpr int kTagBody = 8;      // char/001

// XlsChar rows: 1 a monster (kind 1, size 0), 2 size 1, 3 size 2, 4 a boss of kind 7, 5 a boss of
// kind 6, 6 a monster of kind 3.
inline constexpr int kRowHero = 0;
inline constexpr int kRowMonster = 1;
inline constexpr int kRowSize1 = 2;
inline constexpr int kRowSize2 = 3;
inline constexpr int kRowBoss7 = 4;
inline constexpr int kRowBoss6 = 5;
inline constexpr int kRowKind3 = 6;

// An emitter started: definition (its speed), frame, most alive, origin, direction.
struct Started {
  int definition, frame, maxAlive, x, y, direction;
  bool operator==(const Started&) const = default;
};

inline void PrintTo(const Started& s, std::ostream* os) {
  *os << "{def " << s.definition << " frame " << s.frame << " max " << s.maxAlive << " at " << s.x << "," << s.y
      << " dir " << s.direction << "}";
}

inline constexpr int16_t kBodyTop = 24;
inline constexpr uint8_t kSpotLevel = 30;

class EffectTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Common effects: 7 animations; 1 is the hero's aura (8 frames), 3 to 6 the ripples.
    AddResource("dynamic/ComEffect.pzx", SpriteSetBytes(kTagCommon, {3, 8, 1, 1, 1, 1, 1}));
    AddResource("dynamic/IdentifyEffect.pzx", SpriteSetBytes(kTagIdentify, {3}));
    // Skill effects: 0 and 9 of 6 frames, 17 to 20 (the facings of effect 17) of 2.
    std::vector<int> skill(21, 1);
    skill[0] = skill[9] = 6;
    for (int a = 17; a <= 20; ++a) skill[a] = 2;
    AddResource("dynamic/SkillEffect.pzx", SpriteSetBytes(kTagSkill, skill));
    // Battle effects: 0 the hit (3 frames), 6 to 8 dust, 10 a burst of 12 frames, 11 of 4.
    std::vector<int> battle(14, 2);
    battle[0] = 3;
    battle[10] = 12;
    battle[11] = 4;
    AddResource("com/BattleEffect.pzx", SpriteSetBytes(kTagBattle, battle));
    AddResource("com/StatusEffect.pzx", SpriteSetBytes(kTagStatus, {2}));
    // Shadows of size classes 0 to 2 are the first frames of three animations.
    AddResource("com/Shadow.pzx", SpriteSetBytes(kTagShadow, {1, 1, 1}));
    // A body reaching 24 pixels above its feet: action 0 (stand) of four facings, 2 frames each.
    AddResource("char/001.pzx", SpriteSetBytes(kTagBody, {2, 2, 2, 2}, -kBodyTop));
    // Light spots of level 30.
    const std::vector<uint8_t> spots = drovane::tools::MakeZt1(
        std::vector<uint8_t>(CDvGraphics::kLightSpotWidth * CDvGraphics::kLightSpotHeight, kSpotLevel));
    AddResource(CDvGraphics::kLightMapName, std::string(spots.begin(), spots.end()));
    for (int n = 1; n <= CDvResourceMgr::kParticleDefCount; ++n) {
      drovane::tools::PtcWriter ptc;
      // The speed tells the definitions apart.
      ptc.speed = n;
      ptc.direction = 30;
      const std::vector<uint8_t> bytes = ptc.Build();
      AddResource(CDvResourceMgr::ParticleFileName(n), std::string(bytes.begin(), bytes.end()));
    }
    AddTable("XlsChar", CharTable());
    AddTable("XlsSkill", SkillTable());
    AddSuiteResources();
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    particles = std::make_unique<CKsParticleMgr>();
    objects = std::make_unique<RecordingEffects>();
    state = std::make_unique<CDvGameState>();
    for (int e : {0, 1, 2, 4, 5, 6, 10, 12, 13, 16}) TxEffectRleFuncs[e].unclipped = Recorder(e);
    blits.clear();
  }
  void TearDown() override {
    EXPECT_EQ(Platform().down, expectDown);
    state.reset();
    objects.reset();
    particles.reset();
    graphics.reset();
    resources.reset();
    xls.reset();
    TxResetRegistriesForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  static TxRleFunc Recorder(int effect) {
    switch (effect) {
      case 0: return RecordBlit<0>;
      case 1: return RecordBlit<1>;
      case 2: return RecordBlit<2>;
      case 4: return RecordBlit<4>;
      case 5: return RecordBlit<5>;
      case 6: return RecordBlit<6>;
      case 10: return RecordBlit<10>;
      case 12: return RecordBlit<12>;
      case 13: return RecordBlit<13>;
      default: return RecordBlit<16>;
    }
  }

  std::vector<Started> Emitters() const;
  // A suite's own files, added before the game starts (the resource library is read then).
  virtual void AddSuiteResources() {}

  static void SetFrame(int32_t frame) { DvApp()->frameCounter = frame; }
  // Whether the test breaks a precondition that shuts the platform down.
  bool expectDown = false;

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CKsParticleMgr> particles;
  std::unique_ptr<RecordingEffects> objects;
  std::unique_ptr<CDvGameState> state;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
  static std::vector<uint8_t> CharTable() {
    std::vector<uint8_t> types{30, 4, 4, 4};
    drovane::tools::KxlWriter writer(types);
    auto row = [&](const char* n, int64_t kind, int64_t size) {
      writer.AddRow({std::string(n), kind, int64_t{0}, size});
    };
    row("Hero", 0, 0);
    row("Slime", 1, 0);
    row("Wolf", 1, 1);
    row("Golem", 1, 2);
    row("Dragon", 7, 2);
    row("Ogre", 6, 1);
    row("Bat", 3, 0);
    return writer.BuildZt1();
  }
  // XlsSkill rows 0 to 51: column 3 the shape, 26 the effect number, 27 the particle.
  static std::vector<uint8_t> SkillTable();
};

inline std::vector<Started> EffectTest::Emitters() const {
  std::vector<Started> out;
  for (int32_t i = 0; i < particles->EmitterCount(); ++i) {
    const CKsEmitter* e = particles->Emitter(i);
    out.push_back({e->params.speed, e->frameIndex, e->params.maxAlive, e->originX, e->originY, e->params.direction});
  }
  return out;
}

// Skill rows by id: effect number, particle and shape.
struct SkillRow {
  int id, effect, particle, shape;
};
inline constexpr SkillRow kSkillRows[] = {
    {3, 0, 9, 5},     // a raised skill effect with particle 9
    {4, 17, 20, 5},   // four facings, particle 20
    {5, 28, 1, 5},    // in the middle of the screen, particle 1
    {6, 9, 0, 42},    // on the hero's tile; particle 0 starts nothing
    {7, 201, -1, 5},  // the hero's aura; particle -1 starts nothing
    {8, -1, 9, 5},    // no effect at all, and so no particle either
    {9, 12, 34, 5},   // particle 34 names no definition
    {50, 3, 17, 5},   // skill 50: one more emitter of its particle
    {51, 3, 17, 5},   // skill 51
};

inline std::vector<uint8_t> EffectTest::SkillTable() {
  std::vector<uint8_t> types{30};
  for (int c = 1; c <= 29; ++c) types.push_back(4);
  drovane::tools::KxlWriter writer(types);
  for (int id = 0; id <= 51; ++id) {
    std::vector<drovane::tools::KxlCell> cells{std::string("skill")};
    SkillRow r{id, -1, 0, 0};
    for (const SkillRow& s : kSkillRows) {
      if (s.id == id) r = s;
    }
    for (int c = 1; c <= 29; ++c) cells.emplace_back(int64_t{c == 3 ? r.shape : c == 26 ? r.effect : c == 27 ? r.particle : 0});
    writer.AddRow(cells);
  }
  return writer.BuildZt1();
}

}  // namespace wipi
