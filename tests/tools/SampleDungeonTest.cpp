// The sample pack's boss dungeon, map 50, as the game loads it: a kind-3 map with its way back to
// Greenvale beside the portal there, its boss placed as a boss with a set that holds every action,
// and a boss the starting hero can bring down.
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvSkillMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsUIMgr.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "DvManagerTable.h"
#include "DvMapNpcRecord.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kDungeon = 50;
constexpr int kGreenvale = 1;
constexpr int kBossDungeonKind = 3;
constexpr int kBossSprite = 20;
// A figure's animation is action x 4 + facing, actions 0-5 (stand, walk, attack, light hit,
// heavy hit, death).
constexpr int kFigureAnimations = 6 * 4;
constexpr int kCharKindColumn = 1;

class SampleDungeonTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
  }
  void TearDown() override {
    EXPECT_FALSE(fs::exists(DataDir() / kKsAssertLogName)) << ReadDataFile(kKsAssertLogName);
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
};

TEST_F(SampleDungeonTest, LoadsAsABossDungeonWithItsWayBackAndItsBoss) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  CDvResourceMgr resources;
  EXPECT_EQ(CDvMap::MapColumn(kCharKindColumn, kDungeon), kBossDungeonKind);
  auto map = std::make_unique<CDvMap>();
  ASSERT_TRUE(map->LoadMap(kDungeon, false));
  EXPECT_EQ(map->GetMapType(kDungeon), kBossDungeonKind);
  EXPECT_EQ(map->TilesetNumber(), 1);

  // The cave mouth on the west edge leads to Greenvale and lands beside the portal at (19, 10).
  const DvMapArea* area = map->FindArea(0, 7);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->target, kGreenvale);
  EXPECT_EQ(area->arrivalX, 18);
  EXPECT_EQ(area->arrivalY, 10);
  EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(1, 7, 0)));

  // Exactly one boss: a monster record whose character is a boss, on open ground.
  CKsDataTable* chars = xls->Get(XlsChar);
  ASSERT_NE(chars, nullptr);
  int bosses = 0;
  for (int l = 0; l < map->LayerCount(); ++l) {
    const CDvLayer* layer = map->Layer(l);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < layer->npcCount; ++i) {
      const DvMapNpcRecord& r = layer->npcs[i];
      if (static_cast<int32_t>(r.npcFlag) > 0) continue;
      ASSERT_LT(r.charId, chars->GetRowCount());
      const int kind = chars->GetInt(kCharKindColumn, r.charId);
      if (kind != 6 && kind != CDvCharacter::kBossKind) continue;
      ++bosses;
      EXPECT_EQ(r.sprite, kBossSprite);
      EXPECT_FALSE(IsTileBlocked(map->GetTileAttr(r.tileX, r.tileY, 0)));
    }
  }
  EXPECT_EQ(bosses, 1);

  // Its set holds every action of a figure, each with frames.
  CKsPzxResourceMgr* group = resources.Group(DvResChar);
  ASSERT_NE(group, nullptr);
  CKsPzxResource* set = group->GetResource(kBossSprite, nullptr, true);
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->set, nullptr);
  const CTxPZAMgr* anis = set->set->anis;
  ASSERT_NE(anis, nullptr);
  ASSERT_EQ(anis->cacheCount, kFigureAnimations);
  for (int a = 0; a < anis->cacheCount; ++a) {
    ASSERT_NE(anis->cache[a], nullptr) << a;
    EXPECT_GT(anis->cache[a]->entryCount, 0) << a;
  }
  // The way back lands on open ground on Greenvale.
  auto greenvale = std::make_unique<CDvMap>();
  ASSERT_TRUE(greenvale->LoadMap(kGreenvale, false));
  EXPECT_FALSE(IsTileBlocked(greenvale->GetTileAttr(area->arrivalX, area->arrivalY, 0)));
  EXPECT_FALSE(Platform().down);
}

// The dungeon in the world of a new game: the boss is created as a boss, loads its set (only kind-3
// maps load sprite 20), plays and falls to the warrior's blows.
class SampleDungeonWorldTest : public SampleDungeonTest {
 protected:
  void SetUp() override {
    SampleDungeonTest::SetUp();
    if (HasFatalFailure()) return;
    app = DvApp();
    ASSERT_NE(app, nullptr);
    app->CDvApp::EvAppStart();
    app->frameTimer.Stop();
    delete app->state;
    app->state = nullptr;
    state = new CDvGameState();
    scripts = new CGameScriptMgr();
    map = new CDvMap();
    objects = new CDvObjectMgr();
    items = new CDvItemMgr();
    quests = new CDvQuestMgr();
    skills = new CDvSkillMgr();
    ui = new CDvGameUI();
    objects->InitGrid();
    hero = objects->CreatePlayer(2, 7, kWarrior);
    ASSERT_NE(hero, nullptr);
    items->InitNewGame(kWarrior, false);
    hero->RecalcAbilities(true, false);
    ASSERT_TRUE(hero->DoLoad());
    hero->Setup(nullptr, 1);
  }
  void TearDown() override {
    if (CKsUIMgr* popups = CKsUIMgr::Instance()) popups->DeleteAllPopups();
    delete ui;
    delete skills;
    delete quests;
    delete items;
    delete objects;
    delete map;
    delete scripts;
    delete state;
    DvDestroyManagers(DvAppManagers());
    TxResetRegistriesForTest();
    SampleDungeonTest::TearDown();
  }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      objects->Update();
      for (int l = 0; l < 3; ++l) objects->DrawLayer(l);
    }
  }

  // The bosses of the world, the last one found.
  int FindBosses(CDvCharacter** boss) {
    int count = 0;
    for (int layer = 0; layer < 3; ++layer) {
      for (int uid = 1; uid < 64; ++uid) {
        CDvObject* o = objects->FindObject(
            DvObjectId{DvObjBoss, static_cast<uint8_t>(layer), static_cast<uint16_t>(uid)}.Word());
        if (!o || o->id.type != DvObjBoss) continue;
        *boss = static_cast<CDvCharacter*>(o);
        ++count;
      }
    }
    return count;
  }

  static constexpr int kWarrior = 1;
  CDvApp* app = nullptr;
  CDvGameState* state = nullptr;
  CGameScriptMgr* scripts = nullptr;
  CDvMap* map = nullptr;
  CDvObjectMgr* objects = nullptr;
  CDvItemMgr* items = nullptr;
  CDvQuestMgr* quests = nullptr;
  CDvSkillMgr* skills = nullptr;
  CDvGameUI* ui = nullptr;
  CDvPlayer* hero = nullptr;
};

TEST_F(SampleDungeonWorldTest, TheBossLoadsItsSetPlaysAndFallsToTheStartingHero) {
  ASSERT_TRUE(map->LoadMap(kDungeon, false));
  objects->SetCameraTarget(hero);
  CDvCharacter* boss = nullptr;
  ASSERT_EQ(FindBosses(&boss), 1);
  ASSERT_NE(boss->resource, nullptr) << "the boss's set did not load";
  RunFrames(60);
  for (int act = 0; act < 5; ++act) {
    for (int dir = 0; dir < 4; ++dir) EXPECT_TRUE(boss->SetAction(act, dir, false, true)) << act << " " << dir;
    RunFrames(2);
  }
  RunFrames(30);
  // Modest: a score of the starting warrior's weakest blows bring it down.
  const int32_t blow = hero->GetAbility(AbAttackMin);
  ASSERT_GT(blow, 0);
  int blows = 0;
  for (; blows < 400 && boss->hp > 0; ++blows) {
    boss->TakeDamage(blow, hero, false, -1, false);
    RunFrames(3);
  }
  EXPECT_LE(boss->hp, 0);
  EXPECT_LE(blows, 20) << "blows of " << blow;
  RunFrames(60);
  EXPECT_FALSE(Platform().down);
}

}  // namespace
}  // namespace wipi
