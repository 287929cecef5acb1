// The hero's keys on a 12 x 10 writer map: walking, slides, the dash, the weight load and the
// combo.
#include "CDvCharacter.h"
#include "CDvEffectObject.h"
#include "CDvFieldItemObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CKsInputKey.h"
#include "CKsSound.h"
#include "CTxPZxAni.h"
#include "CletEntry.h"
#include "GameTableColumns.h"
#include "KsKeyCode.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi::playercontrol {

using drovane::tools::GameTableColumns;

namespace {

// Columns run from 0 to 11 and rows from 0 to 9, so a hero at x = 11 stands on the right edge.
constexpr int kWidth = 12;
constexpr int kHeight = 10;
// This and the next two constants are row numbers of the XlsMap table that SetUp builds. The tests
// write them to currentMap to choose the kind of map.
constexpr int kFieldMap = 1;
constexpr int kTownMap = 2;
constexpr int kSnowMap = 3;
// The row of "Slime" in the XlsChar table, straight after the three player classes.
constexpr int kMonsterRow = 3;
constexpr int kHitFrame = 1;

}  // namespace

// A monster that keeps the damage it takes and its hit reactions.
class Dummy : public CDvCharacter {
 public:
  Dummy() : CDvCharacter(DvObjMonster, kMonsterRow) { hp = 1000; }
  void DrawAt(int, int) override {}
  // Records the damage but leaves hp alone, so a dummy survives any number of blows and the list
  // shows what each one was worth. A damage of 0 is reported as not taken.
  bool TakeDamage(int32_t damage, CDvCharacter*, bool, int, bool) override {
    damages.push_back(damage);
    return damage > 0;
  }
  void OnHit(int kind, CDvCharacter*, int) override { reactions.push_back(kind); }
  // Counts the attempt even when it answers false. With false the action key goes on to attack, so
  // a dummy is a plain target until a test makes it talkative.
  bool Interact() override {
    ++talks;
    return talkative;
  }
  std::vector<int32_t> damages;
  std::vector<int> reactions;
  int talks = 0;
  bool talkative = false;
};

// Records the effects and lines instead of making them; a field item may lie on a tile.
class Objects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
  struct Effect {
    int32_t x, y, set, action, life;
  };
  struct Line {
    int32_t x, y, angle, length, speed, width;
    uint32_t colour;
    int32_t layer;
  };
  // Keeps five of the values for the tests to compare and returns null, so calling code has to
  // manage without an effect object.
  CDvObject* CreateEffect(int32_t x, int32_t y, int32_t effectSet, int32_t action, int32_t, int32_t, bool,
                          int32_t life) override {
    effects.push_back({x, y, effectSet, action, life});
    return nullptr;
  }
  CDvObject* CreateLineEffect(int32_t x, int32_t y, int32_t angle, int32_t length, int32_t speed, int32_t width,
                              uint32_t colour, int32_t layer) override {
    lines.push_back({x, y, angle, length, speed, width, colour, layer});
    return nullptr;
  }
  // The placed item only adds to the base answer. It counts when the mask asks for field items,
  // and any other query falls through to the manager.
  bool TestTileFlags(int32_t x, int32_t y, uint32_t mask) override {
    if (field && field->tileX == x && field->tileY == y && (mask & DvObjFieldItem)) return true;
    return CDvObjectMgr::TestTileFlags(x, y, mask);
  }
  // The check for life matters after a pick-up: the item ends by dying, and from then on it is no
  // longer found here.
  CDvObject* FindFieldItemAt(int32_t x, int32_t y) override {
    if (field && field->tileX == x && field->tileY == y && field->IsAlive()) return field;
    return CDvObjectMgr::FindFieldItemAt(x, y);
  }
  std::vector<Effect> effects;
  std::vector<Line> lines;
  // Borrowed from a test that keeps the item on its stack. It must be set back to null before a
  // later call could reach an item that is gone.
  CDvFieldItemObject* field = nullptr;
};

// A hero that draws nothing and keeps its own animation whatever the action.
class Hero : public CDvPlayer {
 public:
  explicit Hero(int cls) : CDvPlayer(cls) {}
  void DrawAt(int, int) override {}
  void LoadSprite() override {}
};

// Builds small game tables and an open map, then the managers the hero works with. The hero and
// the dummies are raw pointers owned by the fixture: MakeHero replaces the hero, and TearDown
// deletes whatever is left.
class PlayerControlTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Classes 0-2, then a monster.
    GameTableColumns::Cells chars;
    // The row number doubles as the class number, so the order matters: the Setup test expects
    // class 2 to be called "Assassin".
    const char* names[] = {"Paladin", "Warrior", "Assassin", "Slime"};
    for (int r = 0; r < 4; ++r) {
      chars[{r, 0}] = std::string(names[r]);
      chars[{r, 1}] = int64_t{r < 3 ? 0 : 1};
      chars[{r, 6}] = int64_t{25};
    }
    AddTable("XlsChar", GameTableColumns::Build(GameTableColumns::Char(), 4, chars).BuildZt1());
    // Every row hits on frame 1 with shape 5 (the tile ahead); column 3 holds the row number.
    GameTableColumns::Cells actions;
    // Twenty-seven rows are nine for each of the three classes. As column 3 holds the row's own
    // number, reading it back shows which row the code chose.
    for (int r = 0; r < 27; ++r) {
      actions[{r, 0}] = int64_t{kHitFrame};
      actions[{r, 1}] = int64_t{-1};
      actions[{r, 2}] = int64_t{-1};
      actions[{r, 3}] = int64_t{r};
      actions[{r, 5}] = int64_t{5};
    }
    AddTable("XlsPCAction", GameTableColumns::Build(GameTableColumns::PcAction(), 27, actions).BuildZt1());
    AddTable("XlsBalance", GameTableColumns::BuildBalance(64, {{9, 4},
                                                               {10, 4},
                                                               {11, 4},
                                                               {22, 10},
                                                               {23, 10},
                                                               {42, 100},
                                                               {43, 100},
                                                               {44, 200},
                                                               {45, 300}})
                               .BuildZt1());
    // Skill 3: 30 SP, a cool-down of 40, action 9; skill 4 without an action of its own. Skill
    // 8 gives 10 HP per Health.
    GameTableColumns::Cells skills;
    for (int r = 0; r < 10; ++r) {
      skills[{r, 4}] = int64_t{5};
      skills[{r, 8}] = int64_t{-1};
      // No action of its own is the default, and skill 4 keeps it. Skill 3 overrides it below with
      // action 9.
      skills[{r, 25}] = int64_t{-1};
    }
    // These cells replace the defaults from the loop above and so have to be written after it.
    skills[{3, 5}] = int64_t{30};
    skills[{3, 6}] = int64_t{40};
    skills[{3, 25}] = int64_t{9};
    skills[{4, 5}] = int64_t{10};
    skills[{8, 17}] = int64_t{10};
    AddTable("XlsSkill", GameTableColumns::Build(GameTableColumns::Skill(), 10, skills).BuildZt1());
    // Name, kind, three unread columns, weather (2: snow).
    drovane::tools::KxlWriter maps({30, 4, 4, 4, 4});
    // A filler row, so that the first real map is number 1 and 0 can mean "no map", as in the
    // checks of nextMap.
    maps.AddRow({std::string("none"), int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}});
    maps.AddRow({std::string("Field"), int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0}});
    maps.AddRow({std::string("Town"), int64_t{1}, int64_t{0}, int64_t{0}, int64_t{0}});
    maps.AddRow({std::string("Snowfield"), int64_t{0}, int64_t{0}, int64_t{0}, int64_t{2}});
    AddTable("XlsMap", maps.BuildZt1());
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    // The table manager is made after the resources are registered and the clet is running, and
    // before the managers and heroes that look up rows.
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    state = std::make_unique<CDvGameState>();
    map = std::make_unique<CDvMap>();
    objects = std::make_unique<Objects>();
    ui = std::make_unique<CDvGameUI>();
    // The key input may already exist once the clet runs. A second one is made only if it does
    // not, and only that one is owned and released here.
    if (!CKsInputKey::Instance()) input = std::make_unique<CKsInputKey>();
    LoadMap({}, {});
  }
  void TearDown() override {
    // Checked before anything is taken apart, so a test that brought the platform down fails even
    // if its own expectations held.
    EXPECT_FALSE(Platform().down);
    // The object manager must forget the hero before the hero is deleted, or it would keep a
    // pointer to freed memory while it is destroyed itself.
    if (hero) objects->SetPlayer(nullptr);
    delete hero;
    for (Dummy* d : dummies) delete d;
    input.reset();
    ui.reset();
    objects.reset();
    map.reset();
    state.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  void LoadMap(std::initializer_list<std::pair<int, int>> walls,
               std::initializer_list<drovane::tools::MapArea> areas) {
    drovane::tools::MapWriter writer(kWidth, kHeight, 1);
    // A wall is the attribute bit 0x01 alone; the tile number stays 0.
    for (const auto& w : walls) writer.SetTile(0, w.first, w.second, 0, 0x01);
    for (const auto& a : areas) writer.AddArea(a);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    // Set after parsing, so a fresh map counts as the field. Tests for the town or the snow
    // overwrite it afterwards.
    map->currentMap = kFieldMap;
  }

  // A class-1 hero of level 25 with 200 Max SP standing on the tile, with a three-frame
  // animation.
  Hero* MakeHero(int x, int y, int facing, int cls = 1) {
    // A hero made before leaves with its marks.
    if (hero) {
      // The order counts: the mark is cleared while the hero still knows its tile, then the
      // manager forgets him, then he is deleted. A mark left behind would block the tile for the
      // next case.
      hero->MarkTile(false);
      objects->SetPlayer(nullptr);
      delete hero;
    }
    hero = new Hero(cls);
    hero->playerClass = cls;
    hero->level = 25;
    hero->speedClass = 4;
    hero->abilities.layer[0][AbMaxSp] = 200;
    hero->abilities.layer[0][AbMaxHp] = 100;
    // Equal minimum and maximum take the spread out of the attack, so a blow of 100 % is worth
    // exactly 10.
    hero->abilities.layer[0][AbAttackMin] = 10;
    hero->abilities.layer[0][AbAttackMax] = 10;
    hero->abilities.layer[0][AbAccuracy] = 10000;
    hero->hp = 100;
    hero->sp = 200;
    // With a limit of 100 the weight carried reads directly as a percentage in the weight tests.
    hero->weightLimit = 100;
    auto* ani = new CTxPZxAni;
    auto* entries = new TxPZxAniEntry[3];
    // Three one-tick entries, numbered 0 to 2. The hit frame 1 is the middle one, so an attack has
    // a frame before its blow and one after it.
    for (int i = 0; i < 3; ++i) entries[i] = TxPZxAniEntry{nullptr, 0, 0, 1};
    ani->SetEntries(entries, 3);
    hero->ownAnimation = ani;
    hero->SetTile(x, y, true);
    // Comes after the own animation is in place so that there is something to bind. The force
    // argument starts it whatever the state of the new hero.
    hero->SetAction(0, facing, true, true);
    hero->MarkTile(true);
    objects->SetPlayer(hero);
    return hero;
  }
  // The dummy is placed and marked on the map but not entered in the object grid. A test that
  // wants it found as a target or a talker has to call MarkObjectOnGrid itself. It faces left,
  // toward a hero standing on that side.
  Dummy* AddDummy(int x, int y) {
    auto* d = new Dummy;
    d->SetTile(x, y, true);
    d->direction = 3;
    d->MarkTile(true);
    dummies.push_back(d);
    return d;
  }
  void SetWeight(int32_t w) {
    // The item manager is made on first use and then kept, so later calls in the same test only
    // change the weight.
    if (!CDvItemMgr::Instance()) items = std::make_unique<CDvItemMgr>();
    CDvItemMgr::Instance()->weight = static_cast<uint32_t>(w);
  }
  static CKsInputKey* Input() { return CKsInputKey::Instance(); }
  // One press of the key: the control of one frame, then the key is let go.
  void Press(int code) {
    Input()->OnKeyCode(code);
    hero->ProcessControl();
    // Lets the key go so that it does not still count as held when the next press arrives. A step
    // started by the press goes on and is finished by RunStep.
    Input()->ClearKey(true);
  }
  // The frames until the running step ends (at most limit).
  void RunStep(int limit = 60) {
    // The limit ends the loop if a step never finishes, so the test fails on its expectations
    // instead of hanging.
    for (int i = 0; i < limit && hero->forcedMove; ++i) hero->Process();
  }
  // The pixels moved in each frame of a step started now.
  std::vector<int> StepPixels(int direction) {
    std::vector<int> steps;
    // A step changes one axis only, so the sum of x and y moves by exactly the pixels covered. The
    // helper below turns the difference positive for steps left or up.
    const int before = hero->pixelX + hero->pixelY;
    int last = before;
    // Move already covers the first part of the step, which is why a value is taken before any
    // Process call. The -1 asks for the hero's own speed and the tile size is the distance to
    // cover.
    hero->Move(direction, direction, -1, CDvObject::kTileSize, false);
    auto moved = [&] {
      const int now = hero->pixelX + hero->pixelY;
      steps.push_back(now > last ? now - last : last - now);
      last = now;
    };
    moved();
    for (int i = 0; i < 40 && hero->forcedMove; ++i) {
      hero->Process();
      moved();
    }
    return steps;
  }

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<Objects> objects;
  std::unique_ptr<CDvGameUI> ui;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CDvItemMgr> items;
  Hero* hero = nullptr;
  std::vector<Dummy*> dummies;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    // The bytes are copied by range because a table may contain zero bytes, at which a conversion
    // from a C string would stop.
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
};

struct WalkCase {
  const char* what;
  std::vector<std::pair<int, int>> walls;
  // Tiles that get the occupancy bit 0x80, as if a monster stood there, without any object being
  // made.
  std::vector<std::pair<int, int>> objectMarks;
  int facing;
  int key;
  // Expected tile and facing once the step has ended, or right after the press if none began.
  int x, y, endFacing;
};

// In the sliding case the hero faces the wall at (5, 4). To the left (4, 5) is free and the wall
// ends at (3, 4), two steps off, so he goes left. To the right the wall goes on over (6, 4) and
// (7, 4), so there is no slide that way. Blocking (4, 5) takes away the one way out and he stands.
TEST_F(PlayerControlTest, WalksSlidesAndStandsByTheTilesAround) {
  // The hero stands on (5, 5).
  const std::vector<WalkCase> cases = {
      {"free step", {}, {}, 1, KS_KEY_6, 6, 5, 1},
      {"side free two steps off the wall slides", {{4, 4}, {5, 4}, {6, 4}, {7, 4}}, {}, 0, KS_KEY_2, 4, 5, 3},
      {"blocked probe stands", {{4, 5}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}, {}, 0, KS_KEY_2, 5, 5, 0},
      {"object ahead stands", {}, {{6, 5}}, 1, KS_KEY_6, 5, 5, 1},
      {"a non-facing key only turns", {{4, 4}, {5, 4}, {6, 4}, {7, 4}}, {}, 1, KS_KEY_2, 5, 5, 0},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    drovane::tools::MapWriter writer(kWidth, kHeight, 1);
    for (const auto& w : c.walls) writer.SetTile(0, w.first, w.second, 0, 0x01);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    // Marks have to be set after parsing, since the attributes belong to the map just loaded.
    for (const auto& m : c.objectMarks) map->SetTileFlagOn(m.first, m.second, 0x80);
    // Made after the map is loaded, so that his own mark goes onto the new map.
    MakeHero(5, 5, c.facing);
    Press(c.key);
    RunStep();
    EXPECT_EQ(hero->tileX, c.x);
    EXPECT_EQ(hero->tileY, c.y);
    EXPECT_EQ(hero->direction, c.endFacing);
  }
}

// With status 15 the left key moves the hero right, from tile 5 to tile 6.
TEST_F(PlayerControlTest, StatusFifteenReversesTheKeys) {
  MakeHero(5, 5, 1);
  ASSERT_TRUE(hero->ApplyStatus(15, 100, 0, 0, 0));
  Press(KS_KEY_4);
  RunStep();
  EXPECT_EQ(hero->tileX, 6);
}

TEST_F(PlayerControlTest, WalkingOffTheEdgeEntersTheArea) {
  drovane::tools::MapArea area;
  // The area covers rows 4 and 5 of the last column, so the hero at (11, 5) stands in it. The step
  // to the right would leave the map: he stays on his tile and the area's target becomes the next
  // map.
  area.x = 11;
  area.y = 4;
  area.h = 2;
  area.target = kTownMap;
  LoadMap({}, {area});
  MakeHero(11, 5, 1);
  Press(KS_KEY_6);
  EXPECT_EQ(hero->tileX, 11);
  EXPECT_EQ(map->nextMap, kTownMap);
}

TEST_F(PlayerControlTest, StandingDoesNotEnterAnAreaOrDash) {
  drovane::tools::MapArea area;
  area.x = 5;
  area.y = 5;
  area.target = kTownMap;
  LoadMap({}, {area});
  MakeHero(5, 5, 1);
  // Set by hand to show that standing still does not use up a remembered dash. Both values of
  // Stand's second argument are tried, as neither may start a dash or enter the area under the
  // hero.
  hero->dashRequested = 1;
  hero->Stand(-1, true, true, -1, -1);
  hero->Stand(-1, false, true, -1, -1);
  EXPECT_EQ(map->nextMap, 0);
  EXPECT_EQ(hero->dashing, 0);
  EXPECT_FALSE(hero->forcedMove);
}

// On the field a dash costs 200 - 184 = 16 SP and starts a timer that depends on the class: 17, 24
// or 10. In the town and on map 100 it is free and sets no timer, but covers the same distance.
TEST_F(PlayerControlTest, DashCostsAndTimersByMapAndClass) {
  struct Case {
    int cls, map;
    int32_t sp, timer;
  } cases[] = {{0, kFieldMap, 184, 17}, {1, kFieldMap, 184, 24}, {2, kFieldMap, 184, 10},
               {1, kTownMap, 200, 0},   {1, 100, 200, 0}};
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message: 1002 is class 1 on map 2.
    SCOPED_TRACE(c.cls * 1000 + c.map);
    map->currentMap = static_cast<uint8_t>(c.map);
    MakeHero(2, 5, 1, c.cls);
    const int startX = hero->pixelX;
    ASSERT_TRUE(hero->Dash(1, 1, 16, 48, false));
    // Starts at 1 because Dash itself makes the first 16 pixels. Two Process calls make the other
    // 32, which gives three frames for 48 pixels.
    int frames = 1;
    for (; frames < 10 && hero->forcedMove; ++frames) hero->Process();
    EXPECT_EQ(hero->pixelX - startX, 48);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(hero->sp, c.sp);
    // The timer counted down once per frame after the first.
    EXPECT_EQ(hero->dashTimer, c.timer == 0 ? 0 : c.timer - 2);
  }
}

TEST_F(PlayerControlTest, DashIsRefusedWhenLoadedSlowedHoldingOrShortOfSp) {
  MakeHero(2, 5, 1);
  // A weight equal to the limit is already too much. It goes down to 99 next, so that the refusals
  // after it can be put down to the status, the held object or the SP.
  SetWeight(100);
  EXPECT_FALSE(hero->Dash(1, 1, 16, 48, false));
  SetWeight(99);
  ASSERT_TRUE(hero->ApplyStatus(10, 100, 0, 0, 0));
  EXPECT_FALSE(hero->Dash(1, 1, 16, 48, false));
  hero->ClearStatusOfType(10);
  Dummy* held = AddDummy(8, 8);
  hero->heldObject = held;
  EXPECT_FALSE(hero->Dash(1, 1, 16, 48, false));
  hero->heldObject = nullptr;
  // One short of the 16 that a dash costs.
  hero->sp = 15;
  EXPECT_FALSE(hero->Dash(1, 1, 16, 48, false));
  EXPECT_FALSE(hero->forcedMove);
  EXPECT_EQ(hero->pixelX, 2 * 16 + 8);
}

TEST_F(PlayerControlTest, DoublePressDashesAndOneDuringAStepRunsAtItsEnd) {
  MakeHero(2, 5, 1);
  // The first press is let go before any control runs, so no walk starts. It only makes the next
  // press of the same key a double one.
  Input()->OnKeyCode(KS_KEY_6);
  Input()->ClearKey(true);
  Press(KS_KEY_6);
  EXPECT_TRUE(hero->dashing);
  RunStep();
  EXPECT_EQ(hero->tileX, 5);
  // During a walk step a double press is remembered and dashes when the step ends.
  hero->dashing = 0;
  // A timer still running holds the dash back, so this press starts an ordinary walk. It is
  // cleared again below, once the step is under way.
  hero->dashTimer = 5;
  Press(KS_KEY_6);
  ASSERT_TRUE(hero->forcedMove);
  EXPECT_FALSE(hero->dashing);
  hero->dashTimer = 0;
  Input()->OnKeyCode(KS_KEY_6);
  ASSERT_TRUE(Input()->IsDoublePress());
  hero->ProcessControl();
  Input()->ClearKey(true);
  EXPECT_TRUE(hero->dashRequested);
  // Covers both moves in one go: the walk from tile 5 to 6 and then the remembered dash of three
  // tiles, ending on tile 9.
  RunStep();
  EXPECT_EQ(hero->tileX, 9);
  EXPECT_FALSE(hero->dashRequested);
  // Carrying the whole weight limit, a double press only walks.
  MakeHero(2, 5, 1);
  SetWeight(100);
  Input()->OnKeyCode(KS_KEY_6);
  Input()->ClearKey(true);
  Press(KS_KEY_6);
  EXPECT_FALSE(hero->dashing);
  RunStep();
  EXPECT_EQ(hero->tileX, 3);
}

// Below the limit the hero moves 4 pixels a frame, from 100 % half of that, and from 200 % a
// single pixel. At 200 % the step also ends after that pixel, so he stops at 41 and not at the
// next anchor 56.
TEST_F(PlayerControlTest, WeightLoadSlowsTheStep) {
  struct Case {
    int32_t weight;
    int pixels;
  } cases[] = {{99, 4}, {100, 2}, {110, 2}, {199, 2}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    MakeHero(2, 5, 1);
    SetWeight(c.weight);
    const std::vector<int> steps = StepPixels(1);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), c.pixels);
    if (c.weight >= 200) {
      EXPECT_EQ(hero->pixelX, 2 * 16 + 8 + 1);
    }
  }
  // Without a weight limit nothing weighs.
  MakeHero(2, 5, 1);
  // A limit of 0 means that there is none, so even a weight of 500 gives a load of 0 and the full
  // speed.
  hero->weightLimit = 0;
  SetWeight(500);
  EXPECT_EQ(hero->GetWeightLoad(), 0);
  EXPECT_EQ(StepPixels(1).front(), 4);
}

TEST_F(PlayerControlTest, ComboRunsTwoSixSevenThenStartsAgain) {
  MakeHero(5, 5, 1);
  Dummy* mob = AddDummy(6, 5);
  // The attack finds its targets through the grid, so the grid has to be set up, emptied and given
  // the dummy before the first blow.
  objects->InitGrid();
  objects->ClearGrid();
  objects->MarkObjectOnGrid(mob);
  std::vector<int> actions;
  hero->OnActionKey();
  actions.push_back(hero->action);
  for (int frame = 0; frame < 60 && actions.size() < 4; ++frame) {
    // Pressing in each frame of an attack keeps a follow-up waiting, and the chain goes on from 2
    // to 6 to 7.
    if (hero->attacking) hero->OnActionKey();
    const int before = hero->action;
    hero->Process();
    // Only a change to another attack is noted. Action 0 is the return to standing and means here
    // that the chain has run out.
    if (hero->action != before && hero->action != 0) actions.push_back(hero->action);
    if (hero->action == 0 && actions.size() == 3) {
      // With the chain over, a new press has to start at action 2 again and not go on from 7.
      hero->OnActionKey();
      actions.push_back(hero->action);
    }
  }
  EXPECT_EQ(actions, (std::vector<int>{2, 6, 7, 2}));
  // Class 1 rows 43 to 45 give 100, 200 and 300 % of the attack of 10.
  ASSERT_GE(mob->damages.size(), 3u);
  EXPECT_EQ(mob->damages[0], 10);
  EXPECT_EQ(mob->damages[1], 20);
  EXPECT_EQ(mob->damages[2], 30);
}

// Begins at the second blow of the chain with nobody in reach. The blow raises the counter to 2,
// and when it ends without a hit the counter falls back to 0, so the next attack starts the chain
// anew.
TEST_F(PlayerControlTest, AnEmptySwingAtCounterTwoResetsTheChain) {
  MakeHero(5, 5, 1);
  hero->comboCounter = 1;
  ASSERT_TRUE(hero->BeginSkill(-1));
  EXPECT_EQ(hero->action, 6);
  EXPECT_EQ(hero->comboCounter, 2);
  for (int i = 0; i < 10 && hero->attacking; ++i) hero->Process();
  EXPECT_EQ(hero->comboCounter, 0);
}

// Class 1 owns rows 9 to 17. Action 2 takes the first of them, and actions 6 to 13 follow in
// order: action 6 is row 10 and action 13 is 9 + (13 - 5) = 17. Actions 0 and 14 have no row and
// give -1.
TEST_F(PlayerControlTest, ActionRowsByClass) {
  MakeHero(5, 5, 1);
  EXPECT_EQ(hero->GetActionColumn(3, 2), 9);
  EXPECT_EQ(hero->GetActionColumn(3, 6), 10);
  EXPECT_EQ(hero->GetActionColumn(3, 13), 17);
  EXPECT_EQ(hero->GetActionColumn(3, 0), -1);
  EXPECT_EQ(hero->GetActionColumn(3, 14), -1);
  // Without an action argument the current one is used, so action 7 leads to row 9 + (7 - 5) = 11.
  hero->SetAction(7, -1, false, true);
  EXPECT_EQ(hero->GetActionColumn(3), 11);
  EXPECT_EQ(hero->GetHitFrame0(), kHitFrame);
  EXPECT_EQ(hero->GetAttackShape(), 5);
  // Class 3 is past the three player classes. It gets -1 and a base accuracy of 0 instead of a row
  // outside the table.
  hero->playerClass = 3;
  EXPECT_EQ(hero->GetActionColumn(3, 2), -1);
  EXPECT_EQ(hero->GetClassBaseAccuracy(), 0);
}

TEST_F(PlayerControlTest, TheHiddenSequenceWarpsHomeAndClearsTheRing) {
  MakeHero(5, 5, 1);
  const int codes[] = {KS_KEY_4, KS_KEY_6, KS_KEY_2, KS_KEY_8, KS_KEY_4, KS_KEY_6, KS_KEY_8, KS_KEY_2, KS_KEY_6};
  for (int code : codes) {
    Press(code);
    // Ends any step the press began, so the next key meets a hero who is not moving.
    RunStep();
  }
  EXPECT_EQ(hero->hiddenPos, 9);
  // The tenth key completes the sequence. The position returns to 0, the ring is filled with -1
  // and the tick count starts over, so old keys cannot count toward a second run.
  Press(KS_KEY_4);
  EXPECT_EQ(hero->hiddenPos, 0);
  for (int8_t d : hero->hiddenRing) EXPECT_EQ(d, -1);
  EXPECT_EQ(hero->controlTicks, 0u);
}

TEST_F(PlayerControlTest, SetupTakesTheClassRowLevelAndSpeedClass) {
  // Built without MakeHero, whose own values would hide what Setup writes. Storing it in the
  // fixture's member lets TearDown delete it.
  hero = new Hero(2);
  hero->Setup(nullptr, 1);
  EXPECT_EQ(hero->playerClass, 2);
  EXPECT_EQ(hero->level, 25);
  EXPECT_EQ(hero->speedClass, 4);
  EXPECT_EQ(hero->alignment, 50);
  EXPECT_EQ(hero->direction, 2);
  EXPECT_STREQ(hero->name, "Assassin");
  // A new hero: 10 in each base stat, hunger at 60 % and full HP.
  for (int stat = 0; stat < 4; ++stat) EXPECT_EQ(hero->GetBaseStat(stat), 10) << "stat " << stat;
  EXPECT_EQ(hero->hunger, 60);
  EXPECT_EQ(hero->GetHungerLevel(), 1);
  // Ten Health at the 10 HP each that skill row 8 gives make 100, and a new hero starts with all
  // of it.
  EXPECT_EQ(hero->GetMaxHP(), 100);
  EXPECT_EQ(hero->hp, 100);
}

TEST_F(PlayerControlTest, AHeldBlockIsPushedAheadAndLetGoByAnotherKey) {
  MakeHero(4, 5, 1);
  CDvMapObject block(1);
  block.kind = kMapObjPushable;
  block.SetTile(5, 5, true);
  block.MarkTile(true);
  // The hero only borrows the block, which lives on this test's stack. The last key press makes
  // him let go, so no pointer to it is left when it goes out of scope.
  hero->heldObject = &block;
  const int startX = hero->pixelX;
  Press(KS_KEY_6);
  ASSERT_TRUE(hero->forcedMove);
  // At half the walking speed of 4 pixels a frame.
  EXPECT_EQ(hero->pixelX - startX, 2);
  RunStep();
  EXPECT_EQ(hero->tileX, 5);
  EXPECT_EQ(block.tileX, 6);
  // The occupancy mark has to travel with the block: set on the new tile and cleared on the old
  // one, or a tile would stay blocked with nothing on it.
  EXPECT_EQ(map->GetTileAttr(6, 5, 0) & 0x80, 0x80);
  EXPECT_EQ(map->GetTileAttr(5, 5, 0) & 0x80, 0);
  // Holding, the step ends standing in the holding action.
  EXPECT_EQ(hero->action, 14);
  // A wall beyond the block stops the push.
  map->SetTileFlagOn(7, 5, 0x01);
  Press(KS_KEY_6);
  EXPECT_FALSE(hero->forcedMove);
  EXPECT_EQ(block.tileX, 6);
  // Another direction lets go instead of turning.
  Press(KS_KEY_8);
  EXPECT_EQ(hero->heldObject, nullptr);
  EXPECT_EQ(hero->direction, 1);
  EXPECT_EQ(hero->action, 0);
}

TEST_F(PlayerControlTest, FootstepsShowTheGroundsEffectAndSoundOnEveryFourthTile) {
  // Installed before any CKsSound is made, so that the clips go to the recording player.
  RecordingClipPlayer::Install();
  struct Case {
    const char* what;
    uint8_t attr;
    int x;
    int map;
    bool script;
    int action, life, sound;
  };
  // The hero steps right onto (x, 5): (7, 5) is a sound tile, (6, 5) is not. The effects are
  // actions of the battle set: sets 7 to 9 do not exist, and one made asserts.
  const Case cases[] = {
      {"water", 0x02, 7, kFieldMap, false, 7, -1, 34},
      {"water off the fourth tile", 0x02, 6, kFieldMap, false, 7, -1, -1},
      {"water while a script runs", 0x02, 7, kFieldMap, true, 7, -1, -1},
      {"second ground", 0x04, 7, kFieldMap, false, 8, -1, 35},
      {"footprints", 0x08, 7, kFieldMap, false, 9, 48, -1},
      {"footprints on snow", 0x08, 7, kSnowMap, false, 9, 48, 13},
      {"plain ground on snow", 0x00, 7, kSnowMap, false, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drovane::tools::MapWriter writer(kWidth, kHeight, 1);
    // Only the tile to be stepped on carries the ground attribute. An effect therefore belongs to
    // the arrival and not to the tile the hero leaves.
    writer.SetTile(0, c.x, 5, 0, c.attr);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    map->currentMap = static_cast<uint8_t>(c.map);
    MakeHero(c.x - 1, 5, 1);
    // A new sound object for each case, so that a track started in an earlier one cannot be taken
    // for this one's.
    CKsSound sound(2, false, "sound");
    objects->effects.clear();
    hero->Move(1, 1, -1, CDvObject::kTileSize, false);
    // Raised once the step is already running, so the script can only affect what happens on
    // arrival. It silences the sound but leaves the effect.
    state->SetScriptRunning(c.script);
    RunStep();
    state->SetScriptRunning(false);
    ASSERT_EQ(hero->tileX, c.x);
    if (c.action < 0) {
      EXPECT_TRUE(objects->effects.empty());
    } else {
      ASSERT_EQ(objects->effects.size(), 1u);
      const Objects::Effect& e = objects->effects.front();
      EXPECT_EQ(e.set, CDvEffectObject::kSetBattle);
      EXPECT_EQ(e.action, c.action);
      // The recording manager makes no effect, so a real one is built from the recorded set to
      // prove that the set exists.
      CDvEffectObject made(e.set);
      EXPECT_TRUE(made.IsAlive()) << "an effect set the effects know";
      EXPECT_EQ(e.life, c.life);
      EXPECT_EQ(e.x, hero->pixelX);
      // One pixel below the hero's position.
      EXPECT_EQ(e.y, hero->pixelY + 1);
    }
    for (int n : {13, 34, 35}) {
      // A sound may be playing or still waiting its turn, and both count. All three tracks are
      // looked at in each case, so a wrong one fails as well as a missing one.
      const bool played = sound.CurrentTrack() == n || sound.PendingTrack() == n;
      EXPECT_EQ(played, n == c.sound) << "sound " << n;
    }
  }
}

TEST_F(PlayerControlTest, NoFloorPlateLiesUnderTheHero) {
  // A decoration (kind 1) with a parameter, and a floor switch that only a block presses: the
  // hero steps on and off either and nothing is pressed or hurts.
  for (int32_t kind : {kMapObjDecoration, kMapObjSwitch}) {
    SCOPED_TRACE(kind);
    MakeHero(5, 5, 1);
    // Not deleted here, because Insert hands it over to the object manager.
    auto* plate = new CDvMapObject(1);
    plate->kind = kind;
    plate->parameter = 30;
    plate->SetTile(6, 5, true);
    ASSERT_TRUE(objects->Insert(plate, 0));
    objects->InitGrid();
    objects->ClearGrid();
    objects->MarkObjectOnGrid(plate);
    const int plateAction = plate->action;
    // The first step ends on the plate and the second leaves it, so both moments at which it might
    // react are covered.
    hero->Move(1, 1, -1, CDvObject::kTileSize, false);
    RunStep();
    ASSERT_EQ(hero->tileX, 6);
    hero->Move(1, 1, -1, CDvObject::kTileSize, false);
    RunStep();
    ASSERT_EQ(hero->tileX, 7);
    EXPECT_EQ(plate->used, 0);
    EXPECT_EQ(plate->action, plateAction);
    EXPECT_EQ(hero->hp, 100);
  }
}

TEST_F(PlayerControlTest, TheActionKeyPicksUpThenLetsGoThenTalksThenAttacks) {
  MakeHero(5, 5, 1);
  Dummy* front = AddDummy(6, 5);
  front->talkative = true;
  objects->InitGrid();
  objects->ClearGrid();
  objects->MarkObjectOnGrid(front);
  // Also makes the item manager, which has to exist before an item can be picked up.
  SetWeight(0);
  // A field item under the hero comes first.
  CDvFieldItemObject field(-1);
  field.item.id = 5;
  field.item.quantity = 1;
  // A positive life makes the item findable. Picking it up ends that life, which is how the test
  // knows it was taken.
  field.life = 300;
  field.SetTile(5, 5, true);
  objects->field = &field;
  hero->OnActionKey();
  EXPECT_FALSE(field.IsAlive());
  EXPECT_EQ(front->talks, 0);
  EXPECT_FALSE(hero->attacking);
  // TestTileFlags would still report the dead item on this tile, so the pointer has to go before
  // the next press.
  objects->field = nullptr;
  // Holding, the key lets go.
  CDvMapObject block(1);
  block.kind = kMapObjPushable;
  hero->heldObject = &block;
  hero->OnActionKey();
  EXPECT_EQ(hero->heldObject, nullptr);
  EXPECT_EQ(front->talks, 0);
  // Standing: the object in front.
  hero->OnActionKey();
  EXPECT_EQ(front->talks, 1);
  EXPECT_FALSE(hero->attacking);
  // Not standing: no talk but an attack.
  hero->SetAction(1, 1, true, true);
  hero->OnActionKey();
  EXPECT_EQ(front->talks, 1);
  EXPECT_TRUE(hero->attacking);
  EXPECT_EQ(hero->action, 2);
  // During the attack and during a step the key is only queued.
  hero->OnActionKey();
  EXPECT_EQ(hero->queuedAction, 1);
  EXPECT_EQ(hero->comboCounter, 1);
  // A new hero, free of the attack still running, so that the step can be tested by itself.
  MakeHero(5, 5, 1);
  hero->Move(2, 2, -1, CDvObject::kTileSize, false);
  ASSERT_TRUE(hero->forcedMove);
  hero->OnActionKey();
  EXPECT_EQ(hero->queuedAction, 1);
  EXPECT_FALSE(hero->attacking);
  EXPECT_EQ(front->talks, 1);
}

TEST_F(PlayerControlTest, ThePushableBlockInFrontBecomesTheHeldObject) {
  MakeHero(5, 5, 1);
  auto* block = new CDvMapObject(1);
  block->kind = kMapObjPushable;
  block->SetTile(6, 5, true);
  ASSERT_TRUE(objects->Insert(block, 1));
  objects->InitGrid();
  objects->ClearGrid();
  objects->MarkObjectOnGrid(block);
  // InteractFront answers true although nobody talked: taking hold of the block counts as an
  // interaction, and it keeps the action key from attacking.
  EXPECT_TRUE(hero->InteractFront());
  EXPECT_EQ(hero->heldObject, block);
  EXPECT_FALSE(hero->attacking);
  hero->heldObject = nullptr;
  // Only while standing with no step running.
  hero->Move(2, 2, -1, CDvObject::kTileSize, false);
  ASSERT_TRUE(hero->forcedMove);
  EXPECT_FALSE(hero->InteractFront());
  EXPECT_EQ(hero->heldObject, nullptr);
}

TEST_F(PlayerControlTest, ASkillSlotPaysItsSpStartsItsActionCoolDownAndLines) {
  CDvGraphics graphics;
  // The ring of lines below is checked at quality 1, so the graphics object is set up before the
  // skill is used.
  graphics.SetQuality(1);
  MakeHero(5, 5, 1);
  Dummy* mob = AddDummy(6, 5);
  objects->InitGrid();
  objects->ClearGrid();
  objects->MarkObjectOnGrid(mob);
  // The arguments are skill, level and slot: skill 3 at level 2 goes into slot 4. The 30 SP it
  // costs explain the 170 left of 200.
  ASSERT_TRUE(hero->SetSkillSlot(3, 2, 4));
  ASSERT_TRUE(hero->SetSkillSlot(4, 1, 5));
  EXPECT_TRUE(hero->UseSkillSlot(4));
  EXPECT_EQ(hero->sp, 170);
  EXPECT_EQ(hero->action, 9);
  EXPECT_TRUE(hero->usingSkill);
  EXPECT_EQ(hero->hitCount, 1);
  // One more than the 40 of the table.
  EXPECT_EQ(hero->skills[4].cooldownLeft, 41);
  EXPECT_EQ(hero->skills[4].cooldownLeft, hero->skills[4].cooldownTotal);
  // Twelve lines from a ring of 160 round the hero, one every 30 degrees.
  ASSERT_EQ(objects->lines.size(), 12u);
  for (size_t i = 0; i < objects->lines.size(); ++i) {
    const Objects::Line& l = objects->lines[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(l.speed, 16);
    EXPECT_EQ(l.width, 1);
    EXPECT_EQ(l.layer, 2);
    EXPECT_EQ(l.colour, 0xFF8FBFFFu);
    EXPECT_GE(l.length, 28);
    EXPECT_LE(l.length, 32);
    // The ends are whole pixels, so their distance from the hero can differ a little from 160,
    // hence the tolerance of 3.
    const double r = std::hypot(l.x - hero->pixelX, l.y - hero->pixelY);
    EXPECT_NEAR(r, 160.0, 3.0);
    // A line points inward, so the place it starts from lies 180 degrees the other way. Adding 360
    // before the second modulo keeps the result between 0 and 359.
    const int from = ((l.angle - 180) % 360 + 360) % 360;
    const int off = (from - static_cast<int>(i) * 30 + 360 + 180) % 360 - 180;
    EXPECT_LE(std::abs(off), 5);
  }
  // A skill without an action of its own takes action 13; it waits for the running one.
  EXPECT_FALSE(hero->UseSkillSlot(5));
  for (int i = 0; i < 20 && hero->usingSkill; ++i) hero->Process();
  ASSERT_FALSE(hero->usingSkill);
  EXPECT_TRUE(hero->UseSkillSlot(5));
  EXPECT_EQ(hero->action, 13);
  EXPECT_EQ(hero->sp, 160);
}

TEST_F(PlayerControlTest, ASkillIsRefusedWhenBusyEmptyOrShortOfSp) {
  struct Case {
    const char* what;
    int slotLevel;
    // The values 200 and 29 stand for plenty and for one less than the 30 that skill 3 costs.
    int32_t sp;
    int action;
    bool hold, step, skill;
  };
  const Case cases[] = {
      {"an empty slot", 0, 200, 0, false, false, false},
      {"short of SP", 2, 29, 0, false, false, false},
      {"holding", 2, 200, 0, true, false, false},
      {"during a step", 2, 200, 0, false, true, false},
      {"in a skill", 2, 200, 0, false, false, true},
      {"a light hit", 2, 200, 3, false, false, false},
      {"a heavy hit", 2, 200, 4, false, false, false},
      {"eating", 2, 200, 18, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeHero(5, 5, 1);
    // The recorded lines and the notice outlive a case, as the fixture keeps them, so both are
    // cleared before the next one is judged.
    objects->lines.clear();
    ui->SetNotice("", 0, 0);
    if (c.slotLevel > 0) {
      ASSERT_TRUE(hero->SetSkillSlot(3, c.slotLevel, 4));
    }
    hero->sp = c.sp;
    // Forced, so that the hero really is in the blocking action when the slot is used.
    if (c.action != 0) hero->SetAction(c.action, 1, false, true);
    CDvMapObject block(1);
    if (c.hold) hero->heldObject = &block;
    if (c.step) hero->Move(2, 2, -1, CDvObject::kTileSize, false);
    if (c.skill) hero->usingSkill = 1;
    // Read after the preparations, since setting an action or starting a step may have changed it.
    // The refusal is measured against this value.
    const int action = hero->action;
    EXPECT_FALSE(hero->UseSkillSlot(4));
    EXPECT_EQ(hero->sp, c.sp);
    EXPECT_EQ(hero->action, action);
    EXPECT_EQ(hero->skills[4].cooldownLeft, 0);
    EXPECT_TRUE(objects->lines.empty());
    // Short of SP the skill record is dropped and a red notice shows.
    if (c.sp < 30) {
      EXPECT_FALSE(hero->currentSkill.IsValid());
      EXPECT_EQ(ui->NoticeColour(), 0xFFC00000u);
      EXPECT_EQ(ui->NoticeDuration(), 24);
    }
    // The block dies at the end of this pass while the hero lives on into the next, so he must not
    // keep a pointer to it.
    hero->heldObject = nullptr;
  }
}

// Answers the one question the hunger rule asks about quests. The test never passes it to the
// hero: constructing it is enough for him to find it.
class FinalQuest : public CDvQuestMgr {
 public:
  bool IsFinalQuestDone() const override { return done; }
  bool done = false;
};

TEST_F(PlayerControlTest, FromTenPercentOverTheLimitAStepMakesTheHeroHungryUntilTheFinalQuest) {
  FinalQuest quests;
  struct Case {
    int32_t weight;
    bool finalDone;
    int level;
  };
  // The rule starts at 110 % of the limit, which is why 109 and 110 stand side by side. The last
  // case repeats 110 with the final quest done and nothing happens.
  const Case cases[] = {{99, false, 1}, {109, false, 1}, {110, false, 0}, {200, false, 0}, {110, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weight << " % final quest " << c.finalDone);
    MakeHero(2, 5, 1);
    hero->SetBaseStat(AbStamina, 10);
    hero->hunger = 60;
    quests.done = c.finalDone;
    SetWeight(c.weight);
    hero->Move(1, 1, -1, CDvObject::kTileSize, false);
    EXPECT_EQ(hero->GetHungerLevel(), c.level);
    // The step takes hunger from 60 straight down to 20, which is level 0. Where the rule does not
    // apply it stays at 60.
    EXPECT_EQ(hero->hunger, c.level == 0 ? 20 : 60);
  }
}

// The direction toward the current first target is tried before the facing one. With that target
// on tile 4 the attack goes left, although the hero faces right and has a monster there too. A
// dead target, or one on his own tile, leaves the facing direction 1.
TEST_F(PlayerControlTest, TheAttackTriesTheFirstTargetsDirectionThenTheFacingOne) {
  struct Case {
    const char* what;
    int firstX;
    int32_t firstHp;
    int direction;
  };
  // Monsters left and right of the hero, who faces right.
  const Case cases[] = {
      {"toward the first target", 4, 1000, 3},
      {"a first target on the hero's tile has no direction", 5, 1000, 1},
      {"a dead first target", 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeHero(5, 5, 1);
    Dummy* left = AddDummy(4, 5);
    Dummy* right = AddDummy(6, 5);
    objects->InitGrid();
    objects->ClearGrid();
    objects->MarkObjectOnGrid(left);
    objects->MarkObjectOnGrid(right);
    // The case on tile 4 reuses the left dummy. Otherwise a third one is made on the hero's own
    // tile, which is not entered in the grid.
    Dummy* first = c.firstX == 4 ? left : AddDummy(c.firstX, 5);
    first->hp = c.firstHp;
    // Stands in for a target chosen by an earlier attack.
    hero->targets[0] = first;
    int direction = -1;
    EXPECT_GE(hero->FindAttackTargets(2, &direction), 1);
    EXPECT_EQ(direction, c.direction);
    // The dummies stay in the fixture's list until TearDown, but their occupancy marks must not
    // reach the next case, which puts new ones on the same tiles.
    for (Dummy* d : {left, right}) d->MarkTile(false);
  }
}

}  // namespace wipi::playercontrol
