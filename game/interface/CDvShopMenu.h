#pragma once
// The STORE tab an NPC opens: the item manager's 18 goods records by the shop's kind and
// category beside the item menu's bag, bought and sold through count popups.
//
// Indices: 0-17 a goods record; any other index i is the bag cell with inventory index i - 8,
// so bag cell c of page p is 18 + 48 p + c.
#include "CDvItemMenu.h"

#include <cstdint>

class CDvItem;

class CDvShopMenu : public CDvItemMenu {
 public:
  // Modes besides the item menu's page tabs (0) and bag (2).
  static constexpr int32_t kModeGoods = 1;
  static constexpr int32_t kModeCategoryBar = 777;
  // Shop kinds (the NPC's service kind); 10 after closing.
  static constexpr int32_t kKindCharge = 5;
  static constexpr int32_t kKindCount = 10;
  static constexpr int32_t kNoShop = 10;
  static constexpr int32_t kGoodsColumns = 6;
  static constexpr int32_t kGoodsRows = 3;
  static constexpr int32_t kGoodsCount = kGoodsColumns * kGoodsRows;

  CDvShopMenu() { CDvShopMenu::Create(); }
  ~CDvShopMenu() override { CDvShopMenu::Destroy(); }

  void OnClose() override;
  int KeyProcess(int key) override;
  void Draw() override;
  void Create() override;
  void Destroy() override {}
  void ShowItemInfo() override;
  int32_t GetSelectedInventoryIndex() const override;
  // The goods of a shop kind (0-9; any other sells nothing) and category, in goods mode.
  void OpenList(int32_t kind, int32_t category);
  // The category wrapped over the kind's categories; the goods list rebuilt and the bag shown
  // on the page the goods land on.
  void SelectCategory(int32_t category);

  // The buy popup of goods record r, and the sell popup of shop index i (18 and on); false when
  // nothing opened.
  bool OpenBuyPopup(int32_t record);
  bool OpenSellPopup(int32_t index);
  // The shop's price of one piece of a goods record (doubled in kinds 7-9); a paid good's is
  // ChargePrice.
  int64_t UnitPrice(const CDvItem& record) const;
  // What a paid good costs: its item's price for each piece of the record.
  static int64_t ChargePrice(const CDvItem& record);

  // The kind's categories and their names; 0 and null outside the table.
  static int32_t CategoryCount(int32_t kind);
  static const char* CategoryName(int32_t kind, int32_t category);
  const char* CurrentCategoryName() const { return CategoryName(shopKind, category); }
  bool DoublesPrices() const { return shopKind >= 7 && shopKind <= 9; }
  // The goods' icons and the category name, as the network menu draws them too.
  void DrawGoods();
  // The goods record or shop index the last trade popup was opened for, -1 none.
  int32_t TradeIndex() const { return tradeIndex_; }

  int32_t shopKind = kNoShop;
  int32_t category = 0;

 private:
  // The screen rectangle of goods record r.
  static bool GoodsRect(int32_t record, KsRect* out);
  bool Sells() const { return (shopKind >= 0 && shopKind <= 2) || DoublesPrices(); }
  static int OnBuyAnswer(uintptr_t context, int result);
  static int OnSellAnswer(uintptr_t context, int result);

  // The record or bag slot its popup is about.
  int32_t tradeIndex_ = -1;
};
