// The game's message popups: pushed on the UI manager's stack, the top one closed first when
// asked, dimmed, and refused without a manager.
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "DvMessagePopup.h"
#include "KsMemory.h"
#include "PlatformFixture.h"
#include "RecordingClipPlayer.h"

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

// The sound belongs to the box: a box that cannot be pushed plays nothing, one that opens does.
TEST_F(MessagePopupTest, TheSoundPlaysOnlyWithItsBox) {
  RecordingClipPlayer::Install();
  CKsSound sound(2, false, "sound");
  CKsUIMgr ui(0, nullptr);
  struct Case {
    const char* name;
    bool at;
  };
  for (const Case& c : {Case{"centred", false}, Case{"at", true}}) {
    SCOPED_TRACE(c.name);
    sound.Stop();
    sound.Update();
    MemFailAllocationForTest(1);  // the box itself
    const bool shown = c.at ? ShowMessagePopupAt(10, 20, CKsUIMgr::kBoxOk, "text", 15, 100, 50, 0, false)
                            : ShowMessagePopupDefault("text", 15);
    MemFailAllocationForTest(0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ui.PopupCount(), 0);
    EXPECT_EQ(sound.CurrentTrack(), -1);
    EXPECT_EQ(sound.PendingTrack(), -1);

    ASSERT_TRUE(c.at ? ShowMessagePopupAt(10, 20, CKsUIMgr::kBoxOk, "text", 15, 100, 50, 0, false)
                     : ShowMessagePopupDefault("text", 15));
    EXPECT_TRUE(sound.CurrentTrack() == 15 || sound.PendingTrack() == 15);
    ui.DeleteAllPopups();
  }
}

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
