// Popups: message boxes and their buttons, the number chooser, scrolling text, drawing, and the
// UI timer that closes a self-closing message, also while a question waits above it.
#include "CKsUIMgr.h"
#include "CKsUIPopupCount.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "KsKeyCode.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGrey = 0xFFDEDEDE;

// What the popups' callbacks were told, and what they answer (the result itself unless set).
struct Answers {
  // Results in the order the callback received them, logged before reply can turn them into
  // another answer.
  std::vector<int> results;
  std::function<int(int)> reply;
};

// The context is the address of an Answers object, cast back with no check, so that object must
// outlive the popup. The result is logged first; the log therefore holds what the popup sent even
// when reply answers with something else.
int Record(uintptr_t context, int result) {
  auto* answers = reinterpret_cast<Answers*>(context);
  answers->results.push_back(result);
  return answers->reply ? answers->reply(result) : result;
}

// Shares one manager per test. It lives inside the platform's lifetime: built after the base has
// started it, released before the base takes it down.
class PopupTest : public wipi::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A skip in the base only leaves the base's SetUp, so it has to be tested again here; the
    // manager then stays null.
    if (IsSkipped()) return;
    LoadFont();
    manager = std::make_unique<CKsUIMgr>(0, nullptr);
  }
  void TearDown() override {
    // The manager goes first, while the platform its timer runs on still exists. Resetting a null
    // pointer is harmless, which covers a skipped test.
    manager.reset();
    UiTest::TearDown();
  }
  // A box of the kind at (60, 60), 200 x 80, with the test's answers as its callback.
  CKsUIPopupUI* Box(int kind, Answers* answers, int focus = 0, const char* text = "Sure?") {
    // The null callback and context are the defaults for a box without answers. A negative index
    // means no box was made, and Box turns that into null for the tests to assert on.
    const int index = manager->MessageBox(kind, 60, 60, 200, 80, false, text, CKsUIPopupObj::kDefaultStyle, kBlack,
                                          kGrey, focus, nullptr, nullptr);
    if (index < 0) return nullptr;
    CKsUIPopupUI* popup = manager->GetTopPopup();
    // Set on the finished popup, which works because the callback is looked up only when a result
    // is sent, not while the box is built.
    if (answers) {
      popup->callback = Record;
      popup->context = reinterpret_cast<uintptr_t>(answers);
    }
    return popup;
  }
  // The three opening frames.
  void Open() {
    // The first draw leaves opening at 2 and the third makes IsOpen true. With one draw fewer, the
    // keys and timer ticks that follow would be ignored.
    for (int i = 0; i < 3; ++i) manager->DrawTopPopup();
  }
  // Runs the timers that fall due on the way, so a popup may already be closed when this returns.
  // No real time passes.
  void Wait(uint64_t ms) { os->AdvanceClock(ms); }

  std::unique_ptr<CKsUIMgr> manager;
};

TEST_F(PopupTest, TwoButtonFocusWrapsAndSelectReportsTheButton) {
  Answers answers;
  // Focus starts at 0 and there are two buttons, so each direction key flips it: 6 gives 1, 6
  // wraps to 0, left wraps back to 1, down wraps to 0.
  CKsUIPopupUI* popup = Box(CKsUIMgr::kBoxYesNo, &answers);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->buttonCount, 2);
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_6), -1);
  EXPECT_EQ(popup->focus, 1);
  EXPECT_EQ(manager->PopupKey(KS_KEY_6), -1);
  EXPECT_EQ(popup->focus, 0);
  EXPECT_EQ(manager->PopupKey(KS_KEY_LEFT), -1);
  EXPECT_EQ(popup->focus, 1);
  EXPECT_EQ(manager->PopupKey(KS_KEY_DOWN), -1);
  EXPECT_EQ(popup->focus, 0);
  // A key that neither moves nor selects gives -1 and must not reach the callback.
  EXPECT_EQ(manager->PopupKey(KS_KEY_STAR), -1);
  EXPECT_TRUE(answers.results.empty());
  // Focus is back on button 0, which sends 0x20000. Record returns it unchanged, so it becomes
  // PopupKey's own result and closes the box.
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), 0x20000);
  EXPECT_EQ(answers.results, std::vector<int>{0x20000});
  EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupTest, SelectWithoutCallbackAnswersTheIndex) {
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, nullptr, 1), nullptr);
  Open();
  // Key 5 selects as KS_KEY_SELECT does. Without a callback the answer is the bare index of the
  // focused button, here the 1 given to Box, and not a code such as 0x20000.
  EXPECT_EQ(manager->PopupKey(KS_KEY_5), 1);
  EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupTest, KeysDuringTheOpeningFramesAreIgnored) {
  ASSERT_NE(Box(CKsUIMgr::kBoxOk, nullptr), nullptr);
  // Both keys are tried before each of the three draws, so every opening step is covered. The same
  // select then works right after the third draw.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), -1) << "frame " << frame;
    EXPECT_EQ(manager->PopupKey(KS_KEY_BACK), -1);
    manager->DrawTopPopup();
  }
  EXPECT_EQ(manager->PopupCount(), 1);
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), 0);
  EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupTest, CancelClosesWithMinus16OrTheCallbacksAnswer) {
  ASSERT_NE(Box(CKsUIMgr::kBoxPlain, nullptr, 0), nullptr);
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), -1);  // no buttons: only cancel answers
  // With no callback, cancel's own code -16 is the answer and the box closes.
  EXPECT_EQ(manager->PopupKey(KS_KEY_BACK), -16);
  EXPECT_EQ(manager->PopupCount(), 0);

  Answers answers;
  // An answer unlike any popup code shows which value wins: the callback is told -16, but PopupKey
  // returns the 77 it answered.
  answers.reply = [](int) { return 77; };
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, &answers), nullptr);
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_BACK), 77);
  EXPECT_EQ(answers.results, std::vector<int>{-16});
}

TEST_F(PopupTest, NumberChooserWrapsAndReportsEachChange) {
  Answers answers;
  CKsUIPopupUI* popup = Box(CKsUIMgr::kBoxYesNo, &answers);
  ASSERT_NE(popup, nullptr);
  // The sixth argument, 10, is the highest number; the lowest is 1. The cast relies on AddObj
  // making a CKsUIPopupCount for this kind.
  auto* count = static_cast<CKsUIPopupCount*>(popup->AddObj(CKsUIPopupObj::kCount, 100, 90, 30, 15, 10, kGrey, kBlack));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(popup->FindObjByType(CKsUIPopupObj::kCount), count);
  // Starting at the top makes the first step up test the wrap.
  count->value = 10;
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_UP), -1);
  EXPECT_EQ(count->value, 1);
  EXPECT_EQ(manager->PopupKey(KS_KEY_DOWN), -1);
  EXPECT_EQ(count->value, 10);
  // Keys 2 and 8 act as up and down: 10 wraps to 1, then 2, and the later 8 takes it back to 1.
  EXPECT_EQ(manager->PopupKey(KS_KEY_2), -1);
  EXPECT_EQ(manager->PopupKey(KS_KEY_2), -1);
  EXPECT_EQ(count->value, 2);
  EXPECT_EQ(manager->PopupKey(KS_KEY_8), -1);
  // Each change is reported as 0x40000 plus the new number, so 10 arrives as 0x4000A. These
  // reports do not close the box, whatever the callback returns.
  EXPECT_EQ(answers.results, (std::vector<int>{0x40001, 0x4000A, 0x40001, 0x40002, 0x40001}));
  // The chooser takes the up and down keys for itself. In a box without one, the same keys would
  // have moved the button focus.
  EXPECT_EQ(popup->focus, 0);
  EXPECT_EQ(manager->PopupCount(), 1);
}

TEST_F(PopupTest, LongTextScrollsWithinItsBox) {
  // Kind 1 at height 60 leaves the text a box of 26 rows: two lines of 9.
  const int index = manager->MessageBox(CKsUIMgr::kBoxOk, 60, 60, 100, 60, false, "A!NB!NC!ND!NE",
                                        CKsUIPopupObj::kDefaultStyle, kBlack, kGrey, 0, nullptr, nullptr);
  ASSERT_EQ(index, 0);
  // The button's label comes first; the message's text is the last part.
  CKsUIPopupUI* popup = manager->GetTopPopup();
  auto* text = static_cast<CKsUIPopupText*>(*popup->objects.At(popup->objects.Count() - 1));
  // The cast above is valid only for a text part, so the kind is asserted before any text field is
  // read.
  ASSERT_EQ(text->kind, CKsUIPopupObj::kText);
  EXPECT_EQ(text->lineCount, 5);
  EXPECT_EQ(text->visibleLines, 2);
  EXPECT_TRUE(text->Scrolls());
  Open();
  // Five lines with two visible allow a first line of at most 5 - 2 = 3. Two of the five presses
  // therefore have no effect, and they must not be stored up: one press up gives 2 at once.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->PopupKey(KS_KEY_DOWN), -1);
  EXPECT_EQ(text->FirstLine(), 3);
  EXPECT_EQ(manager->PopupKey(KS_KEY_UP), -1);
  EXPECT_EQ(text->FirstLine(), 2);
  // Clearing the screen makes sure that the orange found below comes from this draw, not from an
  // opening frame.
  Fill(0);
  manager->DrawTopPopup();
  // The bar at the box's right edge (x 68 + 85 - 5) with its thumb over lines 2 and 3 of 5.
  const uint16_t orange = Rgb(255, 127, 0);
  // The thumb starts 26 * 2 / 5 = 10 rows down the bar, so row 81 is inside it, while row 71 is
  // still on the bar above it. Column 150 lies within the bar that begins at 148.
  EXPECT_EQ(Pixel(150, 70 + 26 * 2 / 5 + 1), orange);
  EXPECT_NE(Pixel(150, 71), orange);
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), 0);
}

TEST_F(PopupTest, AutoBoxIsMeasuredAndCentredBelowTheTopOffset) {
  // Set before the box is made, because its position is worked out at creation; this test never
  // draws.
  Block().topOffset = 20;
  ASSERT_EQ(manager->MessageBoxAuto(CKsUIMgr::kBoxOk, 150, -1, true, "AB", 2, kBlack, kGrey, 0, nullptr, nullptr), 0);
  CKsUIPopupObj* panel = manager->GetTopPopup()->FindObjByType(CKsUIPopupObj::kPlane);
  ASSERT_NE(panel, nullptr);
  // 30 for the button row, 5, and one line of 6 rows.
  EXPECT_EQ(panel->h, 41);
  // The width of 150 is centred on the 320 columns: (320 - 150) / 2 = 85. The offset of 20 leaves
  // 220 of 240 rows, and (220 - 41) / 2 truncates to 89.
  EXPECT_EQ(panel->x, 85);
  EXPECT_EQ(panel->y, (220 - 41) / 2);
  CKsUIPopupObj* button = manager->GetTopPopup()->FindObjByType(CKsUIPopupObj::kButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->x, 85 + 55);
  // The button's top is 20 rows above the panel's lower edge: 89 + 41 - 20 = 110.
  EXPECT_EQ(button->y, panel->y + 41 - 20);
  EXPECT_EQ(manager->GetTopPopup()->dim, 1);
}

TEST_F(PopupTest, DrawingOpensThenShowsTheFocusedButtonInOrange) {
  RegisterEffects();
  // A white screen makes both effects visible: the dimming changes pixels outside the box, and the
  // black panel shows up inside it.
  Fill(0xFFFF);
  CKsUIPopupUI* popup = nullptr;
  ASSERT_EQ(manager->MessageBox(CKsUIMgr::kBoxYesNo, 60, 60, 200, 80, true, "Sure?", 2, kBlack, kGrey, 0, nullptr,
                                nullptr),
            0);
  popup = manager->GetTopPopup();
  manager->DrawTopPopup();
  // The first opening frame: a quarter of the panel about its centre, the screen dimmed.
  EXPECT_EQ(Pixel(160, 100), 0);
  EXPECT_NE(Pixel(61, 61), 0);
  EXPECT_NE(Pixel(10, 10), 0xFFFF);
  EXPECT_EQ(popup->opening, 2);
  manager->DrawTopPopup();
  manager->DrawTopPopup();
  EXPECT_TRUE(popup->IsOpen());
  // Refilled so that the black corner and the button colours checked next must come from the open
  // box's own draw.
  Fill(0xFFFF);
  manager->DrawTopPopup();
  // Buttons at x 117 and 163, row 120; the labels are centred, so their corners show the fill.
  EXPECT_EQ(Pixel(119, 122), Rgb(242, 176, 0));
  EXPECT_EQ(Pixel(165, 122), Rgb(160, 160, 160));
  EXPECT_EQ(Pixel(61, 61), 0);
  // Changing the field directly, without a key, shows that the colours follow focus at every draw.
  popup->focus = 1;
  manager->DrawTopPopup();
  EXPECT_EQ(Pixel(119, 122), Rgb(160, 160, 160));
  EXPECT_EQ(Pixel(165, 122), Rgb(242, 176, 0));
}

TEST_F(PopupTest, MessageClosesItselfAndALaterQuestionStays) {
  Answers message;
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, &message), nullptr);
  // A timed message has no focused button, which is why select gives -1 and leaves it open.
  EXPECT_EQ(manager->GetTopPopup()->focus, -1);
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), -1);
  // The message lasts 3000 ms. One millisecond short of that it must still be there, and the next
  // one closes it.
  Wait(2999);
  EXPECT_EQ(manager->PopupCount(), 1);
  Wait(1);
  EXPECT_EQ(manager->PopupCount(), 0);
  // The timer sends the same code as selecting the first button, so a callback cannot tell the two
  // apart by the result.
  EXPECT_EQ(message.results, std::vector<int>{0x20000});
  EXPECT_FALSE(manager->uiTimer.IsArmed());

  Answers question;
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, &question), nullptr);
  Open();
  // Three full message periods pass, and a question must neither close nor hear a tick.
  Wait(9000);
  EXPECT_EQ(manager->PopupCount(), 1);
  EXPECT_TRUE(question.results.empty());
}

TEST_F(PopupTest, MessageWithoutCallbackClosesItselfToo) {
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, nullptr), nullptr);
  Open();
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupTest, TimerWaitsWhileTheMessageIsStillOpening) {
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, nullptr), nullptr);
  // The first tick finds the box unopened and leaves it alone, but the timer has to keep running,
  // or the second wait could not close it.
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 1);
  Open();
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 0);
}

TEST_F(PopupTest, CallbackKeepingTheMessageOpenHearsTheTimerAgain) {
  Answers message;
  int ticks = 0;
  // The first tick raises ticks to 1 and answers -1, which keeps the message and its timer. The
  // second raises it to 2 and passes 0x20000 through, which closes the message.
  message.reply = [&ticks](int result) { return ++ticks < 2 ? -1 : result; };
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, &message), nullptr);
  Open();
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 1);
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 0);
  EXPECT_EQ(ticks, 2);
}

// The message waits under a question: the timer answers the message, never the question.
TEST_F(PopupTest, TimerClosesTheMessageUnderAQuestion) {
  Answers message;
  Answers question;
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, &message), nullptr);
  Open();
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, &question), nullptr);
  Open();
  Wait(3000);
  ASSERT_EQ(manager->PopupCount(), 1);
  EXPECT_EQ(manager->GetTopPopup()->callback, &Record);
  // Both boxes share Record, so only the context tells which one is left.
  EXPECT_EQ(manager->GetTopPopup()->context, reinterpret_cast<uintptr_t>(&question));
  EXPECT_TRUE(question.results.empty());
  EXPECT_EQ(message.results, std::vector<int>{0x20000});
  // The question still stands, but only a message needs the timer, so it must be off.
  EXPECT_FALSE(manager->uiTimer.IsArmed());
}

TEST_F(PopupTest, AnsweringTheQuestionKeepsTheMessagesTimer) {
  Answers message;
  Answers question;
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, &message), nullptr);
  Open();
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, &question), nullptr);
  Open();
  // This closes the top box alone. Stopping the timer with every popup that closes would leave the
  // message below open for good.
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), 0x20000);
  EXPECT_EQ(manager->PopupCount(), 1);
  EXPECT_TRUE(manager->uiTimer.IsArmed());
  Wait(3000);
  EXPECT_EQ(manager->PopupCount(), 0);
  EXPECT_EQ(message.results, std::vector<int>{0x20000});
}

TEST_F(PopupTest, DeletingAllPopupsStopsTheTimer) {
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, nullptr), nullptr);
  Open();
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, nullptr), nullptr);
  // The message is not on top here, so its timer has to be stopped even though a question covers
  // it.
  manager->DeleteAllPopups();
  EXPECT_EQ(manager->PopupCount(), 0);
  EXPECT_FALSE(manager->uiTimer.IsArmed());
  // Two further periods show that no late tick arrives for a deleted popup.
  Wait(6000);
  EXPECT_EQ(manager->GetTopPopup(), nullptr);
}

TEST_F(PopupTest, ClosingTheQuestionKeepsTheTimerAndClosingTheMessageStopsIt) {
  ASSERT_NE(Box(CKsUIMgr::kBoxTimed, nullptr), nullptr);
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, nullptr), nullptr);
  // Neither box has been drawn: closing directly does not depend on the opening frames. The first
  // call takes the question from the top, the second the message.
  manager->ClosePopup();
  EXPECT_TRUE(manager->uiTimer.IsArmed());
  manager->ClosePopup();
  EXPECT_FALSE(manager->uiTimer.IsArmed());
}

// A callback may close its own popup and open the next one (a refusal after a question).
struct FollowUpCase {
  const char* name;
  // Whether the callback closes the question itself before it opens the next box.
  bool closeFirst;
  // What the callback returns. With -1 the manager closes nothing more; with 0x20000 it is asked
  // to close the popup that sent the result, which may already be closed.
  int answer;
};

class PopupFollowUpTest : public PopupTest, public testing::WithParamInterface<FollowUpCase> {};

TEST_P(PopupFollowUpTest, NewPopupSurvivesTheAnswer) {
  const FollowUpCase& c = GetParam();
  Answers question;
  // The manager is still inside PopupKey while the question closes and a new box takes the top.
  // After the callback it must therefore go by the popup that asked, not by whichever is on top,
  // or the new box would be closed in its place.
  question.reply = [this, &c](int) {
    if (c.closeFirst) manager->ClosePopup();
    Box(CKsUIMgr::kBoxOk, nullptr);
    return c.answer;
  };
  ASSERT_NE(Box(CKsUIMgr::kBoxYesNo, &question), nullptr);
  Open();
  EXPECT_EQ(manager->PopupKey(KS_KEY_SELECT), c.answer);
  ASSERT_EQ(manager->PopupCount(), 1);
  // One button and no callback identify the new box; the question had two buttons and Record.
  EXPECT_EQ(manager->GetTopPopup()->buttonCount, 1);
  EXPECT_EQ(manager->GetTopPopup()->callback, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, PopupFollowUpTest,
                         testing::Values(FollowUpCase{"ClosedByTheCallback", true, -1},
                                         FollowUpCase{"ClosedByItsAnswer", false, 0x20000},
                                         FollowUpCase{"ClosedTwice", true, 0x20000}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PopupTest, PartsOfEveryKindAndNoneBeyond) {
  // The popup stands alone on the stack, so parts can be added and drawn without a manager.
  CKsUIPopupUI popup;
  for (int kind = 0; kind <= 8; ++kind) {
    // Kinds 3 and 5 take a string's address in this argument, so they get a real one; the other
    // kinds get 0.
    CKsUIPopupObj* part = popup.AddObj(kind, 1, 2, 30, 20, kind == 3 || kind == 5 ? reinterpret_cast<uintptr_t>("%d")
                                                                                 : 0,
                                       kGrey, kBlack);
    ASSERT_NE(part, nullptr) << kind;
    EXPECT_EQ(part->kind, kind);
    EXPECT_EQ(part->style, 2);
  }
  // The kind after the last valid one adds nothing and gives null, so callers must check the
  // result.
  EXPECT_EQ(popup.AddObj(9, 0, 0, 1, 1, 0, 0, 0), nullptr);
  // Of the nine kinds added, one counts as a button.
  EXPECT_EQ(popup.buttonCount, 1);
  // Skips the opening frames, so that the single draw reaches the parts themselves.
  popup.opening = CKsUIPopupUI::kOpenAt;
  popup.Draw(0, 0);
}

}  // namespace
