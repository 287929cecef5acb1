// A fight played frame by frame through Process: a monster's striking skill with the hit
// frames 3 to 6 hits its target on each of them, the last hit throws it back, and the throw
// ends on a tile anchor short of a wall. The effects the hits ask for are recorded.
#include "CDvCharacter.h"
#include "CDvGraphics.h"
#include "CTxPZxAni.h"
#include "CharacterCombatFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace wipi {
namespace {

class FightObjects : public CombatRecordingObjects {
 public:
  CDvObject* CreateEffect(int32_t, int32_t, int32_t effectSet, int32_t action, int32_t, int32_t, bool,
                          int32_t) override {
    effects.push_back(effectSet * 100 + action);
    return nullptr;
  }
  CDvObject* CreateLineEffect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t) override {
    ++sparks;
    return nullptr;
  }
  void SpawnSmallHitEffect(CDvCharacter*) override { ++smallHits; }
  std::vector<int> effects;  // set x 100 + action
  int sparks = 0;
  int smallHits = 0;
};

// A monster whose attack has the hit frames 3 to 6.
class Brawler : public CombatFighter {
 public:
  Brawler() : CombatFighter(DvObjMonster, kRowSlime) {}
  int GetHitFrame0() override { return 3; }
  int GetHitFrame1() override { return -1; }
  int GetHitFrame2() override { return 6; }
};

class CharacterFightTest : public CharacterCombatTest {
 protected:
  void SetUp() override {
    CharacterCombatTest::SetUp();
    // The recording manager of the fixture gives way to one that also sees effect objects.
    objects->SetPlayer(nullptr);
    objects.reset();
    fight = new FightObjects;
    objects.reset(fight);
    objects->SetPlayer(hero.get());
    graphics = std::make_unique<CDvGraphics>();
    graphics->SetQuality(1);
  }
  void TearDown() override {
    graphics.reset();
    CharacterCombatTest::TearDown();
  }

  FightObjects* fight = nullptr;
  std::unique_ptr<CDvGraphics> graphics;
};

TEST_F(CharacterFightTest, HitFramesThreeToSixHitFourTimesAndTheThrowStopsShortOfAWall) {
  LoadMapWithWalls({{7, 3}});
  Brawler caster;
  CombatFighter target;
  target.realHits = true;
  caster.Arm(100, 10);
  target.Arm(1000, 0);
  caster.SetTile(1, 3, true);
  caster.direction = 1;
  caster.MarkTile(true);
  target.SetTile(2, 3, true);
  target.direction = 3;
  target.MarkTile(true);
  fight->area = {&target};

  // Eight frames of four ticks each: the light slide of a hit ends before the next hit.
  auto* ani = new CTxPZxAni;
  ani->SetEntries(new TxPZxAniEntry[8](), 8);
  for (int i = 0; i < 8; ++i) ani->entries[i].delay = 3;
  caster.ownAnimation = ani;
  ASSERT_TRUE(caster.SetAction(2, 1, false));
  ASSERT_TRUE(caster.UseSkill(kSkillStrike, 1, 1));
  caster.attackShape = 5;

  std::vector<int32_t> hp{target.hp};
  for (int frame = 0; frame < 120; ++frame) {
    caster.Process();
    target.Process();
    if (target.hp != hp.back()) hp.push_back(target.hp);
  }
  EXPECT_FALSE(Down());
  // Four hits of 20: the first three slide the target a tile each, the one that closes the
  // window throws it 2 tiles, and the wall at x 7 stops the throw after one.
  EXPECT_EQ(hp, (std::vector<int32_t>{1000, 980, 960, 940, 920}));
  EXPECT_EQ(fight->attacks.size(), 4u);
  ASSERT_EQ(target.hits.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(target.hits[i].kind, 2) << i;
  EXPECT_EQ(target.hits[3].kind, 3);
  EXPECT_EQ(target.hits[3].tiles, 2);
  EXPECT_EQ(target.tileX, 6);
  EXPECT_EQ(target.tileY, 3);
  EXPECT_TRUE(target.IsAtTileCenter());
  EXPECT_EQ(target.forcedMove, 0);
  EXPECT_EQ(target.hitKind, -1);
  // Each hit put the spark effect at the target's feet and five white sparks around it.
  EXPECT_EQ(fight->effects, (std::vector<int>{400, 400, 400, 400}));
  EXPECT_EQ(fight->sparks, 20);
  // The target's marks followed it; the caster's skill is over.
  EXPECT_TRUE(map->GetTileAttr(6, 3, 0) & 0x80);
  EXPECT_FALSE(map->GetTileAttr(3, 3, 0) & 0x80);
  EXPECT_EQ(caster.usingSkill, 0);
  EXPECT_EQ(caster.busy, 0);
  // Each hit reaction showed its small hit effect.
  EXPECT_EQ(fight->smallHits, 4);
}

}  // namespace
}  // namespace wipi
