// The sample pack's QUEST tab pages as the game reads them: the list's five rows (group 4, items
// 6-10, drawn one pixel right of and below the page and framed a pixel outside) and the quest
// page (group 14: the name, the three buttons, the progress text) lie on the screen, hold what
// the tab writes into them and keep apart.
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTxPZxBitmap.h"
#include "CletEntry.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
// The menu page's origin on this screen: ((320 - 240) / 2, (240 - 320) / 2 - 20).
constexpr int kPageX = 40;
constexpr int kPageY = -60;
constexpr int kMenuSetEntry = 4;
// The longest name the quest table's 24-byte text cell holds, at the list's 6 pixels a byte.
constexpr int kLongestName = 23;
constexpr int kListGlyph = 6;
constexpr int kSideMarkImage = 9;

class SampleQuestPagesTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    resources = std::make_unique<CDvResourceMgr>();
    CKsPzxResourceMgr* common = resources->Group(DvResCom);
    CKsPzxResource* set = common ? common->GetResource(kMenuSetEntry, nullptr, true) : nullptr;
    ASSERT_TRUE(set && set->set);
    menu.reset(CKsUIMgr::LoadGui("com/MainUI.gui", set->set));
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
    menu.reset();
    resources.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  KsRect Rect(int group, int item) {
    KsRect r{};
    EXPECT_TRUE(group < menu->GroupCount() && item < menu->ItemCount(group) && menu->GetItemRect(group, item, &r))
        << group << "/" << item;
    return r;
  }
  // The rectangle grown by grow on every side, moved by (dx, dy) from the page, on the screen.
  static void ExpectOnScreen(const KsRect& r, int dx, int dy, int grow, const std::string& what) {
    EXPECT_GE(kPageX + dx + r.x - grow, 0) << what;
    EXPECT_GE(kPageY + dy + r.y - grow, 0) << what;
    EXPECT_LE(kPageX + dx + r.x + r.w + grow, kScreenW) << what;
    EXPECT_LE(kPageY + dy + r.y + r.h + grow, kScreenH) << what;
  }
  static bool Apart(const KsRect& a, const KsRect& b, int gap) {
    return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
  }

  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CKsUIData> menu;
};

TEST_F(SampleQuestPagesTest, TheListsRowsHoldTheLongestNameTheirMarkAndTheirFrame) {
  ASSERT_GT(menu->GroupCount(), 14);
  CTxPZxBitmap* mark = menu->GetImage(kSideMarkImage);
  ASSERT_NE(mark, nullptr);
  for (int slot = 0; slot < CDvQuestMgr::kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const KsRect row = Rect(4, 6 + slot);
    ExpectOnScreen(row, 1, 1, 1, "row");
    // A name that fits is centred; the table's longest still fits.
    EXPECT_LE(kListGlyph * kLongestName, row.w - 1);
    EXPECT_LE(3 + mark->GetWidth(), row.w);
    EXPECT_LE(3 + mark->GetHeight(), row.h);
    // Frames a pixel outside two neighbouring rows do not touch.
    if (slot > 0) {
      EXPECT_TRUE(Apart(Rect(4, 5 + slot), row, 2));
    }
  }
}

TEST_F(SampleQuestPagesTest, TheQuestPageHoldsTheNameTheButtonsAndTheText) {
  ASSERT_GT(menu->GroupCount(), 14);
  const KsRect name = Rect(14, 0);
  const KsRect text = Rect(14, 4);
  ExpectOnScreen(name, 0, 0, 0, "name");
  ExpectOnScreen(text, 0, 0, 0, "text");
  // The shadowed name is at most 145 wide; the quest texts are laid out at 135.
  EXPECT_GE(name.w, 146);
  EXPECT_GE(text.w, CDvQuestMgr::kTextWidth);
  EXPECT_TRUE(Apart(name, text, 0));
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    const KsRect button = Rect(14, 1 + b);
    ExpectOnScreen(button, 0, 0, 0, "button");
    // "Drop", the longest label, with a pixel either side.
    EXPECT_GE(button.w, 4 * kListGlyph + 2);
    EXPECT_TRUE(Apart(button, text, 0));
    EXPECT_TRUE(Apart(button, name, 0));
    if (b > 0) {
      EXPECT_TRUE(Apart(Rect(14, b), button, 1));
    }
  }
}

}  // namespace
}  // namespace wipi
