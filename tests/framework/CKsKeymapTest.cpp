/*
 * Drives the keymap classes as a caller would: Init sets grid size, digit mode and wrap flags,
 * ProcessKey or ProcessPointer feeds in one event, and the cursor is then read back as a column
 * and row or as a cell index. The plain map is covered first, then the one whose cells can be
 * disabled, then the one with a scroll window. ProcessKey's return value matters as much as the
 * position, because a digit can come back as itself or as KS_KEY_SELECT. The feedback test goes
 * through a global hook and a shared vector, so it has to clean up after itself.
 */
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsKeymapStatus.h"
#include "FrameworkFixture.h"
#include "KsKeyCode.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

struct Pos {
  int x;
  int y;
  bool operator==(const Pos&) const = default;
};

// Lets a failed expectation print the two coordinates. It has to stay in the namespace of Pos,
// since googletest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Pos& p) { return out << "(" << p.x << ", " << p.y << ")"; }

Pos At(const CKsKeymap& map) { return {map.X(), map.Y()}; }

struct WrapCase {
  const char* name;
  int columns;
  int rows;
  int flags;
  Pos start;
  int key;
  Pos end;
};

// Each case is one key press on a fresh map: grid size, wrap flags and start cell go in, the end
// cell comes out.
class KeymapWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(KeymapWrap, DirectionKeyMoves) {
  const WrapCase& c = GetParam();
  CKsKeymap map;
  map.Init(c.columns, c.rows, CKsKeymap::kDigitsAsDirections, c.flags, false);
  // A start cell outside the grid would make SetPos return false and leave the case meaningless,
  // so the test stops here.
  ASSERT_TRUE(map.SetPos(c.start.x, c.start.y));
  // In this suite the key comes back unchanged whether or not the cursor moved; the position alone
  // shows the effect of wrapping.
  EXPECT_EQ(map.ProcessKey(c.key), c.key);
  EXPECT_EQ(At(map), c.end);
  // Cells are numbered row by row from 0: in a grid of 3 columns, (2, 1) is 1 * 3 + 2 = 5.
  EXPECT_EQ(map.CellIndex(), c.end.y * c.columns + c.end.x);
}

// The second flag of each pair adds a step on the other axis to the wrap. Without it the cursor
// comes back on the same row or column.
constexpr int kWrapRows = CKsKeymap::kWrapX | CKsKeymap::kWrapXMovesRow;
constexpr int kWrapColumns = CKsKeymap::kWrapY | CKsKeymap::kWrapYMovesColumn;

// Going right from (2, 0) leaves the three columns, so the cursor takes column 0 and row 1. From
// (2, 2) there is no row 3, so the column still wraps but the row stays at 2, giving (0, 2) and
// not (0, 0). Going up from (1, 0) with the column flag gives the bottom row and one column less,
// (0, 2).
INSTANTIATE_TEST_SUITE_P(
    Cases, KeymapWrap,
    ::testing::Values(WrapCase{"RightWrapsIntoTheNextRow", 3, 3, kWrapRows, {2, 0}, KS_KEY_RIGHT, {0, 1}},
                      WrapCase{"LeftWrapsIntoThePreviousRow", 3, 3, kWrapRows, {0, 1}, KS_KEY_LEFT, {2, 0}},
                      WrapCase{"LastCellWrapsToTheLastRowStart", 3, 3, kWrapRows, {2, 2}, KS_KEY_RIGHT, {0, 2}},
                      WrapCase{"WrapWithinTheRow", 3, 3, CKsKeymap::kWrapX, {2, 1}, KS_KEY_RIGHT, {0, 1}},
                      WrapCase{"OneRowNeverChangesRow", 3, 1, kWrapRows, {2, 0}, KS_KEY_RIGHT, {0, 0}},
                      WrapCase{"EdgeWithoutWrapStays", 3, 3, 0, {2, 0}, KS_KEY_RIGHT, {2, 0}},
                      WrapCase{"UpWrapsToTheBottom", 3, 3, CKsKeymap::kWrapY, {1, 0}, KS_KEY_UP, {1, 2}},
                      WrapCase{"UpWrapMovesAColumnBack", 3, 3, kWrapColumns, {1, 0}, KS_KEY_UP, {0, 2}},
                      WrapCase{"DownWrapMovesAColumnOn", 3, 3, kWrapColumns, {1, 2}, KS_KEY_DOWN, {2, 0}},
                      WrapCase{"OtherKeyStays", 3, 3, kWrapRows, {1, 1}, KS_KEY_SOFT1, {1, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Keymap, CanMoveFlagsFollowEdgesAndWrap) {
  CKsKeymap map;
  map.Init(3, 2, CKsKeymap::kDigitsAsDirections, 0, false);
  // A key that moves nothing is processed first, so the flags are read after a ProcessKey pass
  // with the cursor still at (0, 0).
  map.ProcessKey(KS_KEY_SOFT1);
  EXPECT_FALSE(map.CanMoveLeft());
  EXPECT_TRUE(map.CanMoveRight());
  EXPECT_FALSE(map.CanMoveUp());
  EXPECT_TRUE(map.CanMoveDown());
  map.Init(3, 2, CKsKeymap::kDigitsAsDirections, CKsKeymap::kWrapX, false);
  map.ProcessKey(KS_KEY_SOFT1);
  // At column 0 a move left is possible only through the horizontal wrap. The vertical axis has no
  // wrap flag, so up stays impossible.
  EXPECT_TRUE(map.CanMoveLeft());
  EXPECT_FALSE(map.CanMoveUp());
}

TEST(Keymap, DigitsActAsDirectionsInMode1) {
  CKsKeymap map;
  map.Init(3, 3, CKsKeymap::kDigitsAsDirections, 0, false);
  map.SetPos(1, 1);
  // The steps build on each other from (1, 1): 2 goes up, 8 back down, 4 left, 6 back right, and 1
  // has no direction and moves nothing. Changing the order changes the expected cells.
  for (auto [key, end] : {std::pair{KS_KEY_2, Pos{1, 0}}, {KS_KEY_8, Pos{1, 1}}, {KS_KEY_4, Pos{0, 1}},
                          {KS_KEY_6, Pos{1, 1}}, {KS_KEY_1, Pos{1, 1}}}) {
    EXPECT_EQ(map.ProcessKey(key), key);
    EXPECT_EQ(At(map), end) << key;
  }
  // In this mode the middle digit is translated into the select key, while the direction digits
  // above are returned as they are.
  EXPECT_EQ(map.ProcessKey(KS_KEY_5), KS_KEY_SELECT);
}

TEST(Keymap, DigitPicksTheCellInMode3AndSelectsItTheSecondTime) {
  CKsKeymap map;
  map.Init(5, 1, CKsKeymap::kDigitPicksCell, 0, false);
  map.SetPos(2, 0);
  EXPECT_EQ(map.ProcessKey(KS_KEY_4), KS_KEY_4);  // "4" is cell 3
  EXPECT_EQ(map.CellIndex(), 3);
  // The cursor is already on cell 3, so the same digit now means select. The first press moved
  // from cell 2 and returned the digit itself.
  EXPECT_EQ(map.ProcessKey(KS_KEY_4), KS_KEY_SELECT);
  EXPECT_EQ(map.CellIndex(), 3);
}

TEST(Keymap, DigitPicksTheLineInMode2) {
  CKsKeymap list;
  list.Init(1, 5, CKsKeymap::kDigitPicksLine, CKsKeymap::kWrapY, false);
  // Unlike the cell-picking mode, one press both moves and selects: "3" names cell 2 and returns
  // KS_KEY_SELECT at once.
  EXPECT_EQ(list.ProcessKey(KS_KEY_3), KS_KEY_SELECT);  // cell 2
  EXPECT_EQ(At(list), (Pos{0, 2}));
  // "9" names cell 8, beyond the five rows: nothing happens.
  EXPECT_EQ(list.ProcessKey(KS_KEY_9), KS_KEY_9);
  EXPECT_EQ(At(list), (Pos{0, 2}));

  CKsKeymap row;
  row.Init(4, 1, CKsKeymap::kDigitPicksLine, 0, false);
  // "0" counts as the tenth digit, so it names cell 9. With four cells it is out of range and
  // comes back unchanged.
  EXPECT_EQ(row.ProcessKey(KS_KEY_0), KS_KEY_0);  // cell 9
  EXPECT_EQ(row.ProcessKey(KS_KEY_4), KS_KEY_SELECT);
  EXPECT_EQ(At(row), (Pos{3, 0}));
}

TEST(Keymap, WrappingDigitMoveStaysInTheGrid) {
  // A digit's move spans many cells; the wrap must land inside the row even going far left.
  CKsKeymap map;
  map.Init(3, 4, CKsKeymap::kDigitPicksCell, CKsKeymap::kWrapX, false);
  map.SetPos(2, 3);          // cell 11
  // The column becomes 2 - 10 = -8. One added width of 3 would leave it at -5, so the wrap has to
  // reduce by whole widths: -8 + 9 = 1. The row stays 3 because only the horizontal wrap flag is
  // set.
  map.ProcessKey(KS_KEY_2);  // cell 1: a move of -10, wrapping to column 1
  EXPECT_EQ(At(map), (Pos{1, 3}));
}

TEST(Keymap, PointerPicksARowOfColumn0) {
  CKsKeymap map;
  map.Init(2, 4, CKsKeymap::kDigitsAsDirections, 0, false);
  map.SetPos(1, 0);
  // The pointer gives only a row, so the cursor also leaves column 1 for column 0.
  map.ProcessPointer(23, 2);
  EXPECT_EQ(At(map), (Pos{0, 2}));
  EXPECT_TRUE(map.Moved());
  map.ProcessPointer(25, 9);  // no such row
  EXPECT_EQ(At(map), (Pos{0, 2}));
  map.ProcessPointer(24, 1);  // a release moves nothing
  EXPECT_EQ(At(map), (Pos{0, 2}));
  EXPECT_FALSE(map.SetPos(2, 0));
  EXPECT_FALSE(map.SetPos(0, -1));
}

// The hook is a plain function that gets only the event number, so what it records has to live
// outside the test body and be cleared at the start.
std::vector<int> g_feedback;
void RecordFeedback(int event) { g_feedback.push_back(event); }

TEST(Keymap, FeedbackForMovesSelectionAndKey3) {
  g_feedback.clear();
  KsKeymapFeedbackFunc = RecordFeedback;
  CKsKeymap map;
  // The last argument of Init turns the feedback on for this map; the second map below passes
  // false and adds nothing to the record.
  map.Init(3, 1, CKsKeymap::kDigitsAsDirections, 0, true);
  map.ProcessKey(KS_KEY_RIGHT);  // moved
  map.ProcessKey(KS_KEY_UP);     // no move, no call
  map.ProcessKey(KS_KEY_5);      // select
  map.ProcessKey(3);
  // A move reports 1, a selection 2 and key 3 reports 3. KS_KEY_UP in a single row changes nothing
  // and leaves no entry.
  EXPECT_EQ(g_feedback, (std::vector<int>{1, 2, 3}));

  CKsKeymap quiet;
  quiet.Init(3, 1, CKsKeymap::kDigitsAsDirections, 0, false);
  quiet.ProcessKey(KS_KEY_RIGHT);
  EXPECT_EQ(g_feedback.size(), 3u);
  // The hook is global, so it is cleared to keep maps in later tests from calling into this
  // record.
  KsKeymapFeedbackFunc = nullptr;
}

// Init has to come before the SetStatus calls, because it rebuilds the status map with every cell
// enabled.
CKsKeymapStatus* Row(CKsKeymapStatus& map, int columns, int rows, int flags, std::initializer_list<int> disabled) {
  map.Init(columns, rows, CKsKeymap::kDigitPicksCell, flags);
  for (int cell : disabled) map.SetStatus(cell, false);
  return &map;
}

TEST(KeymapStatus, DirectionSkipsDisabledCells) {
  CKsKeymapStatus map;
  Row(map, 4, 1, 0, {1, 2});
  map.ProcessKey(KS_KEY_RIGHT);
  EXPECT_EQ(map.CellIndex(), 3);
  map.ProcessKey(KS_KEY_LEFT);
  EXPECT_EQ(map.CellIndex(), 0);
}

TEST(KeymapStatus, NoEnabledCellAheadKeepsTheCursor) {
  CKsKeymapStatus map;
  Row(map, 4, 1, 0, {1, 2, 3});
  map.ProcessKey(KS_KEY_RIGHT);
  EXPECT_EQ(map.CellIndex(), 0);

  // Another cell is enabled, but behind an edge.
  Row(map, 4, 1, 0, {2, 3});
  // The cursor can be placed on a disabled cell. From there the search to the right meets disabled
  // cell 3 and then the edge, and enabled cells 0 and 1 on the other side do not count.
  map.SetPos(2, 0);
  map.ProcessKey(KS_KEY_RIGHT);
  EXPECT_EQ(At(map), (Pos{2, 0}));
}

TEST(KeymapStatus, WrappingPathCrossesIntoTheNextRow) {
  CKsKeymapStatus map;
  Row(map, 3, 2, kWrapRows, {1, 2});
  // The search passes cells 1 and 2, wraps into row 1 and stops at its first cell, so skipping
  // uses the same wrap rules as a single step.
  map.ProcessKey(KS_KEY_RIGHT);
  EXPECT_EQ(At(map), (Pos{0, 1}));
}

TEST(KeymapStatus, WrappingPathThatNeverReachesAnEnabledCellEnds) {
  // Flag 16 alone wraps within row 0, whose cells are all disabled; the enabled cell lies in
  // row 1, which a horizontal move never reaches.
  for (bool cursorEnabled : {false, true}) {
    SCOPED_TRACE(cursorEnabled);
    CKsKeymapStatus map;
    Row(map, 3, 2, CKsKeymap::kWrapX, {1, 2, 3, 5});
    // Cell 4 is the one enabled cell outside the start. With cell 0 enabled, the path 1, 2, 0
    // comes back to its own start; with cell 0 disabled, the loop holds no enabled cell at all and
    // the search must still end.
    map.SetStatus(0, cursorEnabled);
    map.ProcessKey(KS_KEY_RIGHT);
    EXPECT_EQ(At(map), (Pos{0, 0}));
    map.ProcessKey(KS_KEY_LEFT);
    EXPECT_EQ(At(map), (Pos{0, 0}));
  }
}

TEST(KeymapStatus, FullyDisabledMapDoesNotMove) {
  CKsKeymapStatus map;
  Row(map, 3, 3, kWrapRows | kWrapColumns, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  for (int key : {KS_KEY_RIGHT, KS_KEY_LEFT, KS_KEY_UP, KS_KEY_DOWN}) {
    map.ProcessKey(key);
    EXPECT_EQ(At(map), (Pos{0, 0}));
  }
}

TEST(KeymapStatus, DigitOfADisabledOrMissingCellIsReturnedUnmoved) {
  CKsKeymapStatus map;
  Row(map, 5, 1, 0, {3});
  EXPECT_EQ(map.ProcessKey(KS_KEY_4), KS_KEY_4);  // cell 3, disabled
  EXPECT_EQ(map.CellIndex(), 0);
  EXPECT_EQ(map.ProcessKey(KS_KEY_9), KS_KEY_9);  // cell 8 is not in the map
  EXPECT_EQ(map.CellIndex(), 0);
  EXPECT_EQ(map.ProcessKey(KS_KEY_3), KS_KEY_3);  // cell 2, enabled
  EXPECT_EQ(map.CellIndex(), 2);
  // An index outside the map answers false, the same as a disabled cell.
  EXPECT_FALSE(map.GetStatus(5));
  EXPECT_FALSE(map.GetStatus(-1));
}

TEST(KeymapStatus, InitRebuildsTheMapForTheNewSize) {
  CKsKeymapStatus map;
  Row(map, 2, 1, 0, {1});
  // Cell 1 was disabled in the 2 x 1 map; the second Init must drop that and cover all 8 cells of
  // the new size.
  map.Init(4, 2, CKsKeymap::kDigitsAsDirections, 0, false);
  for (int cell = 0; cell < 8; ++cell) EXPECT_TRUE(map.GetStatus(cell)) << cell;
  EXPECT_FALSE(map.GetStatus(8));
}

TEST(KeymapScroll, WindowFollowsTheCursor) {
  CKsKeymapScroll map;
  map.Init(1, 10, CKsKeymap::kDigitsAsDirections, 0);
  // The window is three rows high. At row 4 its top has to be 4 - 3 + 1 = 2. Going up to row 3
  // stays inside rows 2 to 4 and scrolls nothing, while row 1 lies above the top and pulls it to
  // 1.
  map.SetScrollWindow(0, 0, 1, 3);
  for (int i = 0; i < 4; ++i) map.ProcessKey(KS_KEY_DOWN);
  EXPECT_EQ(map.Y(), 4);
  EXPECT_EQ(map.ScrollY(), 2);
  map.ProcessKey(KS_KEY_UP);
  EXPECT_EQ(map.ScrollY(), 2);
  map.ProcessKey(KS_KEY_UP);
  map.ProcessKey(KS_KEY_UP);
  EXPECT_EQ(map.Y(), 1);
  EXPECT_EQ(map.ScrollY(), 1);
  EXPECT_EQ(map.ScrollX(), 0);
}

using KeymapAssertTest = wipi::FrameworkTest;

TEST_F(KeymapAssertTest, SizeBelowOneIsAssertedAndTakenAsOne) {
  CKsKeymapStatus map;
  map.Init(0, 3, CKsKeymap::kDigitsAsDirections, 0);
  EXPECT_NE(AssertLog().find(kKsOutOfArrayIndex), std::string::npos);
  EXPECT_EQ(map.Columns(), 1);
  // With the width taken as 1 there is no second column, so right does nothing, while the three
  // rows are unaffected and down still works.
  map.ProcessKey(KS_KEY_RIGHT);
  map.ProcessKey(KS_KEY_DOWN);
  EXPECT_EQ(At(map), (Pos{0, 1}));
}

}  // namespace
