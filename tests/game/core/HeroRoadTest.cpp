// A WARRIOR on a 20 x 15 writer map over the sample pack's tables and sprites, played through
// its keys: it slides round a corner, dashes, pushes a block onto a switch, kills a slime with the
// three-step combo, dies and revives with an Origin of Life; its record loads byte-equal into a
// new hero; the screen shows the map round it, then the minimap and the world map.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvMob.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSkillMgr.h"
#include "CGameScriptMgr.h"
#include "CKsInputKey.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "DvManagerTable.h"
#include "EffectFixture.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "MCGraphics.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kMap = 1;  // the sample's field map, its file replaced by the writer's
constexpr int kWidth = 20;
constexpr int kHeight = 15;
constexpr int kWarrior = 1;
constexpr int kSlimeRow = 3;
constexpr int kOriginOfLife = 503;
constexpr int kSwitchId = 1;

// The hero starts below a wall that ends one tile to its left; the block waits on its road east
// with the switch beyond it; the slime stands further east.
constexpr std::pair<int, int> kStart{5, 5}, kBlock{11, 4}, kSwitch{12, 4}, kSlime{15, 7};

class HeroRoadTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fs::copy(DROVANE_SAMPLE_PACK_DIR, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The writer map's block and switch are map object 1, which the sample world has no set for.
    AddMissing("Obj/001.pzx", SpriteSetBytes(21, std::vector<int>(12, 1)));
    WriteMap();
    os->SetClock(1000000);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    // The application's managers as its start makes them, then the world's as the game state's.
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
    hero = objects->CreatePlayer(kStart.first, kStart.second, kWarrior);
    ASSERT_NE(hero, nullptr);
    // As a new game sets the hero up: the class's start inventory, then a new character.
    items->InitNewGame(kWarrior, false);
    hero->RecalcAbilities(true, false);
    ASSERT_TRUE(hero->DoLoad());
    hero->Setup(nullptr, 1);
    ASSERT_TRUE(map->LoadMap(kMap, false));
    hero->SetTile(kStart.first, kStart.second, true);
    hero->SetAction(0, 0, true, true);
    hero->MarkTile(true);
    objects->SetCameraTarget(hero);
  }

  void TearDown() override {
    EXPECT_FALSE(fs::exists(DataDir() / kKsAssertLogName)) << ReadDataFile(kKsAssertLogName);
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
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  void AddMissing(const std::string& path, const std::string& bytes) {
    if (!fs::exists(LibraryDir() / path)) AddResource(path, bytes);
  }

  void WriteMap() {
    drovane::tools::MapWriter w(kWidth, kHeight, 1);
    // Grass everywhere (a tile's low byte is its image + 1), rock for the wall.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) w.SetTile(0, x, y, 1, 0);
    for (int x = 5; x <= 8; ++x) w.SetTile(0, x, 4, 3, 0x01);
    drovane::tools::MapObject block;
    block.id = 1;
    block.tileX = kBlock.first;
    block.tileY = kBlock.second;
    block.kind = kMapObjPushable;
    w.AddObject(1, block);
    drovane::tools::MapObject plate = block;
    plate.tileX = kSwitch.first;
    plate.tileY = kSwitch.second;
    plate.kind = kMapObjSwitch;
    plate.parameter = kSwitchId;
    w.AddObject(1, plate);
    drovane::tools::MapNpc slime;
    slime.sprite = 1;
    slime.tileX = kSlime.first;
    slime.tileY = kSlime.second;
    slime.facing = 3;
    slime.charId = kSlimeRow;
    w.AddNpc(1, slime);
    const std::vector<uint8_t> bytes = w.Build();
    fs::create_directories(DataDir() / "map");
    WriteDataFile("map/001.map", std::string(bytes.begin(), bytes.end()));
  }

  static CKsInputKey* Input() { return CKsInputKey::Instance(); }
  // One frame of the world as the game state runs it, with the key given held down this frame.
  void Frame(int keyCode = 0) {
    if (keyCode) Input()->OnKeyCode(keyCode);
    objects->Update();
    map->Update();
    objects->ClearGrid();
    for (int32_t l = 0; l < 3; ++l) objects->DrawLayer(l);
    Input()->ClearKey(true);
  }
  // A key pressed long after the last one (no double press), then the frame.
  void Press(int keyCode) {
    os->AdvanceClock(1000);
    Frame(keyCode);
  }
  // Presses the key until the hero has left its tile (a first press may only turn it).
  void Walk(int keyCode) {
    const int x = hero->tileX, y = hero->tileY;
    for (int i = 0; i < 2 && hero->tileX == x && hero->tileY == y; ++i) {
      Press(keyCode);
      RunStep();
    }
  }
  // Frames until the hero's step ends.
  void RunStep() {
    for (int i = 0; i < 60 && hero->forcedMove; ++i) Frame();
  }
  template <typename Done>
  int FramesUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frame();
    }
    return -1;
  }
  CDvMapObject* Object(int kind) {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (o && o->id.type == DvObjMapObject && static_cast<CDvMapObject*>(o)->kind == kind)
        return static_cast<CDvMapObject*>(o);
    }
    return nullptr;
  }
  int32_t Held(int itemId) const {
    int32_t n = 0;
    for (const CDvItem& item : items->items)
      if (item.id == itemId) n += item.quantity;
    return n;
  }
  CDvMob* Slime() {
    for (int32_t i = 0; i < objects->LayerSize(1); ++i) {
      CDvObject* o = objects->LayerObject(1, i);
      if (o && o->id.type == DvObjMonster) return static_cast<CDvMob*>(o);
    }
    return nullptr;
  }
  // Pixels of the screen inside the rectangle that differ from black.
  int Lit(int x0, int y0, int w, int h) const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                          static_cast<ptrdiff_t>(y) * screen->bytesPerLine);
      for (int x = x0; x < x0 + w; ++x) n += row[x] != 0;
    }
    return n;
  }
  void ClearScreen() {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    for (int y = 0; y < screen->height; ++y)
      std::fill_n(reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) +
                                              static_cast<ptrdiff_t>(y) * screen->bytesPerLine),
                  screen->width, uint16_t{0});
  }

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

TEST_F(HeroRoadTest, TheWarriorsRoad) {
  // Up into the wall whose end is one tile to the left: the hero slides round its corner.
  Press(KS_KEY_2);
  RunStep();
  EXPECT_EQ(hero->tileX, kStart.first - 1);
  EXPECT_EQ(hero->tileY, kStart.second);
  EXPECT_EQ(hero->direction, 3);
  Walk(KS_KEY_2);
  Walk(KS_KEY_2);
  ASSERT_EQ(hero->tileY, 3);

  // East along row 3, then a double press dashes three tiles in three frames for SP.
  Walk(KS_KEY_6);
  const int32_t sp = hero->sp;
  const int32_t x = hero->pixelX;
  os->AdvanceClock(1000);
  Input()->OnKeyCode(KS_KEY_6);
  Input()->ClearKey(true);
  Frame(KS_KEY_6);
  ASSERT_TRUE(hero->dashing);
  int frames = 1;
  for (; frames < 10 && hero->forcedMove; ++frames) Frame();
  EXPECT_EQ(hero->pixelX - x, 48);
  EXPECT_EQ(frames, 3);
  EXPECT_LT(hero->sp, sp);

  // Down onto row 4 beside the block, take hold of it and push it onto the switch.
  RunStep();
  while (hero->tileX < kBlock.first - 1) Walk(KS_KEY_6);
  Walk(KS_KEY_8);
  ASSERT_EQ(hero->tileX, kBlock.first - 1);
  ASSERT_EQ(hero->tileY, kBlock.second);
  Press(KS_KEY_6);  // turns to the block
  RunStep();
  CDvMapObject* block = Object(kMapObjPushable);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(hero->direction, 1);
  hero->OnActionKey();
  ASSERT_EQ(hero->heldObject, block);
  Press(KS_KEY_6);
  RunStep();
  Frame();
  EXPECT_EQ(block->tileX, kSwitch.first);
  EXPECT_TRUE(objects->AllMapObjectsMatch(kSwitchId));
  Press(KS_KEY_8);  // lets go
  EXPECT_EQ(hero->heldObject, nullptr);

  // Beside the slime (held still), facing it: the combo 2, 6, 7 kills it with its third attack;
  // the experience comes when that attack ends.
  CDvMob* slime = Slime();
  ASSERT_NE(slime, nullptr);
  ASSERT_TRUE(slime->ApplyStatus(11, 100000, 0, 0, 0));
  slime->hp = slime->GetMaxHP();
  slime->abilities.layer[0][AbDefense] += 100000;  // the first two hits do 1 each
  ASSERT_GE(FramesUntil([&] { return !slime->forcedMove; }), 0);
  // Every swing hits: the class's accuracy misses a quarter of them.
  hero->abilities.layer[0][AbAccuracy] += 20000;
  hero->WarpTo(slime->tileX - 1, slime->tileY, 1);
  RunStep();
  Frame();
  const uint32_t exp = hero->experience;
  std::vector<int> actions;
  hero->OnActionKey();
  actions.push_back(hero->action);
  int diedAt = -1, paidAt = -1, endedAt = -1;
  for (int f = 0; f < 120 && (actions.size() < 3 || hero->action != 0); ++f) {
    if (hero->attacking && actions.size() < 3) hero->OnActionKey();
    const int before = hero->action;
    Frame();
    if (hero->action != before && hero->action != 0) {
      actions.push_back(hero->action);
      if (hero->action == 7) slime->hp = 1;
    }
    if (diedAt < 0 && !slime->IsAlive()) diedAt = f;
    if (paidAt < 0 && hero->experience != exp) paidAt = f;
    if (endedAt < 0 && actions.size() == 3 && hero->IsAnimFinished()) endedAt = f;
  }
  EXPECT_EQ(actions, (std::vector<int>{2, 6, 7}));
  EXPECT_FALSE(slime->IsAlive());
  // Paid in the frame the third attack's animation ended, after the kill.
  EXPECT_GT(paidAt, diedAt);
  EXPECT_EQ(paidAt, endedAt);
  EXPECT_GT(hero->experience, exp);

  // Killed: the popup comes; box 1 takes an Origin of Life and revives at full HP.
  CDvItem origin;
  origin.InitFromTable(kOriginOfLife);
  ASSERT_GE(items->AddItem(origin, 0, false, false), 0);
  const int32_t origins = Held(kOriginOfLife);
  hero->TakeDamage(hero->hp + 1000, slime, false, -1, true);
  ASSERT_FALSE(hero->IsAlive());
  CKsUIMgr* popups = CKsUIMgr::Instance();
  ASSERT_GE(FramesUntil([&] { return popups->PopupCount() == 1; }), 0);
  CKsUIPopupUI* popup = popups->GetTopPopup();
  ASSERT_NE(popup, nullptr);
  popup->opening = CKsUIPopupUI::kOpenAt;
  EXPECT_EQ(popup->focus, 0);
  popups->PopupKey(KS_KEY_SELECT);
  EXPECT_EQ(popups->PopupCount(), 0);
  EXPECT_EQ(hero->hp, hero->GetMaxHP());
  EXPECT_EQ(Held(kOriginOfLife), origins - 1);

  // Its record loads byte-equal into a new hero.
  uint8_t record[160];
  hero->Save(record);
  CDvPlayer copy(kWarrior);
  ASSERT_TRUE(copy.Load(record, sizeof record));
  uint8_t again[160];
  copy.Save(again);
  EXPECT_EQ(std::vector<uint8_t>(record, record + 160), std::vector<uint8_t>(again, again + 160));

  // The screen: the map round the hero, then the minimap, then the world map.
  ClearScreen();
  map->Draw(false);
  for (int32_t l = 0; l < 3; ++l) objects->DrawLayer(l);
  EXPECT_GT(Lit(0, 0, 320, 200), 320 * 100);
  ClearScreen();
  map->BuildMinimap();
  ASSERT_NE(map->Minimap(), nullptr);
  map->DrawMinimap();
  EXPECT_GT(Lit(0, 0, 320, 240), kWidth * kHeight / 2);
  ClearScreen();
  map->LoadWorldMap();
  ASSERT_NE(map->WorldMap(), nullptr);
  map->DrawWorldMap(-1, -1);
  // The 200 x 140 picture in the middle of the view.
  EXPECT_GT(Lit(60, 40, 200, 130), 200 * 130 * 9 / 10);
  map->FreeWorldMap();
}

}  // namespace
}  // namespace wipi
