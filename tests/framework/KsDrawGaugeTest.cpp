// The gauge bar: its width from the percentage, held to 0 to 100, and the raised bevel on the
// filled part's own edges.
#include "KsDrawGauge.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using wipi::UiTest;

// Rows of the bar from its corner at (20, 30): 'L' light, 'D' dark, 'F' the fill; nothing else
// on the screen changes.
struct GaugeCase {
  const char* name;
  int w, h, percent;
  uint32_t colour;
  std::vector<std::string> rows;
};

class GaugeTest : public UiTest, public testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeTest, DrawsExactlyTheBar) {
  const GaugeCase& c = GetParam();
  // Each channel of the bevel's colour plus 64 (at most 255) for light, halved for dark.
  const bool grey = c.colour == 0xFF808080;
  const uint16_t fill = grey ? Rgb(128, 128, 128) : Rgb(248, 0, 0);
  const uint16_t light = grey ? Rgb(192, 192, 192) : Rgb(255, 64, 64);
  const uint16_t dark = grey ? Rgb(64, 64, 64) : Rgb(124, 0, 0);
  KsDrawGauge(20, 30, c.w, c.h, c.percent, c.colour);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int row = y - 30;
      const int column = x - 20;
      char expected = '.';
      if (row >= 0 && row < static_cast<int>(c.rows.size()) && column >= 0 &&
          column < static_cast<int>(c.rows[static_cast<size_t>(row)].size())) {
        expected = c.rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
      }
      const uint16_t want = expected == 'L' ? light : expected == 'D' ? dark : expected == 'F' ? fill : kBackground;
      ASSERT_EQ(Pixel(x, y), want) << x << "," << y << " '" << expected << "'";
    }
  }
}

constexpr uint32_t kGrey = 0xFF808080;

INSTANTIATE_TEST_SUITE_P(
    Gauges, GaugeTest,
    testing::Values(GaugeCase{"Empty", 10, 4, 0, kGrey, {}},
                    GaugeCase{"Half", 10, 4, 50, kGrey, {"LLLLD", "LFFFD", "LFFFD", "DDDDD"}},
                    GaugeCase{"Full", 7, 3, 100, kGrey, {"LLLLLLD", "LFFFFFD", "DDDDDDD"}},
                    GaugeCase{"BelowZeroIsEmpty", 10, 4, -20, kGrey, {}},
                    GaugeCase{"AboveHundredIsFull", 7, 3, 250, kGrey, {"LLLLLLD", "LFFFFFD", "DDDDDDD"}},
                    GaugeCase{"OddWidthTruncates", 9, 4, 50, kGrey, {"LLLD", "LFFD", "LFFD", "DDDD"}},
                    GaugeCase{"ThirdOfSeven", 7, 3, 33, kGrey, {"LD", "LD", "DD"}},
                    GaugeCase{"OneColumn", 3, 3, 40, kGrey, {"D", "D", "D"}},
                    GaugeCase{"LessThanAColumn", 3, 3, 30, kGrey, {}},
                    GaugeCase{"OneRow", 6, 1, 100, kGrey, {"DDDDDD"}},
                    GaugeCase{"NoHeight", 6, 0, 100, kGrey, {}},
                    GaugeCase{"NegativeWidth", -10, 4, 50, kGrey, {}},
                    GaugeCase{"NativeRed", 8, 3, 75, 0xF800, {"LLLLLD", "LFFFFD", "DDDDDD"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
