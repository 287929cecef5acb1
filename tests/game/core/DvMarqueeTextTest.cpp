// Marquee text with a solid 3 x 5 ASCII font on the platform's screen: a short text draws in
// place, a long one is clipped to the box less its margin and shifted by the scroll offset.
#include "BftFontWriter.h"
#include "CDvGraphics.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CletEntry.h"
#include "DvMarqueeText.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

class MarqueeTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    drovane::tools::Glyph solid{3, 5, std::vector<uint8_t>(15, 1)};
    const std::vector<uint8_t> font =
        drovane::tools::MakeGlyphFont(3, 5, std::vector<drovane::tools::Glyph>(94, solid));
    AddResource("font/a.ft2", std::string(font.begin(), font.end()));
    FillHostArgs();
    startClet(6, args);
    graphics = std::make_unique<CDvGraphics>();
    CTxBftFont* made = nullptr;
    ASSERT_EQ(CTxBftFont::Create(nullptr, "font/a.ft2", nullptr, &made), 0);
    graphics->SetCustomFont(made);
    screen = GetAppFrameBuffer();
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    graphics.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
  void Clear() {
    auto* p = static_cast<uint16_t*>(screen->pixels);
    for (int i = 0; i < screen->height * screen->bytesPerLine / 2; ++i) p[i] = 0;
  }
  uint16_t Pixel(int x, int y) const {
    return static_cast<const uint16_t*>(screen->pixels)[y * screen->bytesPerLine / 2 + x];
  }
  std::vector<uint16_t> Row(int x0, int x1, int y) const {
    std::vector<uint16_t> row;
    for (int x = x0; x < x1; ++x) row.push_back(Pixel(x, y));
    return row;
  }

  std::unique_ptr<CDvGraphics> graphics;
  MC_GrpFrameBuffer* screen = nullptr;
};

TEST_F(MarqueeTest, ShortTextDrawsInPlace) {
  Clear();
  const int width = DrawMarqueeText("AB", 40, 30, 100, 0xF800, 7);
  EXPECT_GT(width, 5);
  EXPECT_LT(width, 12);
  EXPECT_EQ(Pixel(40, 32), 0xF800);
  EXPECT_EQ(Pixel(39, 32), 0);
}

TEST_F(MarqueeTest, LongTextIsClippedAndScrolled) {
  const char* text = "ABCDEFGHIJ";
  Clear();
  // A wide box draws the whole text in place.
  const int width = DrawMarqueeText(text, 40, 30, 200, 0xFFFF, 9);
  ASSERT_GE(width, 30);
  const std::vector<uint16_t> whole = Row(40, 40 + width, 32);
  EXPECT_EQ(whole[0], 0xFFFF);
  Clear();
  // Box 30: clipped to the 20 pixels from x = 40, the text five pixels further left.
  EXPECT_EQ(DrawMarqueeText(text, 40, 30, 30, 0xFFFF, 5), width);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Pixel(40 + i, 32), whole[static_cast<size_t>(i + 5)]) << i;
  EXPECT_EQ(Pixel(39, 32), 0);
  EXPECT_EQ(Pixel(35, 32), 0);
  for (int x = 60; x < 40 + width; ++x) EXPECT_EQ(Pixel(x, 32), 0) << x;
}

TEST_F(MarqueeTest, NoTextDrawsNothing) { EXPECT_EQ(DrawMarqueeText(nullptr, 0, 0, 50, 0xFFFF, 0), 0); }

}  // namespace
}  // namespace wipi
