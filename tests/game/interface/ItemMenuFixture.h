#pragma once
// The HUD's world (GameUiTest) for the item and combining menus: a menu layout whose groups 2
// (bag cells, page tabs, gauges), 7 (mix slots) and 12 (equipment slots, repair bar) have their
// elements, the tools, kits, gems and pieces the menus name, the balance rows of the repair
// (chance and loss as the suite says), and an analysis effect file with actions 0-7.
#include "GameUiFixture.h"

#include "CDvItemMenu.h"
#include "CDvMixMenu.h"
#include "CDvQuestMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "DvGameUtil.h"

#include <string>
#include <vector>

namespace wipi {

// Quest manager stand-in: an open objective of kind 5 for the ids listed.
class WantingQuests : public CDvQuestMgr {
 public:
  bool FindObjective(int32_t kind, int32_t target, bool openOnly) const override {
    (void)openOnly;
    for (int32_t id : wanted)
      if (kind == 5 && target == id) return true;
    return false;
  }
  std::vector<int32_t> wanted;
};

class ItemMenuTest : public GameUiTest {
 public:
  static constexpr int kRepairTool = CDvItemMenu::kRepairToolId;
  static constexpr int kAnalysisTool = CDvItemMenu::kAnalysisToolId;
  static constexpr int kExtender = 561;     // use 18, charge row 2 (50 %)
  static constexpr int kArmorGem = 570;     // use 19
  static constexpr int kHelmGem = 571;      // use 19
  static constexpr int kGlove = 580;        // slot 3, sellable
  static constexpr int kQuestPotion = 583;  // use -1 (a byte cell: 255), unsellable
  static constexpr int kMixScroll = 584;    // use 12
  static constexpr int kExtenderRow = 2;
  // Bag slots of the four tabs.
  static constexpr int kTab0 = 10;
  static constexpr int kTab1 = 58;
  static constexpr int kTab2 = 106;
  static constexpr int kTab3 = 154;

  // Page positions: equipment slot i, bag cell k, mix slot i; 16 x 16 each.
  static constexpr Box EquipBox(int i) { return Box{20 + 20 * (i % 5), 100 + 20 * (i / 5), 16, 16}; }
  static constexpr Box CellBox(int k) { return Box{20 + 18 * (k % 6), 150 + 18 * (k / 6), 16, 16}; }
  static constexpr Box MixBox(int i) { return Box{150, 100 + 20 * i, 16, 16}; }

 protected:
  // The repair's balance rows 21 (chance) and 70 (loss).
  virtual int RepairChance() const { return 0; }
  virtual int RepairLoss() const { return 10; }

  Cells ItemCells() const override {
    Cells c = GameUiTest::ItemCells();
    auto item = [&c](int row, const char* name, int kind, int type, int sellable, int durability) {
      c[{row, 1}] = std::string(name);
      c[{row, 2}] = int64_t{1};
      c[{row, 3}] = int64_t{sellable};
      c[{row, 5}] = int64_t{kind};
      c[{row, 6}] = int64_t{type};
      c[{row, 7}] = int64_t{-1};
      c[{row, 8}] = int64_t{1};
      c[{row, 9}] = int64_t{100};
      c[{row, 10}] = int64_t{durability};
      c[{row, 12}] = int64_t{-1};
      c[{row, 15}] = int64_t{-1};
    };
    item(kRepairTool, "Hammer", 2, 14, 1, 0);
    item(kAnalysisTool, "Loupe", 2, 17, 1, 0);
    item(kExtender, "Extender", 2, 18, 1, 0);
    c[{kExtender, 4}] = int64_t{1};
    item(kArmorGem, "Armor Gem", 3, 19, 1, 0);
    item(kHelmGem, "Helm Gem", 3, 19, 1, 0);
    item(kGlove, "Glove", 0, 3, 1, 20);
    item(kQuestPotion, "Letter Potion", 2, 255, 0, 0);  // use -1
    item(kMixScroll, "Combine Scroll", 2, 12, 1, 0);
    c[{kItemHpPotion, 3}] = int64_t{1};
    return c;
  }

  Cells ChargeCells() const override {
    Cells c = GameUiTest::ChargeCells();
    c[{kExtenderRow, 3}] = int64_t{kExtender};
    c[{kExtenderRow, 9}] = int64_t{50};
    return c;
  }

  std::vector<std::string> SystemTexts() const override {
    std::vector<std::string> texts = GameUiTest::SystemTexts();
    texts[85] = "S85 %s";
    return texts;
  }

  void AddResources() override {
    GameUiTest::AddResources();
    using namespace drovane::tools;
    const std::vector<uint8_t> layout = Layout();
    AddResource("com/MainUI.gui", std::string(layout.begin(), layout.end()));
    // The balance table again, long enough for row 70.
    std::map<int, int64_t> rows = Balances();
    rows[21] = RepairChance();
    rows[70] = RepairLoss();
    const std::vector<uint8_t> balance = Columns::BuildBalance(80, rows).BuildZt1();
    AddResource("data/XlsBalance.zt1", std::string(balance.begin(), balance.end()));
    // The analysis effect: eight one-shot animations of two frames.
    SpriteSet effect;
    effect.frames.boxLayout = 1;
    uint16_t index = 0;
    for (int a = 0; a < 8; ++a) {
      Animation ani;
      for (int f = 0; f < 2; ++f, ++index) {
        ZeroImage image;
        image.width = 2;
        image.height = 2;
        image.palette = {0x0000, 0xFFFF};
        image.stream = EncodeZeroImage(2, 2, std::vector<int>(4, 1));
        effect.images.images.push_back(image);
        Frame frame;
        frame.layers.push_back({index, 0, 0, {}});
        effect.frames.frames.push_back(frame);
        ani.entries.push_back({index, 1, 0, 0, {}});
      }
      effect.animations.animations.push_back(ani);
    }
    const std::vector<uint8_t> pzx = MakePzx(effect);
    AddResource("dynamic/IdentifyEffect.pzx", std::string(pzx.begin(), pzx.end()));
    // The item icons: fourteen strips of one 4 x 4 icon.
    SpriteSet icons;
    for (int i = 0; i < 14; ++i) {
      ZeroImage icon;
      icon.width = 4;
      icon.height = 4;
      icon.palette = {0x0000, static_cast<uint16_t>(0x0100 + i)};
      icon.stream = EncodeZeroImage(4, 4, std::vector<int>(16, 1));
      icons.images.images.push_back(icon);
    }
    const std::vector<uint8_t> iconBytes = MakePzx(icons);
    AddResource("com/ItemIcon.pzx", std::string(iconBytes.begin(), iconBytes.end()));
  }

  void SetUp() override {
    GameUiTest::SetUp();
    if (HasFatalFailure()) return;
    player->playerClass = 0;
    player->level = 30;
    player->RecalcAbilities(true, false);
    player->hp = player->GetMaxHP();
  }

  CDvItemMenu* Menu() const { return ui->ItemMenu(); }
  CDvMixMenu* Mix() const { return ui->MixMenu(); }

 public:
  // Case tables set their worlds up through these.
  void QuickSlot(int slot, int index) { ui->SetQuickSlot(slot, CDvGameUI::kQuickItem, static_cast<uint8_t>(index)); }
  // A fresh record of id in slot, identified, the count given.
  CDvItem& Put(int slot, int id, int count = 1) {
    CDvItem& item = items->items[slot];
    item.InitFromTable(id);
    item.quantity = static_cast<uint8_t>(count);
    item.unidentified = 0;
    items->RecalcWeight();
    return item;
  }

 protected:
  // Whether the top popup says text (a message box's text part may be laid out with codes).
  bool TopSays(const std::string& text) const {
    for (const std::string& t : TopTexts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  int LastSound() const { return sound->PendingTrack() != -1 ? sound->PendingTrack() : sound->CurrentTrack(); }

  // The commands listed, by name.
  std::vector<std::string> CommandNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < CDvItemMenu::kCommandSlots; ++i) {
      const int32_t c = Menu()->Commands()[i];
      if (c >= 0) out.emplace_back(CDvItemMenu::kCommandNames[c]);
    }
    return out;
  }

 private:
  static drovane::tools::GuiItem Fill(int group, int item, const Box& b) {
    const uint16_t c = GameUiColour(kMenuSlot, group, item);
    return drovane::tools::GuiItem::FillRect(c, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                                             static_cast<int16_t>(b.w), static_cast<int16_t>(b.h), c);
  }
  static std::vector<uint8_t> Layout() {
    drovane::tools::GuiWriter gui;
    for (int g = 0; g < kMenuGroups; ++g) {
      gui.AddGroup();
      std::vector<Box> boxes;
      if (g == 0) {
        boxes = {{0, 0, 3, 3}, {4, 0, 3, 3}, {20, 90, 60, 12}};
      } else if (g == 2) {
        boxes = {{0, 140, 2, 2}, {2, 140, 2, 2}, {140, 140, 60, 10}, {4, 140, 2, 2}};
        for (int k = 0; k < CDvItemMenu::kVisibleCells; ++k) boxes.push_back(CellBox(k));
        boxes.push_back({130, 150, 4, 60});  // 28 scroll bar
        for (int t = 0; t < 4; ++t) boxes.push_back({140 + 14 * t, 160, 12, 12});
        boxes.push_back({140, 180, 8, 8});    // 33 overload mark
        boxes.push_back({140, 200, 60, 4});   // 34 weight gauge
        boxes.push_back({140, 210, 60, 8});   // 35 gold
        boxes.push_back({140, 220, 60, 8});   // 36 charge turns
      } else if (g == 7) {
        boxes = {{140, 90, 2, 2}, {140, 170, 80, 14}};
        for (int i = 0; i < 3; ++i) boxes.push_back(MixBox(i));
      } else if (g == 12) {
        for (int e = 0; e < 7; ++e) boxes.push_back({2 * e, 92, 2, 2});
        for (int i = 0; i < 10; ++i) boxes.push_back(EquipBox(i));
        boxes.push_back({10, 300, 200, 14});  // 17 repair bar
      } else if (g == 20) {
        boxes = {{0, 130, 240, 100}, {0, 64, 240, 20}, {0, 64, 120, 20}};
      } else {
        boxes = {{4 * g, kGroupBoxY, 4, 4}};
      }
      for (size_t i = 0; i < boxes.size(); ++i) gui.Add(Fill(g, static_cast<int>(i), boxes[i]));
    }
    return gui.Build();
  }
};

}  // namespace wipi
