// A character's drawing (light spot, shadow, body, ripples) and the effects of its hits and
// skills: which effect objects, sparks and particle emitters it asks for.
#include "CDvEffectObject.h"
#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CKsEmitter.h"
#include "CKsPzxResourceMgr.h"
#include "EffectFixture.h"
#include "MapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// A living character that can be drawn. The sprite resource is attached before SetAction. Tile (3,
// 4) matches the special tile of LoadMap, so a plain Figure stands on water unless the test loads
// another attribute or moves it.
class Figure : public CDvCharacter {
 public:
  explicit Figure(uint8_t type = DvObjMonster, int32_t row = kRowMonster) : CDvCharacter(type, row) {
    resource = CDvResourceMgr::Instance()->Group(DvResChar)->GetResource(1, nullptr, true);
    SetAction(0, 2, true);
    hp = 10;
    SetTile(3, 4, true);
  }
};

// Takes effect by merely existing: the ripple test constructs one and hands it to nothing, so its
// scope decides how long the menu counts as modal.
class ModalUi : public CDvGameUI {
 public:
  bool IsTabModal() const override { return modal; }
  bool modal = true;
};

class CharacterDrawTest : public EffectTest {
 protected:
  // An 8 x 8 map: tiles (3, 4) (where the figures stand) and (2, 4) water, (4, 4) the second
  // ground kind.
  void LoadMap(uint8_t attrAt34 = 0x02) {
    // Only three tiles are written. The attribute of (3, 4) is a parameter because the figures
    // start there: 0x02 makes it water, 0x00 plain ground, while (2, 4) stays water either way.
    map = std::make_unique<CDvMap>();
    drovane::tools::MapWriter w(8, 8, 1);
    w.SetTile(0, 3, 4, 1, attrAt34).SetTile(0, 2, 4, 1, 0x02).SetTile(0, 4, 4, 1, 0x04);
    const std::vector<uint8_t> bytes = w.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  void TearDown() override {
    // The map goes first, while what the base fixture set up still exists.
    map.reset();
    EffectTest::TearDown();
  }
  // The blits of one tag.
  static std::vector<Blit> Of(int tag) {
    std::vector<Blit> out;
    for (const Blit& b : blits) {
      if (b.tag == tag) out.push_back(b);
    }
    return out;
  }
  std::unique_ptr<CDvMap> map;
};

// The emitters of each skill effect kind, started at (40, 50).
TEST_F(CharacterDrawTest, SkillEffectKindsStartTheirEmitters) {
  // The outer index is the effect kind. In each entry the first number is the emitter definition
  // and the second its frame, then come the start position and last the angle, where 210 is 30 +
  // 180. Whole lists are compared, so the order in which a kind starts its emitters counts too.
  const std::vector<std::vector<Started>> want = {
      {{5, 16, 9, 40, 50, 30}, {6, 16, 9, 40, 50, 30}, {7, 16, 9, 40, 50, 30}, {8, 16, 9, 40, 50, 30}},
      {{9, 18, 12, 40, 50, 30}, {9, 11, 24, 40, 50, 30}},
      {{14, 12, 6, 40, 50, 30}, {15, 13, 6, 40, 50, 30}, {16, 14, 6, 40, 50, 30}},
      {{17, 7, 16, 40, 50, 30}, {17, 12, 8, 40, 50, 30}},
      {{22, 0, 8, 40, 50, 30}, {23, 0, 8, 40, 50, 30}, {24, 1, 8, 40, 50, 30}, {17, 16, 16, 40, 50, 30}},
      {{25, 2, 6, 40, 50, 30},
       {26, 2, 6, 40, 50, 30},
       {27, 3, 6, 40, 50, 30},
       {28, 3, 6, 40, 50, 30},
       {17, 17, 16, 40, 50, 30}},
      {{25, 4, 6, 40, 50, 30},
       {26, 4, 6, 40, 50, 30},
       {27, 4, 6, 40, 50, 30},
       {28, 4, 6, 40, 50, 30},
       {17, 18, 16, 40, 50, 30}},
      {{29, 6, 16, 40, 50, 30}, {17, 7, 16, 40, 50, 30}},
      {{12, 6, 24, 40, 50, 30}},
      // The second of each pair is turned around.
      {{32, 20, 9, 40, 50, 30}, {32, 20, 9, 40, 50, 210}, {33, 19, 9, 40, 50, 30}, {33, 19, 9, 40, 50, 210}},
  };
  Figure f;
  for (int kind = 0; kind < 10; ++kind) {
    // Without this the emitters of earlier kinds would still be listed and each comparison after
    // the first would fail.
    particles->RemoveAll();
    f.SpawnSkillEffect(40, 50, kind);
    EXPECT_EQ(Emitters(), want[kind]) << "kind " << kind;
  }
}

// One hit and what it must produce. The inputs are type to quality, the expectations spark to
// emitters.
struct HitCase {
  const char* name;
  uint8_t type;
  bool critical;
  // -1 is a hit without an element; the case names tie 0 to fire and 3 to dark.
  int element;
  // Whether a normal hit shows its skill effect. A critical hit shows it regardless, and the foot
  // spark and the white lines don't depend on it.
  bool show;
  // At 0 the white lines are left out, but the foot spark and the emitters remain.
  int quality;
  bool spark;     // the battle set's hit at the feet
  size_t lines;   // white sparks
  // Just the first emitter is named here; together with the count it points to a row of the skill
  // effect table tested above.
  int firstDefinition;  // of the skill effect kind shown, 0 none
  size_t emitters;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HitCase. Failures then print the case name and not the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitReactionTest : public CharacterDrawTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitReactionTest, SparkLinesAndKind) {
  const HitCase& c = GetParam();
  graphics->SetQuality(c.quality);
  // The character row has to suit the type, so both are chosen together.
  Figure f(c.type, c.type == DvObjHero ? kRowHero : kRowMonster);
  f.SetPixelPos(60, 70, true, false);
  f.HitReaction(c.critical, c.element, c.show);
  // Half the sprite's top above the feet, the middle of the body, where both the lines and the
  // emitters start.
  const int bodyY = 70 - kBodyTop / 2;
  if (c.spark) {
    // The feet are at y 70; the effect is asked for at 71 so that it sorts after the character,
    // and it has no owner to follow.
    EXPECT_EQ(objects->effects, (std::vector<EffectCall>{{CDvEffectObject::kSetBattle, 0, 60, 71, 0, 1, nullptr}}));
  } else {
    EXPECT_TRUE(objects->effects.empty());
  }
  ASSERT_EQ(objects->lines.size(), c.lines);
  // Angle, speed and length vary from line to line, so their bounds are checked; position, width,
  // colour and layer are fixed.
  for (const LineCall& l : objects->lines) {
    EXPECT_EQ(l.x, 60);
    EXPECT_EQ(l.y, bodyY);
    EXPECT_GE(l.angle, 0);
    EXPECT_LE(l.angle, 359);
    EXPECT_GE(l.speed, 2);
    EXPECT_LE(l.speed, 4);
    EXPECT_GE(l.length, 8);
    EXPECT_LE(l.length, 16);
    EXPECT_EQ(l.width, 1);
    EXPECT_EQ(l.colour, 0xFFFFFFu);
    EXPECT_EQ(l.layer, 2);
  }
  const std::vector<Started> started = Emitters();
  // Must be an ASSERT: it stops the test before started[0] is read from a list that is too short.
  ASSERT_EQ(started.size(), c.emitters);
  if (c.emitters) {
    EXPECT_EQ(started[0].definition, c.firstDefinition);
    EXPECT_EQ(started[0].x, 60);
    EXPECT_EQ(started[0].y, bodyY);
  }
}

// Definition and count lead back to the kinds above: no element gives 9 with 2 emitters (kind 1),
// fire 22 with 4 (kind 4), element 1 gives 32 with 4 (kind 9), dark 29 with 2 (kind 7). FireHit
// keeps its spark at quality 0, so the hero's missing spark comes from being the hero and not from
// the quality. A critical hit adds a sixth line to the usual five.
INSTANTIATE_TEST_SUITE_P(
    Table, HitReactionTest,
    ::testing::Values(HitCase{"PlainHit", DvObjMonster, false, -1, true, 2, true, 5, 9, 2},
                      HitCase{"CriticalEvenUnshown", DvObjMonster, true, 1, false, 1, true, 6, 32, 4},
                      HitCase{"ElementalOnTheHeroWithoutEffects", DvObjHero, false, 2, true, 0, false, 0, 25, 5},
                      HitCase{"FireHit", DvObjMonster, false, 0, true, 0, true, 0, 22, 4},
                      HitCase{"DarkHit", DvObjMonster, false, 3, true, 2, true, 5, 29, 2},
                      HitCase{"UnshownHit", DvObjMonster, false, -1, false, 2, true, 5, 0, 0}),
    [](const ::testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

// A skill played by a caster of a given type, row and facing, with the complete lists of effect
// objects and emitters it must ask for. An empty list means that nothing may be started.
struct SkillCase {
  const char* name;
  int skill;
  uint8_t type;
  int32_t row;
  int facing;
  std::vector<EffectCall> effects;  // owner non-null: on the caster
  std::vector<std::pair<int, int>> particles;  // definition, frame
};

void PrintTo(const SkillCase& c, std::ostream* os) { *os << c.name; }

class SkillEffectTest : public CharacterDrawTest, public ::testing::WithParamInterface<SkillCase> {};

// A marker that is compared but never dereferenced. The table is built before any Figure exists,
// so it can't hold the real caster's address.
const CDvObject* const kOnCaster = reinterpret_cast<const CDvObject*>(1);

TEST_P(SkillEffectTest, EffectObjectsAndParticles) {
  const SkillCase& c = GetParam();
  CDvPlayer hero(kRowHero);
  // Gives the skill aimed at the hero its target: tile (6, 2) is expected as x 6 * 16 + 8 = 104
  // and y 2 * 16 + 9 = 41, the tile's middle plus the one pixel for sorting.
  hero.SetTile(6, 2, true);
  objects->SetPlayer(&hero);
  Figure f(c.type, c.row);
  f.SetPixelPos(60, 70, true, false);
  f.direction = static_cast<int8_t>(c.facing);
  f.PlaySkillEffect(CDvSkill(c.skill, 1));
  // Works on a copy, so the recorded calls keep their real owners.
  std::vector<EffectCall> got = objects->effects;
  for (EffectCall& e : got) {
    // An owner has to be this very caster before it is swapped for the marker. Effects without an
    // owner keep null, so the comparison below still tells effects that follow the caster from
    // those placed on the map or screen.
    if (e.owner) {
      EXPECT_EQ(e.owner, &f);
      e.owner = kOnCaster;
    }
  }
  EXPECT_EQ(got, c.effects);
  std::vector<std::pair<int, int>> started;
  // All emitters start at the middle of the body, whatever the skill; definition and frame are
  // what the table tells apart.
  for (const Started& s : Emitters()) {
    started.emplace_back(s.definition, s.frame);
    EXPECT_EQ(s.x, 60);
    EXPECT_EQ(s.y, 70 - kBodyTop / 2);
  }
  EXPECT_EQ(started, c.particles);
  // The hero is a local, while the object manager outlives the test body and must not keep a
  // pointer to it.
  objects->SetPlayer(nullptr);
}

// On the caster the offset is (0, 1) so that it sorts after it; raised effects (0 to 9) by the
// sprite top + 10, half that for a boss of kind 7.
INSTANTIATE_TEST_SUITE_P(
    Table, SkillEffectTest,
    ::testing::Values(
        SkillCase{"RaisedOnTheCaster", 3, DvObjMonster, kRowMonster, 2, {{2, 0, 0, 1, kBodyTop + 10, 1, kOnCaster}}, {{9, 5}}},
        SkillCase{"RaisedHalfOnABossOfKind7", 3, DvObjBoss, kRowBoss7, 2, {{2, 0, 0, 1, (kBodyTop + 10) / 2, 1, kOnCaster}}, {{9, 5}}},
        SkillCase{"FacedEffect", 4, DvObjMonster, kRowMonster, 3, {{2, 20, 0, 1, 0, 1, kOnCaster}}, {{20, 9}}},
        SkillCase{"MiddleOfTheScreen", 5, DvObjMonster, kRowMonster, 1, {{2, 62, 160, 120, 0, 2, nullptr}}, {{1, 11}}},
        SkillCase{"OnTheHerosTile", 6, DvObjMonster, kRowMonster, 0, {{2, 9, 6 * 16 + 8, 2 * 16 + 9, 0, 1, nullptr}}, {}},
        SkillCase{"HeroAura", 7, DvObjHero, kRowHero, 0, {{0, 1, 0, 1, 0, 1, kOnCaster}}, {}},
        SkillCase{"NoEffectNoParticle", 8, DvObjMonster, kRowMonster, 0, {}, {}},
        SkillCase{"ParticleOutsideTheDefinitions", 9, DvObjMonster, kRowMonster, 0, {{2, 12, 0, 1, 0, 1, kOnCaster}}, {}},
        SkillCase{"Skill50AddsAnEmitter", 50, DvObjHero, kRowHero, 0, {{2, 3, 0, 1, kBodyTop + 10, 1, kOnCaster}}, {{17, 5}, {17, 17}}},
        SkillCase{"Skill51AddsAnEmitter", 51, DvObjHero, kRowHero, 0, {{2, 3, 0, 1, kBodyTop + 10, 1, kOnCaster}}, {{17, 5}, {17, 16}}}),
    [](const ::testing::TestParamInfo<SkillCase>& p) { return std::string(p.param.name); });

// Bursts come from two sources: a certain one on a tile with another monster, and random ones over
// the screen. At 3 % of 20 x 15 = 300 tiles about 9 random bursts are expected, so the limit of 60
// leaves ample room for chance.
TEST_F(CharacterDrawTest, TheQuakeShakesTheMapAndBurstsOnEveryMonster) {
  LoadMap();
  Figure caster;
  Figure monster;
  // The quake finds characters through this tile lookup, not through their own positions, so both
  // are entered by hand.
  objects->atTile[{2, 3}] = &monster;
  objects->atTile[{5, 1}] = &caster;
  caster.SpawnHitSpark(110, 0, 5);
  EXPECT_EQ(map->Shake(), 20);
  bool burstOnMonster = false;
  for (const EffectCall& e : objects->effects) {
    EXPECT_EQ(e.set, CDvEffectObject::kSetBattle);
    EXPECT_GE(e.action, 10);
    EXPECT_LE(e.action, 13);
    EXPECT_EQ(e.layer, 2);
    // A remainder of 8 on both axes puts each burst in the middle of a 16 pixel tile.
    EXPECT_EQ(e.x % 16, 8);
    EXPECT_EQ(e.y % 16, 8);
    // Gathered with |= because random bursts may come before or after the one looked for, which is
    // at (40, 56).
    burstOnMonster |= e.x == 2 * 16 + 8 && e.y == 3 * 16 + 8;
  }
  EXPECT_TRUE(burstOnMonster);
  // 20 x 15 tiles on the screen: the 3 % rolls give far fewer bursts than tiles.
  EXPECT_LT(objects->effects.size(), 60u);
}

TEST_F(CharacterDrawTest, TheDustOfAFallFollowsTheGround) {
  LoadMap();
  struct Case {
    int x, y;
    int action;
  };
  // Water gives action 7, the second ground kind 8, and a tile LoadMap leaves untouched 6.
  for (const Case c : {Case{3, 4, 7}, Case{4, 4, 8}, Case{5, 5, 6}}) {
    // The recorder keeps calls from earlier rounds, and each round expects exactly one.
    objects->effects.clear();
    Figure f;
    f.SetTile(c.x, c.y, true);
    f.SpawnDeathEffect();
    // The position is taken from the figure itself, so the test rests on the one pixel sorting
    // offset and not on how tiles become pixels.
    EXPECT_EQ(objects->effects,
              (std::vector<EffectCall>{{CDvEffectObject::kSetBattle, c.action, f.pixelX, f.pixelY + 1, 0, 1, nullptr}}))
        << c.x;
  }
}

// A character in some state and the shadow it must cast. With shadow -1 the effect is not looked
// at.
struct ShadowCase {
  const char* name;
  uint8_t type;
  int32_t row;
  int quality;
  // May be null when the case needs no preparation. Being a plain function pointer, it accepts
  // only lambdas without captures.
  void (*prepare)(CDvCharacter&);
  int shadow;  // frame tag number (size class), -1 none
  // The blit effect: 5, with parameter 2, when effects are on, and 0 for the plain blit at quality
  // 0.
  int effect;
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class ShadowTest : public CharacterDrawTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, ShadowBySizeAndState) {
  const ShadowCase& c = GetParam();
  // Plain ground under the figure's starting tile; with the default water there no case could show
  // a shadow. OnWater moves to (2, 4) instead.
  LoadMap(0x00);
  graphics->SetQuality(c.quality);
  Figure f(c.type, c.row);
  if (c.prepare) c.prepare(f);
  f.DrawAt(100, 120);
  const std::vector<Blit> shadows = [] {
    std::vector<Blit> out;
    for (const Blit& b : blits) {
      // A tag divided by 1000 gives its sprite group, so this finds shadows of any size class and
      // a wrong one still shows up in the comparison.
      if (b.tag / 1000 == kTagShadow) out.push_back(b);
    }
    return out;
  }();
  if (c.shadow < 0) {
    EXPECT_TRUE(shadows.empty());
  } else {
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].tag, Tag(kTagShadow, c.shadow, 0));
    EXPECT_EQ(shadows[0].x, 100);
    EXPECT_EQ(shadows[0].y, 120);
    EXPECT_EQ(shadows[0].effect, c.effect);
    EXPECT_EQ(shadows[0].param, c.effect == 5 ? 2 : 0);
  }
  // The body is drawn after its shadow, and the figure marks the grid.
  const auto body = std::find_if(blits.begin(), blits.end(), [](const Blit& b) { return b.tag / 1000 == kTagBody; });
  // The body is expected even where the shadow is missing, so an empty shadow list can't come from
  // nothing having been drawn.
  ASSERT_NE(body, blits.end());
  if (c.shadow >= 0) {
    // With the shadow as the very first blit, the body can only have been drawn over it.
    EXPECT_EQ(blits.front().tag / 1000, kTagShadow);
  }
  EXPECT_EQ(objects->marked, (std::vector<CDvObject*>{&f}));
}

// SmallDarkened is the reference that most cases depart from by one property. Of the two
// transitions only dying drops the shadow; an appearing character keeps it. The row picks the size
// class, 0 for kRowMonster and 2 for kRowSize2.
INSTANTIATE_TEST_SUITE_P(
    Table, ShadowTest,
    ::testing::Values(
        ShadowCase{"SmallDarkened", DvObjMonster, kRowMonster, 2, nullptr, 0, 5},
        ShadowCase{"LargePlainWithoutEffects", DvObjMonster, kRowSize2, 0, nullptr, 2, 0},
        ShadowCase{"Tinted", DvObjMonster, kRowMonster, 2, [](CDvCharacter& c) { c.SetTint(13, 0xF800); }, -1, 0},
        ShadowCase{"Cloaked", DvObjMonster, kRowMonster, 2, [](CDvCharacter& c) { c.ApplyStatus(9, 40, 1, 0, 0); }, -1, 0},
        ShadowCase{"Dying", DvObjMonster, kRowMonster, 2, [](CDvCharacter& c) { c.SetMainStatus(CDvCharacter::kFading); }, -1, 0},
        ShadowCase{"Appearing", DvObjMonster, kRowMonster, 2, [](CDvCharacter& c) { c.SetMainStatus(CDvCharacter::kAppearing); }, 0, 5},
        ShadowCase{"BossOfKind7", DvObjBoss, kRowBoss7, 2, nullptr, -1, 0},
        ShadowCase{"BossOfKind6", DvObjBoss, kRowBoss6, 2, nullptr, -1, 0},
        ShadowCase{"OnWater", DvObjMonster, kRowMonster, 2, [](CDvCharacter& c) { c.SetTile(2, 4, true); }, -1, 0},
        ShadowCase{"Hero", DvObjHero, kRowHero, 1, nullptr, 0, 5}),
    [](const ::testing::TestParamInfo<ShadowCase>& p) { return std::string(p.param.name); });

// A state and the blit effect and parameter the body must be drawn with. Unlike in ShadowCase,
// prepare is called unchecked, so it must not be null; Plain passes an empty lambda.
struct BodyCase {
  const char* name;
  uint8_t type;
  void (*prepare)(CDvCharacter&);
  int effect;
  int32_t param;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodyTest : public CharacterDrawTest, public ::testing::WithParamInterface<BodyCase> {};

// Puts the death status straight into a chosen phase and ticks it forward, so a case can name the
// exact step of the fade. Fading out counts down from 15, so 5 ticks give 10 and 20 ticks stop at
// 0; appearing counts up, so 4 ticks give 4 and 30 stop at 15.
void Fading(CDvCharacter& c, int elapsed, uint8_t type) {
  c.deathStatus.Set(type, 100, 1, 0, 0);
  for (int i = 0; i < elapsed; ++i) c.deathStatus.Tick(true);
}

TEST_P(BodyTest, TintAndFade) {
  const BodyCase& c = GetParam();
  // Pins the pulse of the status tint. The resulting 32 becomes (32 >> 3) << 11 = 8192 in the
  // poison case, a dark red in a 5-6-5 pixel.
  SetFrame(2);
  Figure f(c.type, c.type == DvObjHero ? kRowHero : kRowMonster);
  c.prepare(f);
  // Height lifts the body off the ground, so the expected y is 120 less 5 less the sprite's top.
  f.height = 5;
  // Calls DrawBody directly, which leaves the shadow out and makes a single blit the whole result.
  f.DrawBody(100, 120);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0], (Blit{Tag(kTagBody, 2, 0), 100, 120 - 5 - kBodyTop, c.effect, c.param, 255}));
}

// The status tint pulses with the frame counter: (2 mod 18) x 16 = 32.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyTest,
    ::testing::Values(
        BodyCase{"Plain", DvObjMonster, [](CDvCharacter&) {}, 0, 0},
        BodyCase{"OwnTint", DvObjMonster, [](CDvCharacter& c) { c.SetTint(12, 0x07E0); }, 12, 0x07E0},
        BodyCase{"OwnTintBeforeTheStatus", DvObjMonster,
                 [](CDvCharacter& c) {
                   // Both tints are active at once, and the character's own wins although the
                   // status is applied after it.
                   c.SetTint(12, 0x07E0);
                   c.ApplyStatus(13, 50, 5, 3, 0);
                 },
                 12, 0x07E0},
        BodyCase{"PoisonTintAsAPixel", DvObjMonster, [](CDvCharacter& c) { c.ApplyStatus(13, 50, 5, 3, 0); }, 13,
                 static_cast<int32_t>((32 >> 3) << 11)},
        BodyCase{"FadingOut", DvObjMonster, [](CDvCharacter& c) { Fading(c, 5, CDvCharacter::kFading); }, 1, 10},
        BodyCase{"FadedOut", DvObjMonster, [](CDvCharacter& c) { Fading(c, 20, CDvCharacter::kFading); }, 1, 0},
        BodyCase{"Appearing", DvObjMonster, [](CDvCharacter& c) { Fading(c, 4, CDvCharacter::kAppearing); }, 1, 4},
        BodyCase{"Appeared", DvObjMonster, [](CDvCharacter& c) { Fading(c, 30, CDvCharacter::kAppearing); }, 1, 15},
        BodyCase{"HeroDoesNotFade", DvObjHero, [](CDvCharacter& c) { Fading(c, 5, CDvCharacter::kFading); }, 0, 0}),
    [](const ::testing::TestParamInfo<BodyCase>& p) { return std::string(p.param.name); });

TEST_F(CharacterDrawTest, RipplesOnWaterUnlessTheMenuHoldsTheScreen) {
  LoadMap();
  Figure f;  // on the water tile (3, 4)
  SetFrame(5);
  f.DrawWaterEffect(100, 120);
  // The frame counter cycles through four ripple sprites, 3 to 6; at frame 5 this is 5 % 4 + 3 =
  // 4. The same sprite is drawn twice, once plain and once with effect 4.
  const int ripple = Tag(kTagCommon, 5 % 4 + 3, 0);
  EXPECT_EQ(blits, (std::vector<Blit>{{ripple, 100, 120, 0, 0, 255}, {ripple, 100, 120, 4, 2, 255}}));

  blits.clear();
  {
    // The inner scope ends the modal menu before the next check, so the missing ripples on tile
    // (5, 5) are due to the dry ground alone.
    ModalUi ui;
    f.DrawWaterEffect(100, 120);
    EXPECT_TRUE(blits.empty());
  }
  f.SetTile(5, 5, true);
  f.DrawWaterEffect(100, 120);
  EXPECT_TRUE(blits.empty());
}

TEST_F(CharacterDrawTest, TheLightSpotDimsByTheLightLevel) {
  graphics->SetAmbientLight(20);
  CTxLightMap& light = graphics->LightMap();
  // The cell at the body's middle: (100, 120 - 12) in 2 x 2 pixel cells.
  auto cell = [&light] { return light.map[(108 / 2) * light.width + 100 / 2]; };
  Figure f;
  f.DrawOverlay(100, 120);
  // The ambient level less one.
  EXPECT_EQ(cell(), 19);
  f.lightLevel = 25;
  f.DrawOverlay(100, 120);
  // The spot loses one step for each level below 31: at level 25 it is 6 under kSpotLevel.
  EXPECT_EQ(cell(), kSpotLevel - (31 - 25));
  // The figure still has light level 25, yet the spot is now 8 under kSpotLevel and not 6: in the
  // prologue the dimming is fixed.
  state->SetPrologue(true);
  graphics->SetAmbientLight(20);
  f.DrawOverlay(100, 120);
  EXPECT_EQ(cell(), kSpotLevel - 8);
}

}  // namespace
}  // namespace wipi
