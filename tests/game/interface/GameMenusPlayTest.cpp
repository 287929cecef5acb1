// The in-game menus played on the sample pack as a player uses them, by keys and the overlay's
// buttons: a new game gives a stat point, learns a skill and puts it on quick slot 0, equips a
// cap, pays the smith's "Fix", combines two rare swords with a scroll, buys and sells at the
// merchant, buys a paid good from the keeper, drops a side quest and opens and closes every bar
// tab, all without an assertion.
#include <gtest/gtest.h>

#include <cstdint>

#include "CDvItem.h"
#include "CDvItemMenu.h"
#include "CDvItemMgr.h"
#include "CDvQuestMgr.h"
#include "CDvSkill.h"
#include "CDvStateMenu.h"
#include "CItemSaveData.h"
#include "SamplePlayFixture.h"

namespace wipi {
namespace {

constexpr int kMerchant = 6;
constexpr int kSmith = 8;
constexpr int kKeeper = 10;
constexpr int kHolyStrike = 0;  // class 0's first skill: level 1, no prerequisite, cell 0
constexpr int kLeatherCap = 102;
constexpr int kTrainingSword = 0;
constexpr int kCombineScroll = 590;
constexpr int kMixResult = 502;
constexpr int kMapOfDepths = 505;  // the first paid good, 1,500 gold
constexpr int kSlimeQuest = 2;     // a side quest of the elder's

class GameMenusPlayTest : public SamplePlayTest {
 protected:
  CDvItemMgr* Items() const { return CDvItemMgr::Instance(); }
  // A piece put in the bag as a drop would leave it: identified, one of it.
  void Put(int32_t slot, int32_t id, uint32_t grade) {
    CDvItem& item = Items()->items[slot];
    item.InitFromTable(id);
    item.quantity = 1;
    item.grade = grade;
    item.SetUnidentified(false);
  }
  // Back until the menu is closed (the content hands the keys to the bar first).
  void CloseMenu() {
    for (int i = 0; i < 3 && Hud()->IsMenuOpen(); ++i) Key(KS_KEY_BACK);
    ASSERT_FALSE(Hud()->IsMenuOpen());
  }
  void TalkTo(int row) {
    CDvObject* npc = NpcBesideHero(row);
    ASSERT_NE(npc, nullptr) << row;
    ASSERT_TRUE(npc->Interact());
    RunFrames(1);
  }
  // The first bag slot holding the item, or -1.
  int32_t BagSlotOf(int32_t id) const {
    for (int32_t s = CItemSaveData::kBagFirst; s < CItemSaveData::kSlotCount; ++s)
      if (!Items()->items[s].IsEmpty() && Items()->items[s].id == id) return s;
    return -1;
  }
  int32_t SlotOf(int32_t id) const {
    int32_t slot = -1;
    return Items()->FindItem(id, &slot) ? slot : -1;
  }
};

TEST_F(GameMenusPlayTest, ANewGameUsesEveryMenu) {
  StartNewGame(0);
  if (HasFatalFailure()) return;
  CDvGameUI* hud = Hud();
  CDvPlayer* hero = Hero();
  CDvItemMgr* items = Items();
  ASSERT_EQ(hero->GetClass(), 0);

  // STATS: one point on Strength, kept.
  hero->statPoints = 1;
  const int32_t strength = hero->GetBaseStat(0);
  Key(KS_KEY_BACK);
  ASSERT_TRUE(hud->IsMenuOpen());
  ASSERT_EQ(hud->CurrentTab(), 0);
  Key(KS_KEY_SELECT);  // the page takes the keys
  Key(KS_KEY_SELECT);  // allocating
  Key(KS_KEY_SELECT);  // the point: the pool is empty, the confirmation asks
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(hero->GetBaseStat(0), strength + 1);
  EXPECT_EQ(hero->statPoints, 0);
  CloseMenu();

  // SKILL: learn Holy Strike with the one point, then put it on quick slot 0.
  ASSERT_TRUE(hero->SetSkillSlot(kHolyStrike, 0, -1));
  hero->skillPoints = 1;
  const int32_t skill = hero->FindSkillIndex(kHolyStrike);
  ASSERT_GE(skill, 0);
  Key(KS_KEY_BACK);
  Key(KS_KEY_RIGHT);
  Key(KS_KEY_RIGHT);
  ASSERT_EQ(hud->CurrentTab(), 2);
  Key(KS_KEY_SELECT);  // the tabs take the keys
  Key(KS_KEY_SELECT);  // the tree, cell 0
  Key(KS_KEY_SELECT);  // ["Learn"]
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(hero->skills[skill].level, 1);
  EXPECT_EQ(hero->skillPoints, 0);
  Key(KS_KEY_SELECT);  // ["Quick Slot"]
  ASSERT_EQ(PopupCount(), 1);
  Answer(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 2) << "the four skill slots over the commands";
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(hud->QuickSlotKind(0), CDvGameUI::kQuickSkill);
  EXPECT_EQ(hud->QuickSlotId(0), skill);
  CloseMenu();

  // ITEM: a cap on page 1 of the bag, equipped from its command popup.
  const int32_t capSlot = CItemSaveData::TabFirstSlot(1);
  Put(capSlot, kLeatherCap, CDvItem::kGradeNormal);
  Key(KS_KEY_BACK);
  Key(KS_KEY_LEFT);
  ASSERT_EQ(hud->CurrentTab(), 1);
  Key(KS_KEY_SELECT);
  Key(KS_KEY_9);      // page 1
  Key(KS_KEY_RIGHT);  // the bag, cell 0
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);  // "Equip"
  EXPECT_EQ(items->items[CDvItem::kSlotHelmet].id, kLeatherCap);
  EXPECT_TRUE(items->items[capSlot].IsEmpty());
  CloseMenu();

  // The smith's "Fix": the worn weapon repaired whole for its cost.
  if (items->items[CDvItem::kSlotWeapon].IsEmpty()) Put(CDvItem::kSlotWeapon, kTrainingSword, CDvItem::kGradeNormal);
  CDvItem& weapon = items->items[CDvItem::kSlotWeapon];
  ASSERT_GT(weapon.maxDurability, 10);
  weapon.durability = static_cast<uint8_t>(weapon.maxDurability - 10);
  items->gold = 5000;
  const int32_t cost = weapon.GetRepairCost();
  ASSERT_GT(cost, 0);
  TalkTo(kSmith);
  ASSERT_EQ(PopupCount(), 1);
  AnswerButton(0);
  ASSERT_TRUE(hud->IsMenuOpen());
  ASSERT_EQ(hud->CurrentTab(), 1);
  EXPECT_EQ(ItemMenuMode, kItemMenuRepair);
  Key(KS_KEY_SELECT);  // the weapon under the equipment cursor
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, static_cast<uint32_t>(5000 - cost));
  EXPECT_EQ(weapon.durability, weapon.maxDurability);
  CloseMenu();

  // The smith's "Combine": two rare swords and the scroll make the ring of the sword's grade.
  const int32_t first = CItemSaveData::TabFirstSlot(0);
  const int32_t scrollSlot = CItemSaveData::TabFirstSlot(2) + 1;
  Put(first, kTrainingSword, CDvItem::kGradeRare);
  Put(first + 1, kTrainingSword, CDvItem::kGradeRare);
  Put(scrollSlot, kCombineScroll, CDvItem::kGradeNormal);
  TalkTo(kSmith);
  ASSERT_EQ(PopupCount(), 1);
  AnswerButton(1);
  ASSERT_EQ(hud->CurrentTab(), 6);
  Key(KS_KEY_RIGHT);   // the bag
  Key(KS_KEY_SELECT);  // the first sword
  Key(KS_KEY_RIGHT);
  Key(KS_KEY_SELECT);  // the second
  Key(KS_KEY_9);
  Key(KS_KEY_9);  // page 2, the scroll's cell
  TakeCommands();
  Key(KS_KEY_SELECT);
  EXPECT_TRUE(items->mixReady) << AssertLog();
  EXPECT_TRUE(Has(TakeCommands(), "showMixButton"));
  MixButton();
  EXPECT_TRUE(Has(TakeCommands(), "hideMixButton"));
  const int32_t ring = SlotOf(kMixResult);
  ASSERT_GE(ring, 0) << AssertLog();
  EXPECT_EQ(items->items[ring].grade, static_cast<uint32_t>(CDvItem::kGradeRare));
  EXPECT_TRUE(items->items[first].IsEmpty());
  EXPECT_TRUE(items->items[first + 1].IsEmpty());
  EXPECT_TRUE(items->items[scrollSlot].IsEmpty());
  BackButton();
  CloseMenu();

  // The merchant: buy the first sword on offer, then sell it back from the bag.
  items->gold = 5000;
  TalkTo(kMerchant);
  ASSERT_EQ(hud->CurrentTab(), 5);
  ASSERT_FALSE(items->shopList[0].IsEmpty());
  const int32_t goods = items->shopList[0].id;
  const int32_t price = items->shopList[0].GetPrice();
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, static_cast<uint32_t>(5000 - price));
  const int32_t bought = BagSlotOf(goods);
  ASSERT_GE(bought, CItemSaveData::kBagFirst);
  // An unidentified purchase is analysed first (its saving shows a notice, nothing to answer).
  RunFrames(200);
  for (int i = 0; i < 3 && PopupCount() > 0; ++i) Answer(KS_KEY_SELECT);
  const int32_t sale = items->items[bought].GetSellPrice();
  const uint32_t before = items->gold;
  for (int i = 0; i < 3; ++i) Key(KS_KEY_DOWN);  // past the goods' bottom row to the page tabs
  Key(KS_KEY_RIGHT);                             // the bag, on the bought sword
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, before + static_cast<uint32_t>(sale));
  EXPECT_TRUE(items->items[bought].IsEmpty());
  CloseMenu();

  // The keeper's paid goods: the map of the depths for its price, saved at once.
  items->gold = 10000;
  TalkTo(kKeeper);
  ASSERT_EQ(hud->CurrentTab(), 7);
  RunFrames(2);
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(items->gold, 10000u - 1500u);
  EXPECT_GE(BagSlotOf(kMapOfDepths), CItemSaveData::kBagFirst);
  ASSERT_EQ(PopupCount(), 1) << "the delivery";
  Answer(KS_KEY_SELECT);
  CloseMenu();

  // QUEST: the elder's second quest taken on (as its offer's YES would), then dropped from its
  // page: the slot empties and the quest is as never started.
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  ASSERT_NE(quests, nullptr);
  ASSERT_TRUE(quests->StartQuest(kSlimeQuest, false));
  const int32_t questSlot = quests->FindSlot(kSlimeQuest);
  ASSERT_GT(questSlot, CQuestSaveData::kMainSlot);
  Key(KS_KEY_BACK);
  while (hud->CurrentTab() != 3) Key(KS_KEY_3);
  // The tab keeps the focus the last tab had: the list takes the keys when the bar has them.
  if (hud->CurrentMenu()->focus == 0) Key(KS_KEY_SELECT);
  ASSERT_EQ(hud->CurrentMenu()->focus, 1);
  for (int i = 0; i < questSlot; ++i) Key(KS_KEY_DOWN);
  Key(KS_KEY_SELECT);  // the quest's page, on "OK"
  Key(KS_KEY_RIGHT);   // "Drop"
  Key(KS_KEY_SELECT);
  ASSERT_EQ(PopupCount(), 1) << AssertLog();
  Answer(KS_KEY_SELECT);
  EXPECT_EQ(quests->FindSlot(kSlimeQuest), -1);
  EXPECT_EQ(quests->states[kSlimeQuest], CQuestSaveData::kStateNotStarted);
  EXPECT_EQ(quests->FindSlot(1), CQuestSaveData::kMainSlot);
  for (int i = 0; i < 3 && PopupCount() > 0; ++i) Answer(KS_KEY_SELECT);
  CloseMenu();

  // Every bar tab, opened and closed by the keys.
  for (int tab = 0; tab < 5; ++tab) {
    Key(KS_KEY_BACK);
    ASSERT_TRUE(hud->IsMenuOpen()) << tab;
    while (hud->CurrentTab() != tab) Key(KS_KEY_3);
    RunFrames(2);
    CloseMenu();
    EXPECT_FALSE(hud->IsMenuOpen()) << tab;
    EXPECT_FALSE(Held()) << tab;
  }
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
