/*
 * Packs a click position into one 32-bit value, x in the low word and y in the high word, and
 * checks where ScaleClick puts it in a 320x240 frame. For example, x 479 in a width of 480 gives
 * 479 * 320 / 480 = 319, the last column.
 */
#include "ClickScaling.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ClickCase {
  const char* name;
  uint32_t x, y;
  int width, height;
  // Both are set or both are empty, because the presence check below looks at frameX alone.
  std::optional<int> frameX, frameY;
};

class ClickScalingTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickScalingTest, ScalesToTheFrame) {
  const ClickCase& c = GetParam();
  const std::optional<FramePoint> point = ScaleClick(c.x | (c.y << 16), c.width, c.height);
  // This has to be an ASSERT: a mismatch ends the test before an empty optional is dereferenced.
  ASSERT_EQ(point.has_value(), c.frameX.has_value());
  if (!point) return;
  EXPECT_EQ(point->x, *c.frameX);
  EXPECT_EQ(point->y, *c.frameY);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickScalingTest,
    ::testing::Values(ClickCase{"Origin", 0, 0, 480, 320, 0, 0},
                      ClickCase{"RightAndBottomEdgeOf480x320", 479, 319, 480, 320, 319, 239},
                      ClickCase{"TruncatesTowardZero", 2, 2, 480, 320, 1, 1},
                      ClickCase{"OneToOne", 160, 120, 320, 240, 160, 120},
                      ClickCase{"WorkAreaSized", 1023, 767, 1024, 768, 319, 239},
                      // The position words are unsigned 16-bit: 40000 is no negative x.
                      ClickCase{"UnsignedWords", 40000, 45000, 50000, 50000, 256, 216},
                      ClickCase{"ZeroWidthIgnored", 10, 10, 0, 320, std::nullopt, std::nullopt},
                      ClickCase{"ZeroHeightIgnored", 10, 10, 480, 0, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

}  // namespace
