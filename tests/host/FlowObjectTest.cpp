// The overlay's object framework: click dispatch among a board's children, cancelling, the child
// list, and which picture a button shows and draws.
#include "FakeOverlayPainter.h"
#include "FlowBoard.h"
#include "FlowButton.h"
#include "OverlayHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A button that writes down its presses, releases, shows and hides under its name.
class ProbeButton : public FlowButton {
 public:
  // The log is kept by reference, so it must outlive the button. Init runs here, so each probe is
  // ready once it is built.
  ProbeButton(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { Init(); }
  // Neither this nor OnRelease calls the base class, yet the tests expect Pressed() to change, so
  // the pressed state is kept outside these two overrides.
  void OnPress(int x, int y) override { log_.push_back(name_ + " press " + Point(x, y)); }
  void OnRelease(int x, int y) override { log_.push_back(name_ + " release " + Point(x, y)); }
  void OnShow() override {
    log_.push_back(name_ + " show");
    // The name is written before the base class runs, which keeps a parent's line ahead of its
    // child's line in the expected logs.
    FlowButton::OnShow();
  }
  void OnHide() override {
    log_.push_back(name_ + " hide");
    FlowButton::OnHide();
  }

 private:
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
  std::string name_;
  std::vector<std::string>& log_;
};

class FlowObjectTest : public ::testing::Test {
 protected:
  FlowObjectTest() { board.Init(); }
  // The overlay host is global state, so it goes back to its defaults here and one test's settings
  // do not reach the next.
  ~FlowObjectTest() override { TheOverlayHost() = OverlayHost{}; }

  // The test owns the button and gives the board a plain pointer, so the unique_ptr has to stay
  // alive while the board may still use it.
  std::unique_ptr<ProbeButton> Button(const std::string& name, FlowRect hit) {
    auto button = std::make_unique<ProbeButton>(name, log);
    button->SetHitRect(hit);
    return button;
  }
  void Click(int x, int y) {
    // State 1 is a press and 2 a release, the two states that reach a button.
    board.DispatchTouch(x, y, 1);
    board.DispatchTouch(x, y, 2);
  }

  std::vector<std::string> log;
  FlowBoard board;
};

TEST_F(FlowObjectTest, OverlappingChildrenGoToTheFirstAdded) {
  auto a = Button("A", {0, 0, 50, 50});
  auto b = Button("B", {25, 25, 75, 75});
  board.AddChild(a.get());
  board.AddChild(b.get());
  // Adding a child logs a show, so the log is emptied here to leave the clicks alone in it.
  log.clear();
  Click(30, 30);
  // Moving the touch off A cancels it, but it was no longer pressed: nothing more from A.
  Click(60, 60);
  EXPECT_EQ(log, (std::vector<std::string>{"A press 30,30", "A release 30,30", "B press 60,60", "B release 60,60"}));
  EXPECT_EQ(board.TouchedChild(), b.get());
}

TEST_F(FlowObjectTest, APressReleasedOutsideEveryButtonCancelsIt) {
  auto a = Button("A", {0, 0, 50, 50});
  board.AddChild(a.get());
  log.clear();
  board.DispatchTouch(10, 10, 1);
  // The pressed state decides what a cancel does: a button still pressed gets a release at (0, 0),
  // while one already released gets nothing.
  EXPECT_TRUE(a->Pressed());
  board.DispatchTouch(200, 200, 2);
  // The cancelled button is released where nothing was touched: (0, 0).
  EXPECT_EQ(log, (std::vector<std::string>{"A press 10,10", "A release 0,0"}));
  EXPECT_FALSE(a->Pressed());
  EXPECT_EQ(board.TouchedChild(), nullptr);
  // Cancelled once: a further click on nothing sends nothing.
  board.DispatchTouch(200, 200, 2);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(FlowObjectTest, AReleaseOnAnotherButtonGoesThereBeforeTheFirstIsCancelled) {
  auto a = Button("A", {0, 0, 50, 50});
  auto b = Button("B", {100, 0, 150, 50});
  board.AddChild(a.get());
  board.AddChild(b.get());
  log.clear();
  board.DispatchTouch(10, 10, 1);
  board.DispatchTouch(110, 10, 2);
  // B was never pressed but still gets the release, because a release goes to whatever lies under
  // the touch. A, still pressed, is cancelled after that.
  EXPECT_EQ(log, (std::vector<std::string>{"A press 10,10", "B release 110,10", "A release 0,0"}));
  EXPECT_EQ(board.TouchedChild(), b.get());
}

TEST_F(FlowObjectTest, ADisabledButtonIgnoresClicksButStillTakesThem) {
  auto a = Button("A", {0, 0, 50, 50});
  auto b = Button("B", {100, 0, 150, 50});
  a->SetEnabled(false);
  board.AddChild(a.get());
  board.AddChild(b.get());
  log.clear();
  board.DispatchTouch(10, 10, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a->Pressed());
  // The disabled button still becomes the touched child, so it blocks the touch from anything
  // behind it although it logs nothing.
  EXPECT_EQ(board.TouchedChild(), a.get());
  // Not pressed, so moving on to B cancels it silently.
  Click(110, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"B press 110,10", "B release 110,10"}));
}

TEST_F(FlowObjectTest, AnEmptyHitRectangleMeansTheSizeFromTheOrigin) {
  auto a = Button("A", {});
  // The place moves the picture but not the fallback hit area, which stays at x 0 to 19 and y 0 to
  // 9. That is why (105, 105) misses although it lies within the size measured from the place.
  a->SetPlace(100, 100);
  a->SetSize(20, 10);
  board.AddChild(a.get());
  log.clear();
  Click(105, 105);
  EXPECT_TRUE(log.empty());
  Click(19, 9);
  Click(20, 5);  // right edge excluded
  EXPECT_EQ(log, (std::vector<std::string>{"A press 19,9", "A release 19,9"}));
}

TEST_F(FlowObjectTest, OnlyPressAndReleaseStatesReachAButton) {
  auto a = Button("A", {0, 0, 50, 50});
  board.AddChild(a.get());
  log.clear();
  board.DispatchTouch(10, 10, 3);
  board.DispatchTouch(10, 10, 0);
  EXPECT_TRUE(log.empty());
  // States 3 and 0 send the button nothing, but the hit test still ran and made A the touched
  // child.
  EXPECT_EQ(board.TouchedChild(), a.get());
}

TEST_F(FlowObjectTest, TheChildListShowsAndHidesOnlyWhatItAddsAndRemoves) {
  auto a = Button("A", {0, 0, 10, 10});
  auto b = Button("B", {0, 0, 10, 10});
  auto inner = Button("inner", {0, 0, 10, 10});
  // Inner is attached before the log is cleared, so a later "inner show" can come from adding B to
  // the board and not from this call.
  b->AddChild(inner.get());
  log.clear();
  board.AddChild(nullptr);
  board.AddChild(a.get());
  board.AddChild(b.get());
  EXPECT_EQ(log, (std::vector<std::string>{"A show", "B show", "inner show"}));
  // The null child left no entry, and the others keep the order in which they were added, which is
  // also the order of the hit test.
  EXPECT_EQ(board.Children(), (std::vector<FlowObject*>{a.get(), b.get()}));

  log.clear();
  // Inner sits under B, and the board removes direct children, so this logs no hide. Its hide
  // comes with B's on the next line.
  board.RemoveChild(inner.get());  // not the board's child
  board.RemoveChild(b.get());
  EXPECT_EQ(log, (std::vector<std::string>{"B hide", "inner hide"}));
  EXPECT_FALSE(board.HasChild(b.get()));

  log.clear();
  // A is still on the board here, yet Clear empties the list without sending it a hide, unlike
  // RemoveChild.
  board.Clear();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(board.Children().empty());
}

// Buttons with pictures from a painter that writes down what is drawn.
class FlowButtonDrawTest : public ::testing::Test {
 protected:
  FlowButtonDrawTest() {
    board.Init();
    // Any nonzero target allows drawing; this value comes back as "into 77" in the expected lines.
    TheOverlayHost().drawTarget = 77;
  }
  ~FlowButtonDrawTest() override { TheOverlayHost() = OverlayHost{}; }

  std::unique_ptr<ProbeButton> Button(int normal, int pressed, int disabled) {
    auto button = std::make_unique<ProbeButton>("P", calls);
    // An id of 0 skips the load altogether, while 4 tries to load and fails. Both leave the
    // picture empty.
    if (normal) button->NormalImage().Load(painter, normal);
    if (pressed) button->PressedImage().Load(painter, pressed);
    if (disabled) button->DisabledImage().Load(painter, disabled);
    button->SetImage(&button->NormalImage());
    // No hit rectangle is set, so the button draws at (10, 20) but takes clicks from (0, 0) up to
    // (30, 10). This is why the tests touch (15, 5).
    button->SetPlace(10, 20);
    button->SetSize(30, 10);
    return button;
  }
  std::vector<std::string> Drawn() {
    // Returns just what this one Draw call adds. Earlier lines are set aside, the log is emptied
    // for the draw, and the swap puts the old lines back in the log while the new ones go to the
    // caller.
    std::vector<std::string> drawn = log.draws;
    log.draws.clear();
    board.Draw();
    std::swap(drawn, log.draws);
    return drawn;
  }

  // Picture 4 does not exist.
  FakeOverlayPainter::Log log;
  // The painter keeps a reference to the log, so the log is declared first. Buttons made in a test
  // body are destroyed before these members, so their pictures are freed while painter and log
  // still exist.
  FakeOverlayPainter painter{{{1, {30, 10}}, {2, {30, 10}}, {3, {30, 10}}}, log};
  std::vector<std::string> calls;
  FlowBoard board;
};

TEST_F(FlowButtonDrawTest, APressedButtonShowsItsPressedPictureUntilReleased) {
  auto button = Button(1, 2, 0);
  board.AddChild(button.get());
  EXPECT_EQ(Drawn(), std::vector<std::string>{"1 at 10,20 30x10 into 77"});
  board.DispatchTouch(15, 5, 1);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"2 at 10,20 30x10 into 77"});
  board.DispatchTouch(15, 5, 2);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"1 at 10,20 30x10 into 77"});
  // Cancelled while pressed: back to normal.
  board.DispatchTouch(15, 5, 1);
  board.DispatchTouch(100, 100, 2);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"1 at 10,20 30x10 into 77"});
}

TEST_F(FlowButtonDrawTest, AMissingPictureFallsBackToTheNormalOneOrToNothing) {
  auto pressedMissing = Button(1, 4, 0);
  auto noPictures = Button(4, 0, 0);
  // A width of 0 is how a picture that failed to load shows itself.
  EXPECT_EQ(pressedMissing->PressedImage().Width(), 0);
  board.AddChild(pressedMissing.get());
  board.DispatchTouch(15, 5, 1);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"1 at 10,20 30x10 into 77"});
  board.DispatchTouch(15, 5, 2);

  // Both buttons cover the same hit area and the first added wins, so the first must leave the
  // board before the second can be clicked.
  board.Clear();
  board.AddChild(noPictures.get());
  // SetImage was given the normal picture, but that picture did not load, so the button has no
  // current image and draws nothing.
  EXPECT_EQ(noPictures->CurrentImage(), nullptr);
  EXPECT_TRUE(Drawn().empty());
  // Still a button: it takes clicks in its rectangle.
  calls.clear();
  board.DispatchTouch(15, 5, 1);
  EXPECT_EQ(calls, std::vector<std::string>{"P press 15,5"});
}

TEST_F(FlowButtonDrawTest, DisablingShowsTheDisabledPictureWhenThereIsOne) {
  auto withDisabled = Button(1, 0, 3);
  auto without = Button(1, 0, 0);
  withDisabled->SetEnabled(false);
  without->SetEnabled(false);
  EXPECT_EQ(withDisabled->CurrentImage(), &withDisabled->DisabledImage());
  EXPECT_EQ(without->CurrentImage(), &without->NormalImage());
  withDisabled->SetEnabled(true);
  EXPECT_EQ(withDisabled->CurrentImage(), &withDisabled->DisabledImage());  // re-checked, kept
  // Enabling the button leaves the disabled picture in place; it takes this call to bring the
  // normal one back.
  withDisabled->Reset();
  EXPECT_EQ(withDisabled->CurrentImage(), &withDisabled->NormalImage());
}

TEST_F(FlowButtonDrawTest, AHiddenBoardOrAMissingTargetDrawsNothing) {
  auto button = Button(1, 0, 0);
  board.AddChild(button.get());
  board.SetVisible(false);
  EXPECT_TRUE(Drawn().empty());
  board.SetVisible(true);
  // The board is visible again by now, so a target of 0 is what stops the drawing.
  TheOverlayHost().drawTarget = 0;
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(FlowButtonDrawTest, ExtraSizeStretchesOrSqueezesTheDrawnPicture) {
  auto button = Button(1, 0, 0);
  board.AddChild(button.get());
  // The extra size is added to the picture's own 30x10: 30 - 20 = 10 wide and 10 + 5 = 15 high.
  // The place stays the same.
  button->NormalImage().SetExtraWidth(-20);
  button->NormalImage().SetExtraHeight(5);
  EXPECT_EQ(Drawn(), std::vector<std::string>{"1 at 10,20 10x15 into 77"});
  // Squeezed to nothing: not drawn at all.
  button->NormalImage().SetExtraWidth(-30);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(FlowButtonDrawTest, PicturesAreFreedWithTheirButtonAndWhenReplaced) {
  {
    auto button = Button(1, 2, 3);
    // Loading over a picture frees the old one first or last, but once: four loads and one
    // deletion so far. Leaving the scope frees the three pictures still held, which makes four
    // deletions.
    button->NormalImage().Load(painter, 2);
    EXPECT_EQ(log.loaded, 4);
    EXPECT_EQ(log.deleted, 1);
  }
  EXPECT_EQ(log.deleted, 4);
}

}  // namespace
