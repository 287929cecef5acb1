// The fairy: its type, its skill on the fighting hero at half the hero's level, its particle
// trail (the first fairy's buffed trail skips the definition that does not exist), its drift
// toward the hero, and when it does nothing at all.
#include "CDvFairyObject.h"

#include "CDvNPC.h"
#include "CKsGraphics.h"
#include "DvGameUtil.h"
#include "KsRandom.h"
#include "NpcFixture.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi::npc {
namespace {

constexpr int kBuffSlot = 4;

class FairyTest : public NpcTest {
 protected:
  void SetUp() override {
    NpcTest::SetUp();
    foe = std::make_unique<CDvNPC>(DvObjMonster, kRowSoft);
    hero->SetTile(6, 6, true);
    hero->visible = 1;
  }
  void TearDown() override {
    foe.reset();
    NpcTest::TearDown();
  }
  std::unique_ptr<CDvFairyObject> Make(int32_t type) {
    auto fairy = std::make_unique<CDvFairyObject>(kFairyRow);
    fairy->spriteId = kFairyRow;
    fairy->owner = hero.get();
    fairy->SetFairyType(type);
    fairy->SetPixelPos(hero->pixelX - 10, hero->pixelY - 5, true, false);
    return fairy;
  }
  // The hero in a fight.
  void Fight() { hero->currentTarget = foe.get(); }

  std::unique_ptr<CDvNPC> foe;
};

TEST_F(FairyTest, TypeShowsOrHides) {
  const auto shown = Make(0);
  EXPECT_TRUE(shown->active && shown->visible);
  EXPECT_EQ(shown->action, 0);
  EXPECT_NE(shown->BoundAnimation(), nullptr);
  const auto second = Make(1);
  EXPECT_EQ(second->action, 1);
  const auto hidden = Make(2);
  EXPECT_FALSE(hidden->active || hidden->visible);
  const CDvFairyObject fresh(kFairyRow);
  EXPECT_FALSE(fresh.active || fresh.visible);
  EXPECT_EQ(fresh.fairyType, -1);
  EXPECT_EQ(fresh.owner, nullptr);
}

TEST_F(FairyTest, CastsAtHalfTheOwnersLevelFromOneToTen) {
  // Owner level: the skill level cast.
  const std::vector<std::pair<uint8_t, int>> cases = {{1, 1}, {2, 1}, {4, 2}, {21, 10}, {40, 10}, {99, 10}};
  for (int type : {0, 1}) {
    for (const auto& [level, cast] : cases) {
      hero->ClearAllStatus();
      hero->level = level;
      Fight();
      Make(type)->TryCastSkill();
      const CDvCharStatus& s = hero->status[kBuffSlot];
      EXPECT_EQ(s.Type(), type == 0 ? 16 : 17) << int{level};
      EXPECT_EQ(s.Value(), kFairyValueD + kFairyValueDPerLevel * (cast - 1)) << int{level};
    }
  }
}

TEST_F(FairyTest, CastsOnlyOnAFightingHeroWithoutABuff) {
  const auto fairy = Make(0);
  fairy->TryCastSkill();
  EXPECT_TRUE(hero->status[kBuffSlot].IsEmpty());
  // A slot-4 status of the other fairy stays as it is.
  Fight();
  ASSERT_TRUE(hero->ApplyStatus(17, 40, 1, 5, 0));
  fairy->TryCastSkill();
  EXPECT_EQ(hero->status[kBuffSlot].Type(), 17);
  EXPECT_EQ(hero->status[kBuffSlot].Value(), 5);
  // The target list counts as a fight too.
  hero->ClearAllStatus();
  hero->currentTarget = nullptr;
  hero->AddTarget(foe.get());
  fairy->TryCastSkill();
  EXPECT_EQ(hero->status[kBuffSlot].Type(), 16);
}

class FairyWithoutChanceTest : public FairyTest {
 protected:
  std::map<int, int64_t> Balances() const override { return {{18, 0}}; }
};

TEST_F(FairyWithoutChanceTest, NeverCasts) {
  Fight();
  const auto fairy = Make(1);
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    SetRandomSeed(seed);
    fairy->TryCastSkill();
  }
  EXPECT_TRUE(hero->status[kBuffSlot].IsEmpty());
}

struct TrailCase {
  const char* name;
  int32_t type;
  int status;      // of the hero, -1 none
  bool rushing;    // the hero in a forced move
  int32_t frame;
  std::vector<std::pair<int, int>> emitters;  // definition, frame
  int count;
};

class FairyTrailTest : public FairyTest, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(FairyTrailTest, TrailsOnEvenFrames) {
  const TrailCase& c = GetParam();
  if (c.status >= 0) {
    ASSERT_TRUE(hero->ApplyStatus(c.status, 40, 1, 5, 0));
  }
  hero->forcedMove = c.rushing;
  const auto fairy = Make(c.type);
  SetFrame(c.frame);
  fairy->Wander();
  const std::vector<Started> started = Emitters();
  ASSERT_EQ(started.size(), c.emitters.size());
  for (size_t i = 0; i < started.size(); ++i) {
    EXPECT_EQ(started[i].definition, c.emitters[i].first) << i;
    EXPECT_EQ(started[i].frame, c.emitters[i].second) << i;
    EXPECT_EQ(started[i].maxAlive, c.count) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trails, FairyTrailTest,
    ::testing::Values(TrailCase{"FirstFairy", 0, -1, false, 0, {{2, 13}}, 1},
                      TrailCase{"SecondFairy", 1, -1, false, 2, {{1, 13}}, 1},
                      TrailCase{"OwnerRushing", 0, -1, true, 0, {{2, 13}}, 4},
                      TrailCase{"OddFrame", 0, -1, false, 1, {}, 1},
                      TrailCase{"FirstFairyGuarded", 0, 16, false, 0, {{2, 18}, {3, 8}}, 1},
                      TrailCase{"FirstFairyBlessed", 0, 17, true, 0, {{2, 18}, {3, 8}}, 4},
                      // Definition 0 does not exist: only the first emitter, and no assertion.
                      TrailCase{"SecondFairyBlessed", 1, 17, false, 0, {{1, 18}}, 1},
                      TrailCase{"SecondFairyGuarded", 1, 16, false, 0, {{1, 18}}, 1}),
    [](const ::testing::TestParamInfo<TrailCase>& i) { return std::string(i.param.name); });

TEST_F(FairyTest, ASecondFairyBlessedRunsWithoutAssertion) {
  Fight();
  const auto fairy = Make(1);
  for (int frame = 0; frame < 40; ++frame) {
    SetFrame(frame);
    fairy->Process();
  }
  EXPECT_EQ(hero->status[kBuffSlot].Type(), 17);
  // TearDown checks that nothing was asserted.
}

TEST_F(FairyTest, DriftsTowardTheOwner) {
  // Far right of the hero: back toward it with a catch-up of the gap shifted by 1 to 3.
  const auto fairy = Make(0);
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SetRandomSeed(seed);
    fairy->SetPixelPos(hero->pixelX + 100, hero->pixelY - 5, true, false);
    fairy->Wander();
    const int moved = hero->pixelX + 100 - fairy->pixelX;
    EXPECT_GE(moved, 2 + (100 >> 3)) << seed;
    EXPECT_LE(moved, 4 + (100 >> 1)) << seed;
  }
  // Inside the hover box the drift stays small.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SetRandomSeed(seed);
    fairy->SetPixelPos(hero->pixelX - 10, hero->pixelY - 5, true, false);
    fairy->Wander();
    EXPECT_LE(DvAbs(fairy->pixelX - (hero->pixelX - 10)), 4) << seed;
    EXPECT_LE(DvAbs(fairy->pixelY - (hero->pixelY - 5)), 4) << seed;
  }
  // Under a buff the box drops 30 pixels below the owner: from inside the usual box the fairy
  // heads for the owner on both axes without a catch-up.
  ASSERT_TRUE(hero->ApplyStatus(16, 40, 1, 5, 0));
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SetRandomSeed(seed);
    fairy->SetPixelPos(hero->pixelX - 15, hero->pixelY - 5, true, false);
    fairy->Wander();
    EXPECT_GE(fairy->pixelX - (hero->pixelX - 15), 2) << seed;
    EXPECT_GE(fairy->pixelY - (hero->pixelY - 5), 2) << seed;
  }
}

TEST_F(FairyTest, StillWhileItsOwnerCannotBeFollowed) {
  Fight();
  const auto fairy = Make(0);
  const std::vector<std::string> cases = {"script", "invisible", "dead", "monster owner", "no owner"};
  for (const std::string& c : cases) {
    hero->visible = c != "invisible";
    hero->hp = c == "dead" ? 0 : 100;
    state->SetScriptRunning(c == "script");
    fairy->owner = hero.get();
    if (c == "monster owner") fairy->owner = foe.get();
    if (c == "no owner") fairy->owner = nullptr;
    foe->currentTarget = hero.get();
    const int16_t x = fairy->pixelX, y = fairy->pixelY;
    SetFrame(0);
    fairy->Process();
    EXPECT_EQ(fairy->pixelX, x) << c;
    EXPECT_EQ(fairy->pixelY, y) << c;
    EXPECT_TRUE(Emitters().empty()) << c;
    EXPECT_TRUE(hero->status[kBuffSlot].IsEmpty()) << c;
  }
}

// The fairy's blits recorded by tag, effect and parameter.
class FairyDrawTest : public FairyTest {
 protected:
  void SetUp() override {
    FairyTest::SetUp();
    TxEffectRleFuncs[0].unclipped = RecordBlit<0>;
    TxEffectRleFuncs[13].unclipped = RecordBlit<13>;
    blits.clear();
  }
  void TearDown() override {
    TxResetRegistriesForTest();
    FairyTest::TearDown();
  }
};

TEST_F(FairyDrawTest, TintedByTheOwnersBuff) {
  struct Case {
    int status;  // of the hero, -1 none
    int effect;
    uint32_t colour;
  };
  for (const Case& c : {Case{-1, 0, 0}, Case{16, 13, 0xFF000040}, Case{17, 13, 0xFF400000}}) {
    hero->ClearAllStatus();
    if (c.status >= 0) {
      ASSERT_TRUE(hero->ApplyStatus(c.status, 40, 1, 5, 0));
    }
    const auto fairy = Make(1);
    fairy->height = 4;
    blits.clear();
    fairy->DrawAt(100, 80);
    ASSERT_EQ(blits.size(), 1u) << c.status;
    EXPECT_EQ(blits[0].tag, Tag(kTagFairy, 1, 0)) << c.status;
    EXPECT_EQ(blits[0].effect, c.effect) << c.status;
    EXPECT_EQ(blits[0].y, 76) << c.status;
    if (c.effect) {
      EXPECT_EQ(blits[0].param, static_cast<int32_t>(CKsGraphics::PixelOf(c.colour))) << c.status;
    }
  }
  // Nothing while a script runs, nor without a type.
  const auto fairy = Make(0);
  blits.clear();
  state->SetScriptRunning(true);
  fairy->DrawAt(100, 80);
  state->SetScriptRunning(false);
  Make(2)->DrawAt(100, 80);
  EXPECT_TRUE(blits.empty());
}

}  // namespace
}  // namespace wipi::npc
