// What the map decides when the hero steps into an area, when the map changes and when the
// hero travels: the pending move, the return and arrival points, the scripts it asks for, the
// fade, the world held for the boss question, the flags, the music and the tilesets kept.
#include "CDvObject.h"
#include "CDvPlayer.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "CTxPZDMgr.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "KsRandom.h"
#include "MCGraphics.h"
#include "MapFixture.h"
#include "MplWriter.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MapArea;
using drovane::tools::MapWriter;

// Map 5, a field 16 x 4, with one area per tile of row 0: x = 2i leads to the target of entry i.
constexpr int kTargets[] = {0, 6, 7, 8, 93, 9, 100};

// Keeps map 5 loaded as the place the hero stands on, with target maps that differ in quest, hour
// and kind, so a test enters an area by its index and then reads the pending move, the scripts,
// the saves and the fade.
class AreaEntryTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    MapRow quest{"Quest"};
    quest.questHigh = 9;
    quest.questLow = 10;
    MapRow day{"Day"};
    day.timeRule = 1;
    MapRow boss{"Boss", 3};
    MapRow night{"Night"};
    night.timeRule = 2;
    // Map 93 shares the boss row of map 8, so a difference between the two comes from the number
    // 93 itself. Map 100 gets no row at all.
    WriteMapTable({{5, MapRow{"Field"}}, {6, quest}, {7, day}, {8, boss}, {9, MapRow{"Cave", 2}}, {10, night},
                   {93, boss}});
    MapWriter w(16, 4, 1);
    // The arrival point is derived from the index, so a wrong area shows up in the numbers: area 3
    // arrives at (23, 33), area 6 at (26, 36).
    for (int i = 0; i < 7; ++i) w.AddArea({2 * i, 0, 0, 0, kTargets[i], 3, 0, 20 + i, 30 + i});
    // The eighth area, index 7, lies outside kTargets and leads to the night map, the counterpart
    // of the day map of area 2.
    w.AddArea({14, 0, 0, 0, 10, 0, 0, 1, 1});
    WriteMap(5, w);
    ASSERT_TRUE(map->LoadMap(5, false));
    // Set after the load by hand. They differ from the arrival points of the areas, so a test can
    // tell which pair was used.
    map->previousMap = 11;
    map->returnX = 3;
    map->returnY = 4;
  }

  bool Enter(int i) { return map->EnterArea(2 * i, 0); }
  bool Pending() const { return objects->MapChangePending() != 0; }
  // Accepts a track that is either playing or still queued, so the tests do not depend on when the
  // sound manager switches over.
  bool SoundPlayed(int n) const { return sound->CurrentTrack() == n || sound->PendingTrack() == n; }
};

// Target 0 stands for the previous map: the move takes map 11 and the return point (3, 4), not the
// area's own arrival point (20, 30). The facing 3 still comes from the area. Tile (1, 1) has no
// area and leaves nothing pending.
TEST_F(AreaEntryTest, BackToThePreviousMapAtTheReturnPoint) {
  EXPECT_FALSE(map->EnterArea(1, 1));
  EXPECT_FALSE(Pending());
  EXPECT_TRUE(Enter(0));
  EXPECT_EQ(map->nextMap, 11);
  EXPECT_EQ(map->nextX, 3);
  EXPECT_EQ(map->nextY, 4);
  EXPECT_EQ(map->arrivalX, 3);
  EXPECT_EQ(map->arrivalY, 4);
  EXPECT_EQ(map->nextFacing, 3);
  EXPECT_EQ(map->LastArea().x, 0);
  EXPECT_TRUE(Pending());
  EXPECT_EQ(effects->Kind(), CDvScreenEffMgr::kFadeFromBlack);
}

TEST_F(AreaEntryTest, AQuestNotStartedRefusesWithCommonScript3) {
  // The states are stored unsigned, so -1 becomes 255. A check that took any nonzero byte as
  // started would let the hero in here.
  for (int8_t stateOfQuest : {int8_t{-1}, int8_t{0}}) {
    quests->states[9] = static_cast<uint8_t>(stateOfQuest);
    scripts->common.clear();
    EXPECT_FALSE(Enter(1));
    EXPECT_EQ(scripts->common, std::vector<int32_t>{3});
    EXPECT_FALSE(Pending());
  }
  map->UpdatePortalStates();
  EXPECT_EQ(map->AreaClosed(1), 1);
  quests->states[9] = 1;
  // The closed marks are recomputed after the quest state changes, before AreaClosed is read
  // again.
  map->UpdatePortalStates();
  EXPECT_EQ(map->AreaClosed(1), 0);
  EXPECT_TRUE(Enter(1));
  EXPECT_EQ(map->nextMap, 6);
  EXPECT_EQ(map->arrivalX, 21);
  EXPECT_EQ(map->arrivalY, 31);
}

TEST_F(AreaEntryTest, TimeRulesFollowTheHour) {
  quests->states[9] = 1;
  struct Case {
    int hour;
    bool dayOpen;
  };
  // The hours sit on both sides of the two boundaries: day runs from 4 to 19, night from 20 to 3.
  // At 19 x 60 = 1140 minutes the day area is open and the night area closed; at 1200 they swap.
  for (const Case c : {Case{3, false}, Case{4, true}, Case{19, true}, Case{20, false}}) {
    SCOPED_TRACE(c.hour);
    ASSERT_TRUE(time->SetMinute(c.hour * 60));
    map->UpdatePortalStates();
    EXPECT_EQ(map->AreaClosed(2), c.dayOpen ? 0 : 1);
    EXPECT_EQ(map->AreaClosed(7), c.dayOpen ? 1 : 0);
    scripts->common.clear();
    // A successful entry leaves the change pending, so it is cleared before each attempt.
    // Otherwise the night entry at hour 3 would still count as pending in the next pass.
    objects->SetMapChangePending(0);
    EXPECT_EQ(Enter(2), c.dayOpen);
    EXPECT_EQ(Pending(), c.dayOpen);
    EXPECT_EQ(scripts->common, c.dayOpen ? std::vector<int32_t>{} : std::vector<int32_t>{4});
    objects->SetMapChangePending(0);
    scripts->common.clear();
    EXPECT_EQ(map->EnterArea(14, 0), !c.dayOpen);
    EXPECT_EQ(scripts->common, c.dayOpen ? std::vector<int32_t>{4} : std::vector<int32_t>{});
  }
}

// The refusal has to come before the boss steps: no save is made and no question is shown.
TEST_F(AreaEntryTest, ADefeatedBossRefusesEntry) {
  map->SetMapFlag(8, kDvMapBossDefeated);
  EXPECT_FALSE(Enter(3));
  EXPECT_EQ(scripts->common, std::vector<int32_t>{3});
  EXPECT_TRUE(state->saves.empty());
  EXPECT_EQ(ui->PopupCount(), 0);
}

// EnterArea returns false here although nextMap is already 8: the target is stored, but the change
// becomes pending only when the answer is YES. Both answers must release the world, or the game
// would stay frozen after NO.
TEST_F(AreaEntryTest, ABossDungeonSavesHoldsTheWorldAndAsks) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    state->saves.clear();
    objects->SetMapChangePending(0);
    map->nextMap = 0;
    EXPECT_FALSE(Enter(3));
    EXPECT_EQ(state->saves, std::vector<bool>{true});
    EXPECT_TRUE(SoundPlayed(15));
    EXPECT_TRUE(state->IsWorldHeld());
    EXPECT_EQ(map->nextMap, 8);
    EXPECT_FALSE(Pending());
    ASSERT_EQ(ui->PopupCount(), 1);
    CKsUIPopupUI* popup = ui->GetTopPopup();
    ASSERT_NE(popup->callback, nullptr);
    // The test answers in place of the user by calling the popup's callback. The plain
    // kButtonChosen is YES; the same value with the lowest bit set is NO.
    popup->callback(popup->context, yes ? CKsUIPopupUI::kButtonChosen : CKsUIPopupUI::kButtonChosen | 1);
    EXPECT_EQ(Pending(), yes);
    EXPECT_FALSE(state->IsWorldHeld());
    EXPECT_TRUE(state->IsSaveAllowed());
    // Removed so that the second pass again counts exactly one popup.
    ui->DeleteAllPopups();
  }
}

TEST_F(AreaEntryTest, IntoADungeonTheTileBehindTheHeroIsTheReturnPoint) {
  CDvPlayer hero;
  hero.tileX = 10;
  hero.tileY = 7;
  hero.direction = 0;
  // The object manager keeps a pointer to this local hero, so it is set back to null before the
  // test ends.
  objects->SetPlayer(&hero);
  struct Case {
    const char* name;
    int area;
    bool stores;
  };
  // Areas 3 (boss dungeon, answered YES) and 6 (map 100) store it; a cave (kind 2) does not.
  for (const Case c : {Case{"boss", 3, true}, Case{"special", 6, true}, Case{"cave", 5, false}}) {
    SCOPED_TRACE(c.name);
    // Reset to a value that no case stores, so a return point left by the previous case cannot
    // pass for a new one.
    map->returnX = 1;
    map->returnY = 2;
    map->EnterArea(2 * c.area, 0);
    // Of these areas the boss dungeon is the one that asks; the other two change without an
    // answer, so a missing popup is expected.
    if (CKsUIPopupUI* popup = ui->GetTopPopup()) popup->callback(popup->context, CKsUIPopupUI::kButtonChosen);
    ui->DeleteAllPopups();
    EXPECT_EQ(map->returnX, c.stores ? 10 : 1);
    // With direction 0 the tile behind (10, 7) is (10, 8): x stays and y grows by one.
    EXPECT_EQ(map->returnY, c.stores ? 8 : 2);
    EXPECT_EQ(map->arrivalX, 20 + c.area);
    EXPECT_EQ(map->arrivalY, 30 + c.area);
  }
  // Leaving a map from 100 keeps the return point.
  map->currentMap = 100;
  map->returnX = 1;
  EXPECT_TRUE(Enter(6));
  EXPECT_EQ(map->returnX, 1);
  objects->SetPlayer(nullptr);
}

// The save made on entry still happens; after it saving is switched off, while the boss question
// is still unanswered.
TEST_F(AreaEntryTest, Map93TurnsTheAutosaveOff) {
  EXPECT_FALSE(Enter(4));
  EXPECT_EQ(state->saves, std::vector<bool>{true});
  EXPECT_FALSE(state->IsSaveAllowed());
}

TEST_F(AreaEntryTest, SpecialMapsCrossFadeAndOthersFadeIn) {
  // A screen to capture for the cross-fade.
  TcxGraphics* g = GetAppGraphics();
  ASSERT_NE(g, nullptr);
  std::vector<uint16_t> pixels(16 * 8, 0x1234);
  // 16 x 8 pixels of 16 bits, so a row takes 16 x 2 = 32 bytes. The buffer belongs to this test,
  // and the graphics object must let go of it before the test returns.
  MC_GrpFrameBuffer fb{16, 8, 32, 16, pixels.data(), nullptr};
  g->frameBuffer = &fb;
  g->clipX = 0;
  g->clipY = 0;
  g->clipWidth = 16;
  g->clipHeight = 8;
  os->availableMemory = 64u << 20;
  EXPECT_TRUE(Enter(5));
  EXPECT_EQ(effects->Kind(), CDvScreenEffMgr::kFadeFromBlack);
  // Checked before map 100 is entered, so that track 36 heard afterwards can be put down to that
  // second entry.
  EXPECT_FALSE(SoundPlayed(36));
  EXPECT_TRUE(Enter(6));
  EXPECT_EQ(effects->Kind(), CDvScreenEffMgr::kCrossFade);
  EXPECT_TRUE(SoundPlayed(36));
  EXPECT_EQ(map->nextMap, 100);
  effects->FreeCapture();
  g->frameBuffer = nullptr;
}

TEST_F(MapTest, SetNextMapRefusesNumbersTheFlagsCannotHold) {
  // The largest values that are accepted: map 139 and coordinate 255. A facing of 5 does not
  // refuse the move; it is stored as -1.
  EXPECT_TRUE(map->SetNextMap(139, 255, 0, 5));
  EXPECT_EQ(map->nextMap, 139);
  EXPECT_EQ(map->nextX, 255);
  EXPECT_EQ(map->nextFacing, -1);
  // Each tuple breaks one limit, and a refusal must leave the move stored before it untouched.
  for (auto [m, x, y] : {std::tuple{140, 1, 1}, {-1, 1, 1}, {0x7FFF, 1, 1}, {5, 256, 1}, {5, 1, -1}}) {
    EXPECT_FALSE(map->SetNextMap(m, x, y, 0));
    EXPECT_EQ(map->nextMap, 139);
  }
  EXPECT_FALSE(Down());
}

// Starts on map 1 and goes through real changes. Map 1 is 8 wide and the others 9, so the width
// shows which one is loaded.
class ChangeMapTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteMapTable({{1, MapRow{"One"}}, {2, MapRow{"Two"}}, {3, MapRow{"Quest", 0, 0, 0, 0, 0, 0, 0, 12, 13}}});
    WriteMap(1, MapWriter(8, 8, 1).AddArea({4, 4, 0, 0, 2, 1, 0, 6, 7}));
    WriteMap(2, MapWriter(9, 9, 1));
    WriteMap(3, MapWriter(9, 9, 1));
    ASSERT_TRUE(map->LoadMap(1, false));
  }

  // Runs one whole change. The records are cleared just before ChangeMap, so after several calls
  // they hold the last change alone. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a
  // function that returns a value.
  bool Go(int n) {
    EXPECT_TRUE(map->SetNextMap(n, 1, 1, 2));
    scripts->mapEvents.clear();
    quests->events.clear();
    return map->ChangeMap();
  }
};

TEST_F(ChangeMapTest, FirstVisitAsksEvent2ThenLaterVisitsEvent1) {
  ASSERT_TRUE(Go(2));
  EXPECT_EQ(map->previousMap, 1);
  EXPECT_EQ(map->currentMap, 2);
  EXPECT_EQ(map->Width(), 9);
  // Event 2 did not start here, so event 1 is asked too.
  EXPECT_EQ(scripts->mapEvents, (std::vector<int32_t>{2002, 2001}));
  // The quest event is 3000 plus the map number: 3002 for map 2, and 3003 for map 3 in the next
  // test.
  EXPECT_EQ(quests->events, std::vector<int32_t>{3002});
  EXPECT_TRUE(map->IsVisited(2));
  EXPECT_STREQ(hud->Notice(), "Two");
  EXPECT_EQ(hud->NoticeColour(), 0xFFFFFF00u);
  EXPECT_EQ(hud->NoticeDuration(), 40);
  EXPECT_EQ(objects->gridClears, 2);
  ASSERT_TRUE(Go(1));
  ASSERT_TRUE(Go(2));
  EXPECT_EQ(scripts->mapEvents, std::vector<int32_t>{2001});
  // Now event 2 reports that it started, so event 1 must not be asked. Clearing the visited flag
  // makes the next arrival on map 2 a first visit again.
  scripts->startMapEvent = 2;
  map->ClearMapFlag(2, kDvMapVisited);
  ASSERT_TRUE(Go(1));
  ASSERT_TRUE(Go(2));
  EXPECT_EQ(scripts->mapEvents, std::vector<int32_t>{2002});
}

// A quest that can start on arrival takes the place of both map events, but the quest event for
// the arrival is still raised.
TEST_F(ChangeMapTest, TheEntryQuestGoesFirst) {
  quests->startable = 12;
  ASSERT_TRUE(Go(3));
  EXPECT_EQ(scripts->quests, std::vector<int32_t>{121});
  EXPECT_TRUE(scripts->mapEvents.empty());
  EXPECT_EQ(quests->events, std::vector<int32_t>{3003});
}

// The change itself succeeds. Because the visited flag stays clear, the first arrival after the
// opening scene still counts as a first visit.
TEST_F(ChangeMapTest, TheOpeningSceneSkipsScriptsFlagsAndName) {
  state->SetPrologue(true);
  ASSERT_TRUE(Go(2));
  EXPECT_TRUE(scripts->mapEvents.empty());
  EXPECT_TRUE(quests->events.empty());
  EXPECT_FALSE(map->IsVisited(2));
  EXPECT_STREQ(hud->Notice(), "");
}

TEST_F(ChangeMapTest, TheClockAdvancesOnMapsBelow100) {
  const int32_t before = time->Minute();
  ASSERT_TRUE(Go(2));
  // The advance varies, so a range is checked in steps of ten minutes. The division drops the
  // remainder: 47 minutes count as 4 steps.
  const int32_t steps = (time->Minute() - before) / 10;
  EXPECT_GE(steps, 4);
  EXPECT_LE(steps, 6);
}

// SetNextMap checks the range and not whether the map exists, so 4 is accepted and the failure
// comes from ChangeMap. By then the old map is gone and previousMap is already 1; nothing is
// rolled back.
TEST_F(ChangeMapTest, AMissingNextMapFails) {
  EXPECT_FALSE(Go(4));
  EXPECT_FALSE(map->IsLoaded());
  EXPECT_EQ(map->previousMap, 1);
  EXPECT_TRUE(Logged());
  EXPECT_FALSE(Down());
}

TEST_F(ChangeMapTest, APortalBetweenTwoMaps) {
  CDvPlayer hero;
  hero.tileX = 4;
  hero.tileY = 4;
  hero.direction = 1;
  objects->SetPlayer(&hero);
  EXPECT_TRUE(map->EnterArea(hero.tileX, hero.tileY));
  EXPECT_TRUE(objects->MapChangePending());
  // No SetNextMap in between: EnterArea has stored the target, the arrival point and the facing
  // that ChangeMap uses.
  ASSERT_TRUE(map->ChangeMap());
  EXPECT_EQ(map->currentMap, 2);
  EXPECT_EQ(map->previousMap, 1);
  EXPECT_TRUE(map->IsVisited(2));
  EXPECT_EQ(map->arrivalX, 6);
  EXPECT_EQ(map->arrivalY, 7);
  EXPECT_EQ(map->nextFacing, 1);
  objects->SetPlayer(nullptr);
}

TEST_F(MapTest, LoadingCreatesTheRecordsOfLayers0To2InTheirDrawLayers) {
  WriteMapTable({{1, MapRow{"One"}}});
  MapWriter w(6, 6, 1, 4);
  for (int l = 0; l < 4; ++l) {
    drovane::tools::MapObject o{};
    o.id = 10 + l;
    w.AddObject(l, o);
    drovane::tools::MapNpc n{};
    n.sprite = 20 + l;
    w.AddNpc(l, n);
  }
  WriteMap(1, w);
  ASSERT_TRUE(map->LoadMap(1, false));
  // The recorded number is the draw layer times 1000 plus the id: layer 2 with id 12 gives 2012.
  // The object 13 and the sprite 23 of layer 3 must not appear.
  EXPECT_EQ(objects->objects, (std::vector<int32_t>{10, 1011, 2012}));
  EXPECT_EQ(objects->npcs, (std::vector<int32_t>{20, 21, 22}));
}

TEST_F(MapTest, WarpsByTheKindOfMapAndTheSavedTown) {
  WriteMapTable({{2, MapRow{"Town", 1}}, {3, MapRow{"Boss", 3}}, {4, MapRow{"Special", 4}}, {5, MapRow{"Field"}}});
  struct Case {
    int current;
    int town;
    int32_t result;
  };
  // The results are 4 on map 100 and on maps of kind 3 or 4, 5 without a saved town, 6 when
  // already in that town, and 2 when the warp is set up.
  for (const Case c : {Case{100, 2, 4}, Case{3, 2, 4}, Case{4, 2, 4}, Case{5, 0, 5}, Case{2, 2, 6}, Case{5, 2, 2}}) {
    SCOPED_TRACE(c.current);
    map->currentMap = static_cast<uint8_t>(c.current);
    map->savedTown = static_cast<uint8_t>(c.town);
    map->savedX = 12;
    map->savedY = 13;
    map->nextMap = 0;
    scripts->common.clear();
    hud->closed = 0;
    SetRandomSeed(3);
    const int expectedScript = Random(100) + 1 < 51 ? 5 : 6;
    // The same seed is set again so that the warp draws the number the test has just drawn. A
    // further draw made earlier inside WarpToSavedPoint would shift the sequence and could change
    // the expected script.
    SetRandomSeed(3);
    EXPECT_EQ(map->WarpToSavedPoint(), c.result);
    // A refused warp must leave the next map and the scripts untouched.
    if (c.result != 2) {
      EXPECT_EQ(map->nextMap, 0);
      EXPECT_TRUE(scripts->common.empty());
      continue;
    }
    EXPECT_EQ(map->nextMap, 2);
    EXPECT_EQ(map->nextX, 12);
    EXPECT_EQ(map->nextY, 13);
    EXPECT_EQ(map->nextFacing, 2);
    EXPECT_EQ(hud->closed, 1);
    EXPECT_EQ(scripts->common, std::vector<int32_t>{expectedScript});
  }
  EXPECT_EQ(map->WarpToHomeTown(), 2);
  EXPECT_EQ(map->nextMap, 11);
  EXPECT_EQ(map->nextX, 10);
  EXPECT_EQ(map->nextY, 10);
  EXPECT_EQ(map->nextFacing, 2);
}

TEST_F(MapTest, VisitedTownsFitTheCapacity) {
  WriteMapTable({{2, MapRow{"A", 1}}, {3, MapRow{"B", 1}}, {4, MapRow{"C", 1}}, {5, MapRow{"F", 0}},
                 {11, MapRow{"Home", 1}}, {12, MapRow{"D", 1}}});
  for (int m : {2, 3, 4, 5, 11}) map->SetMapFlag(m, kDvMapVisited);
  map->currentMap = 3;
  uint8_t out[6] = {};
  // Of the five visited maps, 3 is left out as the current one, 5 as a field and 11 although it is
  // a town; 12 is a town but was not visited. That leaves 2 and 4, in map order.
  ASSERT_EQ(map->GetVisitedTowns(out, 6), 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 4);
  // The second byte lies past the capacity of 1 and acts as a guard: it must still be 0xEE
  // afterwards.
  uint8_t one[2] = {0, 0xEE};
  EXPECT_EQ(map->GetVisitedTowns(one, 1), 1);
  EXPECT_EQ(one[1], 0xEE);
  EXPECT_EQ(map->GetVisitedTowns(out, 0), 0);
}

// Tilesets 2 and 3 in the resources: map 5 (tileset 2), then 100, then 7 (tileset 3).
class TilesetTest : public MapTest {
 protected:
  void AddResources() override {
    using namespace drovane::tools;
    for (int n : {2, 3, 100}) {
      SpriteSet set;
      set.images.globalPalette = {0xFFFF};
      ZeroImage image;
      image.width = 1;
      image.height = 1;
      image.stream = EncodeZeroImage(1, 1, std::vector<int>{0});
      // The sets differ by their image count.
      set.images.images.assign(static_cast<size_t>(n), image);
      const std::vector<uint8_t> bytes = MakePzx(set);
      char name[32];
      std::snprintf(name, sizeof name, "map/%03d.pzx", n);
      AddResource(name, std::string(bytes.begin(), bytes.end()));
    }
    const std::vector<uint8_t> packedMap = MapWriter(3, 3, 2).Build();
    AddResource("map/008.map", std::string(packedMap.begin(), packedMap.end()));
    // Just tileset 3 gets a palette file, with two palettes of one colour. Palette number 1 is the
    // second, 0x2222, as counting starts at 0.
    const std::vector<uint8_t> palettes = MakeMplPalettes({{0x1111}, {0x2222}});
    AddResource("map/003.mpl", std::string(palettes.begin(), palettes.end()));
  }

  // Needs a loaded set whose first image is in the cache and is a CTxPZxZero; the cast and the
  // pointers are not checked.
  static uint16_t FirstColour(const CTxPZxMgr* set) {
    return static_cast<const CTxPZxZero*>(set->images->cache[0])->palette->colours[0];
  }
};

// (The resource library of this fixture holds a map too.)
TEST_F(TilesetTest, AMapFileOfTheDataFolderComesBeforeThePackedOne) {
  ASSERT_TRUE(map->LoadMap(8, false));
  EXPECT_EQ(map->Width(), 3);
  // Written after the first load, so the second one must look in the data folder again instead of
  // reusing what it found before.
  WriteMap(8, MapWriter(4, 4, 2));
  ASSERT_TRUE(map->LoadMap(8, false));
  EXPECT_EQ(map->Width(), 4);
}

TEST_F(TilesetTest, TheMapTablesPaletteIsAppliedWhenTheTilesetHasPalettes) {
  MapRow seven{"Seven"};
  seven.palette = 1;
  MapRow five{"Five"};
  five.palette = 1;
  WriteMapTable({{5, five}, {7, seven}});
  WriteMap(5, MapWriter(4, 4, 2));
  WriteMap(7, MapWriter(4, 4, 3));
  ASSERT_TRUE(map->LoadMap(7, false));
  EXPECT_EQ(FirstColour(map->Tileset()), 0x2222);
  // Tileset 2 has no palette file and keeps its own colours.
  ASSERT_TRUE(map->LoadMap(5, false));
  EXPECT_EQ(FirstColour(map->Tileset()), 0xFFFF);
}

// The loaded tileset and the number the current map names can differ: on map 100 they are 2 and 9.
// The next change must compare against the loaded one, so the steps run 2, 2, 3.
TEST_F(TilesetTest, ASpecialMapBetweenKeepsTheSetTheNextMapMustReplace) {
  WriteMapTable({{5, MapRow{"Five"}}, {7, MapRow{"Seven"}}});
  WriteMap(5, MapWriter(4, 4, 2));
  WriteMap(100, MapWriter(4, 4, 9));
  WriteMap(7, MapWriter(4, 4, 3));
  ASSERT_TRUE(map->LoadMap(5, false));
  EXPECT_EQ(map->LoadedTileset(), 2);
  ASSERT_NE(map->Tileset(), nullptr);
  ASSERT_TRUE(map->SetNextMap(100, 1, 1, 0));
  ASSERT_TRUE(map->ChangeMap());
  EXPECT_EQ(map->LoadedTileset(), 2);
  EXPECT_EQ(map->TilesetNumber(), 9);
  ASSERT_TRUE(map->SetNextMap(7, 1, 1, 0));
  ASSERT_TRUE(map->ChangeMap());
  EXPECT_EQ(map->LoadedTileset(), 3);
  ASSERT_NE(map->Tileset(), nullptr);
  ASSERT_NE(map->Tileset()->images, nullptr);
  // Set 3 was built with three images, so this count proves that the images were replaced as well
  // as the number.
  EXPECT_EQ(map->Tileset()->images->cacheCount, 3);
  // The special set goes into the second slot and stays.
  EXPECT_TRUE(map->LoadSpecialTileset());
  CTxPZxMgr* special = map->SpecialTileset();
  EXPECT_NE(special, nullptr);
  EXPECT_TRUE(map->LoadSpecialTileset());
  // The same pointer shows that a second call keeps the set, so pointers handed out earlier stay
  // valid.
  EXPECT_EQ(map->SpecialTileset(), special);
}

}  // namespace
}  // namespace wipi

namespace wipi {
namespace {

// With the sound manager silent (volume 0) the music it was asked for is remembered.
TEST_F(ChangeMapTest, TheMusicPlaysOnlyWhenNoScriptStarted) {
  sound->SetVolume(0);
  ASSERT_TRUE(Go(2));
  EXPECT_EQ(sound->RememberedTrack(), 100);
  // Forgets track 100, so the -1 below means that the second change asked for no music.
  sound->StopBgm();
  scripts->startMapEvent = 1;
  ASSERT_TRUE(Go(1));
  EXPECT_EQ(sound->RememberedTrack(), -1);
}

TEST_F(MapTest, MusicByKindAndWeather) {
  WriteMapTable({{1, MapRow{"Field", 0}}, {2, MapRow{"Town", 1}}, {3, MapRow{"Cave", 2}}, {4, MapRow{"Boss", 3}},
                 {5, MapRow{"Odd", 4}}});
  sound->SetVolume(0);
  struct Case {
    int map;
    int track;
  };
  // Kinds 0 to 2 give 100 plus the kind, while kind 3 gives 105. Kind 4 and map 100, which has no
  // row, have no music.
  for (const Case c : {Case{1, 100}, Case{2, 101}, Case{3, 102}, Case{4, 105}, Case{5, -1}, Case{100, -1}}) {
    SCOPED_TRACE(c.map);
    // Another track is asked for first, so -1 proves that PlayMapBgm stops the old music where a
    // map has none, rather than leaving 7 in place.
    sound->Play(7, -1, true);
    map->currentMap = static_cast<uint8_t>(c.map);
    map->PlayMapBgm();
    EXPECT_EQ(sound->RememberedTrack(), c.track);
  }
  map->currentMap = 1;
  // On the same field, weather 1 turns track 100 into 103.
  map->SetWeather(1);
  map->PlayMapBgm();
  EXPECT_EQ(sound->RememberedTrack(), 103);
  // Nothing in the opening scene.
  sound->StopBgm();
  state->SetPrologue(true);
  map->PlayMapBgm();
  EXPECT_EQ(sound->RememberedTrack(), -1);
}

}  // namespace
}  // namespace wipi
