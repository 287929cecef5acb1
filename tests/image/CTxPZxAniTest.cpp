#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A frame that records where it was asked to draw.
class RecordingFrame : public CTxPZxFrame {
 public:
  // Keeps the position, effect and parameter and ignores the last argument; no pixels are touched,
  // so no screen is needed.
  void Draw(int x, int y, int effect, int32_t param, int) override { draws.push_back({x, y, effect, param}); }
  struct Call {
    int x, y, effect;
    int32_t param;
  };
  std::vector<Call> draws;
};

// An animation of entries with the given delays and offsets, holding (a reference on) frame.
CTxPZxAni* MakeAni(std::vector<uint8_t> delays, CTxPZxFrame* frame = nullptr, int16_t x = 0, int16_t y = 0) {
  auto* ani = new CTxPZxAni;
  auto* entries = new TxPZxAniEntry[delays.size()]();
  for (size_t i = 0; i < delays.size(); ++i) {
    entries[i] = TxPZxAniEntry{frame, x, y, delays[i]};
    // Each entry holds its own reference, so a frame used by two entries is counted twice. The
    // caller keeps the reference it was created with and releases it separately.
    if (frame) frame->AddRef();
  }
  ani->SetEntries(entries, static_cast<uint8_t>(delays.size()));
  return ani;
}

// The entry shown and the at-the-end mark after each of n updates.
std::vector<std::pair<int, bool>> Tick(CTxPZxAni* ani, int n) {
  std::vector<std::pair<int, bool>> seen;
  for (int i = 0; i < n; ++i) {
    // The update comes before the look at the state, so the first element shows the state after
    // one tick, not the one Play left.
    ani->Update();
    seen.push_back({ani->state->current, (ani->state->flags & CTxPZxAniState::kAtEnd) != 0});
  }
  return seen;
}

TEST(AniPlay, LoopingMarksTheEndWhenItWrapsAndClearsItOnTheNextEntry) {
  CTxPZxAni* ani = MakeAni({2, 1, 3});
  ASSERT_TRUE(ani->CreateState());
  ASSERT_TRUE(ani->Play(true));
  // The starting state counts as the first tick of entry 0, so one update leaves it in place and
  // the second moves on. Entry 2 then stays for three updates, and the sixth, 2 + 1 + 3, wraps to
  // entry 0.
  const std::vector<std::pair<int, bool>> want = {{0, false}, {1, false}, {2, false}, {2, false},
                                                  {2, false}, {0, true},  {0, true},  {1, false}};
  EXPECT_EQ(Tick(ani, 8), want);
  ani->Release();
}

TEST(AniPlay, OneShotStopsOnItsLastEntryAndPlaysOnFromThere) {
  CTxPZxAni* ani = MakeAni({2, 1, 3});
  ASSERT_TRUE(ani->CreateState());
  ASSERT_TRUE(ani->Play(false));
  // Play refuses while the animation is already playing.
  EXPECT_FALSE(ani->Play(false));
  Tick(ani, 6);
  EXPECT_EQ(ani->state->current, 2);
  // The playing flag is part of the mask, so the comparison also shows that it has been cleared.
  EXPECT_EQ(ani->state->flags & (CTxPZxAniState::kStopped | CTxPZxAniState::kPlaying | CTxPZxAniState::kAtEnd),
            CTxPZxAniState::kStopped | CTxPZxAniState::kAtEnd);
  ani->Update();
  EXPECT_EQ(ani->state->current, 2);
  // Playing again continues from the last entry with a fresh tick count instead of rewinding to
  // entry 0.
  ASSERT_TRUE(ani->Play(false));
  EXPECT_EQ(ani->state->current, 2);
  EXPECT_EQ(ani->state->tick, 0);
  ani->Release();
}

TEST(AniPlay, AdjustThatZeroesTheDelayLastsOneTick) {
  CTxPZxAni* ani = MakeAni({1, 1});
  ASSERT_TRUE(ani->CreateState());
  ani->state->delayAdjust = -1;
  ani->Play(true);
  // The delay of 1 with an adjustment of -1 gives 0, yet the entry is still left after one update,
  // neither skipped nor held for good.
  ani->Update();
  EXPECT_EQ(ani->state->current, 1);
  ani->Release();
}

TEST(AniPlay, PausedStoppedOrStatelessAnimationsDoNotMove) {
  CTxPZxAni* ani = MakeAni({1, 1});
  // Without a state, Update does nothing and SetFrame answers -1, even for an entry that exists.
  ani->Update();
  EXPECT_EQ(ani->SetFrame(1), -1);
  CTxPZxAniState state = kTxFreshAniState;
  ani->SetState(&state);
  ani->Update();
  EXPECT_EQ(state.current, 0);
  ani->Play(false);
  state.flags |= CTxPZxAniState::kPaused;
  ani->Update();
  EXPECT_EQ(state.current, 0);
  ani->Stop(true);
  EXPECT_EQ(state.flags & (CTxPZxAniState::kPaused | CTxPZxAniState::kPlaying), 0);
  // The state is a local variable, so it is detached before the animation is released.
  ani->SetState(nullptr);
  ani->Release();
}

TEST(AniPlay, SetFrameAnswersThePreviousEntryAndMarksTheLast) {
  CTxPZxAni* ani = MakeAni({1, 1, 1});
  ani->CreateState();
  // The answer is the entry shown before the call, so the first one gives 0. An index outside the
  // entries gives -1.
  EXPECT_EQ(ani->SetFrame(2), 0);
  EXPECT_TRUE(ani->state->flags & CTxPZxAniState::kAtEnd);
  EXPECT_EQ(ani->SetFrame(1), 2);
  EXPECT_FALSE(ani->state->flags & CTxPZxAniState::kAtEnd);
  EXPECT_EQ(ani->SetFrame(3), -1);
  EXPECT_EQ(ani->SetFrame(-1), -1);
  ani->Stop(true);
  EXPECT_EQ(ani->state->current, 0);
  ani->Release();
  CTxPZxAni empty;
  empty.CreateState();
  // An animation without entries answers 0 here, not the -1 of an index out of range.
  EXPECT_EQ(empty.SetFrame(0), 0);
}

TEST(AniPlay, TicksElapsedAndTotal) {
  CTxPZxAni* ani = MakeAni({0, 2});
  ani->CreateState();
  ani->state->delayAdjust = 1;
  EXPECT_EQ(ani->GetTotalTicks(), 5);
  ani->SetFrame(1);
  ani->state->tick = 1;
  // The entry already passed counts with its adjusted delay, 0 + 1, and the current one with its
  // tick of 1.
  EXPECT_EQ(ani->GetElapsedTicks(), 0 + 1 + 1);
  ani->Release();
  CTxPZxAni empty;
  EXPECT_EQ(empty.GetTotalTicks(), 0);
}

struct DrawCase {
  int effect;
  int32_t param;
  int x, y;  // where the frame is drawn for an entry offset of (-10, 7) at (100, 50)
};

class AniDraw : public ::testing::TestWithParam<DrawCase> {};

// Effect 16 scales the offset by its parameter: 2 doubles (-10, 7) to (-20, 14), and -3 divides it
// to (-3, 2), rounding toward zero. With 1 or -1 it stays as it is, and effect 0 ignores the
// parameter. The position passed to Draw is not scaled.
TEST_P(AniDraw, OffsetsTheFrameByTheEntryScaledForZoom) {
  const DrawCase& c = GetParam();
  auto* frame = new RecordingFrame;
  CTxPZxAni* ani = MakeAni({1}, frame, -10, 7);
  ani->CreateState();
  ani->Draw(100, 50, c.effect, c.param, 0);
  ASSERT_EQ(frame->draws.size(), 1u);
  EXPECT_EQ(frame->draws[0].x, c.x);
  EXPECT_EQ(frame->draws[0].y, c.y);
  EXPECT_EQ(frame->draws[0].effect, c.effect);
  EXPECT_EQ(frame->draws[0].param, c.param);
  ani->Release();
  frame->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, AniDraw,
                         ::testing::Values(DrawCase{16, -3, 97, 52}, DrawCase{16, 2, 80, 64}, DrawCase{16, 1, 90, 57},
                                           DrawCase{16, -1, 90, 57}, DrawCase{0, 5, 90, 57}));

TEST(AniShared, StateOfALongerAnimationShowsAndMovesNothing) {
  auto* frame = new RecordingFrame;
  CTxPZxAni* ani = MakeAni({1, 1}, frame);
  // The state points at entry 5, while this animation has only two.
  CTxPZxAniState state{5, 0, CTxPZxAniState::kPlaying, 0};
  ani->SetState(&state);
  ani->Update();
  ani->Draw(0, 0, 0, 0, 0);
  EXPECT_TRUE(frame->draws.empty());
  EXPECT_EQ(state.current, 5);
  // The sum stops at the entries that exist, 1 + 1, instead of running on to entry 5.
  EXPECT_EQ(ani->GetElapsedTicks(), 2);
  ani->SetState(nullptr);
  ani->Release();
  frame->Release();
}

TEST(AniShared, EntriesOfAnotherAnimationAreNotReleased) {
  auto* frame = new RecordingFrame;
  CTxPZxAni* owner = MakeAni({1, 1}, frame);
  EXPECT_EQ(frame->refCount, 2);
  CTxPZxAni borrower;
  CTxPZxAniState state = kTxFreshAniState;
  // This flag tells the borrower that the entries belong to another animation. Clear then drops
  // its pointers but leaves the frame references alone.
  state.flags |= CTxPZxAniState::kForeignEntries;
  borrower.SetEntries(owner->entries, owner->entryCount);
  borrower.SetState(&state);
  borrower.Clear();
  EXPECT_EQ(borrower.entries, nullptr);
  EXPECT_EQ(borrower.state, nullptr);
  EXPECT_EQ(frame->refCount, 2);
  owner->Release();
  // The owner gives back both entry references. The count of 0 still stands for the test's own
  // reference, which the last Release gives up.
  EXPECT_EQ(frame->refCount, 0);
  frame->Release();
}

}  // namespace
