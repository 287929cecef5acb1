// The sample world's scenes played as a player meets them: the inn's rest, the field's first
// visit, Warden Hollow's greeting and its warden's death, the way closed behind it, a way shut at
// this hour, the warps home and the town travel; each ends back in play with the HUD free and no
// assertion logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CGameScriptMgr.h"
#include "CMapSaveData.h"
#include "SamplePlayFixture.h"

namespace wipi {
namespace {

constexpr int kInnKeeper = 11;  // Sister Ina, the paid rest
constexpr int kTown = 100;
constexpr int kField = 1;
constexpr int kHollow = 50;
constexpr int kWarden = 11;  // XlsChar row
constexpr int kRight = 1, kLeft = 3;

class SampleScenesTest : public SamplePlayTest {
 protected:
  CGameScriptMgr* Scripts() const { return CGameScriptMgr::Instance(); }
  bool ScriptRunning() const { return Scripts() && Scripts()->IsRunning(); }
  std::string TalkTitle() const { return Hud()->Talk().title ? Hud()->Talk().title : ""; }
  std::string TalkText() const { return Hud()->Talk().text ? Hud()->Talk().text : ""; }

  int MapNumber() const { return CDvMap::Instance() ? CDvMap::Instance()->currentMap : -1; }
  bool HeroAt(int x, int y) const { return Hero() && Hero()->tileX == x && Hero()->tileY == y; }
  bool Settled() const { return Hero() && !Hero()->forcedMove && !Hero()->attacking; }
  std::string Where() const {
    return "map " + std::to_string(MapNumber()) + " tile " + std::to_string(Hero()->tileX) + ", " +
           std::to_string(Hero()->tileY) + AssertLog();
  }
  static int32_t KeyOf(int d) {
    static constexpr int32_t kKeys[4] = {KS_KEY_UP, KS_KEY_RIGHT, KS_KEY_DOWN, KS_KEY_LEFT};
    return kKeys[d];
  }
  // A direction key held until the hero stands on column x (or the map changes or a popup asks),
  // released, the step run out.
  void HoldTo(int d, int x) {
    const int map = MapNumber();
    handleCletEvent(kKeyPressEvent, KeyOf(d), 0);
    RunUntil([&] { return Hero()->tileX == x || MapNumber() != map || PopupCount() > 0; }, 400);
    handleCletEvent(kKeyReleaseEvent, KeyOf(d), 0);
    RunFrames(1);
    RunUntil([&] { return Settled(); }, 40);
    RunFrames(8);  // past the double press
  }
  // One step by a held key into the next map (or a refusal): true once the map has changed.
  bool StepInto(int d, int map) {
    const int from = MapNumber();
    handleCletEvent(kKeyPressEvent, KeyOf(d), 0);
    RunUntil([&] { return MapNumber() != from || PopupCount() > 0 || ScriptRunning(); }, 60);
    handleCletEvent(kKeyReleaseEvent, KeyOf(d), 0);
    RunFrames(1);
    if (PopupCount() > 0 || (MapNumber() == from && ScriptRunning())) return false;
    return RunUntil([&] { return MapNumber() == map && Hero() && (InPlay() || ScriptRunning()); }, 300);
  }
  // The hero put on a tile of the current map, facing d.
  void PutHero(int x, int y, int d) {
    Hero()->WarpTo(x, y, d);
    Hero()->Stand(d, true, true, x, y);
    RunFrames(2);
  }
  // The monster (or boss) of the character table's row on the map.
  CDvCharacter* Monster(int row) const {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    for (int32_t l = 0; l < 3; ++l)
      for (int32_t i = 0; i < objects->LayerSize(l); ++i) {
        CDvObject* o = objects->LayerObject(l, i);
        if (o && (o->id.type == DvObjMonster || o->id.type == DvObjBoss) && o->tableRow == row)
          return static_cast<CDvCharacter*>(o);
      }
    return nullptr;
  }

  void TalkTo(int row) {
    CDvObject* npc = NpcBesideHero(row);
    ASSERT_NE(npc, nullptr) << row;
    ASSERT_TRUE(npc->Interact());
    RunFrames(1);
  }
  // Select on every talk box of the running scripts until they end; the title of each box.
  std::vector<std::string> WatchScene(int limit = 2000) {
    std::vector<std::string> titles;
    std::string shown;
    for (int i = 0; i < limit && ScriptRunning(); ++i) {
      if (!Hud()->IsTalkUp()) {
        shown.clear();
        RunFrames(1);
        continue;
      }
      if (TalkText() != shown) titles.push_back(TalkTitle());
      shown = TalkText();
      Key(KS_KEY_SELECT);
    }
    return titles;
  }
  // Back in play: no script, the HUD shown, no box and no popup, the overlay in game control.
  void ExpectBackInPlay() {
    EXPECT_FALSE(ScriptRunning());
    RunFrames(20);
    EXPECT_TRUE(InPlay());
    EXPECT_TRUE(Hud()->IsHudVisible());
    EXPECT_FALSE(Hud()->IsTalkUp());
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_FALSE(Held());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "changeToGameControl");
    ASSERT_NE(CDvScreenEffMgr::Instance(), nullptr);
    EXPECT_NE(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeToBlack) << "the screen stays black";
    EXPECT_FALSE(Asserted()) << AssertLog();
  }
};

// The keeper takes a hundred gold and heals; the night passes in black with her lines over it,
// watched to the end, or "#" jumps straight to the morning's fade in.
TEST_F(SampleScenesTest, TheInnsRestPaysHealsAndPassesTheNight) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "watched");
    CDvPlayer* hero = Hero();
    hero->hp = 1;
    CDvItemMgr::Instance()->gold = 150;
    TalkTo(kInnKeeper);
    ASSERT_EQ(PopupCount(), 1) << AssertLog();
    AnswerButton(0);  // YES
    EXPECT_EQ(CDvItemMgr::Instance()->gold, 50u);
    EXPECT_EQ(hero->hp, hero->GetMaxHP());
    ASSERT_TRUE(ScriptRunning());

    ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 60)) << AssertLog();
    EXPECT_EQ(TalkTitle(), "Sister Ina");
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeToBlack);
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Level(), 0) << "the talk stands over the dark";
    if (skipped) {
      Key(KS_KEY_HASH);
      EXPECT_FALSE(Hud()->IsTalkUp());
      RunFrames(3);
      EXPECT_FALSE(ScriptRunning());
    } else {
      const std::vector<std::string> titles = WatchScene();
      EXPECT_EQ(titles, (std::vector<std::string>{"Sister Ina", "Sister Ina"}));
    }
    ExpectBackInPlay();
    EXPECT_EQ(CDvScreenEffMgr::Instance()->Kind(), CDvScreenEffMgr::kFadeNone) << "the morning has faded in";
    EXPECT_EQ(hero->hp, hero->GetMaxHP());
    if (HasFatalFailure()) return;
  }
}

// Out of the town's east gate: Greenvale's first visit shows its lines; the next visit none.
TEST_F(SampleScenesTest, TheFieldGreetsTheHeroOnItsFirstVisitOnly) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  HoldTo(kRight, 22);
  ASSERT_TRUE(HeroAt(22, 9)) << Where();
  ASSERT_TRUE(StepInto(kRight, kField)) << Where();
  ASSERT_TRUE(RunUntil([&] { return ScriptRunning(); }, 60)) << "no scene " << Where();
  EXPECT_EQ(WatchScene(), (std::vector<std::string>{"Greenvale", "Greenvale"}));
  ExpectBackInPlay();
  EXPECT_TRUE(HeroAt(1, 7)) << Where();

  // Back to the town and out again: the field is known now.
  ASSERT_TRUE(StepInto(kLeft, kTown)) << Where();
  ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 100)) << Where();
  EXPECT_TRUE(HeroAt(22, 9)) << Where();
  ASSERT_TRUE(StepInto(kRight, kField)) << Where();
  RunFrames(30);
  EXPECT_FALSE(ScriptRunning());
  ExpectBackInPlay();
}

// Into Warden Hollow by the field's east gap (YES): the cave greets the hero, "#" skipping its
// lines; the warden's death runs its scene (event 99; a hero of low alignment asks for event 98,
// which has none of its own); back on the field the gap refuses with the closed way's scene and
// the hero stays.
class SampleScenesWardenTest : public SampleScenesTest, public ::testing::WithParamInterface<int> {};

TEST_P(SampleScenesWardenTest, TheWardensLairItsDeathAndTheWayClosedBehindIt) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  CDvMap* map = CDvMap::Instance();
  map->SetMapFlag(kField, kDvMapVisited);
  map->SetNextMap(kField, 18, 10, kRight);
  map->StartTransition();
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kField && InPlay(); }, 300)) << Where();
  EXPECT_FALSE(ScriptRunning());
  PutHero(18, 10, kRight);

  EXPECT_FALSE(StepInto(kRight, kHollow)) << "no question " << Where();
  ASSERT_EQ(PopupCount(), 1) << Where();
  Answer(KS_KEY_SELECT);  // YES
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kHollow && ScriptRunning(); }, 300)) << Where();
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 60)) << Where();
  EXPECT_EQ(TalkTitle(), "Warden Hollow");
  Key(KS_KEY_HASH);
  RunFrames(3);
  ExpectBackInPlay();
  if (HasFatalFailure()) return;

  CDvCharacter* warden = Monster(kWarden);
  ASSERT_NE(warden, nullptr);
  Hero()->SetAlignment(GetParam());
  for (int blows = 0; blows < 400 && warden->hp > 0; ++blows) warden->TakeDamage(50, Hero(), false, -1, false);
  ASSERT_LE(warden->hp, 0);
  ASSERT_TRUE(RunUntil([&] { return ScriptRunning(); }, 600)) << "no death scene " << Where();
  EXPECT_TRUE(map->IsBossDefeated(kHollow));
  EXPECT_EQ(WatchScene(), (std::vector<std::string>{"Warden Hollow", ""}));
  ExpectBackInPlay();
  if (HasFatalFailure()) return;

  // Out by the cave mouth; the gap back in is closed now.
  PutHero(1, 7, kLeft);
  ASSERT_TRUE(StepInto(kLeft, kField)) << Where();
  ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 100)) << Where();
  EXPECT_FALSE(ScriptRunning());
  ASSERT_TRUE(HeroAt(18, 10)) << Where();
  PutHero(18, 10, kRight);
  StepInto(kRight, kHollow);
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 60)) << "no refusal " << Where();
  EXPECT_EQ(TalkText(), "The way is closed. There is nothing beyond it for you now.");
  EXPECT_EQ(WatchScene().size(), 1u);
  ExpectBackInPlay();
  EXPECT_EQ(MapNumber(), kField);
}

// A new hero's alignment, and one below 50.
INSTANTIATE_TEST_SUITE_P(Alignments, SampleScenesWardenTest, ::testing::Values(50, 10));

// A way shut at this hour names the other half of the day: by day (4:00 to 19:59) the way that
// opens only at night, after dark the one that opens only by day.
TEST_F(SampleScenesTest, AWayShutAtThisHourSaysWhenItOpens) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  struct Hour {
    int minute;
    const char* says;
  };
  for (const Hour& h : {Hour{12 * 60, "after nightfall"}, Hour{4 * 60, "after nightfall"},
                        Hour{19 * 60 + 59, "after nightfall"}, Hour{20 * 60, "in daylight"}, Hour{3 * 60, "in daylight"}}) {
    SCOPED_TRACE(h.minute);
    ASSERT_TRUE(CDvTimeMgr::Instance()->SetMinute(h.minute));
    ASSERT_TRUE(Scripts()->StartCommonScript(4));
    ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 30));
    EXPECT_NE(TalkText().find(h.says), std::string::npos) << TalkText();
    EXPECT_EQ(WatchScene().size(), 1u);
    ExpectBackInPlay();
    EXPECT_EQ(MapNumber(), kTown);
  }
}

// The warps home and the town travel take the move the map holds: the warps to the saved tile,
// the travel (its move set as the town list sets it) beside the town's guide or, with none, near
// the town's middle. The sample has no second town to choose, so the list itself stays empty.
TEST_F(SampleScenesTest, TheWarpsAndTheTravelsTakeTheHeroToTheTown) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  CDvMap* map = CDvMap::Instance();
  map->SetMapFlag(kField, kDvMapVisited);
  struct Move {
    int scene, x, y;
  };
  for (const Move& m : {Move{5, 10, 9}, Move{6, 12, 10}, Move{7, 255, 255}, Move{8, 255, 255}}) {
    SCOPED_TRACE(m.scene);
    map->SetNextMap(kField, 5, 7, kRight);
    map->StartTransition();
    ASSERT_TRUE(RunUntil([&] { return MapNumber() == kField && InPlay(); }, 300)) << Where();
    map->SetNextMap(kTown, m.x, m.y, 2);
    ASSERT_TRUE(Scripts()->StartCommonScript(m.scene));
    EXPECT_EQ(WatchScene().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return MapNumber() == kTown && InPlay(); }, 300)) << Where();
    ExpectBackInPlay();
    if (m.x != 255) {
      EXPECT_TRUE(HeroAt(m.x, m.y)) << Where();
    } else {
      EXPECT_LE(std::abs(Hero()->tileX - map->Width() / 2), 4) << Where();
      EXPECT_LE(std::abs(Hero()->tileY - map->Height() / 2), 4) << Where();
    }
  }
}

}  // namespace
}  // namespace wipi
