// The sample world's main road played as a player plays it, by keys and the overlay's pointer
// records through the entry point, frame by frame on the manual clock: each class starts a new
// game (the opening scene skipped by "#" or watched to its end); the warrior talks to the elder,
// walks out of the town's gate, kills slimes on the field and picks up their bread, equips a cap,
// trades with the merchant, rests at the inn, enters and leaves Warden Hollow, reports the slime
// hunt, saves from the SYSTEM tab and continues the slot from the main menu to the same world.
// A damaged slot does not load and leaves the others loadable. None writes an assertion log.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvFieldItemObject.h"
#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "CItemSaveData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "COptionSaveData.h"
#include "CQuestSaveData.h"
#include "CletEntry.h"
#include "DvObjectId.h"
#include "DvSlotSummary.h"
#include "KsKeyCode.h"
#include "PlatformFixture.h"
#include "SamplePlayFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

constexpr int kTown = 100;
constexpr int kField = 1;
constexpr int kHollow = 50;
constexpr int kElder = 1;  // XlsNPC rows
constexpr int kMerchant = 6;
constexpr int kInnKeeper = 11;
constexpr int kMainQuest = 1;
constexpr int kSlimeQuest = 2;
constexpr int kBreadQuest = 3;
constexpr int kBread = 586;
constexpr int kLeatherCap = 102;
constexpr int kWarrior = 1;
constexpr uint32_t kStartGold = 3000;

struct Tile {
  int x, y;
};

// What a checkpoint compares: where the hero is, what it has and where its quests stand.
struct World {
  int map = -1, x = -1, y = -1, hp = 0, level = 0;
  uint32_t gold = 0, experience = 0;
  std::vector<std::pair<int32_t, int32_t>> items;  // id and quantity of each slot, -1 empty
  std::vector<int> quests;
};

class GamePlayThroughTest : public SamplePlayTest {
 protected:
  void TearDown() override {
    if (!damaging_) {
      EXPECT_FALSE(Asserted()) << AssertLog();
    }
    SamplePlayTest::TearDown();
  }
  // Set where damaged files are loaded on purpose: their refusal logs without shutting down.
  bool damaging_ = false;
  World Snapshot() const {
    World w;
    w.map = MapNumber();
    w.x = Hero()->tileX;
    w.y = Hero()->tileY;
    w.hp = Hero()->hp;
    w.level = Hero()->level;
    w.gold = Items()->gold;
    w.experience = Hero()->experience;
    for (const CDvItem& item : Items()->items)
      w.items.emplace_back(item.IsEmpty() ? -1 : item.id, item.IsEmpty() ? 0 : item.quantity);
    for (int q = 1; q <= kBreadQuest; ++q) w.quests.push_back(Quests()->GetQuestState(q));
    return w;
  }
  static void ExpectSameWorld(const World& a, const World& b) {
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.gold, b.gold);
    EXPECT_EQ(a.experience, b.experience);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.quests, b.quests);
  }
  // MAIN MENU from the SYSTEM tab, without saving.
  void LeaveWithoutSaving() {
    Key(KS_KEY_BACK);
    ASSERT_TRUE(Hud()->IsMenuOpen());
    for (int i = 0; i < 5 && Hud()->CurrentTab() != CDvGameUI::kTabSystem; ++i) Key(KS_KEY_3);
    ASSERT_EQ(Hud()->CurrentTab(), CDvGameUI::kTabSystem);
    Key(KS_KEY_SELECT);
    for (int row = 0; row < CDvSystemMenu::kEntryMainMenu; ++row) Key(KS_KEY_DOWN);
    Key(KS_KEY_SELECT);
    for (int i = 0; i < 3 && PopupCount() > 0; ++i) Answer(KS_KEY_SELECT);
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_MENU; }, 200)) << AssertLog();
    RunFrames(5);
  }
  // The texts of the top popup, joined.
  std::string TopText() const {
    std::string out;
    CKsUIPopupUI* top = CKsUIMgr::Instance()->GetTopPopup();
    for (int i = 0; top && i < top->objects.Count(); ++i) {
      const CKsUIPopupObj* o = *top->objects.At(i);
      if (o->kind == CKsUIPopupObj::kText) out += static_cast<const CKsUIPopupText*>(o)->text;
    }
    return out;
  }
  // By keys: back opens the menu, the bar's keys reach SYSTEM, select hands the entries the
  // keys and runs SAVE (YES, then the confirmation), then MAIN MENU.
  void SaveAndLeave(World* atSave = nullptr) {
    Key(KS_KEY_BACK);
    ASSERT_TRUE(Hud()->IsMenuOpen());
    for (int i = 0; i < 5 && Hud()->CurrentTab() != CDvGameUI::kTabSystem; ++i) Key(KS_KEY_3);
    ASSERT_EQ(Hud()->CurrentTab(), CDvGameUI::kTabSystem);
    Key(KS_KEY_SELECT);
    CDvSystemMenu* menu = CDvSystemMenu::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->focus, 1);
    Key(KS_KEY_SELECT);
    ASSERT_EQ(PopupCount(), 1) << "the question";
    Answer(KS_KEY_SELECT);
    ASSERT_EQ(PopupCount(), 1) << "the confirmation";
    // The world as written (the menu holds it still).
    if (atSave) *atSave = Snapshot();
    Answer(KS_KEY_SELECT);
    EXPECT_EQ(PopupCount(), 0);
    for (int row = 0; row < CDvSystemMenu::kEntryMainMenu; ++row) Key(KS_KEY_DOWN);
    Key(KS_KEY_SELECT);
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_MENU; }, 200)) << AssertLog();
  }
  CDvItemMgr* Items() const { return CDvItemMgr::Instance(); }
  CDvQuestMgr* Quests() const { return CDvQuestMgr::Instance(); }
  int MapNumber() const { return CDvMap::Instance() ? CDvMap::Instance()->currentMap : -1; }
  Tile HeroTile() const { return Tile{Hero()->tileX, Hero()->tileY}; }
  bool HeroAt(int x, int y) const { return Hero() && Hero()->tileX == x && Hero()->tileY == y; }
  bool Settled() const { return Hero() && !Hero()->forcedMove && !Hero()->attacking; }

  static int32_t KeyOf(int d) {
    static constexpr int32_t kKeys[4] = {KS_KEY_UP, KS_KEY_RIGHT, KS_KEY_DOWN, KS_KEY_LEFT};
    return kKeys[d];
  }
  // The XlsNPC row of the NPC the hero faces, or -1.
  int32_t FacedNpc() const {
    const int d = Hero()->direction;
    if (!CDvObject::IsDirection(d)) return -1;
    CDvObject* front = CDvObjectMgr::Instance()->GetObjectAtTile(Hero()->tileX + CDvObject::kStepX[d],
                                                                  Hero()->tileY + CDvObject::kStepY[d]);
    return front && front->id.type == DvObjNPC ? front->tableRow : -1;
  }
  // A tap of a direction key: towards a figure it only turns the hero.
  void Face(int d) {
    Key(KeyOf(d));
    RunUntil([&] { return Settled(); }, 40);
  }
  // A direction key held until the hero stands on the line x (or y), released, the step run
  // out. A walk of several tiles is one held key: a second press soon after a release dashes.
  void Hold(int d, int along) {
    const bool horizontal = d == 1 || d == 3;
    auto reached = [&] { return (horizontal ? Hero()->tileX : Hero()->tileY) == along; };
    handleCletEvent(kKeyPressEvent, KeyOf(d), 0);
    RunUntil(reached, 400);
    handleCletEvent(kKeyReleaseEvent, KeyOf(d), 0);
    RunFrames(1);
    RunUntil([&] { return Settled(); }, 40);
    RunFrames(8);  // past the double press
  }
  // Straight walks along x, then along y, by held keys (the roads chosen are open).
  // A monster that wanders into the way is fought off first.
  void WalkTo(int x, int y) {
    for (int tries = 0; tries < 6 && !HeroAt(x, y); ++tries) {
      if (Hero()->tileX != x) Hold(Hero()->tileX < x ? 1 : 3, x);
      if (Hero()->tileX == x && Hero()->tileY != y) Hold(Hero()->tileY < y ? 2 : 0, y);
      if (HeroAt(x, y)) break;
      const int d = Hero()->tileX != x ? (Hero()->tileX < x ? 1 : 3) : (Hero()->tileY < y ? 2 : 0);
      CDvObject* front = CDvObjectMgr::Instance()->GetObjectAtTile(Hero()->tileX + CDvObject::kStepX[d],
                                                                    Hero()->tileY + CDvObject::kStepY[d]);
      if (front && front->id.type == DvObjMonster) {
        Hunt(static_cast<CDvCharacter*>(front));
        if (HasFatalFailure()) return;
      }
      RunFrames(20);
    }
    ASSERT_TRUE(HeroAt(x, y)) << Where();
  }
  std::string Where() const {
    return "map " + std::to_string(MapNumber()) + " tile " + std::to_string(Hero()->tileX) + ", " +
           std::to_string(Hero()->tileY) + AssertLog();
  }
  // Keys through a script's talk until a popup is up.
  void TalkUntilPopup() {
    for (int keys = 0; keys < 40 && PopupCount() == 0; ++keys) {
      Key(KS_KEY_SELECT);
      RunFrames(3);
    }
  }
  // Talk boxes and popups answered until play goes on.
  void AnswerAll() {
    for (int i = 0; i < 200 && (Hud()->IsTalkUp() || PopupCount() > 0 || !InPlay() || Game()->IsScriptRunning());
       ++i) {
      if (PopupCount() > 0) {
        Answer(KS_KEY_SELECT);
      } else if (Hud()->IsTalkUp()) {
        Key(KS_KEY_SELECT);
      } else {
        RunFrames(1);
      }
    }
  }

  // From the title to play on the first map with the class the cursor reaches by `right`
  // presses; the opening scene is skipped by "#" or its lines are keyed through to its end.
  void NewGame(int right, bool watch) {
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_TITLE; }, 10));
    RunFrames(150);
    Key(KS_KEY_5);
    ASSERT_EQ(app->StateId(), DV_STATE_MENU);
    NewGameInSlot(0, right, watch);
  }
  // From the main menu: NEW GAME in the slot, the class, the opening scene, play.
  void NewGameInSlot(int slot, int right, bool watch) {
    Button(CDvMenuState::kNewGame);
    Button(slot);
    AfterTouch();
    for (int i = 0; i < right; ++i) Key(KS_KEY_RIGHT);
    Key(KS_KEY_SELECT);
    ASSERT_TRUE(RunUntil([&] { return Hud() && Hud()->IsTalkUp(); }, 200)) << AssertLog();
    ASSERT_TRUE(Game()->IsPrologue());
    ASSERT_EQ(MapNumber(), CDvGameState::kPrologueMap);
    if (watch) {
      int keys = 0;
      for (; keys < 60 && Game()->IsPrologue(); ++keys) {
        Key(KS_KEY_SELECT);
        RunFrames(3);
      }
      ASSERT_LT(keys, 60) << "the scene did not end";
    } else {
      Key(KS_KEY_HASH);
    }
    ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 400)) << "state " << app->StateId() << AssertLog();
    AnswerAll();
    ASSERT_TRUE(InPlay());
    ASSERT_FALSE(Hud()->IsTalkUp());
    ASSERT_EQ(PopupCount(), 0);
    RunFrames(2);
  }

  // One tile's step by a press held until the hero leaves its tile; false when it cannot.
  bool Step(int d) {
    const Tile from = HeroTile();
    const int map = MapNumber();
    handleCletEvent(kKeyPressEvent, KeyOf(d), 0);
    RunUntil([&] { return MapNumber() != map || !HeroAt(from.x, from.y); }, 30);
    handleCletEvent(kKeyReleaseEvent, KeyOf(d), 0);
    RunFrames(1);
    RunUntil([&] { return Settled(); }, 40);
    RunFrames(8);  // past the double press
    return MapNumber() != map || !HeroAt(from.x, from.y);
  }
  // The nearest live monster hunted down by the keys: steps towards it (round what blocks the
  // straight way), and beside it a turn to it and the action key, until it dies.
  void Hunt(CDvCharacter* prey) {
    for (int i = 0; i < 400 && prey->IsAlive(); ++i) {
      ASSERT_TRUE(Hero()->IsAlive()) << Where();
      const int dx = prey->tileX - Hero()->tileX, dy = prey->tileY - Hero()->tileY;
      if (std::abs(dx) + std::abs(dy) == 1) {
        const int d = dx > 0 ? 1 : dx < 0 ? 3 : dy > 0 ? 2 : 0;
        if (Hero()->direction != d) Face(d);
        Key(KS_KEY_SELECT);
        RunUntil([&] { return Settled(); }, 60);
        continue;
      }
      const int along = dx > 0 ? 1 : 3, across = dy > 0 ? 2 : 0;
      const bool wide = std::abs(dx) >= std::abs(dy);
      if (Step(wide ? along : across)) continue;
      if (Step(wide ? (dy ? across : 2) : (dx ? along : 1))) continue;
      Step(wide ? (dy ? 2 - across : 0) : (dx ? 4 - along : 3));
    }
    ASSERT_FALSE(prey->IsAlive()) << Where();
  }
  CDvCharacter* Nearest() const {
    CDvCharacter* best = nullptr;
    int far = 1000;
    for (CDvCharacter* m : Monsters()) {
      const int d = std::abs(m->tileX - Hero()->tileX) + std::abs(m->tileY - Hero()->tileY);
      if (d < far) far = d, best = m;
    }
    return best;
  }

  int CountOf(uint8_t type) const {
    int n = 0;
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    for (int32_t l = 0; l < 3; ++l)
      for (int32_t i = 0; i < objects->LayerSize(l); ++i) {
        CDvObject* o = objects->LayerObject(l, i);
        n += o && o->id.type == type && o->IsAlive();
      }
    return n;
  }
  // Live monsters of the map.
  std::vector<CDvCharacter*> Monsters() const {
    std::vector<CDvCharacter*> out;
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    for (int32_t l = 0; l < 3; ++l)
      for (int32_t i = 0; i < objects->LayerSize(l); ++i) {
        CDvObject* o = objects->LayerObject(l, i);
        if (o && o->id.type == DvObjMonster && o->IsAlive()) out.push_back(static_cast<CDvCharacter*>(o));
      }
    return out;
  }
  CDvObject* FieldItem(int32_t id) const {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    for (int32_t l = 0; l < 3; ++l)
      for (int32_t i = 0; i < objects->LayerSize(l); ++i) {
        CDvObject* o = objects->LayerObject(l, i);
        if (o && o->id.type == DvObjFieldItem && o->IsAlive() && static_cast<CDvFieldItemObject*>(o)->item.id == id)
          return o;
      }
    return nullptr;
  }
  // A piece put in the bag as a drop would leave it: identified, one of it.
  void Put(int32_t slot, int32_t id) {
    CDvItem& item = Items()->items[slot];
    item.InitFromTable(id);
    item.quantity = 1;
    item.grade = CDvItem::kGradeNormal;
    item.SetUnidentified(false);
  }
  // Back until the menu is closed (the content hands the keys to the bar first).
  void CloseMenu() {
    for (int i = 0; i < 3 && Hud()->IsMenuOpen(); ++i) Key(KS_KEY_BACK);
    ASSERT_FALSE(Hud()->IsMenuOpen());
  }
  // The first bag slot holding the item, or -1.
  int32_t BagSlotOf(int32_t id) const {
    for (int32_t s = CItemSaveData::kBagFirst; s < CItemSaveData::kSlotCount; ++s)
      if (!Items()->items[s].IsEmpty() && Items()->items[s].id == id) return s;
    return -1;
  }
  std::string SaveBytes(int slot = 0) const {
    const std::string name = "Save" + std::to_string(slot) + ".dat";
    return std::filesystem::exists(DataDir() / name) ? ReadDataFile(name) : std::string();
  }
  void RemoveSave(int slot = 0) { std::filesystem::remove(DataDir() / ("Save" + std::to_string(slot) + ".dat")); }
  int32_t Carried(int32_t id) const {
    int32_t n = 0;
    for (const CDvItem& item : Items()->items)
      if (!item.IsEmpty() && item.id == id) n += item.quantity;
    return n;
  }
};

// Each class starts on map 100 on the start tile at full HP, its class's own in its summary,
// the main quest under way in the main slot; one watches the opening scene to its end, the
// others skip it by "#".
struct ClassStart {
  int right;  // presses from the first class
  bool watch;
};

class GamePlayThroughStartTest : public GamePlayThroughTest, public ::testing::WithParamInterface<ClassStart> {};

TEST_P(GamePlayThroughStartTest, EachClassBeginsTheRoadInTheTown) {
  const ClassStart start = GetParam();
  NewGame(start.right, start.watch);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Hero()->GetClass(), start.right);
  EXPECT_EQ(MapNumber(), kTown);
  EXPECT_TRUE(HeroAt(8, 9)) << Where();
  EXPECT_GT(Hero()->hp, 0);
  EXPECT_EQ(Hero()->hp, Hero()->GetMaxHP());
  EXPECT_EQ(Items()->gold, kStartGold);
  EXPECT_FALSE(Items()->items[CDvItem::kSlotWeapon].IsEmpty()) << "the class's weapon in hand";
  EXPECT_EQ(Quests()->GetQuestState(kMainQuest), CQuestSaveData::kStateActive);
  EXPECT_EQ(Quests()->FindSlot(kMainQuest), CQuestSaveData::kMainSlot);
  EXPECT_EQ(static_cast<uint8_t>(Quests()->GetQuestState(kSlimeQuest)), CQuestSaveData::kStateNotStarted);
  // A few seconds of play on the spot.
  RunFrames(60);
  EXPECT_TRUE(InPlay());
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

INSTANTIATE_TEST_SUITE_P(Classes, GamePlayThroughStartTest,
                         ::testing::Values(ClassStart{0, false}, ClassStart{1, true}, ClassStart{2, false}),
                         [](const ::testing::TestParamInfo<ClassStart>& p) {
                           return "Class" + std::to_string(p.param.right) + (p.param.watch ? "Watched" : "Skipped");
                         });

TEST_F(GamePlayThroughTest, TheMainRoad) {
  NewGame(kWarrior, false);
  if (HasFatalFailure()) return;
  ASSERT_EQ(Hero()->GetClass(), kWarrior);
  // The elder by the fountain: from the row below the gate's, facing him.
  WalkTo(14, 9);
  if (HasFatalFailure()) return;
  Face(2);
  ASSERT_EQ(FacedNpc(), kElder) << Where();
  const uint32_t gold = Items()->gold;
  Key(KS_KEY_SELECT);
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 30)) << Where();
  TalkUntilPopup();
  ASSERT_EQ(PopupCount(), 1) << "the report";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(Quests()->GetQuestState(kMainQuest), CQuestSaveData::kStateComplete);
  EXPECT_EQ(Items()->gold, gold + 100);
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 30)) << Where();
  TalkUntilPopup();
  ASSERT_EQ(PopupCount(), 1) << "the offer";
  Answer(KS_KEY_SELECT);
  ASSERT_EQ(Quests()->GetQuestState(kSlimeQuest), CQuestSaveData::kStateActive);
  RunFrames(5);

  // Out of the east gate (along the square's open row).
  WalkTo(22, 9);
  if (HasFatalFailure()) return;
  Step(1);
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kField && InPlay(); }, 300)) << Where();
  EXPECT_TRUE(HeroAt(1, 7)) << Where();
  EXPECT_EQ(Monsters().size(), 4u);
  RunFrames(30);

  // Slimes hunted by the keys: each kill pays gold and counts for the elder; the first bread
  // one leaves (half of them drop it) is walked onto and picked up.
  const int32_t questSlot = Quests()->FindSlot(kSlimeQuest);
  ASSERT_GE(questSlot, 1);
  const QuestObjective& hunt = Quests()->slots[questSlot].objectives[0];
  bool picked = false;
  for (int kills = 1; kills <= 6 && (kills <= 3 || !picked); ++kills) {
    SCOPED_TRACE("kill " + std::to_string(kills));
    CDvCharacter* prey = Nearest();
    // The slain come back after a while.
    for (int i = 0; i < 4000 && !prey; ++i) {
      RunFrames(1);
      prey = Nearest();
    }
    ASSERT_NE(prey, nullptr);
    const uint32_t before = Items()->gold;
    Hunt(prey);
    if (HasFatalFailure()) return;
    // Paid and counted when the body has faded.
    if (kills <= 3) {
      ASSERT_TRUE(RunUntil([&] { return hunt.done == kills; }, 200)) << Where();
    } else {
      RunFrames(100);
    }
    EXPECT_GT(Items()->gold, before) << "the kill's gold";
    CDvObject* bread = picked ? nullptr : FieldItem(kBread);
    if (!bread) continue;
    WalkTo(bread->tileX, bread->tileY);
    if (HasFatalFailure()) return;
    Key(KS_KEY_SELECT);
    EXPECT_EQ(Carried(kBread), 1);
    EXPECT_EQ(FieldItem(kBread), nullptr);
    picked = true;
  }
  ASSERT_TRUE(picked) << "no slime dropped its bread";
  EXPECT_TRUE(hunt.IsMet());
  EXPECT_EQ(Quests()->GetQuestState(kSlimeQuest), CQuestSaveData::kStateMet) << "until reported";

  // ITEM: the road gives no armour, so a cap is put in the bag as a drop would leave it, then
  // equipped from its command popup.
  const int32_t capSlot = CItemSaveData::TabFirstSlot(1);
  ASSERT_TRUE(Items()->items[capSlot].IsEmpty());
  Put(capSlot, kLeatherCap);
  Key(KS_KEY_BACK);
  ASSERT_TRUE(Hud()->IsMenuOpen());
  for (int i = 0; i < 5 && Hud()->CurrentTab() != 1; ++i) Key(KS_KEY_3);
  ASSERT_EQ(Hud()->CurrentTab(), 1);
  Key(KS_KEY_SELECT);
  Key(KS_KEY_9);      // page 1
  Key(KS_KEY_RIGHT);  // the bag, cell 0
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);  // "Equip"
  EXPECT_EQ(Items()->items[CDvItem::kSlotHelmet].id, kLeatherCap);
  EXPECT_TRUE(Items()->items[capSlot].IsEmpty());
  CloseMenu();
  if (HasFatalFailure()) return;

  // Back along the path to the town's gate.
  WalkTo(Hero()->tileX, 8);
  if (HasFatalFailure()) return;
  WalkTo(1, 8);
  if (HasFatalFailure()) return;
  WalkTo(1, 7);
  if (HasFatalFailure()) return;
  Step(3);
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kTown && InPlay(); }, 300)) << Where();
  AnswerAll();
  EXPECT_TRUE(HeroAt(22, 9)) << Where();

  // The merchant at the market stall: buy the first goods, sell them back.
  WalkTo(18, 9);
  if (HasFatalFailure()) return;
  WalkTo(18, 6);
  if (HasFatalFailure()) return;
  WalkTo(16, 6);
  if (HasFatalFailure()) return;
  Face(3);
  ASSERT_EQ(FacedNpc(), kMerchant) << Where();
  Key(KS_KEY_SELECT);
  ASSERT_TRUE(Hud()->IsMenuOpen());
  ASSERT_EQ(Hud()->CurrentTab(), 5) << "the store";
  CDvItemMgr* items = Items();
  ASSERT_FALSE(items->shopList[0].IsEmpty());
  const int32_t goods = items->shopList[0].id;
  const int32_t price = items->shopList[0].GetPrice();
  const uint32_t purse = items->gold;
  ASSERT_GE(purse, static_cast<uint32_t>(price));
  std::vector<bool> free;
  for (const CDvItem& item : items->items) free.push_back(item.IsEmpty());
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, purse - static_cast<uint32_t>(price));
  int32_t bought = -1;
  for (int32_t q = CItemSaveData::kBagFirst; q < CItemSaveData::TabFirstSlot(1) && bought < 0; ++q)
    if (free[q] && items->items[q].id == goods) bought = q;
  ASSERT_GE(bought, CItemSaveData::kBagFirst) << "on the bag's first page";
  // An unidentified purchase is analysed first (its saving shows a notice, nothing to answer).
  RunFrames(200);
  for (int i = 0; i < 3 && PopupCount() > 0; ++i) Answer(KS_KEY_SELECT);
  const int32_t sale = items->items[CItemSaveData::kBagFirst].GetSellPrice();
  EXPECT_EQ(sale, items->items[bought].GetSellPrice());
  const uint32_t beforeSale = items->gold;
  for (int i = 0; i < 3; ++i) Key(KS_KEY_DOWN);  // past the goods' bottom row to the page tabs
  Key(KS_KEY_RIGHT);                             // the bag's first cell: the same goods
  ASSERT_EQ(items->items[CItemSaveData::kBagFirst].id, goods);
  const int32_t owned = Carried(goods);
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, beforeSale + static_cast<uint32_t>(sale));
  EXPECT_EQ(Carried(goods), owned - 1);
  CloseMenu();
  if (HasFatalFailure()) return;

  // The inn before the north-west house: YES pays 100 gold and the rest heals.
  WalkTo(16, 5);
  if (HasFatalFailure()) return;
  WalkTo(5, 5);
  if (HasFatalFailure()) return;
  WalkTo(5, 6);
  if (HasFatalFailure()) return;
  WalkTo(4, 6);
  if (HasFatalFailure()) return;
  Face(0);
  ASSERT_EQ(FacedNpc(), kInnKeeper) << Where();
  // The slimes hardly scratched the warrior: a wound stands for the fights.
  Hero()->hp = Hero()->GetMaxHP() / 2;
  const uint32_t innGold = items->gold;
  Key(KS_KEY_SELECT);
  for (int i = 0; i < 40 && PopupCount() == 0; ++i) {
    if (Hud()->IsTalkUp()) Key(KS_KEY_SELECT);
    else RunFrames(1);
  }
  ASSERT_EQ(PopupCount(), 1) << "the price " << Where();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, innGold - 100);
  AnswerAll();
  ASSERT_TRUE(InPlay()) << Where();
  EXPECT_EQ(Hero()->hp, Hero()->GetMaxHP());
  EXPECT_EQ(MapNumber(), kTown);
  // The rest's scene, its lines keyed through.
  for (int i = 0; i < 400 && Game()->IsScriptRunning(); ++i) {
    if (Hud()->IsTalkUp()) Key(KS_KEY_SELECT);
    else RunFrames(1);
  }
  EXPECT_FALSE(Game()->IsScriptRunning()) << Where();
  AnswerAll();

  // Out of the gate again, along the field's path and down to the gap into Warden Hollow.
  WalkTo(4, 9);
  if (HasFatalFailure()) return;
  WalkTo(22, 9);
  if (HasFatalFailure()) return;
  Step(1);
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kField && InPlay(); }, 300)) << Where();
  AnswerAll();
  WalkTo(18, 7);
  if (HasFatalFailure()) return;
  WalkTo(18, 10);
  if (HasFatalFailure()) return;
  RemoveSave();
  handleCletEvent(kKeyPressEvent, KS_KEY_RIGHT, 0);
  const bool asked = RunUntil([&] { return PopupCount() > 0; }, 60);
  handleCletEvent(kKeyReleaseEvent, KS_KEY_RIGHT, 0);
  RunFrames(1);
  ASSERT_TRUE(asked) << "the question " << Where();
  Answer(KS_KEY_SELECT);  // YES
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kHollow && InPlay(); }, 300)) << Where();
  AnswerAll();
  EXPECT_TRUE(HeroAt(1, 7)) << Where();
  // The boss waits in its chamber; the slot was written on the way in.
  EXPECT_EQ(CountOf(DvObjBoss), 1);
  EXPECT_EQ(SaveBytes().size(), static_cast<size_t>(CDvGameState::kFileBytes)) << "the autosave on entry";
  {
    COptionSaveData options;
    ASSERT_TRUE(options.Load());
    EXPECT_NE(options.Slot(0).year, 0);
    EXPECT_EQ(options.Slot(0).classBits & DvSlotSummary::kClassMask, kWarrior);
  }
  // Straight back out by the cave mouth.
  Step(3);
  ASSERT_TRUE(RunUntil([&] { return MapNumber() == kField && InPlay(); }, 300)) << Where();
  AnswerAll();
  EXPECT_TRUE(HeroAt(18, 10)) << Where();

  // The elder at the pond takes the report: the popup and its rewards, then the bread quest's
  // offer, taken.
  WalkTo(18, 8);
  if (HasFatalFailure()) return;
  WalkTo(9, 8);
  if (HasFatalFailure()) return;
  WalkTo(9, 4);
  if (HasFatalFailure()) return;
  Face(0);
  ASSERT_EQ(FacedNpc(), kElder) << Where();
  const uint32_t reportGold = items->gold;
  Key(KS_KEY_SELECT);
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 30)) << Where();
  TalkUntilPopup();
  ASSERT_EQ(PopupCount(), 1) << "the report";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(Quests()->GetQuestState(kSlimeQuest), CQuestSaveData::kStateComplete);
  EXPECT_EQ(items->gold, reportGold + 150);
  AnswerAll();
  EXPECT_EQ(Quests()->GetQuestState(kBreadQuest), CQuestSaveData::kStateActive) << "the follow-up, taken";
  EXPECT_EQ(Quests()->FindSlot(kSlimeQuest), -1);

  // SAVE from the SYSTEM tab, then MAIN MENU; the slot's summary holds the hero's class, level
  // and gold.
  World saved;
  SaveAndLeave(&saved);
  if (HasFatalFailure()) return;
  const std::string bytes = SaveBytes();
  EXPECT_EQ(bytes.size(), static_cast<size_t>(CDvGameState::kFileBytes));
  {
    COptionSaveData options;
    ASSERT_TRUE(options.Load());
    const DvSlotSummary& summary = options.Slot(0);
    EXPECT_NE(summary.year, 0);
    EXPECT_EQ(summary.classBits & DvSlotSummary::kClassMask, kWarrior);
    EXPECT_EQ(summary.level, saved.level);
    EXPECT_EQ(summary.gold, saved.gold);
  }

  // CONTINUE, slot 0: the same world, and the slot untouched by the load.
  RunFrames(5);
  Button(CDvMenuState::kContinue);
  Button(0);
  ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 300)) << "state " << app->StateId() << AssertLog();
  AnswerAll();
  ExpectSameWorld(saved, Snapshot());
  EXPECT_EQ(SaveBytes(), bytes);
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// Slots 0 and 1 written by SAVE in play; slot 0 then damaged: CONTINUE on it shows the invalid
// file's message and stays in the main menu, and slot 1 still loads.
TEST_F(GamePlayThroughTest, ADamagedSlotDoesNotLoadAndTheOthersStillDo) {
  NewGame(0, false);
  if (HasFatalFailure()) return;
  SaveAndLeave();
  if (HasFatalFailure()) return;
  RunFrames(5);
  NewGameInSlot(1, 2, false);
  if (HasFatalFailure()) return;
  World other;
  SaveAndLeave(&other);
  if (HasFatalFailure()) return;
  const std::string good = SaveBytes(0);
  ASSERT_EQ(good.size(), static_cast<size_t>(CDvGameState::kFileBytes));
  ASSERT_EQ(SaveBytes(1).size(), good.size());

  struct Damage {
    const char* name;
    std::string bytes;
  };
  auto flipped = [&](size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x5A);
    return b;
  };
  const Damage cases[] = {
      {"a byte flipped at the front", flipped(4)},
      {"a byte flipped in the middle", flipped(good.size() / 2)},
      {"the last byte flipped", flipped(good.size() - 1)},
      {"cut to half", good.substr(0, good.size() / 2)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"empty", std::string()},
  };
  ASSERT_FALSE(Asserted()) << AssertLog();
  damaging_ = true;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDataFile("Save0.dat", c.bytes);
    RunFrames(5);
    Button(CDvMenuState::kContinue);
    Button(0);
    // The refusal is a message box over the main menu.
    ASSERT_TRUE(RunUntil([&] { return app->StateId() == DV_STATE_MENU && PopupCount() > 0; }, 300))
        << "state " << app->StateId() << AssertLog();
    const std::string text = TopText();
    EXPECT_TRUE(text.find("[Invalid Data File]") != std::string::npos ||
                text.find(CDvGameState::kInvalidSaveText) != std::string::npos)
        << text;
    Answer(KS_KEY_SELECT);
    RunFrames(5);
    EXPECT_EQ(app->StateId(), DV_STATE_MENU);
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_FALSE(Platform().down);

    // The other slot loads as it was saved.
    AfterTouch();
    Button(CDvMenuState::kContinue);
    Button(1);
    ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 300)) << "state " << app->StateId() << AssertLog();
    AnswerAll();
    ExpectSameWorld(other, Snapshot());
    EXPECT_EQ(Hero()->GetClass(), 2);
    LeaveWithoutSaving();
    if (HasFatalFailure()) return;
  }
  EXPECT_FALSE(Platform().down);
}

}  // namespace
}  // namespace wipi
