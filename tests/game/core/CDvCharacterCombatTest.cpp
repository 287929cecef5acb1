// The hit windows, a running skill's hit frames, the skill hit with its damage, effect kinds,
// statuses and hit reactions, and the start of a skill.
#include "CDvCharacter.h"
#include "CDvPlayer.h"
#include "CDvSkill.h"
#include "CTxPZxAni.h"
#include "CharacterCombatFixture.h"
#include "DvGameUtil.h"
#include "KsRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace wipi {
namespace {

// A hero with the hit frames of the monsters' table rows.
class FramedHero : public CDvPlayer {
 public:
  FramedHero() : CDvPlayer(kRowHero) {}
  // The three values act as the arguments of IsInAnimWindow: -1 in the middle makes 2 and 4 the
  // ends of a range, so frames 2, 3 and 4 hit.
  int GetHitFrame0() override { return 2; }
  int GetHitFrame1() override { return -1; }
  int GetHitFrame2() override { return 4; }
};

// An own animation of n entries, so that the play state's entry is the frame number.
void GiveAnimation(CDvCharacter& c, uint8_t n) {
  // Keeps an animation that is already there, so ReadyToHit can be called twice on the same
  // caster.
  if (c.ownAnimation) return;
  c.ownAnimation = new CTxPZxAni;
  // The parentheses after the array zero the entries; a test that needs delays fills them in
  // afterwards.
  c.ownAnimation->SetEntries(new TxPZxAniEntry[n](), n);
  c.ownAnimation->SetState(c.playState);
}

void ShowFrame(CDvCharacter& c, int n) {
  c.playState->current = static_cast<uint8_t>(n);
  // Marks the frame as just reached. Without this flag a frame is not tested for a hit, so a frame
  // shown for several ticks hits once.
  c.frameAdvanced = 1;
}

struct WindowCase {
  const char* name;
  // With b at -1 and c set, a and c are the ends of a range; otherwise a, b and c are single
  // frames. An a of -1 means that there is no window.
  int a, b, c;
  std::vector<int> hits;  // frames 0..7 that hit, in one attack
  int frozenStatus = -1;  // a status in slot 3
  uint8_t frames = 8;     // entries of the animation
  bool advanced = true;   // frame-advanced on every frame
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class CombatWindowTest : public CharacterCombatTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CombatWindowTest, HitsOnTheListedFramesOnceAndClosesAtTheEnd) {
  const WindowCase& w = GetParam();
  CombatFighter f;
  GiveAnimation(f, w.frames);
  if (w.frozenStatus != -1) {
    ASSERT_TRUE(f.ApplyStatus(w.frozenStatus, 0, 0, 0, 0));
  }
  // Opens the window. The last frame of the window, or of the animation, sets busy back to 0.
  f.busy = 1;
  std::vector<int> hits;
  // Two passes over the frames: the second belongs to the same attack and never hits.
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = 0; n < w.frames; ++n) {
      ShowFrame(f, n);
      // Has to follow ShowFrame, which sets the flag to 1.
      f.frameAdvanced = w.advanced ? 1 : 0;
      // The pass is coded into the number, so a wrong hit on frame 3 in the second pass would show
      // up as 103.
      if (f.IsInAnimWindow(w.a, w.b, w.c)) hits.push_back(pass * 100 + n);
    }
  }
  EXPECT_EQ(hits, w.hits);
  // The window closes unless it never was tested.
  const bool tested = w.advanced && w.frozenStatus == -1 && w.a != -1;
  EXPECT_EQ(f.busy, tested ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CombatWindowTest,
    ::testing::Values(WindowCase{"One", 3, -1, -1, {3}}, WindowCase{"Range", 3, -1, 6, {3, 4, 5, 6}},
                      WindowCase{"Two", 2, 5, -1, {2, 5}}, WindowCase{"Three", 1, 3, 5, {1, 3, 5}},
                      WindowCase{"NoFirstFrame", -1, 2, 4, {}}, WindowCase{"Frozen", 3, -1, -1, {}, 11},
                      WindowCase{"Stunned", 3, -1, 6, {}, 12}, WindowCase{"FrameNotAdvanced", 3, -1, -1, {}, -1, 8, false},
                      // The animation ends before the window: its last frame closes it.
                      WindowCase{"PastTheAnimation", 5, -1, -1, {}, -1, 4}));

TEST_F(CharacterCombatTest, AMonsterOfShapeZeroHitsWhenItsAnimationEnds) {
  CombatFighter f;
  GiveAnimation(f, 8);
  f.busy = 1;
  f.attackShape = 1;
  // Table hit frames 2, -1, 4.
  ShowFrame(f, 2);
  EXPECT_TRUE(f.IsAttackFrame());
  // With shape 0 frame 3 no longer hits, although it lies within 2 to 4. What counts then is the
  // end flag of the animation.
  f.attackShape = 0;
  ShowFrame(f, 3);
  EXPECT_FALSE(f.IsAttackFrame());
  f.playState->flags |= CTxPZxAniState::kAtEnd;
  EXPECT_TRUE(f.IsAttackFrame());
  // A hero has no such rule: its hit frames count.
  FramedHero h;
  GiveAnimation(h, 8);
  h.busy = 1;
  h.attackShape = 0;
  // The end flag is set before frame 1 is shown, to prove that it gives a hero no hit outside his
  // frames.
  h.playState->flags |= CTxPZxAniState::kAtEnd;
  ShowFrame(h, 1);
  EXPECT_FALSE(h.IsAttackFrame());
  ShowFrame(h, 2);
  EXPECT_TRUE(h.IsAttackFrame());
}

// A caster on its hit frame (table frames 2, -1, 4) with a current skill.
void ReadyToHit(CDvCharacter& caster, int skill, int shape) {
  GiveAnimation(caster, 8);
  caster.usingSkill = caster.busy = 1;
  caster.currentSkill.Set(skill, 1);
  caster.attackShape = shape;
  caster.direction = 1;
  // Frame 2 is the first of the window, so the hit it causes leaves the caster busy. A test that
  // needs the closing hit shows frame 4 afterwards.
  ShowFrame(caster, 2);
}

TEST_F(CharacterCombatTest, AHitFrameResolvesTheAreaAndHitsEveryActiveTarget) {
  CombatFighter caster, a(DvObjMonster, kRowSlime), b(DvObjMonster, kRowSlime), away(DvObjMonster, kRowSlime);
  caster.Arm(100, 10);
  for (CombatFighter* t : {&a, &b, &away}) t->Arm(100, 0);
  // Inactive but still visible, and placed between the other two in the area, so that skipping it
  // must not end the loop before b.
  away.SetActiveVisible(false, true);
  objects->area = {&a, &away, &b};
  ReadyToHit(caster, kSkillStrike, 5);
  caster.ProcessAttack();
  EXPECT_EQ(objects->attacks, (std::vector<std::pair<int, int>>{{5, 1}}));
  // The count is that of the targets found, including the inactive one that takes no damage.
  EXPECT_EQ(caster.hitCount, 3);
  // 10 doubled by the critical step; the inactive one is left alone.
  EXPECT_EQ(a.hp, 80);
  EXPECT_EQ(b.hp, 80);
  EXPECT_EQ(away.hp, 100);
  EXPECT_TRUE(SoundAsked(7));
  // The same frame again, not advanced, is no hit frame.
  caster.frameAdvanced = 0;
  caster.ProcessAttack();
  EXPECT_EQ(objects->attacks.size(), 1u);
  EXPECT_EQ(a.hp, 80);
  EXPECT_FALSE(Down());
}

TEST_F(CharacterCombatTest, ASkillRunFrameByFrameHitsOncePerListedFrameAndThenEnds) {
  CombatFighter caster, target;
  caster.Arm(100, 10);
  target.Arm(100, 0);
  objects->area = {&target};
  GiveAnimation(caster, 6);
  // One tick per entry, so that ten calls of Process are enough to run through all six frames and
  // past the end.
  for (int i = 0; i < 6; ++i) caster.ownAnimation->entries[i].delay = 1;
  ASSERT_TRUE(caster.SetAction(2, 1, false));
  ASSERT_TRUE(caster.UseSkill(kSkillStrike, 1, 1));
  caster.attackShape = 5;
  // Here the frames advance through Process itself instead of ShowFrame, so the window, the hits
  // and the end of the skill are tested together.
  for (int i = 0; i < 10; ++i) caster.Process();
  // Frames 2, 3 and 4 hit; the first two while the window is open, the last one closes it.
  EXPECT_EQ(objects->attacks.size(), 3u);
  // Three hits of 20 each, from 100 down to 40.
  EXPECT_EQ(target.hp, 40);
  ASSERT_EQ(target.hits.size(), 3u);
  // The caster is still busy on the first two hits, which give the light reaction 2. The third
  // closes the window and throws the target 2 tiles with reaction 3.
  EXPECT_EQ(target.hits[0].kind, 2);
  EXPECT_EQ(target.hits[1].kind, 2);
  EXPECT_EQ(target.hits[2].kind, 3);
  EXPECT_EQ(target.hits[2].tiles, 2);
  EXPECT_EQ(caster.usingSkill, 0);
  EXPECT_EQ(caster.busy, 0);
  EXPECT_EQ(caster.attackShape, -1);
}

TEST_F(CharacterCombatTest, NoHitWithoutASkillOrAShape) {
  CombatFighter caster, a;
  caster.Arm(100, 10);
  a.Arm(100, 0);
  objects->area = {&a};
  ReadyToHit(caster, kSkillStrike, 5);
  // Without a current skill the hit frame stops before the area is looked up, so no attack is
  // recorded.
  caster.currentSkill.Clear();
  caster.ProcessAttack();
  EXPECT_TRUE(objects->attacks.empty());
  EXPECT_EQ(a.hp, 100);
  // Without a shape the list as it stands is hit.
  ReadyToHit(caster, kSkillStrike, -1);
  // With shape -1 no area is resolved, so the target has to be put into the list by hand. It takes
  // the usual 20.
  caster.AddTarget(&a);
  caster.ProcessAttack();
  EXPECT_TRUE(objects->attacks.empty());
  EXPECT_EQ(a.hp, 80);
}

TEST_F(CharacterCombatTest, ShapeFortyEightWorksOnTheCasterWhoTakesNoDamage) {
  CombatFighter caster, other;
  caster.Arm(100, 10);
  other.Arm(100, 0);
  objects->area = {&caster, &other};
  ReadyToHit(caster, kSkillNova, 48);
  // The window (2, -1, 4) closes at 4: the effects ride on that hit.
  ShowFrame(caster, 4);
  caster.ProcessAttack();
  // The caster is in his own area and gets status 3 but loses no hp, while the other one takes 20
  // and gets no status.
  EXPECT_EQ(caster.hp, 100);
  EXPECT_TRUE(caster.HasStatus(3));
  EXPECT_EQ(caster.GetStatusSlot(3)->Value(), 6);
  EXPECT_EQ(other.hp, 80);
  EXPECT_FALSE(other.HasStatus(3));
  EXPECT_TRUE(caster.hits.empty());
}

struct ShakeCase {
  const char* name;
  bool heroCasts;
  bool withTarget;
  bool shakes;
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class CombatShakeTest : public CharacterCombatTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(CombatShakeTest, TheHeroHittingVibratesAndShakesTheMap) {
  const ShakeCase& s = GetParam();
  // Vibration has to be switched on, or the hero's hit might leave nothing pending to check.
  sound->SetVibrationEnabled(true);
  FramedHero framed;
  // The effects belong to the registered player, so the framed hero takes that place for this
  // test.
  objects->SetPlayer(&framed);
  CombatFighter monster, victim;
  victim.Arm(100, 0);
  // The cast gives both branches the common base type; the two classes are otherwise unrelated.
  CDvCharacter& caster = s.heroCasts ? static_cast<CDvCharacter&>(framed) : monster;
  // Rules out a missed roll, so that the outcome depends on the caster and on whether there is a
  // target.
  caster.abilities.layer[0][AbAccuracy] = 10000;
  if (s.withTarget) objects->area = {&victim};
  ReadyToHit(caster, kSkillStrike, 5);
  caster.ProcessAttack();
  EXPECT_EQ(sound->PendingVibration(), s.shakes ? 80 : 0);
  EXPECT_EQ(map->Shake(), s.shakes ? 7 : 0);
  // The framed hero is a local object and dies with this test, so the fixture's hero has to be
  // registered again before that.
  objects->SetPlayer(hero.get());
}

// HeroMisses means that the area is empty, not that a roll failed. The monster does hit, but
// without shaking the map.
INSTANTIATE_TEST_SUITE_P(Table, CombatShakeTest,
                         ::testing::Values(ShakeCase{"Hero", true, true, true}, ShakeCase{"HeroMisses", true, false, false},
                                           ShakeCase{"Monster", false, true, false}));

// The effect of kind and status on a target, from a caster whose hit window has closed.
struct EffectCase {
  const char* name;
  int skill;
  bool heroCasts;
  int alignment;
  int status;    // -1 none
  int value;
  int duration;
  int mapTint;
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

class CombatEffectTest : public CharacterCombatTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(CombatEffectTest, GivesTheStatusOfItsKind) {
  const EffectCase& e = GetParam();
  hero->alignment = static_cast<uint8_t>(e.alignment);
  CombatFighter monster, target;
  target.Arm(100, 0);
  CDvCharacter& caster = e.heroCasts ? static_cast<CDvCharacter&>(*hero) : monster;
  const CDvSkill skill(e.skill, 1);
  // The third argument switches the damage and the fourth the effects. With damage off the result
  // is 0, even when a status is given.
  EXPECT_EQ(caster.Attack(&skill, &target, false, true, 0), 0);
  int held = -1;
  // Searches all slots instead of the expected one, so that a status of the wrong type is noticed
  // too.
  for (int slot = 0; slot < CDvCharacter::kStatusSlotCount; ++slot) {
    if (!target.status[slot].IsEmpty()) held = target.status[slot].Type();
  }
  EXPECT_EQ(held, e.status);
  if (e.status != -1) {
    EXPECT_EQ(target.GetStatusSlot(e.status)->Value(), e.value);
    EXPECT_EQ(target.GetStatusSlot(e.status)->Duration(), e.duration);
    const int slot = CDvCharacter::StatusTypeToSlot(e.status);
    // A mark is recorded as slot times 100 plus type, so status 11 in slot 3 would read 311.
    EXPECT_EQ(objects->marks, (std::vector<std::pair<CDvCharacter*, int>>{{&target, slot * 100 + e.status}}));
  } else {
    EXPECT_TRUE(objects->marks.empty());
  }
  // Of these cases, just the two cast by the hero tint the map; the same blessing cast by a
  // monster gives the same status and leaves the tint at 0.
  EXPECT_EQ(map->TintMode(), e.mapTint);
  EXPECT_EQ(target.hp, 100);
}

// The curse is worth 40 at alignment 20 and -10 at alignment 70, so its value can turn negative.
// kSkillFakeBless gives no status and therefore no mark.
INSTANTIATE_TEST_SUITE_P(
    Table, CombatEffectTest,
    ::testing::Values(EffectCase{"Guard", kSkillGuard, false, 50, 3, 6, 40, 0},
                      EffectCase{"FairyGuard", kSkillFairyGuard, false, 50, 16, 0, 40, 0},
                      EffectCase{"FairyBlessing", kSkillFairyBless, false, 50, 17, 0, 40, 0},
                      EffectCase{"BlessingOfAnotherSkill", kSkillFakeBless, false, 50, -1, 0, 0, 0},
                      EffectCase{"Hide", kSkillHide, false, 50, 9, 0, 40, 0},
                      EffectCase{"GoodByAMonster", kSkillBless, false, 70, 18, 30, 20, 0},
                      EffectCase{"GoodByTheHero", kSkillBless, true, 70, 18, 30, 20, 2},
                      EffectCase{"EvilByTheHero", kSkillCurse, true, 70, 19, -10, 20, 3},
                      EffectCase{"EvilOfAnEvilHero", kSkillCurse, false, 20, 19, 40, 20, 0},
                      EffectCase{"NoStatus", kSkillStrike, false, 50, -1, 0, 0, 0}));

TEST_F(CharacterCombatTest, EffectsWaitForTheHitThatClosesTheWindow) {
  CombatFighter caster, target;
  target.Arm(100, 0);
  const CDvSkill guard(kSkillGuard, 1);
  // Busy stands for a window that is still open, so this call may not give the status yet.
  caster.busy = 1;
  caster.Attack(&guard, &target, false, true, 0);
  EXPECT_FALSE(target.HasStatus(3));
  // A busy caster still gives the light reaction.
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].kind, 2);
  EXPECT_EQ(target.hits[0].tiles, 0);
  caster.busy = 0;
  // Now the window is closed but the fourth argument is false. Both conditions have to hold, as
  // the third call shows.
  caster.Attack(&guard, &target, false, false, 0);
  EXPECT_FALSE(target.HasStatus(3));
  caster.Attack(&guard, &target, false, true, 0);
  EXPECT_TRUE(target.HasStatus(3));
}

struct ReactionCase {
  const char* name;
  int skill;
  int targetRow;
  bool busy;
  // -1 means that no reaction is running; anything else here makes the target ignore a new one.
  int targetHitKind;  // a reaction already running
  int kind;           // 0 no reaction
  int tiles;
};
void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

class CombatReactionTest : public CharacterCombatTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(CombatReactionTest, ThrowsTheTargetByTheSkill) {
  const ReactionCase& r = GetParam();
  CombatFighter caster, target(DvObjMonster, r.targetRow);
  caster.Arm(100, 10);
  target.Arm(100, 0);
  caster.busy = r.busy ? 1 : 0;
  target.hitKind = r.targetHitKind;
  const CDvSkill skill(r.skill, 1);
  // Called without damage, so the reaction is tested apart from the hp loss.
  caster.Attack(&skill, &target, false, true, 0);
  if (r.kind == 0) {
    EXPECT_TRUE(target.hits.empty());
    return;
  }
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].kind, r.kind);
  EXPECT_EQ(target.hits[0].attacker, &caster);
  EXPECT_EQ(target.hits[0].tiles, r.tiles);
}

// The shove throws 3 tiles. A strike throws the slime 2 tiles and the golem just 1. While the
// caster is busy the shove shrinks to reaction 2 without tiles, and a skill that has no tiles
// gives no reaction at all.
INSTANTIATE_TEST_SUITE_P(
    Table, CombatReactionTest,
    ::testing::Values(ReactionCase{"Knockback", kSkillShove, kRowSlime, false, -1, 3, 3},
                      ReactionCase{"KnockbackWhileBusy", kSkillShove, kRowSlime, true, -1, 2, 0},
                      ReactionCase{"DamageFlagSmall", kSkillStrike, kRowSlime, false, -1, 3, 2},
                      ReactionCase{"DamageFlagLarge", kSkillStrike, kRowGolem, false, -1, 3, 1},
                      ReactionCase{"NoTiles", kSkillGuard, kRowSlime, false, -1, 0, 0},
                      ReactionCase{"AlreadyReacting", kSkillShove, kRowSlime, false, 3, 0, 0}));

TEST_F(CharacterCombatTest, NothingHitsTheDeadOrWithoutASkill) {
  CombatFighter caster, target;
  caster.Arm(100, 10);
  target.Arm(100, 0);
  const CDvSkill strike(kSkillStrike, 1);
  // A default skill holds no valid id, which is a different case from the null pointer below it.
  CDvSkill none;
  EXPECT_EQ(caster.Attack(&none, &target, true, true, 0), 0);
  EXPECT_EQ(caster.Attack(nullptr, &target, true, true, 0), 0);
  EXPECT_EQ(caster.Attack(&strike, nullptr, true, true, 0), 0);
  target.hp = 0;
  EXPECT_EQ(caster.Attack(&strike, &target, true, true, 0), 0);
  // Brings the target back before checking that none of the refused calls left a reaction on it.
  target.hp = 100;
  EXPECT_EQ(target.hits.size(), 0u);
  // A hit on oneself gives no reaction.
  EXPECT_EQ(caster.Attack(&strike, &caster, true, true, 0), 1);
  EXPECT_EQ(caster.hp, 80);
  EXPECT_TRUE(caster.hits.empty());
  EXPECT_FALSE(Down());
}

TEST_F(CharacterCombatTest, TheSkillHitResult) {
  CombatFighter caster, target;
  caster.Arm(100, 10);
  target.Arm(1000, 0);
  const CDvSkill strike(kSkillStrike, 1), guard(kSkillGuard, 1);
  // The result is 0 for nothing done, 1 for a hit and 2 for a critical one.
  EXPECT_EQ(caster.Attack(&strike, &target, true, false, 0), 1);
  EXPECT_EQ(target.hp, 980);
  // A status 1 in slot 0 makes every hit critical: twice the doubled damage.
  ASSERT_TRUE(caster.ApplyStatus(1, 0, 0, 0, 0));
  EXPECT_EQ(caster.Attack(&strike, &target, true, false, 0), 2);
  EXPECT_EQ(target.hp, 980 - 40);
  // With accuracy 0 the chance is 1 in 10000: a miss deals 1 to 10 with the damage flag, and
  // nothing without it.
  caster.ClearAllStatus();
  caster.abilities.layer[0][AbAccuracy] = 0;
  const int32_t before = target.hp;
  SeedFor(10000, [](int r) { return r > 1; });
  // A missed roll still gives 1 here, because the damage flag leaves a small hit. The exact amount
  // is random, so the test checks its range.
  EXPECT_EQ(caster.Attack(&strike, &target, true, false, 0), 1);
  EXPECT_GE(before - target.hp, 1);
  EXPECT_LE(before - target.hp, 10);
  const int32_t after = target.hp;
  // The attack before has used up rolls, so the seed has to be chosen again for this one to miss
  // as well.
  SeedFor(10000, [](int r) { return r > 1; });
  EXPECT_EQ(caster.Attack(&guard, &target, true, false, 0), 0);
  EXPECT_EQ(target.hp, after);
}

TEST_F(CharacterCombatTest, HealsTheCasterWithTheRightValues) {
  CombatFighter caster, target;
  caster.Arm(200, 0);
  // Half of his 200 hp is gone, which leaves room for the healing to show.
  caster.hp = 100;
  target.Arm(100, 0);
  const CDvSkill mend(kSkillMend, 1), less(kSkillMendLess, 1);
  // Runs first, so that an unwanted heal would show up against the untouched 100.
  caster.Attack(&less, &target, false, true, 0);
  EXPECT_EQ(caster.hp, 100);
  caster.Attack(&mend, &target, false, true, 0);
  EXPECT_EQ(caster.hp, 150);
  EXPECT_EQ(target.hp, 100);
}

TEST_F(CharacterCombatTest, SummonsAroundTheCasterAndAnswersAtOnce) {
  CombatFighter caster, target;
  caster.Arm(100, 10);
  target.Arm(100, 0);
  caster.SetTile(4, 5, true);
  const CDvSkill call(kSkillCall, 1);
  // The result is 1 although no damage was asked for and the target is left alone.
  EXPECT_EQ(caster.Attack(&call, &target, false, true, 0), 1);
  ASSERT_EQ(objects->spawns.size(), 2u);
  for (const CombatRecordingObjects::Spawn& s : objects->spawns) {
    EXPECT_EQ(s.row, 1);
    // The caster's tile, packed like a home tile: x 4 and y 5 give 0x0504.
    EXPECT_EQ(s.tile, 4 | 5 << 8);
    EXPECT_EQ(s.radius, 3);
  }
  EXPECT_TRUE(target.hits.empty());
}

TEST_F(CharacterCombatTest, TeleportsToAFreeTileNearbyFacingTheSameWay) {
  // Walls everywhere but the caster's tile and a ring around it.
  drovane::tools::MapWriter writer(8, 8, 1);
  // The fill comes first, because the loop below clears tiles out of it. The free area is 5 x 5,
  // from (1, 1) to (5, 5), with 24 tiles besides the caster's.
  writer.FillLayer(0, 0, 0x01);
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x) writer.SetTile(0, x, y, 0, 0);
  LoadMap(writer);
  CombatFighter caster, target;
  target.Arm(100, 0);
  caster.WarpTo(3, 3, 3);
  const CDvSkill blink(kSkillBlink, 1);
  SetRandomSeed(12345);
  caster.Attack(&blink, &target, false, true, 0);
  EXPECT_EQ(objects->ownerEffects, (std::vector<std::pair<CDvObject*, int>>{{&caster, 214}}));
  // Compares the two coordinates as one packed number, so a move along a single axis counts as
  // well.
  EXPECT_NE(caster.tileX | caster.tileY << 8, 3 | 3 << 8);
  EXPECT_LE(ChebyshevDistance(caster.tileX, caster.tileY, 3, 3), 2);
  EXPECT_EQ(caster.direction, 3);
  // Bit 0x80 marks a tile as taken. The jump has to clear it on the old tile and set it on the new
  // one, or the map and the caster would disagree.
  EXPECT_EQ(map->GetTileAttr(3, 3, 0) & 0x80, 0);
  EXPECT_NE(map->GetTileAttr(caster.tileX, caster.tileY, 0) & 0x80, 0);
  EXPECT_FALSE(Down());
}

struct ChanceCase {
  const char* name;
  int skill;
  uint8_t targetType;
  int targetRow;
  int roll;
  bool applied;
};
void PrintTo(const ChanceCase& c, std::ostream* os) { *os << c.name; }

class CombatChanceTest : public CharacterCombatTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(CombatChanceTest, TheStatusTakesChanceBAndATenthAgainstABoss) {
  const ChanceCase& c = GetParam();
  CombatFighter caster, target(c.targetType, c.targetRow);
  target.Arm(100, 0);
  const CDvSkill skill(c.skill, 1);
  SeedFor(100, [&](int r) { return r == c.roll; });
  caster.Attack(&skill, &target, false, true, 0);
  EXPECT_EQ(target.HasStatus(10), c.applied);
  if (c.applied) {
    EXPECT_EQ(target.GetStatusSlot(10)->Value(), -2);
    EXPECT_EQ(target.GetStatusSlot(10)->Duration(), 30);
  }
}

// The slow has a chance of 50, so a roll of 50 takes and 51 does not. Against a boss a tenth
// remains, so 5 takes and 6 does not. The daze keeps a chance of at least 1 against a boss.
INSTANTIATE_TEST_SUITE_P(Table, CombatChanceTest,
                         ::testing::Values(ChanceCase{"MonsterAtB", kSkillSlow, DvObjMonster, kRowSlime, 50, true},
                                           ChanceCase{"MonsterAboveB", kSkillSlow, DvObjMonster, kRowSlime, 51, false},
                                           ChanceCase{"BossAtATenth", kSkillSlow, DvObjBoss, kRowOgre, 5, true},
                                           ChanceCase{"BossAboveATenth", kSkillSlow, DvObjBoss, kRowOgre, 6, false},
                                           ChanceCase{"BossAtLeastOne", kSkillDaze, DvObjBoss, kRowOgre, 1, true},
                                           ChanceCase{"BossAboveOne", kSkillDaze, DvObjBoss, kRowOgre, 2, false}));

struct ShareCase {
  const char* name;
  int skill;
  int status;
  bool damage;
  int value;
  int level;
};
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class CombatShareTest : public CharacterCombatTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(CombatShareTest, BurnAndPoisonTakeTheirShareOfTheDamage) {
  const ShareCase& s = GetParam();
  CombatFighter caster, target;
  caster.Arm(100, 10);
  target.Arm(1000, 0);
  const CDvSkill skill(s.skill, 1);
  caster.Attack(&skill, &target, s.damage, true, 0);
  // Stops the test here if the status is missing, before its slot is read below.
  ASSERT_TRUE(target.HasStatus(s.status));
  const CDvCharStatus* st = target.GetStatusSlot(s.status);
  EXPECT_EQ(st->Value(), s.value);
  EXPECT_EQ(st->Level(), s.level);
  EXPECT_EQ(st->Interval(), 5);
  EXPECT_EQ(st->Duration(), 30);
}

// Level 0 goes with the flat value. Without any damage there is nothing to take a share of, so the
// plain 50 stays, with level 1.
INSTANTIATE_TEST_SUITE_P(Table, CombatShareTest,
                         // 20 damage, D 50: a share of 10 as a flat value.
                         ::testing::Values(ShareCase{"Burn", kSkillBurn, 13, true, 10, 0},
                                           ShareCase{"Poison", kSkillPoison, 14, true, 10, 0},
                                           ShareCase{"BurnWithoutDamage", kSkillBurn, 13, false, 50, 1}));

TEST_F(CharacterCombatTest, TheHeroStartsASkillWithItsCostAndItsNotice) {
  hero->abilities.layer[0][AbMaxSp] = 100;
  hero->sp = 100;
  hero->abilities.layer[0][AbSpUsage] = 2;
  // The hiding is given first, so that the skill has something to end.
  ASSERT_TRUE(hero->ApplyStatus(9, 0, 0, 0, 0));
  EXPECT_TRUE(hero->UseSkill(kSkillStrike, 9, 1));
  EXPECT_EQ(hero->usingSkill, 1);
  EXPECT_EQ(hero->busy, 1);
  EXPECT_EQ(hero->currentSkill.id, kSkillStrike);
  // The level 9 that was asked for is cut down to 5.
  EXPECT_EQ(hero->currentSkill.level, 5);
  EXPECT_EQ(hero->sp, 93);
  EXPECT_STREQ(ui->Notice(), "1.Strike");
  EXPECT_EQ(ui->NoticeColour(), 0xFFFFFF00u);
  EXPECT_EQ(ui->NoticeDuration(), 24);
  // A skill with the damage flag ends the hiding.
  EXPECT_FALSE(hero->HasStatus(9));
}

TEST_F(CharacterCombatTest, AMonsterStartsASkillWithoutCostOrNotice) {
  CombatFighter f;
  f.abilities.layer[0][AbMaxSp] = 100;
  f.sp = 100;
  ASSERT_TRUE(f.ApplyStatus(9, 0, 0, 0, 0));
  EXPECT_TRUE(f.UseSkill(kSkillGuard, 1, 2));
  EXPECT_EQ(f.usingSkill, 1);
  EXPECT_EQ(f.busy, 1);
  EXPECT_EQ(f.currentSkill.id, kSkillGuard);
  // The monster has the same 100 sp that the hero had, and keeps all of it.
  EXPECT_EQ(f.sp, 100);
  EXPECT_STREQ(ui->Notice(), "");
  // Without the damage flag the hiding stays.
  EXPECT_TRUE(f.HasStatus(9));
}

// One bad id and one bad level, each with the other value valid, so that both checks are tested on
// their own.
struct RefusedCase {
  const char* name;
  int id;
  int level;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CombatRefusedSkillTest : public CharacterCombatTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CombatRefusedSkillTest, IsAssertedAndChangesNothing) {
  const RefusedCase& r = GetParam();
  hero->abilities.layer[0][AbMaxSp] = 100;
  hero->sp = 100;
  // The hero has enough sp, so the refusal can only come from the id or the level.
  EXPECT_FALSE(hero->UseSkill(r.id, r.level, 0));
  // The refusal raises an assertion, which Down reports. The checks after it show that no flag,
  // skill, cost or notice was left behind.
  EXPECT_TRUE(Down());
  EXPECT_EQ(hero->usingSkill, 0);
  EXPECT_EQ(hero->busy, 0);
  EXPECT_FALSE(hero->currentSkill.IsValid());
  EXPECT_EQ(hero->sp, 100);
  EXPECT_STREQ(ui->Notice(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CombatRefusedSkillTest,
                         ::testing::Values(RefusedCase{"NoId", -1, 1}, RefusedCase{"LevelZero", kSkillStrike, 0}));

}  // namespace
}  // namespace wipi
