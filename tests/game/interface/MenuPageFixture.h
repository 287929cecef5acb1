#pragma once
// The HUD's world (GameUiTest) with a menu layout whose STATS and SKILL groups have their
// elements: group 1 the hero's figure, gauges, alignment bar, level and charge boxes; groups
// 9-11 the stats pages; group 17 the skill tabs, points and information box; groups 18 and 19
// the two skill trees. Every element is a filled box of its own colour (GameUiColour). The
// menu layout's sprite set has ten frames, frame 9 with one layer per entry of MarkerLayers.
// A skill table with the rows SkillCells gives, and the skill texts "Skill text <id>".
#include "GameUiFixture.h"

#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "DvGameUtil.h"

#include <functional>
#include <string>
#include <vector>

namespace wipi {

class MenuPageTest : public GameUiTest {
 protected:
  using Box = GameUiTest::Box;
  static constexpr int kLayoutGroups = 21;
  // Group 1.
  static constexpr Box kFigure = {10, 120, 30, 40};
  static constexpr Box kAlignmentBar = {20, 170, 100, 6};
  static constexpr Box kChargeBoxes[4] = {{130, 180, 16, 16}, {150, 180, 16, 16}, {170, 180, 16, 16},
                                          {190, 180, 16, 16}};
  // Groups 9-11: element e at (120, 100 + 9 e), 36 x 8 (element 7 the page cursor's bar).
  static constexpr Box PageElement(int e) { return Box{120, 100 + 9 * e, 36, 8}; }
  // Group 17: the tabs, the points box, the information box.
  static constexpr Box kSkillTabs[2] = {{10, 90, 40, 12}, {60, 90, 40, 12}};
  static constexpr Box kSkillPoints = {200, 90, 30, 12};
  static constexpr Box kInfoBox = {10, 230, 225, 80};
  // Groups 18 and 19: the cells, 20 x 20, rows 22 apart, columns 30 apart.
  static constexpr Box Cell(int columns, int cell) {
    return Box{10 + 30 * (cell % columns), 110 + 22 * (cell / columns), 20, 20};
  }
  // The marker frame's layer offsets from the page origin (stat order).
  virtual std::vector<std::pair<int, int>> MarkerLayers() const { return {{160, 140}, {160, 150}}; }

  // Skill rows by (row, column); none by default.
  virtual Cells SkillCells() const { return {}; }

  void AddResources() override {
    GameUiTest::AddResources();
    using namespace drovane::tools;
    const std::vector<uint8_t> layout = Layout();
    AddResource("com/MainUI.gui", std::string(layout.begin(), layout.end()));
    SpriteSet set;
    for (int i = 0; i < 4; ++i) set.images.images.push_back(Block(6, 5, ImageColour(1, i)));
    for (int f = 0; f < 10; ++f) {
      Frame frame;
      frame.boxes = {{0, 0, 6, 5}};
      if (f == 9) {
        uint16_t image = 0;
        for (const auto& [x, y] : MarkerLayers())
          frame.layers.push_back({image++, static_cast<int16_t>(x), static_cast<int16_t>(y), {}});
      } else {
        frame.layers = {{0, 0, 0, {}}};
      }
      set.frames.frames.push_back(frame);
    }
    set.frames.boxLayout = 1;
    const std::vector<uint8_t> pzx = MakePzx(set);
    AddResource("com/BattleEffect.pzx", std::string(pzx.begin(), pzx.end()));
    // The icon sets: skill icon f a 6 x 5 block, item icons one row of 8 x 8 icons.
    SpriteSet skillIcons;
    for (int f = 0; f < 4; ++f) {
      skillIcons.images.images.push_back(Block(6, 5, ImageColour(3, f)));
      Frame frame;
      frame.boxes = {{0, 0, 6, 5}};
      frame.layers = {{static_cast<uint16_t>(f), 0, 0, {}}};
      skillIcons.frames.frames.push_back(frame);
    }
    skillIcons.frames.boxLayout = 1;
    const std::vector<uint8_t> skillSet = MakePzx(skillIcons);
    AddResource("com/SkillIcon.pzx", std::string(skillSet.begin(), skillSet.end()));
    SpriteSet itemIcons;
    for (int i = 0; i < 14; ++i) itemIcons.images.images.push_back(Block(8, 8, ImageColour(4, i)));
    const std::vector<uint8_t> itemSet = MakePzx(itemIcons);
    AddResource("com/ItemIcon.pzx", std::string(itemSet.begin(), itemSet.end()));
    const std::vector<uint8_t> skills = Columns::Build(Columns::Skill(), 64, SkillCells()).BuildZt1();
    AddResource("data/XlsSkill.zt1", std::string(skills.begin(), skills.end()));
    KstWriter texts;
    for (int id = 0; id < 64; ++id) texts.Add("Skill text " + std::to_string(id));
    const std::vector<uint8_t> zt1 = texts.BuildZt1();
    AddResource("data/StrSkill.zt1", std::string(zt1.begin(), zt1.end()));
  }

  int AskedSound() const { return sound->PendingTrack() != -1 ? sound->PendingTrack() : sound->CurrentTrack(); }

  // A page position on the screen.
  static std::pair<int, int> OnScreen(int x, int y) {
    int x0 = 0;
    int y0 = 0;
    MenuPageOrigin(&x0, &y0);
    return {x0 + x, y0 + y};
  }
  uint16_t PagePixel(int x, int y) const {
    const auto [sx, sy] = OnScreen(x, y);
    return Pixel(sx, sy);
  }

  // Columns outside the 240-pixel page that a menu's drawing changed on a screen filled with a
  // sentinel colour.
  int TouchedOutsideThePage(const std::function<void()>& draw) {
    constexpr uint16_t kSentinel = 0x1234;
    CKsGraphics* g = CKsGraphics::Instance();
    g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight() + g->TopOffset(), kSentinel);
    draw();
    int touched = 0;
    for (int y = 0; y < g->ScreenHeight(); ++y) {
      for (int x = 0; x < g->ScreenWidth(); ++x) {
        if ((x < 40 || x >= 280) && Pixel(x, y) != kSentinel) ++touched;
      }
    }
    return touched;
  }

  // Level, class, 10 in each base stat, full HP and SP.
  void NewHero(int heroLevel, int cls) {
    player->playerClass = cls;
    player->level = static_cast<uint8_t>(heroLevel);
    for (int i = 0; i < 4; ++i) player->SetBaseStat(i, 10);
    player->RecalcAbilities(true, false);
    player->hp = player->GetMaxHP();
  }

 private:
  static drovane::tools::ZeroImage Block(int w, int h, uint16_t colour) {
    drovane::tools::ZeroImage image;
    image.width = static_cast<uint16_t>(w);
    image.height = static_cast<uint16_t>(h);
    image.palette = {0, colour};
    image.stream = drovane::tools::EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w) * h, 1));
    return image;
  }
  static drovane::tools::GuiItem Fill(int group, int item, const Box& b) {
    const uint16_t c = GameUiColour(kMenuSlot, group, item);
    return drovane::tools::GuiItem::FillRect(c, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                                             static_cast<int16_t>(b.w), static_cast<int16_t>(b.h), c);
  }
  static std::vector<uint8_t> Layout() {
    drovane::tools::GuiWriter gui;
    for (int g = 0; g < kLayoutGroups; ++g) {
      gui.AddGroup();
      std::vector<Box> boxes;
      if (g == 0) {
        boxes = {{0, 0, 3, 3}, {4, 0, 3, 3}, {20, 90, 60, 12}};
      } else if (g == 1) {
        boxes = {{0, 100, 3, 3}, kFigure, {4, 100, 3, 3}, {50, 120, 60, 4}, {50, 126, 60, 4}, {50, 132, 60, 3},
                 {8, 100, 3, 3}, {12, 100, 3, 3}, kAlignmentBar, {10, 180, 10, 6}};
        for (const Box& b : kChargeBoxes) boxes.push_back(b);
      } else if (g >= 9 && g <= 11) {
        for (int e = 0; e < 16; ++e) boxes.push_back(PageElement(e));
      } else if (g == 17) {
        boxes = {kSkillTabs[0], kSkillTabs[1], kSkillPoints, kInfoBox};
      } else if (g == 18 || g == 19) {
        const int columns = g == 18 ? 3 : 2;
        for (int c = 0; c < (g == 18 ? 15 : 8); ++c) boxes.push_back(Cell(columns, c));
      } else if (g == 20) {
        boxes = {{0, 130, 240, 100}, {0, 64, 240, 20}, {0, 64, 120, 20}};
      } else {
        boxes = {{4 * g, 110, 4, 4}};
      }
      for (size_t i = 0; i < boxes.size(); ++i) gui.Add(Fill(g, static_cast<int>(i), boxes[i]));
    }
    return gui.Build();
  }
};

}  // namespace wipi
