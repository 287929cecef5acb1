// Monsters and bosses: abilities from the table with the difficulty bonus, the blow and its level
// multiplier, the gold and experience of a kill, the death played frame by frame to the respawn,
// drops, skill patterns, attack ranges and move types, and the bosses' stance, reflection and
// death.
#include "CDvBoss.h"
#include "CDvEffectObject.h"
#include "CDvLineEffect.h"
#include "CDvMob.h"
#include "MobFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace wipi::mob {
namespace {

// A monster standing on a tile sets this bit, and dying or being hidden clears it. The tests read
// it to see whether a tile was released or taken again.
bool Marked(const CDvMap& map, int x, int y) { return (map.GetTileAttr(x, y, 0) & 0x80) != 0; }

TEST_F(MobTest, AbilitiesComeFromTheTableWithTheDifficultyBonusOfTheSlot) {
  struct Case {
    int row;
    // 0x01 alone brings no bonus. 0x05 adds the bit 0x04 to it, and 0x82 carries 0x80, so either
    // higher bit is enough for the 20 %.
    uint8_t classBits;  // of the current slot's summary
    int32_t minAttack, maxAttack, maxHp;
  };
  const Case cases[] = {
      {kRowSlime, 0x01, 90, 110, 200},
      // A flag bit of the slot adds Balance(60) = 20 % to attack and Max HP.
      {kRowSlime, 0x05, 110, 130, 240},
      {kRowSlime, 0x82, 110, 130, 240},
      // The spread is at least 1.
      {kRowWeak, 0x00, 4, 6, 200},
  };
  menu->currentSlot = 1;
  for (const Case& c : cases) {
    // The flags are written to the slot chosen above, and before the monster is made, because
    // nothing in the loop asks for its abilities to be worked out again.
    menu->options.Slot(1).classBits = c.classBits;
    CDvMob* m = Make(c.row, 8, 8, 3, false);
    // The braces turn the uint8_t into an int, since a stream would otherwise print it as a
    // character.
    EXPECT_EQ(m->GetAbility(AbAttackMin), c.minAttack) << c.row << " " << int{c.classBits};
    EXPECT_EQ(m->GetAbility(AbAttackMax), c.maxAttack) << c.row << " " << int{c.classBits};
    EXPECT_EQ(m->GetMaxHP(), c.maxHp) << c.row << " " << int{c.classBits};
    EXPECT_EQ(m->hp, c.maxHp);
    EXPECT_EQ(m->GetAbility(AbAccuracy), 10000);
  }
  // An element outside 0..3 gives no elemental attack at all.
  CDvMob* odd = Make(kRowOdd, 8, 8, 3, false);
  // The index is added to AbFlareAttack, so the four elemental attack abilities must stay
  // consecutive in that order.
  for (int e = 0; e < 4; ++e) EXPECT_EQ(odd->GetAbility(AbFlareAttack + e), 0) << e;
}

// The expected values follow level bands: half damage at levels 1 to 20, 0.7 at 21 to 29, 0.9 at
// 30 to 56, and the full blow from 57 on and at level 0. At level 20 a damage of 15 gives 7.5,
// dealt as 7; at level 21 it gives 10.5, dealt as 10.
TEST_F(MobTest, TheBlowIsCutByTheMonstersLevelAndTruncated) {
  struct Case {
    int level;
    int32_t damage, dealt;
  };
  // 10 x 0.7 is 7 only when the product is rounded to a double before the truncation.
  const Case cases[] = {{20, 15, 7}, {21, 15, 10}, {57, 15, 15}, {25, 10, 7}, {29, 10, 7},
                        {30, 10, 9}, {56, 20, 18}, {1, 3, 1},    {0, 15, 15}, {99, 15, 15}};
  for (const Case& c : cases) {
    CDvMob* m = Make(kRowSlime, 6, 5, 3, false);
    m->level = static_cast<uint8_t>(c.level);
    // Equal bounds take the roll out of the damage, so the HP lost shows nothing but the level
    // multiplier and the truncation.
    m->abilities.layer[4][AbAttackMin] = m->abilities.layer[4][AbAttackMax] = c.damage;
    m->attackShape = 0;
    // HP is refilled in each round, because the loss is measured from 1000 and the blows would
    // otherwise add up.
    hero->hp = 1000;
    m->AttackTargets();
    EXPECT_EQ(1000 - hero->hp, c.dealt) << "level " << c.level << " damage " << c.damage;
  }
}

// The slime strikes first and must leave the hit list empty. The single entry found later can then
// come from the dragon alone.
TEST_F(MobTest, AKindSevenBossThrowsTheHeroWithEveryBlowAndAMonsterOnlyWithACritical) {
  CDvMob* slime = Make(kRowSlime, 6, 5, 3, false);
  slime->attackShape = 0;
  slime->AttackTargets();
  EXPECT_TRUE(hero->hits.empty());
  // The loss of HP proves that the slime's blow landed, so the empty hit list cannot be explained
  // by a miss.
  EXPECT_LT(hero->hp, 1000);

  CDvBoss* dragon = Make<CDvBoss>(kRowDragon, 6, 5, 3, false);
  dragon->attackShape = 0;
  dragon->AttackTargets();
  ASSERT_EQ(hero->hits.size(), 1u);
  EXPECT_EQ(hero->hits[0].first, 3);
  EXPECT_EQ(hero->hits[0].second, dragon);
  // Either answer counts, since the track may already be playing or still be waiting its turn.
  EXPECT_TRUE(sound->CurrentTrack() == 33 || sound->PendingTrack() == 33);
}

TEST_F(MobTest, AnElementPast3HitsWithoutOneAndASizePast2DiesAsSize2) {
  CDvMob* odd = Make(kRowOdd, 6, 5, 3, false);
  odd->attackShape = 0;
  odd->abilities.layer[4][AbAttackMin] = odd->abilities.layer[4][AbAttackMax] = 30;
  // Level 0 deals the blow uncut, so the fixed damage of 30 takes the hero from 1000 to exactly
  // 970.
  odd->level = 0;
  odd->AttackTargets();
  EXPECT_EQ(hero->hp, 970);
  // An element index past the table must not leave one of these statuses on the hero, even though
  // the plain damage has been dealt.
  EXPECT_FALSE(hero->status[3].Type() == 15 || hero->status[3].Type() == 13);
  ASSERT_TRUE(odd->TakeDamage(odd->hp, hero.get(), false, -1, false));
  // Effects started by the blows are dropped here, so the counts below see just what the first
  // death frame starts.
  objects->effects.clear();
  odd->Process();
  // The dying effect of battle set 4 is action size class + 3.
  EXPECT_NE(std::count(objects->effects.begin(), objects->effects.end(), 405), 0);
  // 405 is 400 + 3 + size 2, the clamped class. 408 would be the same sum with a size of 5.
  EXPECT_EQ(std::count(objects->effects.begin(), objects->effects.end(), 408), 0);
}

// Experience starts from 100 at equal level and moves in steps: 80, 50 and 20 for a monster 2, 4
// and 6 levels below the hero, 125 for 3 above and 150 from 4 above, with 50 levels above still
// giving 150. Gold ignores the hero's level. For level 8 it is (60 - 8) x 8 / 10 = 41.6, paid as
// 41.
TEST_F(MobTest, AKillPaysGoldByLevelAndExperienceByTheLevelGap) {
  struct Case {
    int monsterLevel, heroLevel;
    uint32_t experience;
    int32_t gold;
  };
  // Balance(6) 2, Balance(7) 0: ((2 x 5 + 20) x 2 - level) x level / 10 below 51, level + 200 above.
  const Case cases[] = {
      {4, 10, 20, 22},   {6, 10, 50, 32},   {8, 10, 80, 41},   {11, 10, 100, 53},
      {13, 10, 125, 61}, {14, 10, 150, 64}, {10, 10, 100, 50}, {60, 10, 150, 260},
  };
  for (const Case& c : cases) {
    CDvMob* m = Make(kRowSlime, 6, 5, 3, false);
    m->level = static_cast<uint8_t>(c.monsterLevel);
    hero->level = static_cast<uint8_t>(c.heroLevel);
    // Both fields are cleared in each round, so the values checked below must have been written by
    // this kill.
    hero->pendingExp = 0;
    hero->clockFlag = 0;
    ASSERT_TRUE(m->TakeDamage(m->hp, hero.get(), false, -1, false));
    // The fatal blow leaves the monster in this state and nothing more. The experience, the gold
    // amount and the fall come with the next Process call.
    ASSERT_EQ(m->deathStatus.Type(), CDvCharacter::kJustKilled);
    m->Process();
    EXPECT_EQ(hero->pendingExp, c.experience) << c.monsterLevel;
    EXPECT_EQ(hero->clockFlag, 1);
    // This is the amount waiting to be paid. The hero's purse receives it later, once the body has
    // faded, as the frame-by-frame death test shows.
    EXPECT_EQ(m->pendingGold, c.gold) << c.monsterLevel;
    EXPECT_EQ(m->goldDisplay, CDvMob::kGoldDisplayFrames);
    EXPECT_EQ(m->deathStatus.Type(), CDvCharacter::kFalling);
  }
  // The body was thrown by the hero and the dying effect of its size started.
  EXPECT_NE(std::count(objects->effects.begin(), objects->effects.end(), 403), 0);
}

// The loop sorts each frame by the state reached after Process and counts it. The checks on the
// first frame of a phase fix the order of side effects: tile released and item dropped at the
// fade, gold and kill counted once hidden, HP restored on appearing.
TEST_F(MobTest, DeathFallsFadesWaitsHiddenAndAppearsAgainFrameByFrame) {
  constexpr int kFrames = 30;
  CDvMob* m = Make(kRowLooter, 8, 8);
  GiveAnimation(*m, kFrames);
  ASSERT_TRUE(m->SetAction(0, 3, true, true));
  // Checked before the kill, so that the missing mark at the fade means a release and not a tile
  // that was never marked.
  ASSERT_TRUE(Marked(*map, 8, 8));
  ASSERT_TRUE(m->TakeDamage(m->hp, hero.get(), false, -1, false));

  int falling = 0, fading = 0, hidden = 0, held = 0, appearing = 0;
  int32_t goldAtFade = -1;
  // 200 is an upper bound. The loop leaves as soon as the monster has finished appearing, and a
  // death that hangs is caught by the counts after the loop.
  for (int frame = 0; frame < 200; ++frame) {
    // Three frames of a held world in the middle of the wait change nothing.
    const bool hold = hidden == 2 && held < 3;
    // Held frames are not added to the hidden count, which stays at 2 until three of them have
    // passed. If the wait ran on during the hold, the count would end at 2 instead of 5.
    if (hold) {
      state->HoldWorld();
      ++held;
    }
    // The state before the step is kept because the end has no state of its own: it is recognised
    // by Appearing having been left.
    const uint8_t before = m->deathStatus.Type();
    m->Process();
    // Releasing after each step limits a hold to one Process call. Without a hold it has nothing
    // to undo.
    state->ReleaseWorld();
    const uint8_t type = m->deathStatus.Type();
    if (type == CDvCharacter::kFalling) {
      ++falling;
      // The item must not be on the ground while the body is still falling.
      EXPECT_TRUE(Drops().empty()) << frame;
    } else if (type == CDvCharacter::kFading) {
      if (fading == 0) {
        // Fading starts with the marks off and the drop on the ground.
        EXPECT_FALSE(Marked(*map, m->tileX, m->tileY));
        EXPECT_EQ(Drops(), std::vector<int32_t>{kItemPotion});
        // The purse is remembered here, so the check on the first hidden frame can show that the
        // 50 gold was paid after the fade began.
        goldAtFade = static_cast<int32_t>(items->gold);
      }
      ++fading;
    } else if (!m->visible) {
      if (hidden == 0) {
        // Then the gold and the kill are counted.
        EXPECT_EQ(static_cast<int32_t>(items->gold), goldAtFade + 50);
        // Comparing the whole list also proves that the kill was reported once, as event 4 with
        // the monster's row.
        EXPECT_EQ(quests->events, (std::vector<std::pair<int32_t, int32_t>>{{4, kRowLooter}}));
        EXPECT_EQ(m->pendingGold, 0);
      }
      // The branch is chosen by visibility before the Appearing state is tested, so an appearing
      // frame counts as such only once the monster can be seen.
      if (!hold) ++hidden;
      EXPECT_FALSE(m->IsAlive());
    } else if (type == CDvCharacter::kAppearing) {
      if (appearing == 0) {
        // HP is already full on the first visible frame, not at the end of the appearance.
        EXPECT_EQ(m->hp, m->GetMaxHP());
        EXPECT_EQ(m->hp, 200);
      }
      ++appearing;
    } else if (before == CDvCharacter::kAppearing) {
      break;
    }
  }
  EXPECT_GT(falling, 0);
  // Fading takes half the animation, 15 of the 30 frames, while appearing takes all 30.
  EXPECT_EQ(fading, kFrames / 2);
  EXPECT_EQ(held, 3);
  EXPECT_EQ(hidden, 5);
  EXPECT_EQ(appearing, kFrames);
  EXPECT_TRUE(m->deathStatus.IsEmpty());
  EXPECT_TRUE(m->IsAlive());
  EXPECT_TRUE(m->visible);
  // The monster's own tile fields are used rather than (8, 8), since the body can be thrown and
  // the return need not be on the tile where it died.
  EXPECT_TRUE(Marked(*map, m->tileX, m->tileY));
}

// Here the lower limits apply. The 30-frame animation of the test above gives 15 and 30 frames,
// both over the limits of 10 and 20.
TEST_F(MobTest, ShortAnimationsStillFadeTenFramesAndAppearTwenty) {
  CDvMob* m = Make(kRowSlime, 8, 8);
  ASSERT_TRUE(m->TakeDamage(m->hp, hero.get(), false, -1, false));
  int fading = 0, appearing = 0;
  for (int frame = 0; frame < 100; ++frame) {
    m->Process();
    // The comparison adds 1 for a frame in the state and 0 otherwise, so the sums are frame
    // counts.
    fading += m->deathStatus.Type() == CDvCharacter::kFading;
    appearing += m->deathStatus.Type() == CDvCharacter::kAppearing;
  }
  EXPECT_EQ(fading, 10);
  EXPECT_EQ(appearing, 20);
  EXPECT_TRUE(m->IsAlive());
}

TEST_F(MobTest, AKindSevenBossDeathMarksTheMapSwitchesTheWorldOffAndStartsItsEvent) {
  // 49 and 50 lie on the two sides of the alignment border and must start different events, 98 and
  // 99.
  for (const int alignment : {49, 50}) {
    objects->ClearAll(true);
    // The defeat flag of the first round has to go, or the second round would find the map marked
    // before its boss had died.
    map->ClearMapFlag(kMap, 0xFF);
    scripts->starts.clear();
    hero->alignment = static_cast<uint8_t>(alignment);
    CDvMob* slime = Make(kRowSlime, 2, 2);
    auto* effect = new CDvEffectObject(CDvEffectObject::kSetBattle);
    auto* line = new CDvLineEffect(20);
    ASSERT_TRUE(objects->Insert(effect, 2));
    ASSERT_TRUE(objects->Insert(line, 2));
    CDvBoss* dragon = Make<CDvBoss>(kRowDragon, 10, 10);
    // A boss of this kind refuses damage outside the idle stance, so the fatal blow below depends
    // on this state.
    ASSERT_EQ(dragon->action, CDvBoss::kActionIdle);
    ASSERT_TRUE(dragon->TakeDamage(dragon->hp, hero.get(), false, -1, false));
    // Stops on the frame that hides the boss, when the map, the other objects and the script are
    // examined. 40 frames is the limit for a boss that never vanishes.
    for (int frame = 0; frame < 40 && dragon->visible; ++frame) dragon->Process();
    ASSERT_FALSE(dragon->visible);
    EXPECT_TRUE(map->IsBossDefeated(kMap));
    // The two flags are joined with "or" under EXPECT_FALSE, so both must be off. The effect and
    // the line are checked likewise, because the switch-off has to reach them as well as monsters.
    EXPECT_FALSE(slime->active || slime->visible);
    EXPECT_FALSE(effect->active || effect->visible);
    EXPECT_FALSE(line->active || line->visible);
    // Switching the slime off must also free its tile, or an unseen monster would still occupy it.
    EXPECT_FALSE(Marked(*map, 2, 2));
    EXPECT_EQ(scripts->starts, (std::vector<std::pair<int32_t, int32_t>>{{kMap, alignment < 50 ? 98 : 99}}))
        << alignment;
    // A boss leaves nothing on the ground.
    EXPECT_TRUE(Drops().empty());
  }
}

// Each case compares the complete list of dropped items. For the open quest this means the relic
// is there and the potion of the same row is not.
TEST_F(MobTest, DropsFollowTheQuestTheTableColumnsAndTheirChances) {
  struct Case {
    int row;
    bool questOpen;
    bool boss;
    std::vector<int32_t> dropped;
  };
  const Case cases[] = {
      // An open quest's item drops alone.
      {kRowQuester, true, false, {kItemRelic}},
      {kRowQuester, false, false, {kItemPotion}},
      // Column 31 at Balance(0) = 1000 per mille always drops.
      {kRowLooter, false, false, {kItemPotion}},
      // Column 32 at 0 per mille never does, and Balance(3) 0 gives no random item.
      {kRowPoor, false, false, {}},
      {kRowHand, false, false, {}},
      {kRowOgre, false, true, {}},
  };
  for (const Case& c : cases) {
    objects->ClearAll(true);
    // The set of wanted items outlives a round. Without the clearing, the relic of the first case
    // would still be wanted in the second, which expects the potion.
    quests->collects.clear();
    if (c.questOpen) quests->collects.insert(kItemRelic);
    CDvMob* m = c.boss ? Make<CDvBoss>(c.row, 8, 8) : Make(c.row, 8, 8);
    m->DropItems();
    EXPECT_EQ(Drops(), c.dropped) << c.row;
  }
}

// The grade is added to the item id in steps of 75: grades 0 to 3 of the blade are its id plus 0,
// 75, 150 and 225.
TEST_F(MobTest, AnEquipmentDropComesInOneOfFourGrades) {
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    objects->ClearAll(true);
    // Seeding before the monster is made repeats the whole sequence of rolls for that seed. The 39
    // seeds are there to meet all four grades.
    SetRandomSeed(seed);
    Make(kRowBlade, 8, 8)->DropItems();
    const std::vector<int32_t> dropped = Drops();
    ASSERT_EQ(dropped.size(), 1u);
    seen.insert(dropped[0]);
  }
  // Set equality works both ways: no grade is missing, and no id outside the four has turned up.
  EXPECT_EQ(seen, (std::set<int32_t>{kItemBlade, kItemBlade + 75, kItemBlade + 150, kItemBlade + 225}));
}

// Bad ids in the row must end in no action at all: no item on the ground, no skill chosen, and the
// monster not left in the using state.
TEST_F(MobTest, IdsPastTheirTablesAreSkippedAndLogged) {
  expectLog = true;
  CDvMob* odd = Make(kRowOdd, 6, 5);
  odd->DropItems();
  EXPECT_TRUE(Drops().empty());
  EXPECT_FALSE(odd->ChooseSkill());
  EXPECT_EQ(odd->usingSkill, 0);
}

// Takes over the balance values of the base fixture and changes number 3 alone, from 0 to 100,
// which opens the random drop that the other tests keep shut.
class MobRandomDropTest : public MobTest {
 protected:
  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = MobTest::Balances();
    b[3] = 100;
    return b;
  }
};

// The row's own column has a chance of 0, so the single item must come from the fallback. Which of
// the listed ids it is depends on the roll, hence the membership test instead of a fixed id.
TEST_F(MobRandomDropTest, WithoutAColumnDropARandomItemOfTheHerosLevelDrops) {
  Make(kRowPoor, 8, 8)->DropItems();
  const std::vector<int32_t> dropped = Drops();
  ASSERT_EQ(dropped.size(), 1u);
  const std::set<int32_t> table{586, 552, 587, 588, 553, 589, 590, 554, 591};
  EXPECT_EQ(table.count(dropped[0]), 1u) << dropped[0];
}

TEST_F(MobTest, SkillPatternsAreTakenByTheirChanceInOrder) {
  // 100, 100, 100: the first, with its shape and cool-down.
  CDvMob* caster = Make(kRowCaster, 6, 5);
  // A successful choice also starts the skill: it fills in the current skill, the attack shape and
  // the cool-down, and changes the action.
  ASSERT_TRUE(caster->ChooseSkill());
  EXPECT_EQ(caster->currentSkill.id, kSkillBolt);
  EXPECT_EQ(caster->attackShape, 2);
  EXPECT_EQ(caster->skillCooldownLeft, 30);
  EXPECT_EQ(caster->action, 2);
  EXPECT_EQ(caster->usingSkill, 1);
  // Its cool-down keeps it from choosing again.
  caster->ResetAttackState();
  // Attack state and action are put back to rest, and no frame passes in between. The refusal can
  // then come from the remaining cool-down of 30 and from nothing else.
  caster->SetAction(0, 3, true, true);
  EXPECT_FALSE(caster->ChooseSkill());

  // Chance 0 is never taken.
  for (uint32_t seed = 1; seed < 200; ++seed) {
    // Many seeds are tried because a chance of 0 fails only on the lowest roll, where a comparison
    // with "less or equal" would let it through.
    SetRandomSeed(seed);
    CDvMob* shy = Make(kRowShy, 6, 5, 3, false);
    EXPECT_FALSE(shy->ChooseSkill()) << seed;
    EXPECT_EQ(shy->usingSkill, 0);
  }

  // No skill and level 0 are passed over; a shape-0 skill needs no range.
  CDvMob* picky = Make(kRowPicky, 15, 12);
  // This monster stands ten columns from the hero, so the choice also shows that distance does not
  // matter for shape 0.
  ASSERT_TRUE(picky->ChooseSkill());
  EXPECT_EQ(picky->currentSkill.id, kSkillBlast);

  // A skill of shape 2 waits until the hero is within max(1, range 3 / 2) tiles.
  CDvMob* far = Make(kRowCaster, 7, 5);
  // The hero is two tiles away, while the limit is max(1, 3 / 2) = 1 in integer division.
  EXPECT_FALSE(far->ChooseSkill());
  // An empty area starts nothing.
  objects->area.clear();
  CDvMob* alone = Make(kRowCaster, 6, 5);
  // From (6, 5) the same row chose its skill at the top of the test, so the emptied area is the
  // reason for the refusal.
  EXPECT_FALSE(alone->ChooseSkill());
  EXPECT_EQ(alone->usingSkill, 0);
}

TEST_F(MobTest, ASummonWaitsWhileTheSpawnedMonstersAreAtTheLimit) {
  CDvMob* first = Make(kRowSummoner, 6, 5);
  ASSERT_TRUE(first->ChooseSkill());
  // The position is packed into one number, x in the low byte and y in the next, so this is tile
  // (12, 12).
  for (int i = 0; i < 2; ++i) ASSERT_NE(objects->SpawnMonster(kRowSlime, 12 | 12 << 8, 2), nullptr);
  // The count is exactly the two spawned here: choosing the summon skill has not added a monster
  // by itself.
  ASSERT_EQ(objects->SpawnedMonsters(), 2);
  // A second, fresh summoner is used because the first now has a skill in progress, which could
  // cause the refusal by itself.
  CDvMob* second = Make(kRowSummoner, 6, 5);
  EXPECT_FALSE(second->ChooseSkill());
}

// The pairs of cases bracket each reach: 3 for the slime's column, 6 for shape 13, 1 for shape 20
// and 0 for shape 40, where only the monster's own tile passes.
TEST_F(MobTest, TheRangeTestReadsColumn27ForShape1AndTheReachTableOtherwise) {
  struct Case {
    int row, shape, distance;
    bool inRange;
  };
  const Case cases[] = {
      {kRowSlime, 1, 3, true},    {kRowSlime, 1, 4, false},
      // A turret reaches no farther than 6 whatever its column.
      {kRowTurret, 1, 6, true},   {kRowTurret, 1, 7, false},
      // A range of 0 always passes.
      {kRowPassive, 1, 12, true},
      {kRowSlime, 13, 6, true},   {kRowSlime, 13, 7, false},
      {kRowSlime, 20, 1, true},   {kRowSlime, 20, 2, false},
      {kRowSlime, 25, 6, true},   {kRowSlime, 40, 0, true},    {kRowSlime, 40, 1, false},
  };
  for (const Case& c : cases) {
    // Monster and hero share row 5, with the hero at x = 2, so the distance is the difference in x
    // alone. Distance 7 puts the monster at x = 9.
    CDvMob* m = Make(c.row, 2 + c.distance, 5, 3, false);
    hero->SetTile(2, 5, true);
    EXPECT_EQ(m->IsPlayerInAttackRange(c.shape), c.inRange) << c.row << " " << c.shape << " " << c.distance;
  }
}

// The hero at x = 2 is 6 tiles from the turret at x = 8 and 7 from the one at x = 9. Unlike the
// choice of a skill, the shot needs nothing in the area list.
TEST_F(MobTest, ATurretShootsWithinSixTilesEvenAtAnEmptyAreaWithItsOwnCoolDown) {
  objects->area.clear();
  hero->SetTile(2, 5, true);
  CDvMob* near = Make(kRowTurret, 8, 5, 3, false);
  // A value given to the turret itself wins over the table: the cool-down becomes 40 here and 12
  // for the turret without one.
  near->turretCooldown = 40;
  ASSERT_TRUE(near->TryAttack());
  EXPECT_EQ(objects->attacks.back(), (std::pair<int, int>{1, 3}));
  EXPECT_EQ(near->attacking, 1);
  EXPECT_EQ(near->attackCooldown, 40);
  CDvMob* far = Make(kRowTurret, 9, 5, 3, false);
  EXPECT_FALSE(far->TryAttack());
  // Without its own cool-down the table's column 25.
  CDvMob* plain = Make(kRowTurret, 8, 5, 3, false);
  ASSERT_TRUE(plain->TryAttack());
  EXPECT_EQ(plain->attackCooldown, 12);
}

TEST_F(MobTest, AMonsterThatStaysAttacksOnlyOnceHitOrTargetingAndAPassiveOneWakesWhenHit) {
  CDvMob* sentry = Make(kRowStays, 7, 5, 3, false);
  // Repeated tries show that the refusal is a rule and not an unlucky roll.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(sentry->TryAttack());
  EXPECT_EQ(sentry->attacking, 0);
  // One point of damage is enough to wake it, and the very next try must succeed.
  ASSERT_TRUE(sentry->TakeDamage(1, hero.get(), false, -1, false));
  ASSERT_TRUE(sentry->TryAttack());
  EXPECT_EQ(sentry->attacking, 1);
  EXPECT_EQ(sentry->action, 2);

  CDvMob* targeting = Make(kRowStays, 7, 5, 3, false);
  // A target alone also releases the attack. This monster has not been hit.
  targeting->AddTarget(hero.get());
  EXPECT_TRUE(targeting->TryAttack());

  CDvMob* sleeper = Make(kRowPassive, 7, 5, 3, false);
  ASSERT_EQ(sleeper->GetMoveType(), CDvMob::kMovePassive);
  sleeper->TakeDamage(1, hero.get(), false, -1, false);
  // Being hit changes the move type itself, so later decisions treat the sleeper as an ordinary
  // monster.
  EXPECT_EQ(sleeper->GetMoveType(), CDvMob::kMoveOrdinary);
}

TEST_F(MobTest, SetupTakesTheRecordAndAHiddenMonsterWaitsUnmarked) {
  struct Case {
    uint8_t height, hidden;
    // A record height of 0 means "not given" and yields 12 for this boss, while 7 is taken as it
    // stands.
    int32_t expectedHeight;
  };
  const Case cases[] = {{0, 0, 12}, {7, 0, 7}, {0, 1, 12}};
  for (const Case& c : cases) {
    DvMapNpcRecord record;
    // Facing values above 3 wrap round the four directions, so 6 becomes 2.
    record.facing = 6;
    record.tileX = 9;
    record.tileY = 4;
    record.turretCoolDown = 33;
    record.drawOffset = c.height;
    record.hidden = c.hidden;
    CDvBoss ogre(kRowOgre);
    ogre.Setup(&record, 1);
    EXPECT_EQ(ogre.direction, 2);
    EXPECT_EQ(ogre.tileX, 9);
    EXPECT_EQ(ogre.tileY, 4);
    EXPECT_EQ(ogre.height, c.expectedHeight);
    EXPECT_EQ(ogre.turretCooldown, 33);
    EXPECT_EQ(std::string(ogre.name), "Ogre");
    EXPECT_EQ(ogre.level, 10);
    EXPECT_EQ(ogre.active != 0, c.hidden == 0);
    EXPECT_EQ(ogre.visible != 0, c.hidden == 0);
    EXPECT_EQ(Marked(*map, 9, 4), c.hidden == 0);
    // The tile is released before the boss goes out of scope. The hidden case comes last and
    // expects (9, 4) unmarked, which a mark left by the round before would spoil.
    ogre.MarkTile(false);
  }
}

// Drawing, not Process, ends the flash and moves the gold text, so both last for a number of drawn
// frames.
TEST_F(MobTest, AHitFlashesForOneDrawnFrameAndTheGoldFloatsUpOverTheCorpse) {
  CDvMob* m = Make(kRowSlime, 8, 8);
  ASSERT_TRUE(m->TakeDamage(5, hero.get(), false, -1, false));
  EXPECT_EQ(m->tintMode, 13);
  EXPECT_EQ(m->tintColour, 0xFFFFFFFFu);
  m->DrawAt(100, 100);
  EXPECT_EQ(m->tintMode, 0);
  // A blow of 0 shows the small hit effect instead.
  m->TakeDamage(0, hero.get(), false, -1, false);
  EXPECT_EQ(m->tintMode, 0);
  // A blow of 0 leaves the tint alone, so the counted small effect is its only visible sign here.
  EXPECT_EQ(objects->smallHits, 1);

  ASSERT_TRUE(m->TakeDamage(m->hp, hero.get(), false, -1, false));
  m->Process();
  ASSERT_EQ(m->pendingGold, 50);
  // Cleared so that the list holds the gold text alone, one sprite for each drawn frame that shows
  // it.
  ui->sprites.clear();
  // More draws than the text lasts, to prove that it stops by itself after kGoldDisplayFrames.
  for (int i = 0; i < 20; ++i) m->DrawAt(100, 100);
  ASSERT_EQ(ui->sprites.size(), static_cast<size_t>(CDvMob::kGoldDisplayFrames));
  for (size_t i = 0; i < ui->sprites.size(); ++i) {
    EXPECT_EQ(ui->sprites[i].n, 4);
    // The text climbs one pixel per draw: the fourth sprite is 3 pixels above the first.
    EXPECT_EQ(ui->sprites[i].y, ui->sprites[0].y - static_cast<int32_t>(i)) << i;
  }
}

// Both conditions are broken one at a time. A skill in use refuses the blow even in the idle
// stance, and another action refuses it even without a skill.
TEST_F(MobTest, AKindSevenBossIsHurtOnlyInItsIdleStanceWithoutASkill) {
  CDvBoss* dragon = Make<CDvBoss>(kRowDragon, 8, 8);
  ASSERT_EQ(dragon->action, CDvBoss::kActionIdle);
  EXPECT_TRUE(dragon->TakeDamage(10, hero.get(), false, -1, false));
  EXPECT_EQ(dragon->hp, 190);
  dragon->usingSkill = 1;
  EXPECT_FALSE(dragon->TakeDamage(10, hero.get(), false, -1, false));
  dragon->usingSkill = 0;
  dragon->action = 2;
  EXPECT_FALSE(dragon->TakeDamage(10, hero.get(), false, -1, false));
  EXPECT_EQ(dragon->hp, 190);
  // Once the attack ends it is back in its stance, facing the same way.
  dragon->attacking = 1;
  // The call has to bring back the idle action from 2. Otherwise the boss would stay out of reach
  // of damage after its first attack.
  dragon->ResetSkillState();
  EXPECT_EQ(dragon->action, CDvBoss::kActionIdle);
  EXPECT_EQ(dragon->direction, 3);
}

TEST_F(MobTest, OsirisStandsUpWhileAMonsterLivesAndTakesItsStanceWhenNoneIsLeft) {
  // The slime has to exist before the boss, because the boss looks for living monsters when it
  // takes its first stance.
  CDvMob* slime = Make(kRowSlime, 2, 2);
  CDvBoss* osiris = Make<CDvBoss>(kRowOsiris, 8, 8);
  EXPECT_EQ(osiris->action, 0);
  EXPECT_FALSE(osiris->TakeDamage(10, hero.get(), false, -1, false));
  // Setting HP to 0 skips the whole death sequence, so a monster counts as gone by its HP and not
  // by being removed.
  slime->hp = 0;
  // The stance does not change by itself when the last monster falls. It is chosen again on this
  // call.
  osiris->Stand(-1, true, true, 8, 8);
  EXPECT_EQ(osiris->action, CDvBoss::kActionIdle);
  EXPECT_TRUE(osiris->TakeDamage(10, hero.get(), false, -1, false));
  // Statuses 11 and 12 keep it down.
  ASSERT_TRUE(osiris->ApplyStatus(11, 50, 1, 0, 0));
  osiris->action = 3;
  osiris->Stand(-1, true, true, 8, 8);
  // With the status on it, the same call that took the idle stance a moment ago must leave action
  // 3 alone.
  EXPECT_EQ(osiris->action, 3);
}

TEST_F(MobTest, AMirroringBossSendsTheBlowToTheHeroWithNoAttacker) {
  // The hero counters every blow it takes from an attacker (Balance(34) 100).
  hero->abilities.layer[0][AbCounterAttack] = 200;
  CDvBoss* ogre = Make<CDvBoss>(kRowOgre, 6, 5);
  ASSERT_TRUE(ogre->UseSkill(kSkillMirror, 1, 3));
  ASSERT_EQ(ogre->usingSkill, 1);
  // The blow is refused for the boss, hence false, and its 50 points go to the hero, who drops
  // from 1000 to 950.
  EXPECT_FALSE(ogre->TakeDamage(50, hero.get(), false, -1, false));
  // The full 200 also shows that the hero's counterattack did not fire. With the boss passed as
  // attacker, the reflected blow could be countered in turn.
  EXPECT_EQ(ogre->hp, 200);
  EXPECT_EQ(hero->hp, 950);
  ASSERT_EQ(hero->hits.size(), 1u);
  EXPECT_EQ(hero->hits[0], (std::pair<int, CDvCharacter*>{3, ogre}));
  // The hit reaction names the boss, but the damage does not, so the hero has not taken it as a
  // target.
  EXPECT_EQ(hero->currentTarget, nullptr);
}

// Below half means strictly below: of 200 HP, 99 swaps the requested skill for the rage skill, and
// 100 still uses the one asked for.
TEST_F(MobTest, ABossBelowHalfItsHpUsesSkill71) {
  struct Case {
    int32_t hp;
    int expected;
  };
  const Case cases[] = {{99, kSkillRage}, {100, kSkillBolt}, {200, kSkillBolt}};
  for (const Case& c : cases) {
    CDvBoss* ogre = Make<CDvBoss>(kRowOgre, 6, 5, 3, false);
    ogre->hp = c.hp;
    ASSERT_TRUE(ogre->UseSkill(kSkillBolt, 1, 3));
    EXPECT_EQ(ogre->currentSkill.id, c.expected) << c.hp;
    // A sprite set without the skill's action shows action 3.
    EXPECT_EQ(ogre->action, 3);
  }
}

}  // namespace
}  // namespace wipi::mob
