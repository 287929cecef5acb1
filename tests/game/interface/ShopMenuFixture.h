#pragma once
// The HUD's world with what the shop and network tabs read: a menu layout whose bag (group 2),
// goods (group 6) and information box (group 20, item 3) have their elements, sellable potions
// and one paid good (charge row 1: the elixir, 10 pieces, item price 15, charge price 999).
#include "CDvItemMgr.h"
#include "CDvShopMenu.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "GameUiFixture.h"
#include "GuiWriter.h"
#include "KsKeyCode.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wipi {

class ShopMenuTest : public GameUiTest {
 protected:
  static constexpr int kSellable = 3;
  // A consumable of 23 bytes of name.
  static constexpr int kItemLongName = 100;
  static constexpr int kElixirPrice = 15;
  static constexpr int kElixirPieces = 10;
  static constexpr int kElixirCharge = 999;
  static constexpr int kAntidotePrice = 20;
  // Page positions: goods record r at (kGoodsX + 20 c, kGoodsY + 20 row), bag cell k at
  // (kBagX + 20 c, kBagY + 20 row), the information box (group 20, item 3).
  static constexpr int kGoodsX = 50;
  static constexpr int kGoodsY = 90;
  static constexpr int kBagX = 50;
  static constexpr int kBagY = 220;
  static constexpr int kCell = 18;
  static constexpr Box kInfoBox = {50, 180, 140, 30};
  static constexpr Box kCategoryBar = {100, 27, 119, 13};
  // Group 0's item 0, the network tab's back panel (as the sample pack's).
  static constexpr Box kPanel = {8, 62, 224, 236};
  static constexpr uint16_t kSentinel = 0x1234;

  // The screen in the sentinel colour.
  void FillSentinel() {
    CKsGraphics* g = CKsGraphics::Instance();
    g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight() + g->TopOffset(), kSentinel);
  }
  // Columns 0-39 and 280-319 still hold the sentinel: the page kept inside its 240 columns.
  bool SidesUntouched() const {
    const CKsGraphics* g = CKsGraphics::Instance();
    for (int y = 0; y < g->ScreenHeight(); ++y) {
      for (int x = 0; x < 40; ++x)
        if (Pixel(x, y) != kSentinel || Pixel(g->ScreenWidth() - 1 - x, y) != kSentinel) return false;
    }
    return true;
  }

  Cells ItemCells() const override {
    Cells c = GameUiTest::ItemCells();
    for (int id : {kItemSword, kItemHelmet, kItemDagger, kItemHpPotion, kItemAntidote}) c[{id, kSellable}] = int64_t{1};
    c[{kItemAntidote, 9}] = int64_t{kAntidotePrice};
    c[{kItemCharged, 9}] = int64_t{kElixirPrice};
    c[{kItemLongName, 1}] = std::string("Potion Of Great Healing");
    c[{kItemLongName, 5}] = int64_t{2};
    c[{kItemLongName, 6}] = int64_t{10};
    c[{kItemLongName, 9}] = int64_t{10};
    c[{kItemLongName, 12}] = int64_t{-1};
    c[{kItemLongName, 15}] = int64_t{-1};
    c[{kItemLongName, kSellable}] = int64_t{1};
    return c;
  }
  Cells ChargeCells() const override {
    Cells c = GameUiTest::ChargeCells();
    c[{kChargeRow, 6}] = int64_t{kElixirPieces};
    c[{kChargeRow, 7}] = int64_t{kElixirCharge};
    return c;
  }
  void AddResources() override {
    GameUiTest::AddResources();
    const std::vector<uint8_t> layout = ShopLayout();
    AddResource("com/MainUI.gui", std::string(layout.begin(), layout.end()));
    const std::vector<uint8_t> icons = drovane::tools::MakePzx(IconSet());
    AddResource("com/ItemIcon.pzx", std::string(icons.begin(), icons.end()));
  }
  // Icon images 0-13: each a row of 40 square icons of kIconSide in IconColour(image).
  static constexpr int kIconSide = 10;
  static uint16_t IconColour(int image) { return static_cast<uint16_t>(0x3000 | (image + 1)); }

  // The top popup opened at once (no opening frames) and given the key code.
  int PopupKey(int code) {
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    if (!top) return CKsUIPopupUI::kNothing;
    top->opening = CKsUIPopupUI::kOpenAt;
    return uiMgr->PopupKey(code);
  }
  // The top popup's message (its last text; the buttons' labels come first), "" without one.
  std::string PopupText() {
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    if (!top) return std::string();
    for (int i = top->objects.Count() - 1; i >= 0; --i) {
      const CKsUIPopupObj* part = *top->objects.At(i);
      if (part->kind != CKsUIPopupObj::kText) continue;
      const auto* text = static_cast<const CKsUIPopupText*>(part);
      return text->text ? std::string(text->text) : std::string();
    }
    return std::string();
  }
  std::string AssertLog() const { return ReadDataFile("ks_assert.log"); }
  const CKsUIPopupObj* PopupPart(int kind) {
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    return top ? top->FindObjByType(kind) : nullptr;
  }
  const CKsUIPopupObj* PopupPanel() {
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    return top && top->objects.Count() > 0 ? *top->objects.At(0) : nullptr;
  }
  // A record of the item with quantity n in its tab's first free slot; the slot.
  int32_t Give(int id, int n) {
    CDvItem item;
    item.InitFromTable(id);
    item.quantity = static_cast<uint8_t>(n);
    return items->AddItem(item, 0, false, false);
  }

 private:
  static drovane::tools::GuiItem Cell(int x, int y) {
    return drovane::tools::GuiItem::Rect(0x07E0, static_cast<int16_t>(x), static_cast<int16_t>(y), kCell, kCell);
  }
  static drovane::tools::SpriteSet IconSet() {
    drovane::tools::SpriteSet set;
    constexpr int w = 40 * kIconSide;
    for (int i = 0; i < 14; ++i) {
      drovane::tools::ZeroImage image;
      image.width = static_cast<uint16_t>(w);
      image.height = static_cast<uint16_t>(kIconSide);
      image.palette = {0, IconColour(i)};
      image.stream = drovane::tools::EncodeZeroImage(w, kIconSide, std::vector<int>(static_cast<size_t>(w) * kIconSide, 1));
      set.images.images.push_back(image);
    }
    return set;
  }
  static std::vector<uint8_t> ShopLayout() {
    using drovane::tools::GuiItem;
    drovane::tools::GuiWriter gui;
    const auto filler = [] { return GuiItem::Rect(0x001F, 4, 4, 2, 2); };
    for (int g = 0; g < kMenuGroups; ++g) {
      gui.AddGroup();
      if (g == 0) {
        gui.Add(GuiItem::FillRect(0x0001, kPanel.x, kPanel.y, kPanel.w, kPanel.h, 0x0001)).Add(filler()).Add(
            GuiItem::Rect(0x0002, kTitleRect.x, kTitleRect.y, kTitleRect.w, kTitleRect.h));
      } else if (g == 2) {
        for (int e = 0; e < 4; ++e) gui.Add(filler());
        for (int k = 0; k < 24; ++k) gui.Add(Cell(kBagX + 20 * (k % 6), kBagY + 20 * (k / 6)));
        for (int e = 28; e < 37; ++e) gui.Add(filler());
      } else if (g == 6) {
        gui.Add(filler()).Add(filler());
        for (int r = 0; r < 18; ++r) gui.Add(Cell(kGoodsX + 20 * (r % 6), kGoodsY + 20 * (r / 6)));
        gui.Add(filler()).Add(filler());
        gui.Add(GuiItem::Rect(0x0003, kCategoryBar.x, kCategoryBar.y, kCategoryBar.w, kCategoryBar.h));
      } else if (g == 12) {
        for (int e = 0; e < 18; ++e) gui.Add(filler());
      } else if (g == 20) {
        for (int e = 0; e < 3; ++e)
          gui.Add(GuiItem::Rect(0x0004, static_cast<int16_t>(kDimRects[e].x), static_cast<int16_t>(kDimRects[e].y),
                                static_cast<int16_t>(kDimRects[e].w), static_cast<int16_t>(kDimRects[e].h)));
        gui.Add(GuiItem::Rect(0x0005, kInfoBox.x, kInfoBox.y, kInfoBox.w, kInfoBox.h));
      } else {
        gui.Add(filler());
      }
    }
    return gui.Build();
  }
};

}  // namespace wipi
