// Motion trails on the platform's screen: squares stepping back against the direction, thinning
// toward the tail with shrink, and nothing for a count of 0.
#include "CDvGraphics.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "DvMotionTrail.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

constexpr uint16_t kBackground = 0x1234;
constexpr uint16_t kRed = 0xF800;

struct Square {
  int x, y, size;
};

struct TrailCase {
  const char* name;
  int direction, count;
  bool shrink;
  std::vector<Square> squares;  // top-left corners
};

void PrintTo(const TrailCase& c, std::ostream* os) { *os << c.name; }

class MotionTrailTest : public PlatformTest, public ::testing::WithParamInterface<TrailCase> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FillHostArgs();
    startClet(6, args);
    // The framework's drawing object binds the platform's screen.
    graphics = std::make_unique<CDvGraphics>();
    screen = GetAppFrameBuffer();
    ASSERT_NE(screen, nullptr);
    auto* p = static_cast<uint16_t*>(screen->pixels);
    for (int i = 0; i < screen->height * screen->bytesPerLine / 2; ++i) p[i] = kBackground;
  }
  void TearDown() override {
    graphics.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
  uint16_t Pixel(int x, int y) const {
    return static_cast<const uint16_t*>(screen->pixels)[y * screen->bytesPerLine / 2 + x];
  }

  MC_GrpFrameBuffer* screen = nullptr;
  std::unique_ptr<CDvGraphics> graphics;
};

TEST_P(MotionTrailTest, Squares) {
  const TrailCase& c = GetParam();
  DrawMotionTrail(100, 100, 30, 30, c.direction, c.count, kRed, c.shrink);
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      bool inside = false;
      // The platform's fill covers columns x to x + size and rows y to y + size - 1.
      for (const Square& s : c.squares) inside |= x >= s.x && x <= s.x + s.size && y >= s.y && y < s.y + s.size;
      ASSERT_EQ(Pixel(x, y), inside ? kRed : kBackground) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MotionTrailTest,
    ::testing::Values(TrailCase{"ZeroCountDrawsNothing", 1, 0, false, {}},
                      TrailCase{"NegativeCountDrawsNothing", 1, -2, false, {}},
                      TrailCase{"UnknownDirectionDrawsNothing", 4, 2, false, {}},
                      TrailCase{"OneSquareOnThePoint", 1, 1, false, {{93, 93, 15}}},
                      // Moving up, the trail lies below: steps of 30 / 2.
                      TrailCase{"UpTrailsDownward", 0, 2, false, {{93, 108, 15}, {93, 93, 15}}},
                      // Steps of 10 to the left; sizes 5, 10, 15 from the tail.
                      TrailCase{"RightShrinksTowardTheTail", 1, 3, true, {{78, 98, 5}, {85, 95, 10}, {93, 93, 15}}}),
    [](const ::testing::TestParamInfo<TrailCase>& param) { return std::string(param.param.name); });

using MotionTrailEdgeTest = MotionTrailTest;

TEST_F(MotionTrailEdgeTest, ShrinkKeepsAtLeastOnePixel) {
  // Moving left in steps of 32 / 16: the tail, 15 steps back at x 130, is 15 x 1 / 16 = 0 wide.
  DrawMotionTrail(100, 100, 32, 30, 3, 16, kRed, true);
  EXPECT_EQ(Pixel(130, 100), kRed);
  EXPECT_EQ(Pixel(132, 100), kBackground);
  EXPECT_EQ(Pixel(130, 99), kBackground);
  EXPECT_EQ(Pixel(130, 101), kBackground);
}

TEST_F(MotionTrailEdgeTest, NothingWithoutTheFrameworksDrawing) {
  graphics.reset();
  DrawMotionTrail(100, 100, 30, 30, 1, 3, kRed, false);
  EXPECT_EQ(Pixel(100, 100), kBackground);
}

}  // namespace
}  // namespace wipi
