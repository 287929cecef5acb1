#pragma once
// A started game with the item, set, charge and balance tables, the popup texts, the hero and
// the HUD: what item records and the item manager read. Rows and cells are virtual so a suite
// can add its own.
#include "CDvGameUI.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvStrMgr.h"
#include "CDvXlsMgr.h"
#include "CletEntry.h"
#include "GameTableColumns.h"
#include "KstWriter.h"
#include "KxlWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi {

// Item rows of the fixture's item table (592 rows; the others are empty rows that read 0).
inline constexpr int kItemSword = 0;     // class 0 weapon: durability 40, level 1, attack 10-20
inline constexpr int kItemHelmet = 1;    // any class, slot 1: durability 30, level 5, defence 8
inline constexpr int kItemOrb = 5;       // slot 5, does not wear
inline constexpr int kItemAxe = 34;      // class 1 weapon
inline constexpr int kItemDagger = 68;   // class 2 weapon
inline constexpr int kItemCombined = 502;
inline constexpr int kItemOrigin = 503;  // Origin of Life
inline constexpr int kItemCharged = 505; // a charge item: the set byte holds charge row 1
inline constexpr int kItemColoured = 532;
inline constexpr int kItemScroll = 537;  // travel scroll, use type 13
inline constexpr int kItemHpPotion = 552;
inline constexpr int kItemSpPotion = 553;
inline constexpr int kItemAntidote = 554; // cure kind 0
inline constexpr int kItemGem = 586;     // kind 3
inline constexpr int kItemRowCount = 592;

inline constexpr int kSetRowCount = 10;
inline constexpr int kChargeRow = 1;

// The popup texts' entries: "S<n>" for n = 0 .. kSysTextCount - 1, unless SystemTexts changes one.
inline constexpr int kSysTextCount = 120;

class ItemTableTest : public PlatformTest {
 protected:
  using Cells = drovane::tools::GameTableColumns::Cells;
  using Columns = drovane::tools::GameTableColumns;

  void SetUp() override {
    PlatformTest::SetUp();
    AddTable("XlsBalance", Columns::BuildBalance(64, Balances()));
    AddTable("XlsItem", Columns::Build(ItemTypes(), kItemRowCount, ItemCells()));
    AddTable("XlsSetItem", Columns::Build(SetTypes(), kSetRowCount, SetCells()));
    AddTable("XlsChargeItem", Columns::Build(Columns::ChargeItem(), 4, ChargeCells()));
    std::vector<std::string> texts = SystemTexts();
    drovane::tools::KstWriter popup;
    for (std::string& text : texts) popup.Add(text);
    const std::vector<uint8_t> zt1 = popup.BuildZt1();
    AddResource("data/StrPopup.zt1", std::string(zt1.begin(), zt1.end()));
    AddResources();
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    strings = std::make_unique<CDvStrMgr>(kDvStrTableCount);
    objects = std::make_unique<CDvObjectMgr>();
    player = std::make_unique<CDvPlayer>();
    objects->SetPlayer(player.get());
    ui = std::make_unique<CDvGameUI>();
  }
  void TearDown() override {
    ui.reset();
    if (objects) objects->SetPlayer(nullptr);
    player.reset();
    objects.reset();
    strings.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Balance rows by number; the rest read 0.
  virtual std::map<int, int64_t> Balances() const {
    return {{8, 5},  {19, 10}, {20, 10}, {37, 30}, {39, 0},  {48, 0},
            {49, 40}, {50, 20}, {51, 10}, {52, 5},  {53, 20}};
  }

  // The column types of the item and set tables (a suite may widen the texts).
  virtual std::vector<uint8_t> ItemTypes() const { return Columns::Item(); }
  virtual std::vector<uint8_t> SetTypes() const { return Columns::SetItem(); }

  // Item cells by (row, column).
  virtual Cells ItemCells() const {
    Cells c;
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
    auto option = [&c](int row, int n, int type, int value, int form) {
      c[{row, 12 + 3 * n}] = int64_t{type};
      c[{row, 13 + 3 * n}] = int64_t{value};
      c[{row, 14 + 3 * n}] = int64_t{form};
    };
    item(kItemSword, "Sword", 0, 0, 0, 5, 1000, 40, 1);
    option(kItemSword, 0, 4, 10, 0);
    option(kItemSword, 1, 5, 20, 0);
    item(kItemHelmet, "Helmet", 0, 1, -1, 3, 500, 30, 5);
    option(kItemHelmet, 0, 6, 8, 0);
    item(kItemOrb, "Orb", 1, 5, -1, 1, 800, 0, 10);
    option(kItemOrb, 0, 10, 12, 0);
    item(kItemAxe, "Axe", 0, 0, 1, 7, 1000, 40, 1);
    c[{kItemAxe, 0}] = int64_t{1};
    option(kItemAxe, 0, 4, 12, 0);
    option(kItemAxe, 1, 5, 24, 0);
    item(kItemDagger, "Dagger", 0, 0, 2, 3, 1000, 40, 1);
    c[{kItemDagger, 0}] = int64_t{2};
    option(kItemDagger, 0, 4, 8, 0);
    option(kItemDagger, 1, 5, 16, 0);
    item(kItemCombined, "Ring of Union", 1, 8, -1, 1, 2000, 0, 20);
    item(kItemOrigin, "Origin of Life", 2, 16, -1, 1, 300, 0, 0);
    item(kItemCharged, "Sage Elixir", 2, 24, -1, 0, 0, 0, 0);
    c[{kItemCharged, 4}] = int64_t{1};
    item(kItemColoured, "Dark Stone", 3, 0, -1, 1, 100, 0, 0);
    c[{kItemColoured, 0}] = int64_t{21};
    item(kItemScroll, "Travel Scroll", 2, 13, -1, 1, 80, 0, 0);
    item(kItemHpPotion, "Red Potion", 2, 10, -1, 1, 50, 0, 0);
    option(kItemHpPotion, 0, 23, 50, 0);
    item(kItemSpPotion, "Blue Potion", 2, 10, -1, 1, 60, 0, 0);
    option(kItemSpPotion, 0, 24, 30, 0);
    item(kItemAntidote, "Antidote", 2, 26, -1, 1, 40, 0, 0);
    c[{kItemAntidote, 13}] = int64_t{0};
    item(kItemGem, "Ruby", 3, 0, -1, 0, 200, 0, 0);
    return c;
  }

  // Set rows 0 to 9: "Set<n>", bonus type 6 (defence) n + 1 flat.
  virtual Cells SetCells() const {
    Cells c;
    for (int row = 0; row < kSetRowCount; ++row) {
      c[{row, 0}] = "Set" + std::to_string(row);
      c[{row, 1}] = int64_t{6};
      c[{row, 2}] = int64_t{row + 1};
      c[{row, 3}] = int64_t{0};
      c[{row, 4}] = "Set text " + std::to_string(row);
    }
    return c;
  }

  // Charge row 1: the elixir, kind 2, 1 piece, 900 gold, 60 minutes, value 50.
  virtual Cells ChargeCells() const {
    return {{{kChargeRow, 3}, int64_t{kItemCharged}}, {{kChargeRow, 5}, int64_t{2}},
            {{kChargeRow, 6}, int64_t{1}},            {{kChargeRow, 7}, int64_t{900}},
            {{kChargeRow, 8}, int64_t{60}},           {{kChargeRow, 9}, int64_t{50}},
            {{kChargeRow, 10}, std::string("Doubles what you learn for an hour.")}};
  }

  virtual std::vector<std::string> SystemTexts() const {
    std::vector<std::string> texts;
    // Appended, not "S" + ..., which GCC 12 warns about wrongly (-Wrestrict).
    for (int n = 0; n < kSysTextCount; ++n) texts.push_back(std::string("S").append(std::to_string(n)));
    return texts;
  }

  // Further resources of a suite, before the platform starts.
  virtual void AddResources() {}

  bool Asserted() const { return std::filesystem::exists(DataDir() / "ks_assert.log"); }
  bool Down() const { return Platform().down; }

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvStrMgr> strings;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<CDvPlayer> player;
  std::unique_ptr<CDvGameUI> ui;

 private:
  void AddTable(const std::string& name, const drovane::tools::KxlWriter& table) {
    const std::vector<uint8_t> zt1 = table.BuildZt1();
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
};

}  // namespace wipi
