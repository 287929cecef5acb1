// The item manager: its save block, the start inventory, storing and stacking, moving,
// equipping, using, buying and selling, the shop list, combining, wear and the drop tile.
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvQuestMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "ItemTableFixture.h"
#include "MapWriter.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// Rows the manager's suite adds to the item table.
constexpr int kItemRepairKit = 520;  // use type 14
constexpr int kItemLens = 521;       // 17
constexpr int kItemOil = 522;        // 18
constexpr int kItemRune = 523;       // kind 3, 19
constexpr int kItemWard = 524;       // 28, charge row 2
constexpr int kItemMixScroll = 525;  // 12
constexpr int kItemOdd = 526;        // kind 7: no bag tab
constexpr int kItemRobe = 527;       // armour, any class
constexpr int kItemGreatSword = 528; // class 0 weapon of level 50
constexpr int kItemGlove = 529;      // glove, any class
constexpr int kItemBread = 530;      // hunger restore
constexpr int kItemClaw = 531;       // class 0 weapon drawn with sprite 7
// Row of the charge table that describes the ward. The ward carries it in setId, and the running
// effect reports it back.
constexpr int kWardCharge = 2;
// Number of the quest that must be done before equipment wears. Balances puts it into row 39.
constexpr int kWearQuest = 7;

// Weight limit of the test player, high enough that only the tests that lower it meet the overload
// notice.
constexpr int32_t kLimit = 1000;

// Counts the requests to rebuild the abilities and does not carry them out, so ability values are
// only those a test writes itself.
class RecordingPlayer : public CDvPlayer {
 public:
  void RecalcAbilities(bool, bool) override { ++recalcs; }
  int recalcs = 0;
};

// Notes each event and runs no quest logic, so adding an item changes no quest state behind the
// test's back.
class RecordingQuests : public CDvQuestMgr {
 public:
  int32_t OnObjectiveEvent(int32_t kind, int32_t target) override {
    events.emplace_back(kind, target);
    return 0;
  }
  std::vector<std::pair<int32_t, int32_t>> events;
};

// Lets a test say on which tiles an item lies. The pointer returned only means that something is
// there: it is not a real CDvObject and must not be read through.
class FieldItems : public CDvObjectMgr {
 public:
  CDvObject* FindFieldItemAt(int32_t x, int32_t y) override {
    return tiles.count({x, y}) ? reinterpret_cast<CDvObject*>(this) : nullptr;
  }
  std::set<std::pair<int32_t, int32_t>> tiles;
};

class ItemMgrTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    // Emptied first on purpose: an assignment alone would construct the new manager while the old
    // one is still alive.
    objects.reset();
    objects = std::make_unique<FieldItems>();
    player = std::make_unique<RecordingPlayer>();
    // The manager under test gets at the player through the object manager, so the recording
    // player has to be entered there.
    objects->SetPlayer(player.get());
    player->weightLimit = kLimit;
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    popups = std::make_unique<CKsUIMgr>(0, nullptr);
    quests = std::make_unique<RecordingQuests>();
    // Built last, when the player, sound, popups and quests it works with are in place. TearDown
    // removes it first for the same reason.
    mgr = std::make_unique<CDvItemMgr>();
  }
  void TearDown() override {
    mgr.reset();
    quests.reset();
    // Popups a test left open are removed while their manager still works. The null check covers a
    // SetUp that ended early.
    if (popups) popups->DeleteAllPopups();
    popups.reset();
    sound.reset();
    ItemTableTest::TearDown();
  }

  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = ItemTableTest::Balances();
    b[19] = 100;
    b[20] = 100;
    // Links the balance table to the quest that the wear tests set to done.
    b[39] = kWearQuest;
    return b;
  }

  Cells ItemCells() const override {
    Cells c = ItemTableTest::ItemCells();
    // Fills one table row. Column 12 starts as -1, so cells that give a row its own values in
    // columns 12 to 14 must be written after this call or they would be lost.
    auto item = [&c](int row, const char* name, int kind, int type, int cls, int weight, int price, int durability,
                     int level) {
      c[{row, 1}] = std::string(name);
      c[{row, 2}] = int64_t{1};
      c[{row, 5}] = int64_t{kind};
      c[{row, 6}] = int64_t{type};
      c[{row, 7}] = int64_t{cls};
      c[{row, 8}] = int64_t{weight};
      c[{row, 9}] = int64_t{price};
      c[{row, 10}] = int64_t{durability};
      c[{row, 11}] = int64_t{level};
      c[{row, 12}] = int64_t{-1};
      c[{row, 15}] = int64_t{-1};
    };
    item(kItemRepairKit, "Repair Kit", 2, 14, -1, 1, 10, 0, 0);
    item(kItemLens, "Lens", 2, 17, -1, 1, 10, 0, 0);
    item(kItemOil, "Oil", 2, 18, -1, 1, 10, 0, 0);
    item(kItemRune, "Rune", 3, 19, -1, 1, 10, 0, 0);
    item(kItemWard, "Ward", 2, 28, -1, 0, 0, 0, 0);
    c[{kItemWard, 4}] = int64_t{1};
    item(kItemMixScroll, "Combine Scroll", 2, 12, -1, 1, 10, 0, 0);
    item(kItemOdd, "Odd", 7, 0, -1, 1, 10, 0, 0);
    item(kItemRobe, "Robe", 0, 2, -1, 4, 300, 20, 1);
    item(kItemGreatSword, "Great Sword", 0, 0, 0, 9, 5000, 40, 50);
    item(kItemGlove, "Glove", 0, 3, -1, 2, 200, 10, 1);
    item(kItemBread, "Bread", 2, 10, -1, 1, 5, 0, 0);
    c[{kItemBread, 12}] = int64_t{25};
    c[{kItemBread, 13}] = int64_t{20};
    c[{kItemBread, 14}] = int64_t{0};
    item(kItemClaw, "Claw", 0, 0, 0, 2, 900, 40, 1);
    // Another sprite than the start sword's, which is what brings up the comparison box when the
    // two are swapped.
    c[{kItemClaw, 0}] = int64_t{7};
    c[{kItemClaw, 12}] = int64_t{4};
    c[{kItemClaw, 13}] = int64_t{30};
    c[{kItemClaw, 14}] = int64_t{0};
    return c;
  }

  Cells ChargeCells() const override {
    Cells c = ItemTableTest::ChargeCells();
    // Column 3 names the item, column 6 is the quantity sold at once and column 8 the length of
    // the effect. The 3 and the 30 turn up again in the shop and timed effect tests.
    c[{kWardCharge, 3}] = int64_t{kItemWard};
    c[{kWardCharge, 5}] = int64_t{2};
    c[{kWardCharge, 6}] = int64_t{3};
    c[{kWardCharge, 8}] = int64_t{30};
    c[{kWardCharge, 9}] = int64_t{1};
    return c;
  }

  // Only the texts whose formatting matters are replaced. The others read as S and their number,
  // which is why the tests compare with strings such as S82.
  std::vector<std::string> SystemTexts() const override {
    std::vector<std::string> t = ItemTableTest::SystemTexts();
    t[80] = "%s is made";
    t[81] = "Load %d%%";
    t[102] = "Load %d%%";
    t[105] = "Now %s";
    t[109] = "Got %s";
    return t;
  }

  // A record as the item table describes it, with the quantity put over it. Nothing is clamped
  // here: anything beyond a byte would be cut off by the cast.
  static CDvItem Make(int id, int quantity = 1) {
    CDvItem item;
    item.InitFromTable(id);
    item.quantity = static_cast<uint8_t>(quantity);
    return item;
  }
  // Puts a fresh record straight into a slot.
  CDvItem& Put(int slot, int id, int quantity = 1) {
    // Goes past StoreItem: no tab check, no stacking, no new weight and no rebuilt abilities.
    // Tests that look at the weight must call RecalcWeight or an operation that does so. The
    // returned reference allows changing the record on the spot.
    mgr->items[slot] = Make(id, quantity);
    return mgr->items[slot];
  }
  void FillTab(int tab, int id) {
    // Bounded by the next tab's first slot, so all 48 slots are taken. Tabs 0 to 3 start at slots
    // 10, 58, 106 and 154.
    for (int s = CItemSaveData::TabFirstSlot(tab); s < CItemSaveData::TabFirstSlot(tab + 1); ++s) Put(s, id);
  }
  // The save block doubles as a snapshot: comparing two of them shows whether an operation changed
  // any slot, the gold or the weight.
  std::vector<uint8_t> Block() const {
    std::vector<uint8_t> b(CItemSaveData::kBytes);
    mgr->Write(b.data());
    return b;
  }
  // The message of the top popup (its last text; the buttons' labels come first); "" without one.
  std::string PopupText() {
    CKsUIPopupUI* popup = popups->GetTopPopup();
    std::string last;
    for (int i = 0; popup && i < popup->objects.Count(); ++i) {
      const CKsUIPopupObj* obj = *popup->objects.At(i);
      if (obj->kind == CKsUIPopupObj::kText) last = static_cast<const CKsUIPopupText*>(obj)->text;
    }
    return last;
  }
  // A sound may be playing already or still be waiting its turn, and either counts as played.
  bool Played(int n) const { return sound->CurrentTrack() == n || sound->PendingTrack() == n; }
  RecordingPlayer& hero() { return static_cast<RecordingPlayer&>(*player); }
  FieldItems& fieldItems() { return static_cast<FieldItems&>(*objects); }

  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CKsUIMgr> popups;
  std::unique_ptr<RecordingQuests> quests;
  std::unique_ptr<CDvItemMgr> mgr;
};

// Puts the number together byte by byte, so the result does not depend on the machine's byte
// order. The cast keeps a top byte of 0x80 or more from being shifted into the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// ---------------------------------------------------------------------------------------------
// The save block

TEST_F(ItemMgrTest, NewGameGivesEachClassItsStartInventory) {
  for (int cls = 0; cls < 3; ++cls) {
    SCOPED_TRACE(cls);
    mgr->Clear();
    // A leftover in the bag. Without the keep flag the new game must clear it, which is checked
    // further down.
    Put(50, kItemGem);
    mgr->InitNewGame(cls, false);
    // The class weapons lie 34 rows apart in the item table: 0, 34 and 68.
    const int weapon = cls * 34;
    EXPECT_EQ(mgr->items[0].id, weapon);
    EXPECT_EQ(mgr->items[10].id, weapon);
    // The spare weapon carries its table options and one elemental attack of 10.
    int elemental = 0;
    for (int i = 0; i < CDvItem::kOptionCount; ++i) {
      const CDvItem::Option o = mgr->items[10].GetOption(i);
      // Any of the four elements will do, as long as there is exactly one. The test does not rely
      // on which one was chosen.
      if (o.type >= 10 && o.type <= 13) {
        ++elemental;
        EXPECT_EQ(o.value, 10);
        EXPECT_EQ(o.form, 0);
      }
      if (i < 2) {
        EXPECT_EQ(o.type, mgr->items[0].GetOption(i).type);
      }
    }
    EXPECT_EQ(elemental, 1);
    EXPECT_EQ(mgr->items[106].id, kItemHpPotion);
    EXPECT_EQ(mgr->items[106].quantity, 10);
    EXPECT_EQ(mgr->items[107].id, kItemScroll);
    EXPECT_EQ(mgr->items[107].quantity, 5);
    EXPECT_EQ(mgr->items[108].id, kItemOrigin);
    EXPECT_EQ(mgr->items[108].quantity, 3);
    EXPECT_TRUE(mgr->items[50].IsEmpty());
    EXPECT_EQ(mgr->gold, 3000u);
    // Weight of the class's weapon. There are two of them, so class 0 carries 2 * 5 + 10 + 5 + 3 =
    // 28.
    const uint32_t sword = cls == 0 ? 5 : cls == 1 ? 7 : 3;
    EXPECT_EQ(mgr->weight, 2 * sword + 10 * 1 + 5 * 1 + 3 * 1);
    const std::vector<uint8_t> b = Block();
    // 3000 is 0x0BB8, stored with the low byte first, followed by the weight as the second word of
    // the block.
    EXPECT_EQ(b[0], 0xB8);
    EXPECT_EQ(b[1], 0x0B);
    EXPECT_EQ(b[2], 0x00);
    EXPECT_EQ(b[3], 0x00);
    EXPECT_EQ(Le32(b.data() + 4), mgr->weight);
    // Slot n at 8 + 28n.
    EXPECT_EQ(b[8 + 28 * 106] | b[8 + 28 * 106 + 1] << 8, kItemHpPotion);
    // A slot record begins with its two id bytes and has the quantity at byte 4.
    EXPECT_EQ(b[8 + 28 * 106 + 4], 10);
  }
  EXPECT_FALSE(Asserted());
}

TEST_F(ItemMgrTest, NewGameWithKeepLeavesTheBagAndAnotherClassChangesNothing) {
  Put(51, kItemGem, 4);
  mgr->gold = 7;
  // Keeping the bag still means fresh equipment and the starting gold: the 7 is replaced by 3000
  // and is not added to it.
  mgr->InitNewGame(1, true);
  EXPECT_EQ(mgr->items[51].quantity, 4);
  EXPECT_EQ(mgr->items[0].id, kItemAxe);
  EXPECT_EQ(mgr->gold, 3000u);

  // Classes run from 0 to 2. A number on either side raises the fatal state that Down() reports,
  // and the block must be as it was, with nothing half set up.
  for (int cls : {-1, 3}) {
    const std::vector<uint8_t> before = Block();
    mgr->InitNewGame(cls, false);
    EXPECT_TRUE(Down());
    EXPECT_EQ(Block(), before);
  }
}

TEST_F(ItemMgrTest, TheBlockSurvivesWriteAndRead) {
  mgr->InitNewGame(2, false);
  Put(40, kItemHelmet).grade = 3;
  mgr->items[40].AddOption(27, 30, 1);
  mgr->items[40].setId = 4;
  mgr->items[40].durability = 12;
  mgr->gold = 999999999;
  // Needed because Put leaves the weight alone. Read works the weight out again from the slots, so
  // an outdated one would make the second block differ from the first.
  mgr->RecalcWeight();
  const std::vector<uint8_t> written = Block();
  // 8 bytes for gold and weight, then 202 slots of 28 bytes each: 8 + 5656 = 5664.
  ASSERT_EQ(written.size(), 5664u);
  CItemSaveData loaded;
  ASSERT_TRUE(loaded.Read(written.data(), static_cast<int32_t>(written.size())));
  std::vector<uint8_t> again(CItemSaveData::kBytes);
  loaded.Write(again.data());
  EXPECT_EQ(again, written);
  EXPECT_FALSE(Asserted());
}

TEST_F(ItemMgrTest, ReadRefusesAnyOtherLengthAndChangesNothing) {
  mgr->InitNewGame(0, false);
  std::vector<uint8_t> other = Block();
  // Made different from the manager's own data, so that a read wrongly accepted would be noticed.
  // The byte added next keeps the length of 5665 inside the buffer.
  other[0] = 1;
  other.push_back(0);
  const std::vector<uint8_t> before = Block();
  for (int32_t length : {0, 5663, 5665, -1}) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(mgr->Read(other.data(), length));
    EXPECT_EQ(Block(), before);
  }
  // A null pointer is logged as an assertion but does not bring the game down, unlike an unknown
  // class in a new game.
  EXPECT_FALSE(mgr->Read(nullptr, CItemSaveData::kBytes));
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

// What a damaged block holds is repaired where it is read, and logged.
TEST_F(ItemMgrTest, ReadRepairsWhatTheBlockCannotHold) {
  constexpr int kAt = 8 + 28 * 10;  // slot 10: the class 0 spare sword
  // damage changes a copy of a good block, check looks at what was read, and logged says whether
  // the repair must leave a line in the log.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::function<void(const CItemSaveData&)> check;
    bool logged;
  };
  // Three rows are not logged: the weight is worked out anew anyway, quantity 0 is just an empty
  // slot, and option type 33 with form 3 is still allowed, while 34 and 4 are one too many. The id
  // bytes 0x88 0x13 make 5000, and 0xFE 0xFF make -2, which is read as -1.
  const std::vector<Case> cases = {
      {"gold above the top", [](auto& b) { b[0] = b[1] = b[2] = b[3] = 0xFF; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.gold, 999999999u); }, true},
      {"stored weight", [](auto& b) { b[4] = 0x77; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.weight, 2u * 5 + 10 + 5 + 3); }, false},
      {"quantity 150", [](auto& b) { b[kAt + 4] = 150; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].quantity, 99); }, true},
      {"durability above its maximum", [](auto& b) { b[kAt + 2] = 90; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].durability, 40); }, true},
      {"grade 9", [](auto& b) { b[kAt + 8] = 9; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].grade, 4u); }, true},
      {"an id the table lacks", [](auto& b) { b[kAt] = 0x88, b[kAt + 1] = 0x13; },
       [](const CItemSaveData& d) { EXPECT_TRUE(d.items[10].IsEmpty()); }, true},
      {"a negative id", [](auto& b) { b[kAt] = 0xFE, b[kAt + 1] = 0xFF; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].id, -1); }, true},
      {"quantity 0", [](auto& b) { b[kAt + 4] = 0; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].id, -1); }, false},
      {"option type 34", [](auto& b) { b[kAt + 12] = 34; },
       [](const CItemSaveData& d) { EXPECT_FALSE(d.items[10].GetOption(0).IsSet()); }, true},
      {"option form 4", [](auto& b) { b[kAt + 13] = 4; },
       [](const CItemSaveData& d) { EXPECT_FALSE(d.items[10].GetOption(0).IsSet()); }, true},
      {"option type 33 form 3", [](auto& b) { b[kAt + 12] = 33, b[kAt + 13] = 3; },
       [](const CItemSaveData& d) { EXPECT_EQ(d.items[10].GetOption(0).type, 33); }, false},
      {"a potion in the weapon tab", [](auto& b) { b[kAt] = 552 & 0xFF, b[kAt + 1] = 552 >> 8; },
       [](const CItemSaveData& d) { EXPECT_TRUE(d.items[10].IsEmpty()); }, true},
      {"a helmet in the weapon slot", [](auto& b) { b[8] = 1, b[9] = 0; },
       [](const CItemSaveData& d) { EXPECT_TRUE(d.items[0].IsEmpty()); }, true},
      {"an item without a tab", [](auto& b) { b[kAt] = kItemOdd & 0xFF, b[kAt + 1] = kItemOdd >> 8; },
       [](const CItemSaveData& d) { EXPECT_TRUE(d.items[10].IsEmpty()); }, true},
  };
  mgr->InitNewGame(0, false);
  mgr->items[10].options[2] = CDvItem::Option();
  mgr->RecalcWeight();
  const std::vector<uint8_t> good = Block();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log of the case before would otherwise make Asserted() true for this one as well.
    std::filesystem::remove(DataDir() / "ks_assert.log");
    std::vector<uint8_t> b = good;
    c.damage(b);
    CItemSaveData d;
    // Bad contents do not fail the read, only a wrong length does. Each fault costs one field or
    // one slot, not the whole save.
    ASSERT_TRUE(d.Read(b.data(), static_cast<int32_t>(b.size())));
    c.check(d);
    EXPECT_EQ(Asserted(), c.logged);
    // The weight is what the slots weigh.
    int64_t sum = 0;
    // Holds for every case: a slot emptied or a quantity clamped by the repair must also be gone
    // from the weight.
    for (const CDvItem& item : d.items) sum += item.IsEmpty() ? 0 : item.quantity * item.Column(8);
    EXPECT_EQ(d.weight, sum);
  }
  EXPECT_FALSE(Down());
}

// ---------------------------------------------------------------------------------------------
// Storing, adding and removing

TEST_F(ItemMgrTest, ConsumablesStackUpTo99AndOpenANewStackBeyond) {
  const int first = CItemSaveData::TabFirstSlot(2);
  Put(first, kItemHpPotion, 97);
  int32_t slot = -1;
  // 97 + 5 = 102 is over 99, so all five go to the next free slot: a pile is never split to top up
  // an older one. The 2 that follow fit exactly, 97 + 2 = 99.
  EXPECT_EQ(mgr->StoreItem(Make(kItemHpPotion, 5), &slot, true), first + 1);
  EXPECT_EQ(slot, first + 1);
  EXPECT_EQ(mgr->items[first].quantity, 97);
  EXPECT_EQ(mgr->items[first + 1].quantity, 5);
  EXPECT_EQ(mgr->StoreItem(Make(kItemHpPotion, 2), &slot, true), first);
  EXPECT_EQ(mgr->items[first].quantity, 99);
  // Equipment never stacks.
  mgr->StoreItem(Make(kItemSword), &slot, true);
  // The first sword went to slot 10. The second one opens slot 11, although an equal item is
  // already there.
  EXPECT_EQ(mgr->StoreItem(Make(kItemSword), &slot, true), 11);
}

TEST_F(ItemMgrTest, AFullTabTakesNothingAndAnItemWithoutATabIsNeverStored) {
  FillTab(2, kItemSpPotion);
  mgr->items[10 + 2 * 48 + 5].quantity = 99;
  const std::vector<uint8_t> before = Block();
  // Starts at 5 so that the -1 expected next proves that the output is written on failure too.
  int32_t slot = 5;
  EXPECT_EQ(mgr->StoreItem(Make(kItemHpPotion), &slot, true), -1);
  EXPECT_EQ(slot, -1);
  EXPECT_FALSE(mgr->CanStore(Make(kItemHpPotion)));
  EXPECT_TRUE(mgr->CanStore(Make(kItemSword)));
  // With the last argument false the call only looks: it names slot 10 as the place but stores
  // nothing, as the comparison after it shows.
  EXPECT_EQ(mgr->StoreItem(Make(kItemSword), &slot, false), 10);
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(mgr->AddItem(Make(kItemHpPotion), 0, false, true), -1);
  EXPECT_EQ(PopupText(), "S82");

  EXPECT_EQ(mgr->StoreItem(Make(kItemOdd), &slot, true), -1);
  EXPECT_EQ(mgr->GetTabOf(Make(kItemOdd)), -1);
  // StoreItem would never let this item in, so it is placed by hand. It can be picked up but not
  // moved, not even to an empty slot next to it, since no tab accepts it.
  Put(20, kItemOdd);
  ASSERT_TRUE(mgr->SelectSlot(20));
  EXPECT_FALSE(mgr->MoveItem(21));
  EXPECT_EQ(mgr->items[20].id, kItemOdd);
  EXPECT_TRUE(mgr->items[21].IsEmpty());
  // Tabs run from 0 to 3. The numbers on both sides must give -1 and not an index computed from
  // them.
  EXPECT_EQ(mgr->FindFreeSlot(-1), -1);
  EXPECT_EQ(mgr->FindFreeSlot(4), -1);
  EXPECT_TRUE(Asserted());
  EXPECT_FALSE(Down());
}

TEST_F(ItemMgrTest, AddingTellsThePlayerAndCountsTheQuestEvent) {
  // A full bag is told as a notice when there is a source and as a popup when there is none. A
  // colour of 0 means that the colour is not checked.
  struct Case {
    const char* name;
    int32_t source;
    int32_t limit;
    bool full;
    const char* notice;
    uint32_t colour;
    const char* popup;
  };
  const Case cases[] = {
      {"picked up", 1, kLimit, false, "Got Red Potion", 0, ""},
      {"over the limit", 1, 40, false, "Load 102%", 0xFFC00000, ""},
      {"a limit of 0", 1, 0, false, "Load 0%", 0xFFC00000, ""},
      {"no room, a source", 1, kLimit, true, "S103", 0xFFC00000, ""},
      {"no room, no source", 0, kLimit, true, "", 0, "S82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mgr->Clear();
    ui->SetNotice("", 0, 0);
    popups->DeleteAllPopups();
    quests->events.clear();
    player->weightLimit = static_cast<uint16_t>(c.limit);
    Put(0, kItemSword);  // weight 5
    mgr->RecalcWeight();
    if (c.full) FillTab(2, kItemOrigin);
    // The sword's 5 and 36 potions weigh 41. Against a limit of 40 that is 41 * 100 / 40 = 102
    // percent, rounded down. A limit of 0 must show 0 percent and not divide by it.
    const int32_t slot = mgr->AddItem(Make(kItemHpPotion, 36), c.source, false, true);
    EXPECT_EQ(slot, c.full ? -1 : 106);
    EXPECT_STREQ(ui->Notice(), c.notice);
    if (c.colour) {
      EXPECT_EQ(ui->NoticeColour(), c.colour);
    }
    EXPECT_EQ(PopupText(), c.popup);
    // The quest event belongs to an item really stored, so a full bag sends none.
    EXPECT_EQ(quests->events.size(), c.full ? 0u : 1u);
    if (!c.full) {
      EXPECT_EQ(quests->events[0], std::make_pair(5, kItemHpPotion));
      EXPECT_EQ(mgr->weight, 41u);
    }
  }
  // Without the message flag only the bag changes.
  mgr->Clear();
  ui->SetNotice("", 0, 0);
  EXPECT_EQ(mgr->AddItem(Make(kItemGem), 1, false, false), 154);
  EXPECT_STREQ(ui->Notice(), "");
}

TEST_F(ItemMgrTest, RemovingTakesPiecesOrTheSlotWithItsQuickSlot) {
  Put(106, kItemHpPotion, 10);
  ASSERT_TRUE(ui->SetQuickSlot(5, CDvGameUI::kQuickItem, 106));
  // Taking some of the pieces keeps the slot and its quick slot. Only when the last piece goes is
  // the quick slot cleared, so it never points at an empty slot.
  mgr->RemoveItem(106, 3);
  EXPECT_EQ(mgr->items[106].quantity, 7);
  EXPECT_EQ(mgr->weight, 7u);
  EXPECT_EQ(ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, 106), 5);
  mgr->RemoveItem(106, 7);
  EXPECT_TRUE(mgr->items[106].IsEmpty());
  EXPECT_EQ(ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, 106), -1);
  Put(107, kItemHpPotion, 4);
  // A count of 0 takes the whole slot, however many pieces it holds.
  mgr->RemoveItem(107, 0);
  EXPECT_TRUE(mgr->items[107].IsEmpty());
  // An equipment slot rebuilds the abilities.
  Put(1, kItemHelmet);
  hero().recalcs = 0;
  mgr->RemoveItem(1, 0);
  EXPECT_EQ(hero().recalcs, 1);
}

// ---------------------------------------------------------------------------------------------
// Moving and equipping

TEST_F(ItemMgrTest, MovingSwapsOrMovesWithinTheTabAndTheQuickSlotsFollow) {
  // Quick slots store a bag slot number and not an item. After a swap both numbers must change, or
  // each key would use the other potion.
  Put(106, kItemHpPotion, 3);
  Put(107, kItemSpPotion, 4);
  ui->SetQuickSlot(4, CDvGameUI::kQuickItem, 106);
  ui->SetQuickSlot(6, CDvGameUI::kQuickItem, 107);
  ASSERT_TRUE(mgr->SelectSlot(106));
  // A second pick is refused while one item is held. It must be put down by a move first.
  EXPECT_FALSE(mgr->SelectSlot(107));
  EXPECT_TRUE(mgr->MoveItem(107));
  EXPECT_EQ(mgr->held, -1);
  EXPECT_EQ(mgr->items[106].id, kItemSpPotion);
  EXPECT_EQ(mgr->items[107].id, kItemHpPotion);
  EXPECT_EQ(ui->QuickSlotId(4), 107);
  EXPECT_EQ(ui->QuickSlotId(6), 106);

  ASSERT_TRUE(mgr->SelectSlot(107));
  EXPECT_TRUE(mgr->MoveItem(120));
  EXPECT_TRUE(mgr->items[107].IsEmpty());
  EXPECT_EQ(mgr->items[120].quantity, 3);
  EXPECT_EQ(ui->QuickSlotId(4), 120);

  // Another tab, or an equipment slot, is refused with text 66 and the pick stays.
  ASSERT_TRUE(mgr->SelectSlot(120));
  // In turn a slot of tab 0, one of tab 3, an equipment slot, and the numbers just outside 0 to
  // 201.
  for (int32_t target : {10, 160, 3, -1, 202}) {
    popups->DeleteAllPopups();
    EXPECT_FALSE(mgr->MoveItem(target));
    EXPECT_EQ(PopupText(), "S66");
    EXPECT_EQ(mgr->held, 120);
  }
  EXPECT_FALSE(Down());
}

TEST_F(ItemMgrTest, TheWeaponSlotIsNeverEmptiedByAMoveAndASwapMustFit) {
  Put(0, kItemSword);
  // Set directly, without SelectSlot. Here the refusal lets go of the item, whereas a wrong target
  // tab, as in the test above, keeps it held.
  mgr->held = 0;
  EXPECT_FALSE(mgr->MoveItem(11));
  EXPECT_EQ(mgr->items[0].id, kItemSword);
  EXPECT_EQ(mgr->held, -1);
  // Out of the glove slot into the bag the glove comes off; a helmet never swaps into it.
  Put(3, kItemGlove);
  Put(12, kItemHelmet);
  mgr->held = 3;
  // A swap works both ways: the helmet would land in the glove slot, where it does not fit, so
  // neither item moves. The empty slot 13 has nothing to send back and is accepted.
  EXPECT_FALSE(mgr->MoveItem(12));
  EXPECT_EQ(mgr->items[3].id, kItemGlove);
  mgr->held = 3;
  hero().recalcs = 0;
  EXPECT_TRUE(mgr->MoveItem(13));
  EXPECT_TRUE(mgr->items[3].IsEmpty());
  EXPECT_EQ(hero().recalcs, 1);
  // Nothing is picked while a use waits.
  mgr->pendingUse = 106;
  EXPECT_FALSE(mgr->SelectSlot(13));
}

TEST_F(ItemMgrTest, EquipRefusalsNameTheirReason) {
  struct Case {
    const char* name;
    std::function<CDvItem()> make;
    const char* text;
  };
  // Each item fails for one reason only, so the text shown must be that reason's. The great sword
  // is of the player's class and is refused for its level alone, 50 against 10.
  const Case cases[] = {
      {"another class", [] { return Make(kItemAxe); }, "S68"},
      {"unidentified", [] { CDvItem i = Make(kItemHelmet); i.unidentified = 1; return i; }, "S67"},
      {"broken", [] { CDvItem i = Make(kItemRobe); i.durability = 0; return i; }, "S69"},
      {"level 50", [] { return Make(kItemGreatSword); }, "S70"},
  };
  player->level = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popups->DeleteAllPopups();
    // The flag decides whether the refusal is told. Without it the call only asks and must open no
    // popup.
    EXPECT_FALSE(mgr->CanEquip(c.make(), false));
    EXPECT_EQ(popups->PopupCount(), 0);
    EXPECT_FALSE(mgr->CanEquip(c.make(), true));
    EXPECT_EQ(PopupText(), c.text);
    // Equip gets a named record, as it may exchange it with what is worn. Any of the four refusals
    // comes back as 3.
    CDvItem item = c.make();
    EXPECT_EQ(mgr->Equip(item), 3);
  }
  EXPECT_TRUE(mgr->CanEquip(Make(kItemHelmet), true));
  EXPECT_FALSE(mgr->CanEquip(Make(kItemHpPotion), false));
}

TEST_F(ItemMgrTest, EquippingMovesOrSwapsAndRebuildsTheAbilities) {
  player->level = 10;
  Put(12, kItemHelmet);
  hero().recalcs = 0;
  // The results are 0 for done, 1 for an empty slot and 2 for something that cannot be worn, such
  // as the potion further down.
  EXPECT_EQ(mgr->EquipAt(12), 0);
  EXPECT_EQ(mgr->items[1].id, kItemHelmet);
  EXPECT_TRUE(mgr->items[12].IsEmpty());
  EXPECT_EQ(hero().recalcs, 1);
  Put(13, kItemHelmet).grade = 2;
  // Slot 1 is taken this time, so the two helmets change places. The grade tells them apart: the
  // worn one has 2 and the one now in slot 13 has 0.
  EXPECT_EQ(mgr->EquipAt(13), 0);
  EXPECT_EQ(mgr->items[1].grade, 2u);
  EXPECT_EQ(mgr->items[13].grade, 0u);
  EXPECT_EQ(mgr->EquipAt(14), 1);
  Put(106, kItemHpPotion);
  EXPECT_EQ(mgr->EquipAt(106), 2);

  // Through the held slot: the wrong slot type is a notice, the right one plays sound 40.
  mgr->held = 13;
  EXPECT_EQ(mgr->EquipPicked(2), 5);
  EXPECT_STREQ(ui->Notice(), "S101");
  EXPECT_EQ(mgr->held, 13);
  EXPECT_EQ(mgr->EquipPicked(1), 0);
  EXPECT_EQ(mgr->held, -1);
  EXPECT_TRUE(Played(40));
  mgr->held = -1;
  EXPECT_EQ(mgr->EquipPicked(-1), 1);

  // Taking off needs room in the tab.
  EXPECT_TRUE(mgr->Unequip(1));
  EXPECT_TRUE(mgr->items[1].IsEmpty());
  Put(1, kItemHelmet);
  FillTab(0, kItemRobe);
  // With no free slot in its tab the helmet stays on, so taking something off never loses it.
  EXPECT_FALSE(mgr->Unequip(1));
  EXPECT_EQ(mgr->items[1].id, kItemHelmet);
}

TEST_F(ItemMgrTest, AnotherWeaponSpriteShowsTheComparisonBox) {
  Put(0, kItemSword);
  Put(10, kItemClaw);
  EXPECT_EQ(mgr->EquipAt(10), 0);
  EXPECT_EQ(mgr->items[0].id, kItemClaw);
  EXPECT_EQ(mgr->items[10].id, kItemSword);
  const std::string text = PopupText();
  EXPECT_NE(text.find("Now Claw"), std::string::npos) << text;
  // Finding the prefix at position 0 means that the text starts with it, here a colour code.
  EXPECT_EQ(text.rfind("!cffffff", 0), 0u) << text;
  // The same sprite again shows nothing.
  EXPECT_EQ(mgr->EquipAt(10), 0);
  popups->DeleteAllPopups();
  Put(12, kItemSword);
  EXPECT_EQ(mgr->EquipAt(12), 0);
  EXPECT_EQ(popups->PopupCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Using

TEST_F(ItemMgrTest, UsingAPotionRestoresAndTakesOnePiece) {
  // A maximum well above the 150 reached at the end, so the cap does not hide how much each potion
  // restores.
  player->abilities.layer[0][AbMaxHp] = 200;
  player->hp = 50;
  Put(106, kItemHpPotion, 2);
  ui->SetQuickSlot(4, CDvGameUI::kQuickItem, 106);
  EXPECT_EQ(mgr->UseItem(106, false), 2);
  EXPECT_EQ(player->hp, 100);
  EXPECT_EQ(mgr->items[106].quantity, 1);
  // The last piece empties the slot and clears the quick slot with it. Using the empty slot or
  // slot -1 afterwards gives 3, the answer for nothing used.
  EXPECT_EQ(mgr->UseItem(106, true), 2);
  EXPECT_EQ(player->hp, 150);
  EXPECT_TRUE(mgr->items[106].IsEmpty());
  EXPECT_EQ(ui->QuickSlotKind(4), CDvGameUI::kQuickEmpty);
  EXPECT_EQ(mgr->weight, 0u);
  EXPECT_EQ(mgr->UseItem(106, false), 3);
  EXPECT_EQ(mgr->UseItem(-1, false), 3);
  // Eating refuses (no hunger yet): the bread stays.
  Put(107, kItemBread, 1);
  EXPECT_EQ(mgr->UseItem(107, false), 3);
  EXPECT_EQ(mgr->items[107].quantity, 1);
}

// These items need a second choice, the item to work on. Using one returns 2 but only marks it in
// pendingUse, and no piece is taken yet.
TEST_F(ItemMgrTest, TargetConsumablesWaitWithTheirNotice) {
  struct Case {
    int id;
    const char* text;
    uint32_t colour;
  };
  const Case cases[] = {{kItemRepairKit, "S90", 0xFFFFFF00},
                        {kItemLens, "S91", 0xFFFFFF00},
                        {kItemOil, "S93", 0xFFFFFF00},
                        {kItemRune, "S92", 0xFFFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The case before left its item waiting, and that must not count for this one.
    mgr->pendingUse = -1;
    // Here the kind is also the tab number: the rune of kind 3 goes to slot 154, the others of
    // kind 2 to slot 106, where each replaces the one before.
    const int slot = CItemSaveData::TabFirstSlot(Make(c.id).GetKind());
    Put(slot, c.id, 2);
    EXPECT_EQ(mgr->UseItem(slot, false), 2);
    EXPECT_EQ(mgr->pendingUse, slot);
    EXPECT_EQ(mgr->GetPickedItem(), &mgr->items[slot]);
    EXPECT_EQ(mgr->items[slot].quantity, 2);
    EXPECT_STREQ(ui->Notice(), c.text);
    EXPECT_EQ(ui->NoticeColour(), c.colour);
    EXPECT_LT(ui->NoticeDuration(), 0);
  }
  Put(107, kItemMixScroll);
  EXPECT_EQ(mgr->UseItem(107, false), 3);
}

// Each reason has its own result, and a refusal must not use up a scroll. Once the saved town
// differs from the current map, the warp goes through and one of the five is taken.
TEST_F(ItemMgrTest, ATravelScrollThatCannotWarpStays) {
  CDvMap map;
  struct Case {
    const char* name;
    uint8_t current, town;
    int32_t result;
  };
  const Case cases[] = {
      {"no warp from here", 100, 5, 4}, {"no saved town", 5, 0, 5}, {"already there", 5, 5, 6}};
  Put(107, kItemScroll, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.currentMap = c.current;
    map.savedTown = c.town;
    EXPECT_EQ(mgr->UseItem(107, false), c.result);
    EXPECT_EQ(mgr->items[107].quantity, 5);
  }
  map.currentMap = 5;
  map.savedTown = 6;
  EXPECT_EQ(mgr->UseItem(107, false), 2);
  EXPECT_EQ(mgr->items[107].quantity, 4);
}

TEST_F(ItemMgrTest, ATimedEffectRunsOnceAtATime) {
  // setId ties the ward to its charge row, from which the effect and its length are read.
  Put(106, kItemWard, 2).setId = kWardCharge;
  EXPECT_EQ(mgr->UseItem(106, false), 2);
  EXPECT_TRUE(player->IsItemEffectRunning(CDvPlayer::kEffectNoWear));
  // The charge row is in the upper half and the 30 from the charge table in the lower one: 2 *
  // 65536 + 30 = 131102.
  EXPECT_EQ(player->itemEffects[CDvPlayer::kEffectNoWear], static_cast<uint32_t>(kWardCharge) << 16 | 30);
  EXPECT_EQ(mgr->items[106].quantity, 1);
  // While the effect runs a second use is refused and keeps its piece, so neither the effect nor
  // the item is wasted.
  EXPECT_EQ(mgr->UseItem(106, false), 3);
  EXPECT_EQ(mgr->items[106].quantity, 1);
}

// ---------------------------------------------------------------------------------------------
// Gold, buying and selling

TEST_F(ItemMgrTest, GoldStaysWithinItsRange) {
  mgr->gold = 10;
  mgr->SubtractGold(25);
  EXPECT_EQ(mgr->gold, 0u);
  // A negative amount adds gold. 2000000000 would go past the top and is held at 999999999.
  // INT32_MIN is tested because its positive value does not fit in 32 signed bits.
  mgr->SubtractGold(-2000000000);
  EXPECT_EQ(mgr->gold, 999999999u);
  mgr->SubtractGold(INT32_MIN);
  EXPECT_EQ(mgr->gold, 999999999u);
  // A sale at the top keeps it there.
  Put(154, kItemGem, 99);
  mgr->tradeCount = 99;
  EXPECT_TRUE(mgr->SellItem(154));
  EXPECT_EQ(mgr->gold, 999999999u);
}

TEST_F(ItemMgrTest, SellingPaysOnlyForThePiecesHeld) {
  const int32_t each = Make(kItemGem).GetSellPrice();
  // A price of 0 would make every sum below agree without proving anything.
  ASSERT_GT(each, 0);
  struct Case {
    int32_t held, trade;
    int32_t paid, left;
  };
  // A trade count above the pieces held sells what is there, 2 for 3. A count of 0 or less sells
  // one piece.
  const Case cases[] = {{5, 3, 3, 2}, {2, 3, 2, 0}, {4, 0, 1, 3}, {4, -5, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trade);
    mgr->gold = 0;
    Put(154, kItemGem, c.held);
    mgr->tradeCount = c.trade;
    EXPECT_TRUE(mgr->SellItem(154));
    EXPECT_EQ(mgr->gold, static_cast<uint32_t>(c.paid * each));
    EXPECT_EQ(mgr->items[154].IsEmpty() ? 0 : mgr->items[154].quantity, c.left);
  }
  mgr->gold = 0;
  EXPECT_FALSE(mgr->SellItem(155));
  EXPECT_FALSE(mgr->SellItem(-1));
  EXPECT_EQ(mgr->gold, 0u);
}

TEST_F(ItemMgrTest, BuyingChargesTheClampedCountAndOnlyWhatWasStored) {
  mgr->shopList[0] = Make(kItemHpPotion);  // 50 gold
  struct Case {
    const char* name;
    int32_t trade, price;
    uint32_t gold;
    bool bought;
    uint32_t left;
    int quantity;
  };
  // A price of -1 takes the item's own 50 each: 4 cost 200. The count is capped at 99 before it is
  // multiplied, so 150 cost 4950 and leave 1050 of 6000. A count of 0 or less buys nothing,
  // whereas selling takes it as one.
  const Case cases[] = {
      {"exactly enough", 4, -1, 200, true, 0, 4},
      {"one short", 4, -1, 199, false, 199, 0},
      {"count 0", 0, -1, 500, false, 500, 0},
      {"count -3", -3, -1, 500, false, 500, 0},
      {"count 150 is 99", 150, -1, 6000, true, 6000 - 99 * 50, 99},
      {"the menu's price", 2, 100, 250, true, 50, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the bag but not the shop list, which was filled once before the loop and serves
    // every case.
    mgr->ClearSaveData();
    popups->DeleteAllPopups();
    mgr->gold = c.gold;
    mgr->tradeCount = c.trade;
    // A value the manager never gives, so the -1 after a refused purchase shows that it was
    // written.
    int32_t slot = -7;
    EXPECT_EQ(mgr->BuyItem(0, &slot, c.price), c.bought);
    EXPECT_EQ(mgr->gold, c.left);
    EXPECT_EQ(slot, c.bought ? 106 : -1);
    EXPECT_EQ(mgr->items[106].IsEmpty() ? 0 : mgr->items[106].quantity, c.quantity);
  }
  mgr->ClearSaveData();
  mgr->gold = 199;
  mgr->tradeCount = 4;
  // The slot output is optional and null is accepted, on a refused purchase too.
  EXPECT_FALSE(mgr->BuyItem(0, nullptr, -1));
  EXPECT_EQ(PopupText(), "S56");
  // A full tab: the popup of text 82 and no gold taken.
  popups->DeleteAllPopups();
  FillTab(2, kItemOrigin);
  mgr->gold = 1000;
  mgr->tradeCount = 1;
  // Room is found before the gold is taken, so a full tab costs the player nothing.
  EXPECT_FALSE(mgr->BuyItem(0, nullptr, -1));
  EXPECT_EQ(mgr->gold, 1000u);
  EXPECT_EQ(PopupText(), "S82");
}

TEST_F(ItemMgrTest, UnidentifiedGoodsAreRolledAndAddedQuietly) {
  // The last argument makes the goods unidentified. One helmet is in reach of level 5, and it
  // costs 500 of the 600 gold.
  ASSERT_EQ(mgr->BuildShopList(0, 5, 1, -1, false, true), 1);
  EXPECT_TRUE(mgr->shopList[0].IsUnidentified());
  mgr->gold = 600;
  mgr->tradeCount = 1;
  int32_t slot = -1;
  ui->SetNotice("", 0, 0);
  EXPECT_TRUE(mgr->BuyItem(0, &slot, -1));
  EXPECT_EQ(slot, 10);
  EXPECT_TRUE(mgr->items[10].IsUnidentified());
  EXPECT_STREQ(ui->Notice(), "");
  EXPECT_EQ(mgr->gold, 100u);
}

// -1 as type or class means no filter. The level opens a window around the item's own: the helmet
// is offered at 5 but no longer at 20.
TEST_F(ItemMgrTest, TheShopListFiltersByKindTypeClassAndLevel) {
  struct Case {
    const char* name;
    int32_t kind, level, type, cls;
    bool paid;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"potions", 2, 1, 10, -1, false, {kItemBread, kItemHpPotion, kItemSpPotion}},
      {"helmets within the window", 0, 5, 1, -1, false, {kItemHelmet}},
      {"helmets outside it", 0, 20, 1, -1, false, {}},
      {"armour any class, kind 1 alike", 1, 3, 2, -1, false, {kItemRobe}},
      {"gloves", 0, 1, 3, -1, false, {kItemGlove}},
      {"class 2 weapons", 0, 1, 0, 2, false, {kItemDagger}},
      {"the paid list", 2, 1, -1, -1, true, {kItemCharged, kItemWard}},
      {"no such kind", 4, 1, -1, -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A leftover in the last place. It must be gone even when the new list is short or empty.
    mgr->shopList[17] = Make(kItemGem);
    const int32_t count = mgr->BuildShopList(c.kind, c.level, c.type, c.cls, c.paid, false);
    ASSERT_EQ(count, static_cast<int32_t>(c.ids.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(mgr->shopList[i].id, c.ids[i]);
    for (int i = count; i < CDvItemMgr::kShopCount; ++i) EXPECT_TRUE(mgr->shopList[i].IsEmpty());
  }
  // Paid goods carry their charge row and quantity.
  mgr->BuildShopList(2, 1, -1, -1, true, false);
  EXPECT_EQ(mgr->shopList[1].setId, kWardCharge);
  EXPECT_EQ(mgr->shopList[1].quantity, 3);
  // Never more than 18.
  EXPECT_EQ(mgr->BuildShopList(0, 1, 0, 0, false, false), 18);
}

TEST_F(ItemMgrTest, ListIndexesAndClassVariants) {
  EXPECT_EQ(mgr->GetListItem(0), &mgr->shopList[0]);
  EXPECT_EQ(mgr->GetListItem(17), &mgr->shopList[17]);
  // After the 18 shop places come the bag slots, starting at slot 10: index 18 is slot 10 and 209
  // is slot 201. Equipment slots cannot be reached this way.
  EXPECT_EQ(mgr->GetListItem(18), &mgr->items[10]);
  EXPECT_EQ(mgr->GetListItem(209), &mgr->items[201]);
  EXPECT_EQ(mgr->GetListItem(210), nullptr);
  EXPECT_EQ(mgr->GetListItem(-1), nullptr);
  player->playerClass = 1;
  // The step from one class to the next depends on the item: the sword goes from 0 to 34 and the
  // helmet from 1 to 26. Items without class variants keep their id.
  EXPECT_EQ(CDvItemMgr::GetClassItemId(kItemSword), 34);
  EXPECT_EQ(CDvItemMgr::GetClassItemId(kItemHelmet), 26);
  EXPECT_EQ(CDvItemMgr::GetClassItemId(kItemOrb), kItemOrb);
  EXPECT_EQ(CDvItemMgr::GetClassItemId(kItemHpPotion), kItemHpPotion);
  int32_t at = -1;
  Put(150, kItemHpPotion, 3);
  EXPECT_TRUE(mgr->FindItem(kItemHpPotion, &at));
  EXPECT_EQ(at, 150);
  EXPECT_FALSE(mgr->FindItem(kItemOrigin, &at));
}

// ---------------------------------------------------------------------------------------------
// Combining

TEST_F(ItemMgrTest, TheMixSetTakesTwoPiecesOfOneGradeAndAScroll) {
  // Grades 2, 3 and 2, a plain piece and an unidentified one: together they cover each reason for
  // refusing a piece and one pair that matches.
  Put(10, kItemHelmet).grade = 2;
  Put(11, kItemRobe).grade = 3;
  Put(12, kItemRobe).grade = 2;
  Put(13, kItemRobe);  // Normal
  Put(14, kItemRobe).grade = 1;
  mgr->items[14].unidentified = 1;
  Put(106, kItemMixScroll, 2);
  EXPECT_FALSE(mgr->SelectForMix(13));
  EXPECT_FALSE(mgr->SelectForMix(14));
  EXPECT_FALSE(mgr->SelectForMix(20));
  EXPECT_TRUE(mgr->SelectForMix(10));
  // The same piece cannot fill both places, which would use up one item as if it were two.
  EXPECT_FALSE(mgr->SelectForMix(10));
  EXPECT_TRUE(mgr->SelectForMix(11));
  EXPECT_TRUE(mgr->SelectForMix(106));
  EXPECT_EQ(mgr->mixSlots[2], 106);
  EXPECT_EQ(mgr->items[11].mixSelected, 1);
  // Different grades never make the set ready.
  EXPECT_FALSE(mgr->CheckMixSet());
  EXPECT_FALSE(mgr->DoMix(nullptr));
  EXPECT_EQ(PopupText(), "S83");
  // Frees one place and takes the mark off its item. The next piece picked then lands in place 1,
  // and picking it sets mixReady without a further call.
  mgr->ClearMixSlot(1);
  EXPECT_EQ(mgr->items[11].mixSelected, 0);
  EXPECT_TRUE(mgr->SelectForMix(12));
  EXPECT_EQ(mgr->mixSlots[1], 12);
  EXPECT_TRUE(mgr->mixReady);

  popups->DeleteAllPopups();
  int32_t slot = -1;
  ASSERT_TRUE(mgr->DoMix(&slot));
  EXPECT_EQ(slot, 58);  // the ring goes to the first free slot of tab 1
  EXPECT_EQ(mgr->items[58].id, kItemCombined);
  // The result has the grade that both pieces shared.
  EXPECT_EQ(mgr->items[58].grade, 2u);
  EXPECT_TRUE(mgr->items[10].IsEmpty());
  EXPECT_TRUE(mgr->items[12].IsEmpty());
  // One scroll is used per mix. The one left must lose its mark as well, or it could not be picked
  // for the next mix.
  EXPECT_EQ(mgr->items[106].quantity, 1);
  EXPECT_EQ(mgr->items[106].mixSelected, 0);
  for (int32_t m : mgr->mixSlots) EXPECT_EQ(m, -1);
  EXPECT_FALSE(mgr->mixReady);
  EXPECT_EQ(PopupText().rfind("!cffff00Ring of Union is made", 0), 0u) << PopupText();
}

TEST_F(ItemMgrTest, AFullBagLosesNothingToAMix) {
  Put(10, kItemHelmet).grade = 1;
  Put(11, kItemHelmet).grade = 1;
  Put(106, kItemMixScroll, 1);
  // The two helmets would free places in tab 0, but the ring belongs in tab 1, so that is the tab
  // that must have room.
  FillTab(1, kItemOrb);
  ASSERT_TRUE(mgr->SelectForMix(10) && mgr->SelectForMix(11) && mgr->SelectForMix(106));
  const std::vector<uint8_t> before = Block();
  EXPECT_FALSE(mgr->DoMix(nullptr));
  // Room is checked before anything is used up: helmets and scroll are all still there, and the
  // set stays ready for another try.
  EXPECT_EQ(Block(), before);
  EXPECT_TRUE(mgr->mixReady);
}

// ---------------------------------------------------------------------------------------------
// Wear

TEST_F(ItemMgrTest, EquipmentWearsOnlyAfterTheQuestAndOutsideEffect4) {
  struct Case {
    const char* name;
    bool quests, done, ward;
    int wear;
  };
  const Case cases[] = {
      {"no quest manager", false, false, false, 0},
      {"quest not done", true, false, false, 0},
      {"quest done", true, true, false, 1},
      {"effect 4 runs", true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts every case without a manager, so a state set in the case before cannot carry over.
    quests.reset();
    if (c.quests) {
      quests = std::make_unique<RecordingQuests>();
      if (c.done) quests->states[kWearQuest] = 3;
    }
    player->SetItemEffect(CDvPlayer::kEffectNoWear, c.ward ? 10 : 0, kWardCharge);
    Put(0, kItemSword);
    Put(1, kItemHelmet);
    Put(3, kItemGlove);
    mgr->WearWeapon();
    mgr->WearArmour();
    EXPECT_EQ(mgr->items[0].durability, 40 - c.wear);
    EXPECT_EQ(mgr->items[1].durability, 30 - c.wear);
    EXPECT_EQ(mgr->items[3].durability, 10 - c.wear);
  }
}

TEST_F(ItemMgrTest, ABrokenItemIsToldAndRebuildsTheAbilitiesOnce) {
  quests->states[kWearQuest] = 3;
  Put(0, kItemSword).durability = 1;
  Put(5, kItemOrb);
  hero().recalcs = 0;
  mgr->WearWeapon();
  // The step from 1 to 0 breaks the sword, which is told and rebuilds the abilities. At 0 a
  // further hit changes nothing, so the player is not told again with every blow.
  EXPECT_EQ(mgr->items[0].durability, 0);
  EXPECT_STREQ(ui->Notice(), "Weapon S104");
  EXPECT_EQ(ui->NoticeColour(), 0xFFC00000u);
  EXPECT_EQ(hero().recalcs, 1);
  mgr->WearWeapon();
  EXPECT_EQ(hero().recalcs, 1);
  // An item that does not wear never breaks.
  ui->SetNotice("", 0, 0);
  mgr->WearItem(mgr->items[5], 100);
  EXPECT_STREQ(ui->Notice(), "");
}

TEST_F(ItemMgrTest, WornEquipmentIsAFifthOfItsDurabilityOrLess) {
  EXPECT_FALSE(mgr->IsEquipmentWorn());
  // 5 of 20 is a quarter and still fine, while 4 of 20 is exactly a fifth and counts as worn.
  Put(2, kItemRobe).durability = 5;
  EXPECT_FALSE(mgr->IsEquipmentWorn());
  mgr->items[2].durability = 4;
  EXPECT_TRUE(mgr->IsEquipmentWorn());
  mgr->items[2].durability = 20;
  // The orb does not wear, so it cannot make the equipment count as worn either.
  Put(5, kItemOrb);
  Put(6, kItemRobe).durability = 0;  // past slot 4: not counted
  EXPECT_FALSE(mgr->IsEquipmentWorn());
}

// ---------------------------------------------------------------------------------------------
// Drops

TEST_F(ItemMgrTest, ADropTakesTheFirstFreeTileAroundTheCentre) {
  // The order in which the tiles are tried, as x and y steps: the centre, then the one above it
  // and on clockwise. It has to match the manager's own order, as the expected tiles are worked
  // out from it.
  constexpr int8_t kOrder[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  CDvMap map;
  // Builds a new 5 x 5 map around the centre (2, 2) each time, so nothing stays from the map
  // before. A failed ASSERT leaves only the lambda.
  const auto load = [&](const std::vector<std::pair<int, uint8_t>>& attrs) {
    drovane::tools::MapWriter writer(5, 5, 1);
    for (const auto& [k, attr] : attrs) writer.SetTile(0, 2 + kOrder[k][0], 2 + kOrder[k][1], 1, attr);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map.ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  };
  uint16_t tile = 0;
  // Each tile in turn is the first that fits when those before it are walls.
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    std::vector<std::pair<int, uint8_t>> walls;
    for (int j = 0; j < k; ++j) walls.emplace_back(j, uint8_t{0x01});
    load(walls);
    ASSERT_TRUE(mgr->FindDropTile(2, 2, &tile));
    // The tile is packed with x in the low byte and y in the high one: for k = 1 it is (2, 1), so
    // 2 + 256 = 258.
    EXPECT_EQ(tile, (2 + kOrder[k][0]) | (2 + kOrder[k][1]) << 8);
  }
  // The centre takes a tile someone stands on; the others need it free of 0xC1.
  load({{0, 0x80}});
  ASSERT_TRUE(mgr->FindDropTile(2, 2, &tile));
  EXPECT_EQ(tile, 2 | 2 << 8);
  // 0xC1 is 0x80, 0x40 and 0x01 together. The centre is a wall, and the next two tiles each have
  // one of those bits. 0x3E has none of them, so the fourth tile, (3, 2), is taken.
  load({{0, 0x01}, {1, 0x80}, {2, 0x40}, {3, 0x3E}});
  ASSERT_TRUE(mgr->FindDropTile(2, 2, &tile));
  EXPECT_EQ(tile, 3 | 2 << 8);
  // A tile with a field item is skipped.
  load({});
  // Both tiles are free in the map itself, so only the items lying there can send the drop on to
  // (3, 1).
  fieldItems().tiles = {{2, 2}, {2, 1}};
  ASSERT_TRUE(mgr->FindDropTile(2, 2, &tile));
  EXPECT_EQ(tile, 3 | 1 << 8);
  fieldItems().tiles.clear();
  // Walls all round, and the map's edge reading as a wall.
  std::vector<std::pair<int, uint8_t>> all;
  for (int j = 0; j < 9; ++j) all.emplace_back(j, uint8_t{0x01});
  load(all);
  EXPECT_FALSE(mgr->FindDropTile(2, 2, &tile));
  load({});
  ASSERT_TRUE(mgr->FindDropTile(0, 0, &tile));
  EXPECT_EQ(tile, 0);
  // The centre lies off the map, and so do the tiles above it. The first one inside is the step to
  // the right, which is (0, 0).
  ASSERT_TRUE(mgr->FindDropTile(-1, 0, &tile));
  EXPECT_EQ(tile, 0 | 0 << 8);
}

}  // namespace
}  // namespace wipi
