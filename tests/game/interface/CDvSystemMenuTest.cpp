// The system menu: its cursors and resets, the in-game keys of the options and help pages, the
// overlay's pointer input, the help layout, clearing a slot, the two fatal messages, and what
// the option rows draw.
#include "CKsDrawRect.h"
#include "CKsUIData.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "DvSaveSlot.h"
#include "KsKeyCode.h"
#include "MCGraphics.h"
#include "SystemMenuFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Drives one system menu, supplied with its sound, graphics, popup manager and input record by the
// fixture, and checks what each key or pointer record leaves behind. In-game keys go through
// KeyProcess, which takes a key index, while overlay input goes through OptionKey, which takes a
// key code and reads the shared input record that Touch fills beforehand. Both act on the page
// held in mode and on that page's cursor: 0 for the entries, 1 for the options, 2 for the help
// text. The later suites check slot clearing through the bytes of the option file, the fatal boxes
// through the popup stack, and drawing through pixels of the frame buffer.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

TEST_F(SystemMenuTest, ConstructionAppliesDefaultsAndBuildsTheCursors) {
  EXPECT_EQ(CDvSystemMenu::Instance(), menu.get());
  EXPECT_EQ(menu->options.notEnoughMemory, &ShowNotEnoughMemory);
  // These follow from the default levels: volume level 4 at 25 per level gives 100, and speed 3
  // gives a frame period of 34.
  EXPECT_EQ(sound->Volume(), 100);
  EXPECT_EQ(GetApp()->framePeriod, 34);
  EXPECT_EQ(menu->cursors[0]->Rows(), 4);
  EXPECT_EQ(menu->cursors[1]->Rows(), 5);
  EXPECT_EQ(menu->cursors[2]->Rows(), 1);
  for (CKsKeymap* cursor : menu->cursors) EXPECT_EQ(cursor->Columns(), 1);
  // The entries and option rows wrap; up from the first row lands on the last.
  menu->cursors[0]->ProcessKey(KS_KEY_UP);
  EXPECT_EQ(menu->cursors[0]->Y(), 3);
  menu->cursors[1]->ProcessKey(KS_KEY_UP);
  EXPECT_EQ(menu->cursors[1]->Y(), 4);

  // A second menu starts at page -1 until it is reset.
  menu.reset();
  // The fixture's menu is destroyed just before this, so the two never exist side by side.
  CDvSystemMenu fresh;
  EXPECT_EQ(fresh.mode, -1);
  EXPECT_EQ(fresh.currentSlot, -1);
  EXPECT_EQ(fresh.chosenClass, -1);
}

TEST_F(SystemMenuTest, ResetAllForgetsTheChoicesAndPutsEveryCursorBack) {
  menu->currentSlot = 2;
  menu->chosenClass = 1;
  menu->helpPage = 7;
  menu->mode = CDvSystemMenu::kPageHelp;
  // Setting all three to 1 makes the sum checked below drop to 0 when ResetAll clears them
  // together.
  menu->focus = menu->leaveUp = menu->leaveDown = 1;
  menu->cursors[0]->SetPos(0, 3);
  menu->cursors[1]->SetPos(0, 2);
  menu->ResetAll();
  EXPECT_EQ(menu->currentSlot, -1);
  EXPECT_EQ(menu->chosenClass, -1);
  EXPECT_EQ(menu->helpPage, 0);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(menu->focus + menu->leaveUp + menu->leaveDown, 0);
  EXPECT_EQ(menu->cursors[0]->Y(), 0);
  EXPECT_EQ(menu->cursors[1]->Y(), 0);
}

// Up on row 0 does two things at once: it raises leaveUp and still wraps the cursor to row 3. The
// return value is the key index itself, and select changes neither the page nor the row.
TEST_F(SystemMenuTest, EntriesPageKeysMoveItsCursorAndSetTheLeaveFlag) {
  EXPECT_EQ(menu->KeyProcess(-1), -1);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);
  EXPECT_EQ(menu->leaveUp, 1);
  EXPECT_EQ(menu->cursors[0]->Y(), 3);  // wrapped
  // Set by hand, so the next key is seen to clear both leave flags and not just the one for its
  // own direction.
  menu->leaveDown = 1;
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_UP), KS_KEYIDX_UP);  // not on row 0 any more
  EXPECT_EQ(menu->leaveUp, 0);
  EXPECT_EQ(menu->leaveDown, 0);
  EXPECT_EQ(menu->cursors[0]->Y(), 2);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_DOWN), KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->cursors[0]->Y(), 3);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_SELECT), KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(menu->cursors[0]->Y(), 3);
}

// Each level is worth 25, so level 4 plays at 100 and level 3 at 75. The effect and the music must
// both follow the option at once, without waiting for the page to be left.
TEST_F(SystemMenuTest, VolumeWrapsAndSamplesTheNewLevel) {
  OpenOptions(CDvSystemMenu::kRowSound);
  menu->options.volume = 0;
  // The field was written directly, so Apply brings the sound down to level 0 first. Otherwise the
  // volume of 100 expected below could be left over from the defaults.
  menu->options.Apply();
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_LEFT), KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->options.volume, 4);
  EXPECT_EQ(sound->Volume(), 100);
  EXPECT_EQ(AskedSound(), CDvSystemMenu::kSoundOptionChanged);
  EXPECT_EQ(BgmPlayer::Instance().Volume(), 100);
  EXPECT_EQ(menu->cursors[1]->Y(), CDvSystemMenu::kRowSound);

  // Clears the sample asked for by the previous key, so the next check can tell that this key
  // asked for its own.
  sound->Reset();
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_LEFT), KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->options.volume, 3);
  EXPECT_EQ(AskedSound(), CDvSystemMenu::kSoundOptionChanged);
  EXPECT_EQ(BgmPlayer::Instance().Volume(), 75);

  // Right from 4 to 0: silence, and a queued effect is dropped rather than sampled.
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  sound->Reset();
  // Puts track 7 in the queue. Without it a pending track of -1 would also be seen if the key had
  // left the queue alone.
  sound->Request(7, false);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_RIGHT), KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->options.volume, 0);
  EXPECT_EQ(sound->Volume(), 0);
  EXPECT_EQ(sound->PendingTrack(), -1);
  EXPECT_EQ(BgmPlayer::Instance().Volume(), 0);
}

// Select steps upwards just as right does. A higher speed means a shorter period: 50 at speed 0,
// 43 at 1 and 34 at 3. The steps build on one another, going 3, 0, 1, 0 and back to 3.
TEST_F(SystemMenuTest, SpeedStepsWrapAndRearmTheFrameTimer) {
  OpenOptions(CDvSystemMenu::kRowSpeed);
  CKsApp* app = GetApp();
  struct Step {
    int key;
    int speed;
    uint32_t period;
  };
  // From the default speed 3.
  for (const Step& s : {Step{KS_KEYIDX_RIGHT, 0, 50}, Step{KS_KEYIDX_SELECT, 1, 43}, Step{KS_KEYIDX_LEFT, 0, 50},
                        Step{KS_KEYIDX_LEFT, 3, 34}}) {
    SCOPED_TRACE(s.speed);
    // With the timer stopped, the single timer found afterwards must have been started by the key,
    // and its period must be the new one.
    app->frameTimer.Stop();
    menu->KeyProcess(s.key);
    EXPECT_EQ(menu->options.speed, s.speed);
    EXPECT_EQ(app->framePeriod, static_cast<int32_t>(s.period));
    ASSERT_EQ(os->Timers().size(), 1u);
    EXPECT_EQ(os->Timers().begin()->second.period, s.period);
  }
}

TEST_F(SystemMenuTest, VibrationQualityAndMusicRows) {
  OpenOptions(CDvSystemMenu::kRowVibration);
  menu->KeyProcess(KS_KEYIDX_RIGHT);  // 1 wraps to 0: off, so the request is not felt
  EXPECT_EQ(menu->options.vibration, 0);
  EXPECT_EQ(sound->PendingVibration(), 0);
  // The setting has to change before the vibration is requested. Turning it on is felt at once,
  // whereas turning it off above left nothing pending.
  menu->KeyProcess(KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->options.vibration, 1);
  EXPECT_EQ(sound->PendingVibration(), CDvSystemMenu::kVibrateMs);

  menu->cursors[1]->SetPos(0, CDvSystemMenu::kRowQuality);
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->options.quality, 1);
  EXPECT_EQ(graphics->Quality(), 1);
  // Left gives 2 from 1 and gives 2 again from 2, while right and select lead to 1. The value 0 is
  // reachable through the pointer, as the QualitySet case further down shows.
  menu->KeyProcess(KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->options.quality, 2);
  menu->KeyProcess(KS_KEYIDX_LEFT);  // no LOW from the keys
  EXPECT_EQ(menu->options.quality, 2);
  menu->KeyProcess(KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->options.quality, 1);
  EXPECT_EQ(graphics->Quality(), 1);

  BgmPlayer& bgm = BgmPlayer::Instance();
  bgm.Play("sound/108.mmf");
  // Music must really be playing here, or the stop expected after switching the row off would
  // prove nothing.
  ASSERT_TRUE(bgm.IsPlaying());
  menu->cursors[1]->SetPos(0, CDvSystemMenu::kRowBgm);
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->options.music, 0u);
  EXPECT_FALSE(bgm.IsPlaying());
  // Switching the row back on makes the music play again without another call to Play.
  menu->KeyProcess(KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->options.music, 1u);
  EXPECT_TRUE(bgm.IsPlaying());
}

TEST_F(SystemMenuTest, OtherKeysOnlyMoveThePageCursor) {
  OpenOptions(CDvSystemMenu::kRowSound);
  const uint8_t volume = menu->options.volume;
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_DOWN), KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->cursors[1]->Y(), 1);
  // A key with no meaning on this page is still returned to the caller, but neither the cursor nor
  // an option moves.
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_STAR), KS_KEYIDX_STAR);
  EXPECT_EQ(menu->cursors[1]->Y(), 1);
  EXPECT_EQ(menu->options.volume, volume);
  EXPECT_EQ(menu->options.vibration, 1);
}

TEST_F(SystemMenuTest, BackFromTheOptionsSavesAndReturnsToTheEntries) {
  OpenOptions(CDvSystemMenu::kRowSpeed);
  menu->KeyProcess(KS_KEYIDX_LEFT);  // speed 2
  menu->helpPage = 4;
  // No file may exist yet, so that finding one afterwards shows that the back key wrote it.
  ASSERT_FALSE(OptionFileExists());
  // Back is used up by the page and reported as -1, unlike the other keys, which return their own
  // index. A caller that waits for the back index will not see it here.
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(menu->cursors[1]->Y(), 0);
  EXPECT_EQ(menu->helpPage, 0);
  ASSERT_TRUE(OptionFileExists());
  // Byte 1 of the option file holds the speed, which the left key took from 3 to 2.
  EXPECT_EQ(OptionFile()[1], 2);
  EXPECT_EQ(commands, std::vector<std::string>{"hideHowToImg"});
}

TEST_F(SystemMenuTest, BackFromTheHelpDoesNotSave) {
  OpenHelp(3, 1);
  menu->cursors[2]->SetPos(0, 1);
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_BACK), -1);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(menu->helpPage, 0);
  EXPECT_EQ(menu->cursors[2]->Y(), 0);
  // Leaving the help resets the page and sends the same command as leaving the options, but it
  // must not touch the disk, since nothing there can have changed an option.
  EXPECT_FALSE(OptionFileExists());
  EXPECT_EQ(commands, std::vector<std::string>{"hideHowToImg"});
}

// There are eleven pages, 0 to 10, so left from 0 lands on 10 and right from 10 lands on 0. Select
// turns forwards like right.
TEST_F(SystemMenuTest, HelpPagesWrapBothWays) {
  OpenHelp(0, 3);
  menu->KeyProcess(KS_KEYIDX_LEFT);
  EXPECT_EQ(menu->helpPage, 10);
  menu->KeyProcess(KS_KEYIDX_RIGHT);
  EXPECT_EQ(menu->helpPage, 0);
  menu->KeyProcess(KS_KEYIDX_SELECT);
  EXPECT_EQ(menu->helpPage, 1);
  // Up and down scroll the text.
  menu->helpPage = 0;
  EXPECT_EQ(menu->KeyProcess(KS_KEYIDX_DOWN), KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->helpPage, 0);
}

// The help texts for the layout cases: page 0 of six lines, page 1 of one, page 9 with its
// price notice after two lines.
class HelpLayoutTest : public SystemMenuTest {
 protected:
  // Takes the base texts and replaces only the pages whose line counts matter. The mark !N starts
  // a new line, so page 0 reads as A, BB, CCC, D, E and F, with the first three differing in width
  // so that a drawn line can be recognised.
  std::vector<std::string> HelpTexts() const override {
    std::vector<std::string> texts = SystemMenuTest::HelpTexts();
    texts[0] = "A!NBB!NCCC!ND!NE!NF";
    texts[1] = "one line";
    texts[9] = "A!NB\xC1\xA4\xBA\xB8\xC0\xCC\xBF\xEB\xB7\xE1\xBE\xC8\xB3\xBB!NC!ND!NE!NF";
    return texts;
  }
};

TEST_F(HelpLayoutTest, ScrollRowsAreTheLinesBeyondTheBoxPlusTwo) {
  struct Case {
    int page, visible, rows;
  };
  // With at least as many lines as visible rows, the count is lines minus visible plus 2: six
  // lines and three visible give 5, and six of six still give 2. When the text is shorter than the
  // box a single row remains, as with six lines and nine visible. Page 9 keeps two lines before
  // its notice, so with none visible it has 4.
  for (const Case& c : {Case{0, 3, 5}, Case{0, 0, 8}, Case{0, 6, 2}, Case{0, 9, 1}, Case{1, 3, 1}, Case{9, 0, 4},
                        Case{10, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << ", visible " << c.visible);
    OpenHelp(c.page, c.visible);
    EXPECT_EQ(menu->cursors[2]->Rows(), c.rows);
    EXPECT_EQ(menu->cursors[2]->Columns(), 1);
    EXPECT_EQ(menu->cursors[2]->Y(), 0);
  }
}

// The notice's bytes also appear across two characters of page 9: only a match on a character
// boundary cuts the text.
class HelpNoticeAlignmentTest : public SystemMenuTest {
 protected:
  std::vector<std::string> HelpTexts() const override {
    std::vector<std::string> texts = SystemMenuTest::HelpTexts();
    // X takes one byte and the rest pair up from B0 onwards, so the notice's first byte is the
    // second half of a character and every later pair is shifted the same way.
    texts[9] = "X\xB0\xC1\xA4\xBA\xB8\xC0\xCC\xBF\xEB\xB7\xE1\xBE\xC8\xB3\xBB\xA1!NB!NC";
    return texts;
  }
};

TEST_F(HelpNoticeAlignmentTest, NoticeBytesInsideOtherCharactersDoNotCutTheText) {
  OpenHelp(9, 0);
  // All three lines count. Cutting at the misaligned bytes would leave one line and give 3 rows
  // instead of 5.
  EXPECT_EQ(menu->cursors[2]->Rows(), 3 + 2);
}

TEST_F(HelpLayoutTest, TextStartsAtTheScrollRowUnlessTheMainMenuDrawsIt) {
  OpenHelp(0, 3);
  // Three of the six lines are visible, so the cursor has rows to scroll through and moves to row
  // 1, the line BB.
  menu->KeyProcess(KS_KEYIDX_DOWN);
  ASSERT_EQ(menu->cursors[2]->Y(), 1);
  auto* pixels = static_cast<uint16_t*>(GetAppFrameBuffer()->pixels);
  // Pixels are 16 bits wide, so half the bytes per line is the step from one row to the next.
  const int pitch = GetAppFrameBuffer()->bytesPerLine / 2;
  // The width of the first text line drawn, in lit pixels of its middle row.
  auto firstLineWidth = [&](bool mainMenu) {
    for (int i = 0; i < GetAppFrameBuffer()->height * pitch; ++i) pixels[i] = 0;
    menu->DrawHelpText(10, 40, 200, menu->helpHeight, mainMenu);
    // Half a glyph below the text's top crosses the first line and no other. TopOffset turns the
    // drawing coordinate into a row of the frame buffer.
    const int row = 40 + CDvSystemMenu::kHelpTextTop + kGlyphH / 2 + CKsGraphics::Instance()->TopOffset();
    int lit = 0;
    for (int x = 11; x < 11 + 100; ++x) lit += pixels[row * pitch + x] != 0;
    return lit;
  };
  EXPECT_EQ(firstLineWidth(false), 2 * kGlyphW);  // "BB"
  EXPECT_EQ(firstLineWidth(true), kGlyphW);       // "A"
}

// One pointer input on one option row: start is the option before it, value is what the record
// carries, and expected is the option afterwards.
struct PointerCase {
  const char* name;
  int row;
  int start;
  int value;
  int expected;
};
// The test library finds this by the argument's type, so it has to stay in the same namespace as
// the struct. It makes failures show the case name instead of raw bytes.
void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.name; }

// The music row has no label of its own and is handled by default, so a new option row needs its
// own case here and in SetRowValue or it would be taken for music.
int RowValue(const COptionSaveData& o, int row) {
  switch (row) {
    case CDvSystemMenu::kRowSound:
      return o.volume;
    case CDvSystemMenu::kRowVibration:
      return o.vibration;
    case CDvSystemMenu::kRowQuality:
      return o.quality;
    case CDvSystemMenu::kRowSpeed:
      return o.speed;
    default:
      return static_cast<int>(o.music);
  }
}
void SetRowValue(COptionSaveData& o, int row, int v) {
  switch (row) {
    case CDvSystemMenu::kRowSound:
      o.volume = static_cast<uint8_t>(v);
      break;
    case CDvSystemMenu::kRowVibration:
      o.vibration = static_cast<uint8_t>(v);
      break;
    case CDvSystemMenu::kRowQuality:
      o.quality = static_cast<uint8_t>(v);
      break;
    case CDvSystemMenu::kRowSpeed:
      o.speed = static_cast<uint8_t>(v);
      break;
    default:
      o.music = static_cast<uint32_t>(v);
      break;
  }
}

class PointerValueTest : public SystemMenuTest, public testing::WithParamInterface<PointerCase> {};

TEST_P(PointerValueTest, RowTakesTheRecordsValue) {
  const PointerCase& c = GetParam();
  OpenOptions(c.row);
  SetRowValue(menu->options, c.row, c.start);
  // The start value was written straight into the options, so it is applied to bring the rest of
  // the game in line before the input arrives.
  menu->options.Apply();
  Touch(KS_KEY_RIGHT, 4, c.value);
  // The input names row 4 in every case, yet the value goes to the row the cursor is on, and the
  // cursor stays there.
  EXPECT_EQ(menu->OptionKey(KS_KEY_RIGHT, 4), KS_KEYIDX_RIGHT);
  EXPECT_EQ(RowValue(menu->options, c.row), c.expected);
  EXPECT_EQ(menu->cursors[1]->Y(), c.row);
  // The record is used up, all but its value.
  const CletPointerEvent& r = input->Record();
  EXPECT_EQ(std::vector<int32_t>({r.x, r.y, r.type, r.key, r.argument, r.value}),
            std::vector<int32_t>({-1, -1, -1, -1, -1, c.value}));
}

// Sound adds the value and wraps over five levels: 4 + 3 = 7 becomes 2, and 1 - 7 = -6 becomes 4.
// Vibration, quality and speed take the value as it is; above the range it becomes 0, and below 0
// it becomes the highest setting, which is 1, 2 or 3. Music ignores the value altogether.
INSTANTIATE_TEST_SUITE_P(
    Rows, PointerValueTest,
    testing::Values(PointerCase{"SoundAdds", CDvSystemMenu::kRowSound, 1, 2, 3},
                    PointerCase{"SoundWrapsUp", CDvSystemMenu::kRowSound, 4, 3, 2},
                    PointerCase{"SoundWrapsDown", CDvSystemMenu::kRowSound, 1, -7, 4},
                    PointerCase{"VibrationSet", CDvSystemMenu::kRowVibration, 1, 0, 0},
                    PointerCase{"VibrationAboveRange", CDvSystemMenu::kRowVibration, 1, 5, 0},
                    PointerCase{"VibrationNegative", CDvSystemMenu::kRowVibration, 0, -1, 1},
                    PointerCase{"QualitySet", CDvSystemMenu::kRowQuality, 2, 0, 0},
                    PointerCase{"QualityAboveRange", CDvSystemMenu::kRowQuality, 1, 3, 0},
                    PointerCase{"QualityNegative", CDvSystemMenu::kRowQuality, 0, -4, 2},
                    PointerCase{"SpeedSet", CDvSystemMenu::kRowSpeed, 3, 1, 1},
                    PointerCase{"SpeedAboveRange", CDvSystemMenu::kRowSpeed, 2, 4, 0},
                    PointerCase{"SpeedNegative", CDvSystemMenu::kRowSpeed, 0, -1, 3},
                    PointerCase{"MusicUnchanged", CDvSystemMenu::kRowBgm, 1, 0, 1}),
    CaseName());

TEST_F(SystemMenuTest, PointerSoundAndVibrationGiveTheirFeedback) {
  OpenOptions(CDvSystemMenu::kRowSound);
  menu->options.volume = 2;
  // A select code carries a value just as right does: 2 + 1 gives level 3, hence the music at 75.
  Touch(KS_KEY_SELECT, 0, 1);
  menu->OptionKey(KS_KEY_SELECT, 0);
  EXPECT_EQ(AskedSound(), CDvSystemMenu::kSoundOptionChanged);
  EXPECT_EQ(BgmPlayer::Instance().Volume(), 75);
  sound->Reset();
  sound->Request(7, false);
  Touch(KS_KEY_SELECT, 0, 2);
  menu->OptionKey(KS_KEY_SELECT, 0);  // 3 + 2 wraps to 0
  EXPECT_EQ(menu->options.volume, 0);
  EXPECT_EQ(sound->PendingTrack(), -1);

  menu->cursors[1]->SetPos(0, CDvSystemMenu::kRowVibration);
  // Vibration is already on and is set to 1 again, so the feedback comes from the input itself and
  // does not need a change of value.
  Touch(KS_KEY_SELECT, 1, 1);
  menu->OptionKey(KS_KEY_SELECT, 1);
  EXPECT_EQ(sound->PendingVibration(), CDvSystemMenu::kVibrateMs);
}

TEST_F(SystemMenuTest, PointerPressMovesTheCursorToTheRecordsRowAndKeepsTheRecord) {
  OpenOptions(0);
  Touch(KS_KEY_DOWN, 3, 0);
  // The cursor jumps straight from row 0 to row 3, where the in-game down key would move it by one
  // row.
  EXPECT_EQ(menu->OptionKey(KS_KEY_DOWN, 3), KS_KEYIDX_DOWN);
  EXPECT_EQ(menu->cursors[1]->Y(), 3);
  // Touch puts 5 in x, and a record that has been used up shows -1 there. Moving the cursor
  // therefore leaves the record for whoever reads it next.
  EXPECT_EQ(input->Record().x, 5);
  EXPECT_EQ(menu->options.speed, 3);
  // A row the cursor does not have leaves it where it is.
  Touch(KS_KEY_DOWN, 9, 0);
  menu->OptionKey(KS_KEY_DOWN, 9);
  EXPECT_EQ(menu->cursors[1]->Y(), 3);
}

TEST_F(SystemMenuTest, PointerCodesWithoutIndexAndBack) {
  OpenOptions(CDvSystemMenu::kRowSpeed);
  Touch(0, 0, 1);
  EXPECT_EQ(menu->OptionKey(0, 0), -1);
  // A code that maps to no key index is turned away before the option or the record is touched,
  // even though the record carries a value of 1.
  EXPECT_EQ(menu->OptionKey(999, 0), -1);
  EXPECT_EQ(menu->options.speed, 3);
  EXPECT_EQ(input->Record().x, 5);  // untouched by a code without index
  EXPECT_FALSE(OptionFileExists());

  Touch(KS_KEY_BACK, 0, 0);
  // The result is -1 here as well, so only the side effects tell back from an unknown code: the
  // page changes, the file is written and the command is sent.
  EXPECT_EQ(menu->OptionKey(KS_KEY_BACK, 0), -1);
  EXPECT_EQ(menu->mode, CDvSystemMenu::kPageEntries);
  EXPECT_EQ(menu->cursors[1]->Y(), 0);
  EXPECT_TRUE(OptionFileExists());
  EXPECT_EQ(commands, std::vector<std::string>{"hideHowToImg"});
}

TEST_F(SystemMenuTest, PointerTurnsHelpPagesByItsValue) {
  OpenHelp(9, 3);
  Touch(KS_KEY_RIGHT, 0, 3);
  EXPECT_EQ(menu->OptionKey(KS_KEY_RIGHT, 0), KS_KEYIDX_RIGHT);
  // The value is added over eleven pages: 9 + 3 = 12 becomes 1.
  EXPECT_EQ(menu->helpPage, 1);
  Touch(KS_KEY_LEFT, 0, -2);
  menu->OptionKey(KS_KEY_LEFT, 0);
  // The direction comes from the sign of the value and not from the key: 1 - 2 = -1 becomes 10.
  EXPECT_EQ(menu->helpPage, 10);
  EXPECT_EQ(input->Record().type, -1);
}

class ClearSlotTest : public SystemMenuTest {};

TEST_F(ClearSlotTest, DeletesTheFileZeroesTheSummaryAndKeepsTheLastSlot) {
  COptionSaveData& o = menu->options;
  for (int slot = 0; slot < 3; ++slot) {
    // Levels 10, 11 and 12 differ, so clearing or saving the wrong slot shows up in the checks
    // below.
    o.Slot(slot).level = static_cast<uint8_t>(10 + slot);
    o.Slot(slot).gold = 1000u + static_cast<uint32_t>(slot);
    o.Slot(slot).playSeconds = 77;
  }
  // Saving with 2 makes slot 2 the last one used. ClearSlot writes the option file too, and it
  // must not replace that number with the slot it clears.
  ASSERT_TRUE(o.Save(2));
  WriteDataFile("Save1.dat", "slot one");
  WriteDataFile("Save2.dat", "slot two");
  ASSERT_TRUE(SaveExists(1));

  EXPECT_TRUE(menu->ClearSlot(1));
  EXPECT_FALSE(SaveExists(1));
  EXPECT_TRUE(SaveExists(2));
  EXPECT_FALSE(o.Slot(1).IsUsed());
  EXPECT_EQ(o.Slot(1).gold, 0u);
  EXPECT_EQ(o.Slot(1).playSeconds, 0u);
  EXPECT_EQ(o.Slot(0).level, 10);
  EXPECT_EQ(o.lastSlot, 2);

  const std::string file = OptionFile();
  // The file is 44 bytes followed by three summaries of 20, which makes 104 and puts the slots at
  // 44, 64 and 84. The size is asserted first because the checks below index into the contents.
  ASSERT_EQ(file.size(), 104u);
  EXPECT_EQ(file[42], 2);                                   // last slot unchanged
  EXPECT_EQ(file.substr(64, 20), std::string(20, '\0'));    // slot 1's summary
  EXPECT_EQ(static_cast<uint8_t>(file[44 + 6]), 10);        // slot 0's level
  EXPECT_EQ(static_cast<uint8_t>(file[84 + 6]), 12);        // slot 2's level
}

TEST_F(ClearSlotTest, SlotWithoutFileIsClearedAndSlotsOutsideTheThreeAreRefused) {
  menu->options.Slot(0).level = 3;
  // A missing save file does not count as a failure: the summary is still zeroed and the options
  // are still saved.
  EXPECT_TRUE(menu->ClearSlot(0));
  EXPECT_EQ(menu->options.Slot(0).level, 0);
  EXPECT_TRUE(OptionFileExists());

  // This level is changed in memory only, so a refused call that saved anyway would make the file
  // differ from the copy taken next.
  menu->options.Slot(2).level = 4;
  const std::string before = OptionFile();
  EXPECT_FALSE(menu->ClearSlot(3));
  EXPECT_FALSE(menu->ClearSlot(-1));
  EXPECT_EQ(menu->options.Slot(2).level, 4);
  EXPECT_EQ(OptionFile(), before);
}

// The fatal boxes: text, size and sound, and the shutdown when they are answered.
class FatalMessageTest : public SystemMenuTest {
 protected:
  // Gives an empty string when there is no box, no text part or no text, so a comparison fails
  // with a readable message instead of reading through a null pointer.
  std::string BoxText() {
    CKsUIPopupUI* box = ui->GetTopPopup();
    if (!box) return "";
    // The message is the last text part; the button's label comes before it.
    for (int i = box->objects.Count() - 1; i >= 0; --i) {
      CKsUIPopupObj* part = *box->objects.At(i);
      if (part->kind != CKsUIPopupObj::kText) continue;
      auto* text = static_cast<CKsUIPopupText*>(part);
      return text->text ? text->text : "";
    }
    return "";
  }
  // Shutting down is seen as a posted WM_CLET_DESTROYED message, which the tests can count without
  // the program ending.
  size_t Shutdowns() const { return CountMessages(WM_CLET_DESTROYED); }
  // Lets the box finish opening, then answers it with the key.
  int Answer(int code) {
    CKsUIPopupUI* box = ui->GetTopPopup();
    // The tests expect a different result from an answered box, so a missing box is reported as a
    // failure.
    if (!box) return -1;
    box->opening = CKsUIPopupUI::kOpenAt;
    return ui->PopupKey(code);
  }
};

// The number of bytes that are missing and the whole kilobytes the message must name for them.
struct MemoryCase {
  const char* name;
  int32_t bytes;
  int kilobytes;
};
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class NotEnoughMemoryTest : public FatalMessageTest, public testing::WithParamInterface<MemoryCase> {};

TEST_P(NotEnoughMemoryTest, NamesTheMissingKilobytesRoundedUp) {
  ShowNotEnoughMemory(GetParam().bytes);
  ASSERT_EQ(ui->PopupCount(), 1);
  EXPECT_EQ(BoxText(), "!C!cFF2F2F[Not Enough Memory]!N!L " + std::to_string(GetParam().kilobytes) +
                           "KB Free Space Needed.");
}

// Any started kilobyte counts in full: 1024 bytes give 1 and 1025 give 2, while 6292 lies above 6
// * 1024 = 6144 and gives 7. Zero stays 0 and is not raised to 1.
INSTANTIATE_TEST_SUITE_P(Sizes, NotEnoughMemoryTest,
                         testing::Values(MemoryCase{"OneByte", 1, 1}, MemoryCase{"OptionFile", 104, 1},
                                         MemoryCase{"OneKilobyte", 1024, 1}, MemoryCase{"JustOver", 1025, 2},
                                         MemoryCase{"SaveSlot", 6292, 7}, MemoryCase{"None", 0, 0}),
                         CaseName());

TEST_F(FatalMessageTest, BoxIsAnOkBoxOf160WithSound15AndClosingShutsDown) {
  ShowNotEnoughMemory(2048);
  CKsUIPopupUI* box = ui->GetTopPopup();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->buttonCount, 1);
  EXPECT_EQ((*box->objects.At(0))->w, CDvSystemMenu::kFatalBoxWidth);
  // The shutdown hangs on this callback, which is why nothing has been posted while the box is
  // still open.
  EXPECT_EQ(box->callback, &CDvSystemMenu::OnMessageClosed);
  EXPECT_EQ(AskedSound(), CDvSystemMenu::kFatalBoxSound);
  EXPECT_EQ(Shutdowns(), 0u);
  EXPECT_NE(Answer(KS_KEY_SELECT), -1);
  EXPECT_EQ(ui->PopupCount(), 0);
  EXPECT_EQ(Shutdowns(), 1u);
}

TEST_F(FatalMessageTest, CancellingTheBoxShutsDownToo) {
  ShowInvalidDataFile();
  // Back closes the box with the cancel result and not through its button, and the callback has to
  // end the program on that path too.
  EXPECT_EQ(Answer(KS_KEY_BACK), CKsUIPopupUI::kCancel);
  EXPECT_EQ(Shutdowns(), 1u);
}

TEST_F(FatalMessageTest, InvalidDataFileNamesTheSupportAddress) {
  ShowInvalidDataFile();
  ASSERT_EQ(ui->PopupCount(), 1);
  EXPECT_EQ(BoxText(), std::string("!C!cFF2F2F[Invalid Data File]!N!L!cFFFF00Cusomer Support(") +
                           kDvCustomerSupportAddress + ")");
  EXPECT_EQ(ui->GetTopPopup()->callback, &CDvSystemMenu::OnMessageClosed);
  EXPECT_EQ((*ui->GetTopPopup()->objects.At(0))->w, CDvSystemMenu::kFatalBoxWidth);
}

TEST_F(FatalMessageTest, NoRoomForTheOptionFileShowsTheBox) {
  // With nothing free, Save calls the notEnoughMemory hook that the menu's constructor set. The
  // 104 bytes of the option file round up to the 1 KB in the message, and no partial file stays
  // behind.
  os->fixedDriveFree = 0;
  menu->options.Save(-1);
  ASSERT_EQ(ui->PopupCount(), 1);
  EXPECT_EQ(BoxText(), "!C!cFF2F2F[Not Enough Memory]!N!L 1KB Free Space Needed.");
  EXPECT_FALSE(OptionFileExists());
}

// The option rows on the screen: value boxes, selected row white, title only with the frame.
class OptionDrawTest : public SystemMenuTest {
 protected:
  static constexpr int kX = 20;
  static constexpr int kY = 30;
  static constexpr int kH = 160;

  void Clear() {
    auto* p = Pixels();
    for (int i = 0; i < GetAppFrameBuffer()->height * Pitch(); ++i) p[i] = 0;
  }
  uint16_t* Pixels() const { return static_cast<uint16_t*>(GetAppFrameBuffer()->pixels); }
  int Pitch() const { return GetAppFrameBuffer()->bytesPerLine / 2; }
  // Takes drawing coordinates and adds the top offset, so the tests can use the same numbers they
  // pass to the draw calls.
  uint16_t At(int x, int y) const { return Pixels()[(y + CKsGraphics::Instance()->TopOffset()) * Pitch() + x]; }
  // Top of row r's value box: five rows 23 apart centred in the height.
  static int RowTop(int r) { return kY + (kH - (4 * 23 + 14)) / 2 + 23 * r; }
  // Colours are compared after conversion to the frame buffer's 16-bit format, since that rounding
  // would make the plain components differ.
  static uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(MC_grpGetPixelFromRGB(r, g, b)); }
};

TEST_F(OptionDrawTest, RowsDrawWithTheFrameAndNothingWithout) {
  menu->cursors[1]->SetPos(0, 2);
  for (const bool framed : {true, false}) {
    SCOPED_TRACE(framed);
    Clear();
    menu->DrawOptions(kX, kY, 150, kH, framed);
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      // A box corner, left of its centred text.
      const uint16_t expected = !framed ? 0 : r == 2 ? Rgb(255, 255, 255) : Rgb(52, 49, 52);
      // Opposite corners pin the box to 28 by 14 pixels, and the column just left of it must stay
      // black, so a shift by one pixel is noticed.
      EXPECT_EQ(At(kX + 93, RowTop(r)), expected);
      EXPECT_EQ(At(kX + 93 + 27, RowTop(r) + 13), expected);
      EXPECT_EQ(At(kX + 92, RowTop(r)), 0);
    }
    // The grey bar under the title.
    EXPECT_EQ(At(kX + 75, kY + 14), framed ? Rgb(127, 127, 127) : 0);
    EXPECT_EQ(At(kX + 2, kY + 2) != 0, framed);
    if (!framed) {
      int drawn = 0;
      // The whole buffer is counted, since the points sampled above would miss something drawn
      // elsewhere.
      for (int i = 0; i < GetAppFrameBuffer()->height * Pitch(); ++i) drawn += Pixels()[i] != 0;
      EXPECT_EQ(drawn, 0) << "the main menu's overlay shows the options";
    }
  }
}

TEST_F(OptionDrawTest, InGamePagesDrawInElementZeroOfTheLimitedGroup) {
  static const char* const kNames[] = {"com/MainUI"};
  ui.reset();
  // The popup manager is rebuilt with room for one page, so the layout made below is the one the
  // menu finds.
  ui = std::make_unique<CKsUIMgr>(1, kNames);
  auto* page = new CKsUIData;
  for (int g = 0; g < 16; ++g) {
    CKsUIData::Group* group = page->AddGroup();
    ASSERT_NE(group, nullptr);
    auto* rect = new CKsDrawRect;
    // Only group 13 has its rectangle at (60, 100); the others start at the origin, so drawing by
    // any other group would miss the expected pixels.
    rect->x = static_cast<int16_t>(g == 13 ? 60 : 0);
    rect->y = static_cast<int16_t>(g == 13 ? 100 : 0);
    rect->w = 150;
    rect->h = kH;
    ASSERT_TRUE(group->Append(rect));
  }
  // The page's current group is 15 on purpose: the menu has to pick group 13 by itself and not
  // follow the current one.
  page->current = 15;
  ui->slots[0] = page;
  ui->SetCurrent(0);

  menu->mode = CDvSystemMenu::kPageOptions;
  Clear();
  menu->Draw();
  // The layouts' design offset: a 240 x 320 page centred, 20 rows up.
  const int x0 = (CKsGraphics::Instance()->ScreenWidth() - 240) / 2;
  const int y0 = (CKsGraphics::Instance()->ScreenHeight() - 320) / 2 - 20;
  // RowTop(0) - kY is the 27 pixels above the first row. It can be reused because the rectangle
  // has the same height kH.
  const int boxY = y0 + 100 + (RowTop(0) - kY);
  EXPECT_EQ(At(x0 + 60 + 93, boxY), Rgb(255, 255, 255));
  EXPECT_EQ(At(x0 + 60 + 93, boxY + 23), Rgb(52, 49, 52));
  EXPECT_EQ(At(x0 + 60 + 92, boxY), 0);

  // The help page in the same place: its bar under the title.
  menu->mode = CDvSystemMenu::kPageHelp;
  Clear();
  menu->Draw();
  EXPECT_EQ(At(x0 + 60 + 75, y0 + 100 + 14), Rgb(127, 127, 127));
}

TEST_F(OptionDrawTest, InGameDrawShowsNothingOnTheEntriesPage) {
  Clear();
  menu->mode = CDvSystemMenu::kPageEntries;
  menu->Draw();
  // An assertion stops at the first lit pixel and names its index, where an expectation would
  // report every one of them.
  for (int i = 0; i < GetAppFrameBuffer()->height * Pitch(); ++i) ASSERT_EQ(Pixels()[i], 0) << i;
}

}  // namespace
}  // namespace wipi
