// The game's message popups: pushed on the UI manager's stack, the top one closed first when
// asked, dimmed, and refused without a manager.
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "DvMessagePopup.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

namespace wipi {
namespace {

class MessagePopupTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FillHostArgs();
    startClet(6, args);
  }
  void TearDown() override {
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
};

TEST_F(MessagePopupTest, WithoutAManagerNothingOpens) { EXPECT_FALSE(ShowMessagePopupDefault("text", -1)); }

TEST_F(MessagePopupTest, PushesDimmedBoxesAndClosesTheTopFirstWhenAsked) {
  CKsUIMgr ui(0, nullptr);
  EXPECT_TRUE(ShowMessagePopupDefault("first", -1));
  ASSERT_EQ(ui.PopupCount(), 1);
  EXPECT_EQ(ui.GetTopPopup()->dim, 1);
  EXPECT_TRUE(ShowMessagePopup(CKsUIMgr::kBoxYesNo, "second", -1, 120, 60, 0, false));
  EXPECT_EQ(ui.PopupCount(), 2);
  EXPECT_TRUE(ShowMessagePopupAt(10, 20, CKsUIMgr::kBoxOk, "third", -1, 100, 50, 0, true));
  EXPECT_EQ(ui.PopupCount(), 2);
}

}  // namespace
}  // namespace wipi
