// The item record: its save bytes, value rules, rolls, prices, name and description lines.
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvResourceMgr.h"
#include "CTcxFrame.h"
#include "MCGraphics.h"
#include "SpriteSetWriter.h"
#include "TxBlitRegistry.h"
#include "ZeroImageEncoder.h"
#include "GameText.h"
#include "ItemTableFixture.h"
#include "KsRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Extra rows: a plate of durability 150, a mail of price 1,000 at level 20.
constexpr int kItemPlate = 2;
// These row numbers double as item ids: Make hands them to InitFromTable, so they must match the
// rows that ItemCells fills.
constexpr int kItemMail = 3;

// Adds two armour rows to the shared item table and gives the tests a short way to build a record
// from a row. The fixtures further down derive from it and override single cells, so a change to
// these rows reaches them as well.
class ItemTest : public ItemTableTest {
 protected:
  // Starts from the base fixture's cells, so the sword, helmet, potions and other rows stay
  // available; derived fixtures extend the result in the same way.
  Cells ItemCells() const override {
    Cells c = ItemTableTest::ItemCells();
    // Columns 5, 6 and 7 are kind, slot and class. Kind 0 is equipment, and class -1 lets any
    // class wear it. The captured reference writes straight into the local copy.
    auto armour = [&c](int row, const char* name, int price, int durability, int level) {
      c[{row, 1}] = std::string(name);
      c[{row, 5}] = int64_t{0};
      c[{row, 6}] = int64_t{2};
      c[{row, 7}] = int64_t{-1};
      c[{row, 9}] = int64_t{price};
      c[{row, 10}] = int64_t{durability};
      c[{row, 11}] = int64_t{level};
      c[{row, 12}] = int64_t{-1};
      c[{row, 15}] = int64_t{-1};
    };
    armour(kItemPlate, "Plate", 3000, 150, 30);
    armour(kItemMail, "Mail", 1000, 40, 20);
    return c;
  }

  // Gives a fresh record with table values: one piece, full durability, grade 0 and no set. Each
  // test then changes just the fields it is about.
  static CDvItem Make(int id) {
    CDvItem item;
    item.InitFromTable(id);
    return item;
  }
};

// Serialises a record so that two items can be compared whole, including fields a test doesn't
// name. The buffer length is the record size, which Write relies on.
std::array<uint8_t, CDvItem::kRecordSize> Bytes(const CDvItem& item) {
  std::array<uint8_t, CDvItem::kRecordSize> out{};
  item.Write(out.data());
  return out;
}

// A default-constructed record and a cleared one must give the same 28 bytes: 12 for the header
// and 4 for each of the four options. The set byte is 0xFF because no set is -1, while set 0 is a
// real set.
TEST_F(ItemTest, AnEmptyRecordWritesItsNoneValues) {
  const std::array<uint8_t, CDvItem::kRecordSize> expected = {
      0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0,  // id, wear, quantity, set, flags, grade
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(CDvItem()), expected);
  CDvItem item = Make(kItemSword);
  item.Clear();
  EXPECT_EQ(Bytes(item), expected);
}

// The values are chosen so that a swapped or shortened field shows. The grade has four different
// bytes, which exposes its byte order, and the option value is negative and wider than one byte.
TEST_F(ItemTest, ARecordReadsBackFieldByField) {
  CDvItem item = Make(kItemSword);
  item.durability = 7;
  item.quantity = 3;
  item.setId = 6;
  item.mixSelected = 1;
  item.unidentified = 1;
  item.grade = 0x01020304;
  // The sword already holds two base options from its row, so this one lands at index 2. The
  // arguments are type, value and form.
  item.AddOption(20, -300, 0);
  const std::array<uint8_t, CDvItem::kRecordSize> bytes = Bytes(item);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 40);
  EXPECT_EQ(bytes[8], 0x04);
  EXPECT_EQ(bytes[11], 0x01);
  // Option 2: type 20, form 0, -300 little-endian.
  EXPECT_EQ(bytes[20], 20);
  // As 16 bits, -300 is 65536 - 300 = 65236 = 0xFED4, so the low byte 0xD4 comes first. The option
  // starts at byte 12 + 2 x 4 = 20.
  EXPECT_EQ(bytes[22], 0xD4);
  EXPECT_EQ(bytes[23], 0xFE);
  CDvItem back;
  back.Read(bytes.data());
  // Writing the record that was read must reproduce the same bytes, which covers the fields that
  // are not checked one by one below.
  EXPECT_EQ(Bytes(back), bytes);
  EXPECT_EQ(back.id, kItemSword);
  EXPECT_EQ(back.setId, 6);
  EXPECT_EQ(back.options[2].value, -300);
}

// The sword's two base options are its attack range, type 4 with 10 and type 5 with 20. Current
// and maximum durability both start from the same table cell.
TEST_F(ItemTest, FromTheTableTakesDurabilityBaseOptionsAndOnePiece) {
  const CDvItem sword = Make(kItemSword);
  EXPECT_EQ(sword.quantity, 1);
  EXPECT_EQ(sword.durability, 40);
  EXPECT_EQ(sword.maxDurability, 40);
  EXPECT_EQ(sword.options[0].type, 4);
  EXPECT_EQ(sword.options[0].value, 10);
  EXPECT_EQ(sword.options[1].type, 5);
  EXPECT_EQ(sword.options[1].value, 20);
  EXPECT_FALSE(sword.options[2].IsSet());
  // A type of -1 adds no option.
  const CDvItem helmet = Make(kItemHelmet);
  EXPECT_TRUE(helmet.options[0].IsSet());
  EXPECT_FALSE(helmet.options[1].IsSet());
}

// Every query must check for the missing id before it looks up a row. An id of -1 that fell back
// to 0 would give the sword's name, price and icon.
TEST_F(ItemTest, AnEmptyRecordReadsNothingOfRowZero) {
  // Row 0 is the sword; an empty record must not answer for it.
  const CDvItem empty;
  EXPECT_FALSE(empty.IsEquipment());
  EXPECT_FALSE(empty.IsWeapon());
  EXPECT_FALSE(empty.IsBroken());
  EXPECT_EQ(empty.GetPrice(), 0);
  EXPECT_EQ(empty.GetIconIndex(), -1);
  EXPECT_STREQ(empty.GetName(), "");
  CDvItem::Description lines;
  CDvItem::BuildDescriptionLines(empty, false, lines);
  EXPECT_EQ(lines.count, 0);
}

TEST_F(ItemTest, AnOptionOutsideTheFourIsRefused) {
  const CDvItem sword = Make(kItemSword);
  // Index 3 is the last valid one: it is unset, yet reading it raises no assertion. Index 4 still
  // returns a harmless unset option, but does assert.
  EXPECT_EQ(sword.GetOption(3).type, CDvItem::kNoOption);
  EXPECT_FALSE(Asserted());
  const CDvItem::Option none = sword.GetOption(4);
  EXPECT_FALSE(none.IsSet());
  EXPECT_EQ(none.value, -1);
  EXPECT_TRUE(Asserted());
}

// The sum is clamped, not refused: 98 + 5 = 103 becomes 99, so the surplus is lost. 90 + 99 = 189
// would still fit the byte, so the limit has to be an explicit check.
TEST_F(ItemTest, QuantityStopsAtNinetyNine) {
  CDvItem potion = Make(kItemHpPotion);
  potion.quantity = 99;
  potion.AddQuantity(1);
  EXPECT_EQ(potion.quantity, 99);
  potion.quantity = 98;
  potion.AddQuantity(5);
  EXPECT_EQ(potion.quantity, 99);
  potion.quantity = 90;
  potion.AddQuantity(99);
  EXPECT_EQ(potion.quantity, 99);
}

// Taking more than there is stops at 0 instead of wrapping the unsigned byte: 5 - 7 leaves 0. The
// flag decides whether a record at 0 keeps its id or is cleared; with 2 left it has no effect.
TEST_F(ItemTest, SubtractingEmptiesTheRecordOnlyWhenAsked) {
  struct Case {
    int have, take;
    bool emptyAtZero;
    int left;
    bool empty;
  };
  const Case cases[] = {
      {5, 3, false, 2, false}, {5, 7, false, 0, false}, {5, 7, true, 0, true},
      {5, 5, true, 0, true},   {5, 3, true, 2, false},
  };
  for (const Case& c : cases) {
    CDvItem potion = Make(kItemHpPotion);
    potion.quantity = static_cast<uint8_t>(c.have);
    potion.SubtractQuantity(c.take, c.emptyAtZero);
    EXPECT_EQ(potion.quantity, c.left) << c.have << "-" << c.take;
    EXPECT_EQ(potion.id == CDvItem::kNoId, c.empty) << c.have << "-" << c.take;
  }
}

// Clear's argument is the item's position, which a quick slot stores as its value. A quick slot is
// emptied when the item is of a quick kind and that value matches, so slot 6, pointing at 12,
// survives both calls.
TEST_F(ItemTest, ClearingAQuickItemEmptiesItsQuickSlot) {
  ASSERT_TRUE(ui->SetQuickSlot(5, CDvGameUI::kQuickItem, 120));
  ASSERT_TRUE(ui->SetQuickSlot(6, CDvGameUI::kQuickItem, 12));
  CDvItem sword = Make(kItemSword);
  sword.Clear(12);  // not a quick kind: the slot pointing at 12 stays
  EXPECT_EQ(ui->QuickSlotKind(6), CDvGameUI::kQuickItem);
  CDvItem potion = Make(kItemHpPotion);
  potion.Clear(120);
  EXPECT_EQ(potion.id, CDvItem::kNoId);
  EXPECT_EQ(ui->QuickSlotKind(5), CDvGameUI::kQuickEmpty);
  EXPECT_EQ(ui->QuickSlotKind(6), CDvGameUI::kQuickItem);
}

// The cost is (max - durability) x 300 / max in whole numbers: 30 x 300 / 40 = 225, 1 x 300 / 40 =
// 7 and 1 x 300 / 255 = 1. A maximum of 0 must give 0 before the division.
TEST_F(ItemTest, RepairCostsTheMissingShareOfThreeHundred) {
  struct Case {
    int max, durability, cost;
  };
  for (const Case& c : {Case{40, 10, 225}, Case{40, 39, 7}, Case{40, 40, 0}, Case{0, 0, 0}, Case{255, 254, 1}}) {
    CDvItem item = Make(kItemSword);
    item.maxDurability = static_cast<uint8_t>(c.max);
    item.durability = static_cast<uint8_t>(c.durability);
    EXPECT_EQ(item.GetRepairCost(), c.cost) << c.durability << "/" << c.max;
  }
  CDvItem item = Make(kItemSword);
  item.durability = 5;
  // Without the full flag a repair adds 10 points and stops at the maximum: 5 becomes 15, but 35
  // becomes 40. With the flag it fills up from any value.
  item.Repair(false);
  EXPECT_EQ(item.durability, 15);
  item.durability = 35;
  item.Repair(false);
  EXPECT_EQ(item.durability, 40);
  item.durability = 1;
  item.Repair(true);
  EXPECT_EQ(item.durability, 40);
}

// The percentage is taken of the table's durability, not of the current maximum: 50 % of 40 adds
// 20 even at a maximum of 70. The cap is the smaller of twice the table value and 255, the most
// the field can hold.
TEST_F(ItemTest, ExtendingDurabilityStopsAtTwiceTheTableWithinAByte) {
  struct Case {
    int id, max, durability, percent;
    bool done;
    int newMax;
  };
  const Case cases[] = {
      {kItemSword, 40, 40, 50, true, 60},   // + 20 of the table's 40
      {kItemSword, 70, 12, 50, true, 80},   // cut at 80, repaired fully
      {kItemSword, 80, 80, 50, false, 80},  // at the cap
      {kItemSword, 40, 40, 0, false, 40},
      {kItemSword, 20, 0, 10, true, 64},    // broken: + 4 + the table's 40
      {kItemSword, 20, 5, 10, true, 24},
      {kItemPlate, 150, 150, 100, true, 255},  // twice 150 does not fit the byte
      {kItemPlate, 255, 255, 10, false, 255},
      {kItemOrb, 0, 0, 50, false, 0},       // does not wear
  };
  for (const Case& c : cases) {
    CDvItem item = Make(c.id);
    item.maxDurability = static_cast<uint8_t>(c.max);
    item.durability = static_cast<uint8_t>(c.durability);
    // The call returns false and leaves the maximum alone when nothing can be gained: at the cap,
    // at 0 percent, or for an item without durability.
    EXPECT_EQ(item.ExtendDurability(c.percent), c.done) << c.id << " " << c.max << " " << c.percent;
    EXPECT_EQ(item.maxDurability, c.newMax) << c.id << " " << c.max << " " << c.percent;
    // A successful extension also repairs the item to its new maximum, so current durability is
    // compared with newMax.
    if (c.done) {
      EXPECT_EQ(item.durability, c.newMax);
    }
  }
}

// The first argument is the chance in percent and the second the points lost, so 100 and 0 make
// the outcome certain. A loss larger than what is left stops at 0, as with 3 - 5, and that call
// reports the break.
TEST_F(ItemTest, WearRollsLowerDurabilityAndReportBreaking) {
  CDvItem sword = Make(kItemSword);
  EXPECT_FALSE(sword.RollWear(100, 5));
  EXPECT_EQ(sword.durability, 35);
  EXPECT_FALSE(sword.RollWear(0, 5));
  EXPECT_EQ(sword.durability, 35);
  sword.durability = 3;
  EXPECT_TRUE(sword.RollWear(100, 5));
  EXPECT_EQ(sword.durability, 0);
  EXPECT_TRUE(sword.IsBroken());
  // Already broken: true at once, no roll taken.
  SetRandomSeed(77);
  EXPECT_TRUE(sword.RollWear(100, 5));
  // An unchanged seed proves that no random number was drawn. An extra draw here would shift every
  // later roll of the same sequence.
  EXPECT_EQ(GetRandomSeed(), 77u);
  // An item that does not wear never counts as broken.
  CDvItem orb = Make(kItemOrb);
  EXPECT_FALSE(orb.RollWear(100, 5));
  EXPECT_FALSE(orb.IsBroken());
}

// For a maximum of 40 the limit is 40 / 5 = 8, and 8 itself still counts as low. The orb's maximum
// is 0, so it needs its own check or 0 would count as low.
TEST_F(ItemTest, LowDurabilityIsAFifthOfTheMaximum) {
  CDvItem sword = Make(kItemSword);
  sword.durability = 8;
  EXPECT_TRUE(sword.IsDurabilityLow());
  sword.durability = 9;
  EXPECT_FALSE(sword.IsDurabilityLow());
  CDvItem orb = Make(kItemOrb);
  EXPECT_FALSE(orb.IsDurabilityLow());
}

// An unidentified item sells by its grade instead of its condition: 300 at grade 3, and still 1 at
// grade 0. An identified one sells for a level-dependent share of its price plus a wear share.
TEST_F(ItemTest, SalePrices) {
  CDvItem mail = Make(kItemMail);
  mail.unidentified = 1;
  mail.grade = 3;
  EXPECT_EQ(mail.GetSellPrice(), 300);
  mail.grade = 0;
  EXPECT_EQ(mail.GetSellPrice(), 1);
  mail.unidentified = 0;
  // 1,000 / (20 / 4 + 5) = 100, and durability x 50 / maximum.
  mail.durability = 20;
  // The wear share is 20 x 50 / 40 = 25 on top of the base of 100. At durability 0 the share
  // vanishes and the base remains.
  EXPECT_EQ(mail.GetSellPrice(), 125);
  mail.durability = 0;
  EXPECT_EQ(mail.GetSellPrice(), 100);
  // A save that holds a maximum of 0 gives no wear share (and no division).
  mail.maxDurability = 0;
  EXPECT_EQ(mail.GetSellPrice(), 100);
  // A consumable does not wear: 50 / 5.
  EXPECT_EQ(Make(kItemHpPotion).GetSellPrice(), 10);
}

// AddOption merges when both type and form match: 5 + 3 gives 8 in option 0. The same type in form
// 1 takes option 1, then types 7 and 8 fill the rest, so type 9 is dropped without disturbing the
// others.
TEST_F(ItemTest, OptionsAddUpByTypeAndForm) {
  CDvItem ring = Make(kItemCombined);
  ring.AddOption(6, 5, 0);
  ring.AddOption(6, 3, 0);
  ring.AddOption(6, 2, 1);
  ring.AddOption(7, 100, 0);
  ring.AddOption(8, 100, 0);
  ring.AddOption(9, 100, 0);  // all four taken
  EXPECT_EQ(ring.options[0].value, 8);
  EXPECT_EQ(ring.options[1].form, 1);
  EXPECT_EQ(ring.options[3].type, 8);
  for (const CDvItem::Option& o : ring.options) EXPECT_NE(o.type, 9);
  // The sword's attack bonus is the sum of both ends of its range, 10 + 20.
  EXPECT_EQ(Make(kItemSword).GetAttackBonus(), 30);
}

// Types 10 to 13 stand for elements 0 to 3, so the result is type - 10. Other types don't compete
// whatever their value: type 4 with 50 loses to type 11 with 1, and two such types give -1.
TEST_F(ItemTest, TheMainElementIsTheStrongestOfOptionsTwoAndThree) {
  struct Case {
    int type2, value2, type3, value3, element;
  };
  const Case cases[] = {
      {10, 5, 11, 9, 1}, {12, 9, 13, 9, 2},  // a tie keeps option 2
      {13, 9, 10, 5, 3}, {4, 50, 11, 1, 1}, {4, 5, 20, 5, -1},
  };
  for (const Case& c : cases) {
    CDvItem item = Make(kItemCombined);
    // Options 2 and 3 are written directly because AddOption would fill options 0 and 1 of this
    // empty ring first.
    item.options[2] = {static_cast<uint8_t>(c.type2), 0, static_cast<int16_t>(c.value2)};
    item.options[3] = {static_cast<uint8_t>(c.type3), 0, static_cast<int16_t>(c.value3)};
    EXPECT_EQ(item.GetMainElement(), c.element) << c.type2 << "/" << c.type3;
  }
  // Option 0 does not count.
  CDvItem orb = Make(kItemOrb);
  EXPECT_EQ(orb.GetMainElement(), -1);
}

// The result is this item's strength minus the worn one's, so swapping the two swaps the sign.
// With nothing worn, equipment compares as better, while a potion gives 0 because it can't be
// worn.
TEST_F(ItemTest, ComparingWithTheWornItem) {
  CDvItem sword = Make(kItemSword);
  CDvItem axe = Make(kItemAxe);
  EXPECT_EQ(axe.CompareWithEquipped(&sword), 6);
  EXPECT_EQ(sword.CompareWithEquipped(&axe), -6);
  EXPECT_GT(sword.CompareWithEquipped(nullptr), 0);
  EXPECT_EQ(Make(kItemHpPotion).CompareWithEquipped(nullptr), 0);
  CDvItem helmet = Make(kItemHelmet);
  CDvItem better = Make(kItemHelmet);
  better.options[0].value = 11;
  EXPECT_EQ(better.CompareWithEquipped(&helmet), 3);
  // The index picks an option of this item, and its counterpart is found by type in the other: 11
  // - 8 = 3. Without a counterpart the difference is 0, not the full value.
  EXPECT_EQ(better.GetOptionDiff(0, helmet), 3);
  EXPECT_EQ(better.GetOptionDiff(0, sword), 0);  // the sword has no defence
  // Comparing must not reveal what an unidentified item is worth, so the better helmet now gives
  // 0.
  better.unidentified = 1;
  EXPECT_EQ(better.CompareWithEquipped(&helmet), 0);
}

TEST_F(ItemTest, ASetMatchNeedsThePairedSlotToWearTheSameSet) {
  // IsSetMatch takes no argument and looks at the worn items itself, so this manager has to exist
  // before the first call.
  CDvItemMgr items;
  CDvItem helmet = Make(kItemHelmet);  // slot 1 pairs with slot 6
  helmet.setId = 1;
  EXPECT_FALSE(helmet.IsSetMatch());
  // A reference into worn slot 6, so changes to partner below change what the helmet is compared
  // with.
  CDvItem& partner = items.items[6];
  partner = Make(kItemOrb);
  partner.setId = 1;
  EXPECT_TRUE(helmet.IsSetMatch());
  partner.setId = 6;
  EXPECT_FALSE(helmet.IsSetMatch());
  helmet.setId = 6;
  EXPECT_TRUE(helmet.IsSetMatch());
  // The worn item of the helmet's own slot does not count.
  items.items[1] = helmet;
  partner.Clear();
  EXPECT_FALSE(helmet.IsSetMatch());
  // Slots 5-9 are the second half of a pair.
  CDvItem orb = Make(kItemOrb);
  // Both items carry set 0 here, which is a valid set, so the refusal comes from the orb's slot
  // and not from a missing or different set.
  orb.setId = 0;
  items.items[0] = Make(kItemSword);
  items.items[0].setId = 0;
  EXPECT_FALSE(orb.IsSetMatch());
  CDvItem noSet = Make(kItemHelmet);
  items.items[6] = Make(kItemOrb);
  // Both items have no set. Two equal -1 values must not pass as the same set.
  EXPECT_FALSE(noSet.IsSetMatch());
}

// A charge item uses the set field for its charge row, so its name must not treat that number as a
// set. With set 40 the name ends at "Helmet", without a trailing space.
TEST_F(ItemTest, NamesCarryTheSetNameButNotForChargeItems) {
  CDvItem helmet = Make(kItemHelmet);
  EXPECT_STREQ(helmet.GetName(), "Helmet");
  helmet.setId = 3;
  EXPECT_STREQ(helmet.GetName(), "Helmet Set3");
  CDvItem elixir = Make(kItemCharged);
  elixir.setId = kChargeRow;
  EXPECT_STREQ(elixir.GetName(), "Sage Elixir");
  helmet.setId = 40;  // a set the table lacks adds no blank
  EXPECT_STREQ(helmet.GetName(), "Helmet");
}

// Wider name cells than the game's tables: the shared name buffer must cut between characters.
class LongNameItemTest : public ItemTest {
 protected:
  // The column codes here are the cell width plus 10: 70 gives 60 bytes, and 40 below gives 30.
  std::vector<uint8_t> ItemTypes() const override {
    std::vector<uint8_t> types = Columns::Item();
    types[1] = 70;  // 60 bytes
    return types;
  }
  std::vector<uint8_t> SetTypes() const override {
    std::vector<uint8_t> types = Columns::SetItem();
    types[0] = 40;  // 30 bytes
    return types;
  }
  Cells ItemCells() const override {
    Cells c = ItemTest::ItemCells();
    c[{kItemHelmet, 1}] = std::string(59, 'A');
    return c;
  }
  Cells SetCells() const override {
    Cells c = ItemTest::SetCells();
    std::string hangul;
    // Ten two-byte characters make 20 bytes, so the full name would be 59 + 1 + 20 = 80 bytes.
    for (int i = 0; i < 10; ++i) hangul += "\xB0\xA1";
    c[{2, 0}] = hangul;
    return c;
  }
};

TEST_F(LongNameItemTest, ANameTooLongForTheBufferIsCutOnACharacterBoundary) {
  CDvItem helmet = Make(kItemHelmet);
  helmet.setId = 2;
  // The name is copied out because GetName returns a buffer shared between calls. A cut by byte
  // count alone could end after 0xB0, the first half of a character, which the IsGameText check
  // would catch.
  const std::string name = helmet.GetName();
  EXPECT_EQ(name.size(), 62u);  // 59 + blank + one whole character: the next would not fit
  EXPECT_TRUE(drovane::tools::IsGameText(name));
}

TEST_F(ItemTest, GradeColoursAndTheWhiteOfUnidentifiedItems) {
  const uint32_t colours[] = {0xFFFFFFFF, 0xFF3F7FFF, 0xFFFFFF00, 0xFFCC00FF, 0xFFFFA800};
  CDvItem helmet = Make(kItemHelmet);
  for (uint32_t g = 0; g < 5; ++g) {
    helmet.grade = g;
    EXPECT_EQ(helmet.GetGradeColor(), colours[g]) << g;
  }
  // The grade is still 4 from the loop, so white here is due to the flag alone.
  helmet.unidentified = 1;
  EXPECT_EQ(helmet.GetGradeColor(), 0xFFFFFFFFu);
  helmet.unidentified = 0;
  // Five colours exist, for grades 0 to 4. A larger grade must fall back to white instead of
  // indexing past them.
  helmet.grade = 9;  // a save's bad grade
  EXPECT_EQ(helmet.GetGradeColor(), 0xFFFFFFFFu);
}

// Weapons take images 0 to 2 by class, other equipment follows by slot, and consumables and gems
// have images 12 and 13. IconDrawTest lays out its sprite set in this order.
TEST_F(ItemTest, IconImagesByKindSlotAndClass) {
  struct Case {
    int id, icon;
  };
  for (const Case& c : {Case{kItemSword, 0}, Case{kItemAxe, 1}, Case{kItemDagger, 2}, Case{kItemHelmet, 3},
                        Case{kItemOrb, 7}, Case{kItemCombined, 10}, Case{kItemHpPotion, 12}, Case{kItemGem, 13}}) {
    EXPECT_EQ(Make(c.id).GetIconIndex(), c.icon) << c.id;
  }
}

// Kinds, slots and classes outside their ranges choose no icon image.
class BadCellItemTest : public ItemTest {
 protected:
  // Each row has one cell out of range and valid values in the cells checked before it, so a
  // failure points at one particular check.
  Cells ItemCells() const override {
    Cells c = ItemTest::ItemCells();
    c[{10, 5}] = int64_t{4};  // kind 4
    c[{11, 5}] = int64_t{0};
    c[{11, 6}] = int64_t{12};  // slot 12
    c[{11, 7}] = int64_t{-1};
    c[{12, 5}] = int64_t{0};
    c[{12, 6}] = int64_t{0};
    c[{12, 7}] = int64_t{3};  // class 3
    return c;
  }
};

TEST_F(BadCellItemTest, CellsOutsideTheirRangesChooseNothing) {
  for (int id : {10, 11, 12}) {
    CDvItem item = Make(id);
    EXPECT_EQ(item.GetIconIndex(), -1) << id;
    item.grade = 1;
    item.RollOptions(1);
    // With no class or slot list to choose from, the roll leaves option 2 unset even though grade
    // 1 would normally fill it.
    EXPECT_FALSE(item.options[2].IsSet()) << id;
    // Row 12 has a valid slot and a bad class. Sets go by slot, so it may still roll one and is
    // left out here.
    if (id != 12) {
      item.RollSetAffix();
      EXPECT_EQ(item.setId, CDvItem::kNoSet) << id;
    }
  }
  CDvItem::Description lines;
  CDvItem::BuildDescriptionLines(Make(11), false, lines);
  ASSERT_GE(lines.count, 2);
  // The second line names the slot. Slot 12 has no name, so the line is present but empty, and the
  // count still includes it.
  EXPECT_STREQ(lines.lines[1].text, "");
  EXPECT_FALSE(Asserted());
}

// The quick kind separates HP, SP and cure items. A scroll belongs to none of them and can still
// be used from a quick slot, so kQuickNone alone doesn't mean that an item is unusable there.
TEST_F(ItemTest, QuickKindsByUseTypeAndFirstOption) {
  EXPECT_EQ(Make(kItemHpPotion).GetQuickKind(), CDvItem::kQuickHp);
  EXPECT_EQ(Make(kItemSpPotion).GetQuickKind(), CDvItem::kQuickSp);
  EXPECT_EQ(Make(kItemAntidote).GetQuickKind(), CDvItem::kQuickCure);
  EXPECT_EQ(Make(kItemScroll).GetQuickKind(), CDvItem::kQuickNone);
  EXPECT_TRUE(Make(kItemScroll).IsQuickUsable());
  EXPECT_EQ(Make(kItemSword).GetQuickKind(), CDvItem::kQuickNone);
  EXPECT_FALSE(Make(kItemOrigin).IsQuickUsable());
}

// Form 0 shows a plain value and form 1 a percentage; forms 2 and 3 are the same two with a word
// appended. Types 7 and 9 hold hundredths in the plain forms, so 250 shows as 2 and 300 as 3, but
// as a percentage 250 stays 250.
TEST_F(ItemTest, OptionTextsByForm) {
  struct Case {
    int type, form, value;
    const char* text;
  };
  const Case cases[] = {
      {6, 0, 8, "Defense 8"},
      {21, 1, 15, "Max HP 15%"},
      {7, 0, 250, "Accuracy 2"},  // hundredths
      {7, 1, 250, "Accuracy 250%"},
      {9, 2, 300, "Critical 3 \xB9\xDF\xB5\xBF"},
      {14, 3, 5, "Flare Resist 5% \xB9\xDF\xB5\xBF"},
  };
  for (const Case& c : cases) {
    CDvItem ring = Make(kItemCombined);
    ring.AddOption(c.type, c.value, c.form);
    char text[64];
    ring.FormatOption(0, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  // A weapon's attack shows as one range line.
  const CDvItem sword = Make(kItemSword);
  char text[64];
  sword.FormatOption(0, text, sizeof text);
  EXPECT_STREQ(text, "Attack 10-20");
  // The range already shows both attack options in the first text, so the second must be empty or
  // the description would list it twice. An unset option is empty as well.
  sword.FormatOption(1, text, sizeof text);
  EXPECT_STREQ(text, "");
  sword.FormatOption(2, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(sword.OptionColor(0), 0xFFFFFFFFu);
  CDvItem ring = Make(kItemCombined);
  ring.AddOption(7, 100, 0);
  ring.AddOption(7, 100, 2);
  EXPECT_EQ(ring.OptionColor(0), 0xFFAFFF00u);
  EXPECT_EQ(ring.OptionColor(1), 0xFF00FFFFu);
}

// Stops at count, so whatever the array holds beyond it doesn't enter the comparison. The strings
// are copies, and the Description can be filled again afterwards.
std::vector<std::string> Texts(const CDvItem::Description& d) {
  std::vector<std::string> out;
  for (int i = 0; i < d.count; ++i) out.emplace_back(d.lines[i].text);
  return out;
}

// Grade 2 would colour the name yellow, but an unidentified item shows white. The level line is
// red below the required level 5 and white from exactly 5 on.
TEST_F(ItemTest, AnUnidentifiedItemDescribesOnlyItsNameAndLevel) {
  CDvItem helmet = Make(kItemHelmet);
  helmet.grade = 2;
  helmet.unidentified = 1;
  player->level = 1;
  CDvItem::Description d;
  CDvItem::BuildDescriptionLines(helmet, true, d);
  // The text carries its own colour code, "!c" and six hex digits, which is part of the string
  // being compared.
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"Helmet", "Required Level 5", "!c0060FF(Unable to Analyze)"}));
  EXPECT_EQ(d.lines[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d.lines[1].colour, 0xFFFF0000u);
  EXPECT_EQ(d.scrollText, nullptr);
  player->level = 5;
  CDvItem::BuildDescriptionLines(helmet, true, d);
  EXPECT_EQ(d.lines[1].colour, 0xFFFFFFFFu);
}

// The sword has three options but gets two option lines, since the second attack option formats to
// an empty text and is left out. Only then is the rolled option at index 5.
TEST_F(ItemTest, AKnownItemDescribesKindLevelDurabilityAndOptions) {
  player->level = 3;
  player->playerClass = 1;
  CDvItem sword = Make(kItemSword);
  sword.grade = 2;
  sword.durability = 4;
  sword.AddOption(21, 5, 1);
  CDvItem::Description d;
  CDvItem::BuildDescriptionLines(sword, false, d);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"Sword", "!cFF0000PALADIN!cFFFFFF/Weight 5", "Required Level 1",
                                                "Durability 4/40", "Attack 10-20", "Max HP 5%"}));
  EXPECT_EQ(d.lines[0].colour, 0xFFFFFF00u);  // rare
  EXPECT_EQ(d.lines[2].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d.lines[3].colour, 0xFFFF5B00u);  // at a tenth
  EXPECT_EQ(d.lines[5].colour, 0xFFAFFF00u);
  sword.durability = 0;
  CDvItem::BuildDescriptionLines(sword, false, d);
  EXPECT_EQ(d.lines[3].colour, 0xFFFF0000u);
  // 40 / 10 = 4 is the limit for the warning colour, so 5 is back to white; 0 had its own red.
  sword.durability = 5;
  CDvItem::BuildDescriptionLines(sword, false, d);
  EXPECT_EQ(d.lines[3].colour, 0xFFFFFFFFu);

  // Any class: the slot's name; a set shows as "<set> Set" in green when asked.
  CDvItem helmet = Make(kItemHelmet);
  helmet.setId = 4;
  // With the flag set, the set's name takes the place of the item's name in the first line, and
  // the kind line follows as usual. Without it, the first line is the normal name including the
  // set.
  CDvItem::BuildDescriptionLines(helmet, true, d);
  EXPECT_STREQ(d.lines[0].text, "Set4 Set");
  EXPECT_EQ(d.lines[0].colour, 0xFF00CC00u);
  EXPECT_STREQ(d.lines[1].text, "Helmet!cFFFFFF/Weight 3");
  CDvItem::BuildDescriptionLines(helmet, false, d);
  EXPECT_STREQ(d.lines[0].text, "Helmet Set4");
}

// Consumables have no durability line. The scroll text is a pointer beside the lines: it stays
// null for items without one, so the tests check it before comparing.
TEST_F(ItemTest, ConsumablesAndGemsAndTheirScrollingTexts) {
  CDvItem::Description d;
  CDvItem::BuildDescriptionLines(Make(kItemHpPotion), false, d);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"Red Potion", "Misc!cFFFFFF/Weight 1", "Required Level 1",
                                                "HP Restore 50"}));
  CDvItem::BuildDescriptionLines(Make(kItemGem), false, d);
  EXPECT_STREQ(d.lines[1].text, "Gem");  // no weight
  CDvItem::BuildDescriptionLines(Make(kItemColoured), false, d);
  ASSERT_NE(d.scrollText, nullptr);
  EXPECT_STREQ(d.scrollText, "S110");
  CDvItem elixir = Make(kItemCharged);
  elixir.setId = kChargeRow;
  // The flag asks for the set name, but the elixir's set field is a charge row, so the item name
  // stays. The same row supplies the scroll text.
  CDvItem::BuildDescriptionLines(elixir, true, d);
  EXPECT_STREQ(d.lines[0].text, "Sage Elixir");
  ASSERT_NE(d.scrollText, nullptr);
  EXPECT_STREQ(d.scrollText, "Doubles what you learn for an hour.");
}

// Equipment alone can be unidentified, and IsUnidentified checks the kind as well as the flag.
// Identify returns true once, when it really clears the flag, and false after that.
TEST_F(ItemTest, IdentifyingAndMarkingConcernOnlyEquipment) {
  CDvItem potion = Make(kItemHpPotion);
  potion.SetUnidentified(true);
  EXPECT_EQ(potion.unidentified, 0);
  potion.unidentified = 1;  // as a save might hold it
  EXPECT_FALSE(potion.IsUnidentified());
  EXPECT_FALSE(potion.Identify());
  CDvItem helmet = Make(kItemHelmet);
  helmet.SetUnidentified(true);
  EXPECT_TRUE(helmet.IsUnidentified());
  EXPECT_TRUE(helmet.Identify());
  EXPECT_FALSE(helmet.IsUnidentified());
  EXPECT_FALSE(helmet.Identify());
}

// Rolls. Balance rows 49-52 (grades 1-4) are 40, 20, 10, 5; row 53 (set) 20; row 37 30.
class RollTest : public ItemTest {
 protected:
};

// Grade 4 at every roll.
class CertainRollTest : public RollTest {
 protected:
  // Rolls run from 1 to 100 and succeed at or below the row's value, so 100 in the grade 4 row
  // can't fail.
  std::map<int, int64_t> Balances() const override {
    std::map<int, int64_t> b = RollTest::Balances();
    b[52] = 100;
    return b;
  }
};

// The tests below draw the expected numbers first, then set the same seed again and run the real
// code. They depend on the exact number and order of draws: one more Random call inside
// RollOptions would break them.
TEST_F(RollTest, GradeZeroStillMovesTheBaseOptionsByItsRandomPart) {
  bool sawChange = false, sawNone = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SetRandomSeed(seed);
    // The grade 0 share of 2 percent plus -2 to 2 gives 0 to 4 percent. A share of 0 must leave
    // the option alone instead of applying the minimum of 1.
    const int m = 2 + Random(5) - 2;
    SetRandomSeed(seed);
    CDvItem helmet = Make(kItemHelmet);
    helmet.RollOptions(1);
    // 8 x m / 100 is 0 for small m, so a change is the minimum of 1.
    EXPECT_EQ(helmet.options[0].value, m != 0 ? 9 : 8) << seed;
    EXPECT_FALSE(helmet.options[2].IsSet());
    (m != 0 ? sawChange : sawNone) = true;
  }
  // Both results have to occur among the seeds, or the expectation inside the loop would test just
  // one branch.
  EXPECT_TRUE(sawChange);
  EXPECT_TRUE(sawNone);
}

// Grade 4 adds 18 to 22 percent, drawn separately for each base option in index order. With 22
// percent, 10 grows by 220 / 100 = 2 to 12, and 20 by 440 / 100 = 4 to 24.
TEST_F(RollTest, HigherGradesGrowTheBaseOptionsByTheirShare) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomSeed(seed);
    const int m0 = 20 + Random(5) - 2;
    const int m1 = 20 + Random(5) - 2;
    SetRandomSeed(seed);
    CDvItem sword = Make(kItemSword);
    sword.grade = 4;
    sword.RollOptions(1);
    EXPECT_EQ(sword.options[0].value, 10 + std::max(1, 10 * m0 / 100)) << seed;
    EXPECT_EQ(sword.options[1].value, 20 + std::max(1, 20 * m1 / 100)) << seed;
  }
}

TEST_F(RollTest, GradeFourAlwaysGetsOneOfTheFixedOptions) {
  // Indexed by type - 27, so it covers types 27 to 33. The values are fixed and ignore the level
  // passed to RollOptions.
  const int fixed[] = {30, 30, 50, 100, 1, 100, 100};
  std::vector<bool> seen(7, false);
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    SetRandomSeed(seed);
    for (int id : {kItemSword, kItemHelmet, kItemGem}) {
      CDvItem item = Make(id);
      item.grade = 4;
      item.RollOptions(1);
      const CDvItem::Option o = item.options[2];
      ASSERT_GE(o.type, 27) << seed;
      ASSERT_LE(o.type, 33) << seed;
      EXPECT_EQ(o.value, fixed[o.type - 27]);
      EXPECT_EQ(o.form, o.type <= 28 ? 1 : 0);
      seen[o.type - 27] = true;
    }
  }
  // All seven types must turn up over 80 seeds and three items. The seeds are fixed, so the
  // outcome is the same on each run.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 7);
}

// Weapons draw from a list for their class, other equipment from one for its slot. Equipment
// scales by its own required level, so the 50 passed here doesn't matter.
TEST_F(RollTest, ExtraOptionsComeFromTheClassOrSlotList) {
  struct Case {
    int id;
    std::vector<int> types;
  };
  const Case cases[] = {
      {kItemSword, {7, 9, 10, 11, 12, 13, 20, 21, 22}},
      {kItemAxe, {7, 9, 18, 20, 21, 22}},
      {kItemDagger, {7, 9, 19, 20, 21, 22}},
      {kItemHelmet, {8, 14, 15, 16, 17, 21, 22}},
      {kItemOrb, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      SetRandomSeed(seed);
      CDvItem item = Make(c.id);
      item.grade = 1;
      item.RollOptions(50);
      // The rolled option goes to index 2 even if option 1 is empty, as on the helmet. It doesn't
      // take the first free place as AddOption would.
      const CDvItem::Option o = item.options[2];
      ASSERT_NE(std::find(c.types.begin(), c.types.end(), o.type), c.types.end()) << c.id << " type " << int{o.type};
      EXPECT_EQ(o.form, 0);
      // Level 1 (the sword's) cuts every value to 1; the helmet's level 5 and the orb's 10 keep
      // a few points of the grade-1 base.
      if (o.type >= 7 && o.type <= 9) {
        // Types 7 to 9 are stored in hundredths, so a rolled value is a whole multiple of 100 and
        // at least 100.
        EXPECT_EQ(o.value % 100, 0) << c.id;
        EXPECT_GE(o.value, 100);
      } else if (o.type == 20) {
        // Type 20 is a reduction and is stored negative; the minimum of 1 applies before the sign.
        EXPECT_LE(o.value, -1);
      } else {
        EXPECT_GE(o.value, 1);
      }
    }
  }
}

TEST_F(RollTest, AWeaponsExtraValueIsCutByItsRequiredLevel) {
  const int types[] = {7, 9, 10, 11, 12, 13, 20, 21, 22};
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SetRandomSeed(seed);
    // These two draws are thrown away to bring the sequence to the point where the extra option is
    // chosen.
    Random(5);
    Random(5);  // the two base options
    // The list's order matters here, not just its contents, because the draw is an index into it.
    const int type = types[Random(9)];
    const int base = type <= 9 ? 10 : type <= 13 ? 30 : 300;
    int value = std::max(1, base + Random(19) - 9);
    // The minimum of 1 is applied again after the level cut. For type 7 with the top draw, 10 + 9
    // = 19, then 19 / 100 = 0 is raised to 1 and stored as 100. For type 20 with a draw of 0, 300
    // / 100 = 3 is stored as -3.
    value = std::max(1, 1 * value / 100);  // required level 1
    if (type == 20) value = -value;
    if (type <= 9) value *= 100;
    SetRandomSeed(seed);
    CDvItem sword = Make(kItemSword);
    sword.grade = 1;
    sword.RollOptions(50);
    EXPECT_EQ(sword.options[2].type, type) << seed;
    EXPECT_EQ(sword.options[2].value, value) << seed;
  }
}

// A gem takes its scale from the argument, unlike equipment. It has no base options to grow, so
// the type, from 4 to 22, is the first draw.
TEST_F(RollTest, GemsTakeTheLevelGiven) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SetRandomSeed(seed);
    const int type = 4 + Random(19);
    CDvItem gem = Make(kItemGem);
    gem.grade = 3;
    SetRandomSeed(seed);
    gem.RollOptions(200);
    ASSERT_EQ(gem.options[2].type, type);
    if (type == 6) {
      // Base 60 at grade 3, -9..9, at 200 % of it.
      EXPECT_GE(gem.options[2].value, 2 * 51);
      EXPECT_LE(gem.options[2].value, 2 * 69);
    }
  }
}

TEST_F(CertainRollTest, GradesSetsAndUnidentifiedRollAgainstTheBalanceRows) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    SetRandomSeed(seed);
    CDvItem helmet = Make(kItemHelmet);
    helmet.RollGrade();
    EXPECT_EQ(helmet.grade, 4u);
    // RollGrade resets a consumable to grade 0, even if it held another grade before.
    CDvItem potion = Make(kItemHpPotion);
    potion.grade = 2;
    potion.RollGrade();
    EXPECT_EQ(potion.grade, 0u);
  }
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SetRandomSeed(seed);
    const bool hasSet = Random(100) + 1 <= 20;
    // The second draw picks between the two sets that fit the helmet, 1 and 6, and happens only
    // after a successful first one.
    const int pick = hasSet ? Random(2) : 0;
    SetRandomSeed(seed);
    CDvItem helmet = Make(kItemHelmet);
    helmet.RollSetAffix();
    EXPECT_EQ(helmet.setId, hasSet ? (pick == 0 ? 1 : 6) : -1) << seed;
    // Grade 1: max(10, 30 + (5 - 20) x 2) = 10 %; grade 4: 30 %.
    for (uint32_t g : {1u, 4u}) {
      SetRandomSeed(seed);
      const bool expected = Random(100) + 1 <= (g == 1 ? 10 : 30);
      SetRandomSeed(seed);
      // The flag is cleared first, since the previous pass may have left it set.
      helmet.unidentified = 0;
      helmet.grade = g;
      helmet.RollUnidentified();
      EXPECT_EQ(helmet.unidentified != 0, expected) << seed << " grade " << g;
    }
  }
  CDvItem plain = Make(kItemHelmet);
  SetRandomSeed(5);
  plain.RollUnidentified();  // grade 0
  EXPECT_EQ(plain.unidentified, 0);
  // Grade 0 returns before drawing, so the seed is untouched.
  EXPECT_EQ(GetRandomSeed(), 5u);
  // The set byte of a charge item keeps its charge row.
  CDvItem elixir = Make(kItemCharged);
  elixir.setId = kChargeRow;
  elixir.RollSetAffix();
  EXPECT_EQ(elixir.setId, kChargeRow);
  CDvItem potion = Make(kItemHpPotion);
  potion.RollSetAffix();
  EXPECT_EQ(potion.setId, -1);
}

// Each quick kind has its own timer: restarting HP leaves SP at 0. Kind 9 has no timer and reads
// as 0 instead of going past the array.
TEST_F(ItemTest, TheQuickGaugeReadsTheTimerOfTheItemsKind) {
  EXPECT_EQ(ui->QuickTimerTotal(CDvItem::kQuickHp), 151);
  EXPECT_EQ(ui->QuickTimerLeft(CDvItem::kQuickHp), 0);
  ui->RestartQuickTimer(CDvItem::kQuickHp);
  EXPECT_EQ(ui->QuickTimerLeft(CDvItem::kQuickHp), 151);
  EXPECT_EQ(ui->QuickTimerLeft(CDvItem::kQuickSp), 0);
  EXPECT_EQ(ui->QuickTimerLeft(9), 0);
  // Drawing the gauge and the icon without the sprite set is harmless.
  Make(kItemHpPotion).DrawQuickGauge(0, 0, 20, 20);
  Make(kItemHpPotion).DrawIcon(10, 10, 0, 0, true);
  EXPECT_FALSE(Asserted());
}


// "com/ItemIcon" of fourteen images; image 12 (consumables) holds two 4 x 4 icons side by side,
// red then green; the others one blue icon.
class IconDrawTest : public ItemTest {
 protected:
  // 16-bit pixels with 5 bits of red, 6 of green and 5 of blue. The background differs from the
  // three icon colours, so a missing or misplaced pixel shows.
  static constexpr uint16_t kRedPixel = 0xF800;
  static constexpr uint16_t kGreenPixel = 0x07E0;
  static constexpr uint16_t kBluePixel = 0x001F;
  static constexpr uint16_t kBack = 0x1234;

  void AddResources() override {
    using namespace drovane::tools;
    SpriteSet set;
    // The pixel lists below hold indices into this palette: 1 is red, 2 green and 3 blue.
    set.images.globalPalette = {0x0000, kRedPixel, kGreenPixel, kBluePixel};
    for (int i = 0; i < 14; ++i) {
      ZeroImage image;
      image.height = 4;
      std::vector<int> pixels;
      if (i == 12) {
        image.width = 8;
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 8; ++x) pixels.push_back(x < 4 ? 1 : 2);
      } else {
        image.width = 4;
        pixels.assign(16, 3);
      }
      image.stream = EncodeZeroImage(image.width, image.height, pixels);
      set.images.images.push_back(image);
    }
    const std::vector<uint8_t> pzx = MakePzx(set);
    AddResource("com/ItemIcon.pzx", std::string(pzx.begin(), pzx.end()));
  }
  Cells ItemCells() const override {
    Cells c = ItemTest::ItemCells();
    // Column 0 is the icon's frame within its image. The HP potion keeps the frame from the base
    // table.
    c[{kItemSpPotion, 0}] = int64_t{1};
    c[{kItemScroll, 0}] = int64_t{-3};
    c[{kItemAntidote, 0}] = int64_t{5};
    return c;
  }
  void SetUp() override {
    ItemTest::SetUp();
    // Both objects are created after the base SetUp has put the tables and resources in place.
    // TearDown releases them in reverse, graphics before the resource manager.
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    ASSERT_NE(screen, nullptr);
    auto* p = static_cast<uint16_t*>(screen->pixels);
    // bytesPerLine counts bytes and a pixel takes two, so halving gives the row length in pixels,
    // including padding at the end of a row.
    for (int i = 0; i < screen->height * screen->bytesPerLine / 2; ++i) p[i] = kBack;
  }
  void TearDown() override {
    graphics.reset();
    resources.reset();
    TxResetRegistriesForTest();
    ItemTest::TearDown();
  }
  static uint16_t Pixel(int x, int y) {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    // The screen buffer starts topOffset rows above the coordinates the drawing calls use, so the
    // offset is added before indexing.
    const int row = y + GetAppGraphics()->topOffset;
    return static_cast<const uint16_t*>(screen->pixels)[row * screen->bytesPerLine / 2 + x];
  }
  // The colours of the 6 x 6 square around an icon drawn at (x, y), row after row.
  static std::vector<uint16_t> Around(int x, int y) {
    std::vector<uint16_t> out;
    // Runs from -1 to 4 so that a one-pixel border around the 4 x 4 icon is compared too. A
    // neighbouring frame leaking in at the side would show there.
    for (int dy = -1; dy <= 4; ++dy)
      for (int dx = -1; dx <= 4; ++dx) out.push_back(Pixel(x + dx, y + dy));
    return out;
  }
  // The expected counterpart of Around, in the same order. Passing kBack gives a plain background,
  // which stands for nothing drawn.
  static std::vector<uint16_t> Square(uint16_t inside) {
    std::vector<uint16_t> out;
    for (int dy = -1; dy <= 4; ++dy)
      for (int dx = -1; dx <= 4; ++dx) out.push_back(dx >= 0 && dx < 4 && dy >= 0 && dy < 4 ? inside : kBack);
    return out;
  }

  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
};

TEST_F(IconDrawTest, AnIconIsOneSquareOfItsImageAndAFrameOutsideDrawsNothing) {
  player->level = 10;
  struct Case {
    int id, x;
    uint16_t inside;
  };
  // The x positions are 20 apart and each compared square is 6 wide, so one icon can't disturb the
  // next check.
  const Case cases[] = {
      {kItemHpPotion, 20, kRedPixel},    // frame 0
      {kItemSpPotion, 40, kGreenPixel},  // frame 1, cut out of the row without its neighbour
      {kItemScroll, 60, kRedPixel},      // frame -3 counts as 0
      {kItemAntidote, 80, kBack},        // frame 5 of 2
      {kItemHelmet, 100, kBluePixel},    // image 3
  };
  for (const Case& c : cases) {
    Make(c.id).DrawIcon(c.x, 40, 0, 0, false);
    EXPECT_EQ(Around(c.x, 40), Square(c.inside)) << c.id;
  }
  // The clip rectangle is the caller's again.
  const TcxGraphics* g = GetAppGraphics();
  // A clip left at one icon's 4 x 4 square would hide whatever is drawn after it.
  EXPECT_EQ(g->clipX, 0);
  EXPECT_GE(g->clipWidth, 320);
  EXPECT_FALSE(Asserted());
}
}  // namespace
}  // namespace wipi
