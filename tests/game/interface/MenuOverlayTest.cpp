// Every tab of the in-game menu in play on the sample pack, opened and closed as a player does:
// by the keyboard (back, 1 and 3, left and right), by the touch overlay's messages (the menu
// button, the back button, pointer records standing for the back key) and, for the NPC tabs,
// by the sample's merchants and smith. Each opening asks the overlay for the menu's controls,
// holds the world and stops the music; each closing gives the game its controls, the world and
// the music back and leaves the tab as its closing leaves it. Drawn on a sentinel screen, no
// tab touches the columns outside the page, and each draws its page's elements at the page's
// origin.
#include "CDvItemMenu.h"
#include "CDvItemMgr.h"
#include "CDvMenuBase.h"
#include "CDvMixMenu.h"
#include "CDvNetworkMenu.h"
#include "CDvShopMenu.h"
#include "CKsGraphics.h"
#include "CKsUIData.h"
#include "CTcxFrame.h"
#include "DvGameUtil.h"
#include "MCGraphics.h"
#include "SamplePlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Rows of the sample's NPC table.
constexpr int kMerchant = 6;     // weapon shop
constexpr int kSmith = 8;        // blacksmith
constexpr int kKeeper = 10;      // storage: the ITEMS tab
constexpr int kNightTrader = 12; // medicine at double prices

enum class Open { kBackKey, kMenuButton, kPointer, kNpc, kFix, kCombine };
enum class Close { kBackKey, kBackButton, kMenuButton, kPointer };

struct TabCase {
  const char* name;
  Open open;
  std::vector<int32_t> tabKeys;  // keys that walk the tab bar after opening
  int npcRow;
  Close close;
  int tab;
  int itemMode;  // ItemMenuMode while open
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class MenuOverlayTest : public SamplePlayTest {
 protected:
  void SetUp() override {
    SamplePlayTest::SetUp();
    if (HasFatalFailure()) return;
    StartNewGame(0);
  }

  void OpenBy(const TabCase& c) {
    switch (c.open) {
      case Open::kBackKey: Key(KS_KEY_BACK); break;
      case Open::kMenuButton: MenuButton(); break;
      case Open::kPointer: PointerKey(KS_KEY_BACK); break;
      case Open::kNpc:
      case Open::kFix:
      case Open::kCombine: {
        CDvObject* npc = NpcBesideHero(c.npcRow);
        ASSERT_NE(npc, nullptr);
        ASSERT_TRUE(npc->Interact());
        RunFrames(1);
        if (c.open != Open::kNpc) {
          ASSERT_EQ(PopupCount(), 1) << "Fix or Combine";
          AnswerButton(c.open == Open::kFix ? 0 : 1);
        }
        break;
      }
    }
    if (c.open == Open::kPointer || c.open == Open::kMenuButton) AfterTouch();
    for (int32_t key : c.tabKeys) Key(key);
  }
  void CloseBy(Close how) {
    switch (how) {
      case Close::kBackKey: Key(KS_KEY_BACK); break;
      case Close::kBackButton: BackButton(); break;
      case Close::kMenuButton: MenuButton(); break;
      case Close::kPointer: PointerKey(KS_KEY_BACK); break;
    }
    RunFrames(1);
  }

  // The screen's pixel below the top offset.
  uint16_t Pixel(int x, int y) const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    const TcxGraphics* block = GetAppGraphics();
    if (!screen || !block) return 0;
    const int row = y + block->topOffset;
    const auto* line = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                         static_cast<ptrdiff_t>(row) * screen->bytesPerLine);
    return line[x];
  }
};

class MenuOverlayTabTest : public MenuOverlayTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(MenuOverlayTabTest, OpensAndClosesWithTheControlsTheWorldAndTheMusic) {
  const TabCase& c = GetParam();
  CDvGameUI* hud = Hud();
  ASSERT_FALSE(hud->IsMenuOpen());
  ASSERT_FALSE(Held());
  const bool music = BgmPlayer::Instance().IsPlaying();
  TakeCommands();

  OpenBy(c);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(hud->IsMenuOpen()) << AssertLog();
  EXPECT_EQ(hud->CurrentTab(), c.tab);
  EXPECT_EQ(ItemMenuMode, c.itemMode);
  EXPECT_TRUE(Has(TakeCommands(), "changeToGameMenuControl"));
  EXPECT_TRUE(Held());
  EXPECT_FALSE(BgmPlayer::Instance().IsPlaying());
  // The NPC tabs and the repair give the content the keys at once; the bar tabs keep them.
  EXPECT_EQ(hud->CurrentMenu()->focus, c.tab >= 5 || c.itemMode == kItemMenuRepair ? 1 : 0);

  CloseBy(c.close);
  EXPECT_FALSE(hud->IsMenuOpen());
  EXPECT_TRUE(Has(TakeCommands(), "changeToGameControl"));
  EXPECT_FALSE(Held());
  EXPECT_EQ(BgmPlayer::Instance().IsPlaying(), music);
  // What each tab's closing leaves.
  EXPECT_EQ(ItemMenuMode, kItemMenuNormal);
  CDvItemMgr* items = CDvItemMgr::Instance();
  EXPECT_EQ(items->held, CDvItemMgr::kNone);
  EXPECT_EQ(items->pendingUse, CDvItemMgr::kNone);
  EXPECT_EQ(hud->ShopMenu()->shopKind, CDvShopMenu::kNoShop);
  for (int32_t slot : items->mixSlots) EXPECT_EQ(slot, CDvItemMgr::kNone);
  EXPECT_FALSE(items->mixReady);
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_FALSE(Platform().down);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, MenuOverlayTabTest,
    ::testing::Values(
        TabCase{"StatsByTheMenuButtonClosedByTheBackButton", Open::kMenuButton, {}, 0, Close::kBackButton, 0, 0},
        TabCase{"ItemByBackAndThreeClosedByAPointer", Open::kBackKey, {KS_KEY_3}, 0, Close::kPointer, 1, 0},
        TabCase{"SkillByAPointerAndRightsClosedByTheMenuButton", Open::kPointer, {KS_KEY_RIGHT, KS_KEY_RIGHT}, 0,
                Close::kMenuButton, 2, 0},
        TabCase{"QuestByBackAndLeftsClosedByBack", Open::kBackKey, {KS_KEY_LEFT, KS_KEY_LEFT}, 0, Close::kBackKey, 3,
                0},
        TabCase{"SystemByTheMenuButtonAndOneClosedByTheBackButton", Open::kMenuButton, {KS_KEY_1}, 0,
                Close::kBackButton, 4, 0},
        TabCase{"StoreByTheMerchantClosedByBack", Open::kNpc, {}, kMerchant, Close::kBackKey, 5, 0},
        TabCase{"StoreByTheNightTraderClosedByTheBackButton", Open::kNpc, {}, kNightTrader, Close::kBackButton, 5, 0},
        TabCase{"BlacksmithByCombineClosedByTheBackButton", Open::kCombine, {}, kSmith, Close::kBackButton, 6,
                kItemMenuCombine},
        TabCase{"ItemRepairByFixClosedByAPointer", Open::kFix, {}, kSmith, Close::kPointer, 1, kItemMenuRepair},
        TabCase{"ItemsByTheKeeperClosedByBack", Open::kNpc, {}, kKeeper, Close::kBackKey, 7, 0}),
    [](const ::testing::TestParamInfo<TabCase>& p) { return std::string(p.param.name); });

// Drawn over a sentinel screen, each tab's own drawing stays in the page's columns (40-279 on
// this screen) and puts an element of its page where the layout has it, at the page's origin.
struct PageCase {
  const char* name;
  Open open;
  std::vector<int32_t> tabKeys;
  int npcRow;
  int tab;
  int group, element;  // an element the tab's own drawing paints
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class MenuOverlayPageTest : public MenuOverlayTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MenuOverlayPageTest, DrawsInsideThePageAtItsOrigin) {
  const PageCase& c = GetParam();
  OpenBy(TabCase{c.name, c.open, c.tabKeys, c.npcRow, Close::kBackKey, c.tab, 0});
  if (HasFatalFailure()) return;
  CDvGameUI* hud = Hud();
  ASSERT_TRUE(hud->IsMenuOpen());
  ASSERT_EQ(hud->CurrentTab(), c.tab);
  // The content's keys, and a frame for menus that build their page in their update.
  hud->CurrentMenu()->focus = 1;
  RunFrames(2);

  CKsGraphics* g = CKsGraphics::Instance();
  const int w = g->ScreenWidth();
  const int h = g->ScreenHeight();
  g->FillRect(0, 0, w, h, 0xFF102030);
  const uint16_t sentinel = Pixel(0, 0);
  hud->CurrentMenu()->Draw();
  int x0 = 0, y0 = 0;
  MenuPageOrigin(&x0, &y0);
  ASSERT_EQ(x0, (w - 240) / 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (x >= x0 && x < x0 + 240) continue;
      ASSERT_EQ(Pixel(x, y), sentinel) << "touched " << x << ", " << y;
    }
  }
  CKsUIData* page = CKsUIMgr::Instance()->GetPage(2);
  ASSERT_NE(page, nullptr);
  ASSERT_LT(c.group, page->GroupCount());
  ASSERT_LT(c.element, page->ItemCount(c.group));
  KsRect r{};
  ASSERT_TRUE(page->GetItemRect(c.group, c.element, &r));
  int painted = 0;
  for (int y = std::max(0, y0 + r.y); y < std::min(h, y0 + r.y + r.h); ++y) {
    for (int x = x0 + r.x; x < x0 + r.x + r.w; ++x) painted += Pixel(x, y) != sentinel;
  }
  EXPECT_GT(painted, 0) << "group " << c.group << " element " << c.element;
  EXPECT_FALSE(Asserted()) << AssertLog();
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, MenuOverlayPageTest,
    ::testing::Values(PageCase{"Stats", Open::kBackKey, {}, 0, 0, 9, 10},
                      PageCase{"Item", Open::kBackKey, {KS_KEY_RIGHT}, 0, 1, 12, 7},
                      PageCase{"Skill", Open::kBackKey, {KS_KEY_RIGHT, KS_KEY_RIGHT}, 0, 2, 18, 0},
                      PageCase{"System", Open::kBackKey, {KS_KEY_LEFT}, 0, 4, 5, 5},
                      PageCase{"Store", Open::kNpc, {}, kMerchant, 5, 6, 2},
                      PageCase{"Blacksmith", Open::kCombine, {}, kSmith, 6, 2, 2},
                      PageCase{"Items", Open::kNpc, {}, kKeeper, 7, 6, 2}),
    [](const ::testing::TestParamInfo<PageCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wipi
