// The game's graphics setup: what it registers and builds, the ambient light and the darkness
// decision by picture quality and level.
#include "CDvGraphics.h"
#include "BftFontWriter.h"
#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CTxBftFont.h"
#include "CKsGraphics.h"
#include "KstWriter.h"
#include "PlatformState.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "SpriteSetWriter.h"
#include "TxBlendTable.h"
#include "TxBlitRegistry.h"
#include "ZeroImageEncoder.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

// One call caught by RecordDarken. The position is left out, so the tests can check only the size
// and level of a darkening.
struct Darkened {
  int w, h, level;
  bool operator==(const Darkened&) const = default;
};
// Global because the registry holds a plain function pointer, which can carry no state. SetUp
// empties it, as its entries would otherwise live on into the next test.
std::vector<Darkened> darkened;

// Takes the place of TxScreenDarkenFunc and draws nothing, so a pixel that changes in the darkness
// test was changed by the light map.
void RecordDarken(int, int, int w, int h, int level) { darkened.push_back({w, h, level}); }

// Rows kept free at the top of the screen. SetUp writes it to topOffset, and buffer rows in the
// tests are drawing rows plus this value.
constexpr int kTop = 4;

// Starts the platform with a light map and a font in its resources. The CDvGraphics under test is
// left to each test, because its constructor and destructor change global registries.
class DvGraphicsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The same value everywhere, so a check of a single screen pixel does not depend on which part
    // of the map falls on it.
    const std::vector<uint8_t> spots(80 * 50, 20);
    const std::vector<uint8_t> zt1 = drovane::tools::MakeZt1(spots);
    AddResource(CDvGraphics::kLightMapName, std::string(zt1.begin(), zt1.end()));
    // A solid 3 x 5 ASCII font for the texts.
    const drovane::tools::Glyph solid{3, 5, std::vector<uint8_t>(15, 1)};
    // All glyphs are equal and fully set (15 = 3 * 5 pixels), so a text's width depends only on
    // its length and every pixel inside a glyph takes the text colour.
    const std::vector<uint8_t> font =
        drovane::tools::MakeGlyphFont(3, 5, std::vector<drovane::tools::Glyph>(94, solid));
    AddResource("font/a.ft2", std::string(font.begin(), font.end()));
    // The hook runs before startClet, so what a derived suite adds is in place when the platform
    // comes up.
    AddResources();
    FillHostArgs();
    startClet(6, args);
    g = GetAppGraphics();
    // A failed ASSERT leaves SetUp here, before g is dereferenced below.
    ASSERT_NE(g, nullptr);
    g->topOffset = kTop;
    darkened.clear();
  }
  // The registries go first, because tests put their own recorders into them. destroyClet runs
  // only if an app exists, which covers a start that failed, and the base class comes last because
  // it takes the platform down.
  void TearDown() override {
    TxResetRegistriesForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Further resources of a suite, before the platform starts.
  virtual void AddResources() {}

  // Borrowed from the framework after startClet; the fixture never deletes it.
  TcxGraphics* g = nullptr;
};

// The inner block is there for the destructor: the blend table and the instance pointer are
// checked while the object lives and again, for null, after it has gone.
TEST_F(DvGraphicsTest, RegistersTheGamesEffectsAndBuildsTheBlendTable) {
  {
    CDvGraphics graphics;
    EXPECT_EQ(CDvGraphics::Instance(), &graphics);
    EXPECT_NE(graphics.Graphics(), nullptr);
    EXPECT_EQ(graphics.Quality(), 2);
    EXPECT_EQ(graphics.Ambient(), 0);
    for (int e = 0; e <= 18; ++e) {
      // Effects 3, 7, 8 and 17 have no function in either table. Effect 15 has the run-length pair
      // but no plain function, hence the extra term in the first check only.
      const bool unregistered = e == 3 || e == 7 || e == 8 || e == 17;
      EXPECT_EQ(TxEffectFuncs[e] == nullptr, unregistered || e == 15) << e;
      EXPECT_EQ(TxEffectRleFuncs[e].unclipped == nullptr, unregistered) << e;
      EXPECT_EQ(TxEffectRleFuncs[e].clipped == nullptr, unregistered) << e;
    }
    for (int s = 0; s < 4; ++s) EXPECT_NE(TxScreenEffectFuncs[s], nullptr) << s;
    EXPECT_NE(TxScreenDarkenFunc, nullptr);
    EXPECT_NE(TxScreenTintFunc, nullptr);
    EXPECT_NE(TxScreenWaveFunc, nullptr);
    EXPECT_NE(TxBlendTable, nullptr);
    EXPECT_NE(graphics.LightMap().map, nullptr);
  }
  // The destructor has run by now. A pointer left behind here would be seen by the next
  // CDvGraphics or by drawing code without one.
  EXPECT_EQ(TxBlendTable, nullptr);
  EXPECT_EQ(CDvGraphics::Instance(), nullptr);
}

TEST_F(DvGraphicsTest, AmbientLightIsTheLowByteAtMost32) {
  CDvGraphics graphics;
  // The cut to a byte comes before the cap: 0x105 becomes 5, where capping first would give 32.
  // 0x121 becomes 0x21, which is 33, and is then capped to 32.
  const std::vector<std::pair<int, int>> cases = {{40, 32}, {32, 32}, {5, 5}, {0x105, 5}, {0x121, 32}};
  for (const auto& [level, stored] : cases) {
    graphics.SetAmbientLight(level);
    EXPECT_EQ(graphics.Ambient(), stored) << level;
  }
}

// One row of the decision table: the picture quality and ambient level put in, and which of the
// two ways of dimming must come out, if either.
struct DarknessCase {
  const char* name;
  int quality;
  int level;
  bool lightMap;
  int darkenLevel;  // -1: no darkening
};

// Takes its platform from DvGraphicsTest and its row from the parameter, so each row runs on a
// freshly started platform.
class DarknessTest : public DvGraphicsTest, public ::testing::WithParamInterface<DarknessCase> {};

TEST_P(DarknessTest, Decision) {
  const DarknessCase& c = GetParam();
  // Must be built before the recorder is installed below, as building it fills TxScreenDarkenFunc
  // with the game's own function.
  CDvGraphics graphics;
  // The framework's drawing object binds the platform's screen.
  MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
  ASSERT_NE(screen, nullptr);
  // bytesPerLine counts bytes and a pixel has two, so this is the first pixel of row 4, the first
  // one below the reserved rows. It is made white because any dimming then shows.
  auto* first = static_cast<uint16_t*>(screen->pixels) + kTop * screen->bytesPerLine / 2;
  *first = 0xFFFF;
  TxScreenDarkenFunc = RecordDarken;
  graphics.SetQuality(c.quality);
  graphics.SetAmbientLight(c.level);
  graphics.ApplyDarkness();
  // The light map dims white pixels below the top offset; the darkening goes to the recorder.
  EXPECT_EQ(*first != 0xFFFF, c.lightMap);
  // No call at all is expected here, not a call with level 0.
  if (c.darkenLevel < 0) {
    EXPECT_TRUE(darkened.empty());
  } else {
    // Exactly one call over the full width. The height leaves out the 4 reserved rows and 32 more:
    // on a 240-row screen 240 - 4 - 32 = 204.
    EXPECT_EQ(darkened, (std::vector<Darkened>{{screen->width, screen->height - kTop - 32, c.darkenLevel}}));
  }
}

// At quality 0 the levels from 2 up darken with half the stored level plus one: 2 gives 2, 20
// gives 11, and 40 is stored as 32 and gives 17. Level 1 goes to the light map instead, and level
// 0 does nothing at either quality tested.
INSTANTIATE_TEST_SUITE_P(
    Table, DarknessTest,
    ::testing::Values(DarknessCase{"OffAtLowQuality", 0, 0, false, -1},
                      DarknessCase{"OffAtHighQuality", 2, 0, false, -1},
                      DarknessCase{"LevelOneUsesTheMapAtLowQuality", 0, 1, true, -1},
                      DarknessCase{"MediumQualityUsesTheMap", 1, 20, true, -1},
                      DarknessCase{"LowQualityDarkens", 0, 20, false, 11},
                      DarknessCase{"LowQualityLevelTwo", 0, 2, false, 2},
                      DarknessCase{"LowQualityBrightest", 0, 40, false, 17}),
    [](const ::testing::TestParamInfo<DarknessCase>& param) { return std::string(param.param.name); });

// A null font is refused with false and leaves the framework's font in use. ResetFont with no
// custom font set must leave that font in place too.
TEST_F(DvGraphicsTest, CustomFontReplacesTheFrameworksUntilReset) {
  CDvGraphics graphics;
  CTxBftFont* standard = graphics.GetFont();
  EXPECT_FALSE(graphics.SetCustomFont(nullptr));
  EXPECT_EQ(graphics.GetFont(), standard);
  graphics.ResetFont();
  EXPECT_EQ(graphics.GetFont(), standard);
}

// The loading box on the platform's 320 x 240 screen with 4 rows reserved at the top: the
// drawing area is 236 high, so a 32-row box sits at (108, 102), row 106 of the buffer.
class LoadingBoxTest : public DvGraphicsTest {
 protected:
  // Takes coordinates of the drawing area, as the drawing calls do, and adds the reserved rows
  // itself. Nothing checks the range, so callers must stay on the screen.
  uint16_t Pixel(int x, int y) const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    return static_cast<const uint16_t*>(screen->pixels)[(y + kTop) * screen->bytesPerLine / 2 + x];
  }
  // Paints the whole buffer, reserved rows included. A pixel that still has the fill value
  // afterwards was not drawn on.
  void Fill(uint16_t value) {
    MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    auto* p = static_cast<uint16_t*>(screen->pixels);
    for (int i = 0; i < screen->height * screen->bytesPerLine / 2; ++i) p[i] = value;
  }
};

// The bar is 42 = 70 * 3 / 5, where 17 + 70 + 17 makes up the box's 104 columns. As a fill covers
// one column more than its width, columns 0 to 42 are white and 43 is the first black one.
TEST_F(LoadingBoxTest, ThreeOfFiveShowsAFortyTwoPixelBar) {
  CDvGraphics graphics;
  Fill(0x1234);
  graphics.DrawLoadingBox(3, 5, nullptr, true);
  const int x = 108, y = 102;
  // PixelOf turns the 32-bit colour into the screen's 16-bit value, so the expected greys are
  // rounded the same way as the drawn ones.
  const uint16_t grey = static_cast<uint16_t>(CKsGraphics::PixelOf(0xFF7F7F7F));
  const uint16_t darkGrey = static_cast<uint16_t>(CKsGraphics::PixelOf(0xFF3F3F3F));
  EXPECT_EQ(Pixel(x - 1, y), 0x1234);
  EXPECT_EQ(Pixel(x, y), grey);
  EXPECT_EQ(Pixel(x + 1, y + 1), grey);
  // The platform's outline reaches (x + w, y + h) and its fill covers columns x to x + w.
  EXPECT_EQ(Pixel(x + 50, y + 32), grey);
  EXPECT_EQ(Pixel(x + 50, y + 33), 0x1234);
  EXPECT_EQ(Pixel(x + 3, y + 3), 0x0000);
  // The bar's frame, one row above the bar. Column 50 lies to the right of the 42 filled ones, so
  // the frame spans the full length and not just the filled part.
  EXPECT_EQ(Pixel(x + 17 + 50, y + 22), darkGrey);
  for (int i = 0; i <= 42; ++i) ASSERT_EQ(Pixel(x + 17 + i, y + 23), 0xFFFF) << i;
  EXPECT_EQ(Pixel(x + 17 + 43, y + 23), 0x0000);
}

// Step 3 gives 3 % 3 + 1 = 1 dot. The left edge is worked out from the width with three dots, so
// the text stays still while the dots come and go.
TEST_F(LoadingBoxTest, TextIsCentredAsIfItHadThreeDotsAndShowsStepModThreePlusOne) {
  CDvGraphics graphics;
  CTxBftFont* font = nullptr;
  ASSERT_EQ(CTxBftFont::Create(nullptr, "font/a.ft2", nullptr, &font), 0);
  graphics.Graphics()->font = font;  // the framework's standard font, freed with it
  int full = 0, oneDot = 0, height = 0;
  // Both widths come from the font itself, so the test holds whatever gap the font puts between
  // characters.
  font->MeasureText("AB...", -1, &full, &height, 0, false, true);
  font->MeasureText("AB.", -1, &oneDot, &height, 0, false, true);
  Fill(0x1234);
  graphics.DrawLoadingBox(3, 5, "AB", false);
  // Half of what the widest text leaves of the 104 columns, counted from the box's left edge at
  // 108.
  const int left = 108 + (104 - full) / 2;
  const int row = 102 + 7 + 2;
  EXPECT_EQ(Pixel(left, row), 0xFFFF);
  EXPECT_EQ(Pixel(left - 1, row), 0x0000);
  EXPECT_EQ(Pixel(left + oneDot - 1, row), 0xFFFF);
  // The room of the two dots not shown must stay black. A text centred on its own width would
  // start further right and fail at the left edge already.
  for (int x = left + oneDot; x < left + full; ++x) EXPECT_EQ(Pixel(x, row), 0x0000) << x;
}

// With a total of 0 there is no step to count by, so the number of dots comes from the frame
// counter, modulo 4. That allows zero dots, unlike the stepped form, which shows at least one.
TEST_F(LoadingBoxTest, WithoutATotalTheDotsFollowTheFrameCounter) {
  CDvGraphics graphics;
  CTxBftFont* font = nullptr;
  ASSERT_EQ(CTxBftFont::Create(nullptr, "font/a.ft2", nullptr, &font), 0);
  graphics.Graphics()->font = font;
  int full = 0, twoDots = 0, height = 0;
  font->MeasureText("AB...", -1, &full, &height, 0, false, true);
  font->MeasureText("AB..", -1, &twoDots, &height, 0, false, true);
  const int32_t frames = 6;  // 6 mod 4: two dots
  // Only the address is handed over, so the variable must stay alive for as long as the box may be
  // drawn.
  graphics.appFrameCounter = &frames;
  Fill(0x1234);
  graphics.DrawLoadingBox(0, 0, "AB", false);
  const int left = 108 + (104 - full) / 2;
  // The box without a bar is 24 rows high and starts at row 106. The text keeps the same distance
  // from the top edge as in the 32-row box.
  const int row = (236 - 24) / 2 + 7 + 2;
  EXPECT_EQ(Pixel(left + twoDots - 1, row), 0xFFFF);
  for (int x = left + twoDots; x < left + full; ++x) EXPECT_EQ(Pixel(x, row), 0x0000) << x;
}

// A total of 0 also means that the step, here 3, draws no bar. The last check looks at a column
// the bar would cover and finds the box's black inside.
TEST_F(LoadingBoxTest, WithoutATotalTheBoxIsLowerAndHasNoBar) {
  CDvGraphics graphics;
  Fill(0x1234);
  graphics.DrawLoadingBox(3, 0, nullptr, false);
  const int x = 108, y = (236 - 24) / 2;
  const uint16_t grey = static_cast<uint16_t>(CKsGraphics::PixelOf(0xFF7F7F7F));
  EXPECT_EQ(Pixel(x, y), grey);
  EXPECT_EQ(Pixel(x + 50, y + 24), grey);
  EXPECT_EQ(Pixel(x + 50, y + 25), 0x1234);
  EXPECT_EQ(Pixel(x + 20, y + 21), 0x0000);
}

// A clock that moves 50 ms on every read, so that waits end.
class TickingOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;
  // Time passes only by being asked for: a loop that polls until 1300 ms are over ends after 26
  // reads, without any real waiting.
  uint32_t TickCount() override {
    SetClock(Clock() + 50);
    return HeadlessOs::TickCount();
  }
};

// Splits the start in two, so that a test can add its string table between SetUp and Begin.
class LoadingTipTest : public LoadingBoxTest {
 protected:
  void SetUp() override {
    // Calls the platform's SetUp directly and not the parent's, which would start the app before
    // the test has added its resources. The light map and the font are therefore absent in this
    // suite.
    PlatformTest::SetUp();
    auto ticking = std::make_unique<TickingOs>(temp_.path());
    // The new driver is made current before the assignment to os destroys the old one, so the
    // current driver is never a deleted one.
    SetOsDriver(ticking.get());
    ResetPlatformForTest();
    os = std::move(ticking);
    // The window has to come from the new driver, as the one made in the base SetUp belonged to
    // the driver just replaced.
    window = os->AddWindow();
    FillHostArgs();
  }
  // Call it after the resources are added and before CDvGraphics is built. A failed ASSERT in here
  // leaves only Begin, not the test that called it.
  void Begin() {
    startClet(6, args);
    g = GetAppGraphics();
    ASSERT_NE(g, nullptr);
    g->topOffset = kTop;
  }
  // The box of 226 x 56 at ((320 - 226) / 2, 236 - 68), its title patch 5 rows above it.
  void ExpectTipBox() {
    const int x = 47, y = 236 - 68;
    EXPECT_EQ(Pixel(x, y), static_cast<uint16_t>(CKsGraphics::PixelOf(0xFF7F7F7F)));
    EXPECT_EQ(Pixel(x + 100, y + 30), 0x0000);
    EXPECT_EQ(Pixel(x + 8, y - 4), 0x0000);
    // The title patch begins a few columns in from the box's edge, so column 5 must still have the
    // fill value. The test must have called Fill(0x1234) before drawing.
    EXPECT_EQ(Pixel(x + 5, y - 4), 0x1234);
  }
};

// Neither the string table nor its manager exists here. The tip has no text to show, yet the box
// must appear and stay for at least 1300 ms of the ticking clock.
TEST_F(LoadingTipTest, MissingTableStillShowsTheBoxAndWaits) {
  Begin();
  CDvGraphics graphics;
  Fill(0x1234);
  // Clock() reads the time without moving it, unlike TickCount(), so the measurement adds nothing
  // to the result.
  const uint64_t before = static_cast<TickingOs&>(*os).Clock();
  graphics.ShowLoadingTip();
  EXPECT_TRUE(graphics.TipShown());
  EXPECT_GE(static_cast<TickingOs&>(*os).Clock() - before, 1300u);
  ExpectTipBox();
}

TEST_F(LoadingTipTest, EmptyTableStillShowsTheBox) {
  // A table that is there but has no strings, as opposed to the missing one above: choosing a tip
  // from zero entries must not fail.
  const std::vector<uint8_t> kst = drovane::tools::KstWriter{}.BuildZt1();
  AddResource("data/StrTip.zt1", std::string(kst.begin(), kst.end()));
  Begin();
  CDvStrMgr strings(kDvStrTableCount);
  CDvGraphics graphics;
  Fill(0x1234);
  graphics.ShowLoadingTip();
  EXPECT_TRUE(graphics.TipShown());
  ExpectTipBox();
}


// Text with the solid 3 x 5 font: one glyph covers three columns and rows y to y + 4.
class StringTest : public LoadingBoxTest {
 protected:
  // The fill comes last, so every test begins on a plain background with the custom font already
  // in use.
  void SetUp() override {
    LoadingBoxTest::SetUp();
    graphics = std::make_unique<CDvGraphics>();
    CTxBftFont* font = nullptr;
    ASSERT_EQ(CTxBftFont::Create(nullptr, "font/a.ft2", nullptr, &font), 0);
    graphics->SetCustomFont(font);
    Fill(0x1234);
  }
  std::unique_ptr<CDvGraphics> graphics;
};

// -1 draws in the colour the font has. A 32-bit red is turned into the screen's 0xF800, while
// 0x07E0 is already a screen value and is used as it is. A colour given this way stays set in the
// font.
TEST_F(StringTest, ColourMinusOneKeepsTheFontsAndOthersAreColourValues) {
  graphics->GetFont()->SetColor(0x001F);
  graphics->DrawString("A", 10, 20, -1, -1, 0);
  EXPECT_EQ(Pixel(10, 20), 0x001F);
  graphics->DrawString("A", 20, 20, 0xFFFF0000, -1, 0);
  EXPECT_EQ(Pixel(20, 20), 0xF800);
  EXPECT_EQ(graphics->GetFont()->GetColor(), 0xF800);
  // A character gap of 2 between the glyphs.
  EXPECT_EQ(graphics->DrawStringWidth("AB", 30, 20, 0x07E0, -1, 0), 8);
  EXPECT_EQ(Pixel(37, 24), 0x07E0);
  // The length bounds the bytes drawn.
  graphics->DrawString("AB", 40, 20, 0x07E0, 1, 0);
  EXPECT_EQ(Pixel(42, 20), 0x07E0);
  EXPECT_EQ(Pixel(45, 20), 0x1234);
}

// The shadow is drawn at x and the text at x + 1. The width returned is the text's 3 and does not
// count the extra column. Halving 31, 63 and 31 gives 15, 31 and 15, which is 0x7BEF.
TEST_F(StringTest, ShadowIsHalfBrightOneColumnLeft) {
  EXPECT_EQ(graphics->DrawShadowStringWidth("A", 10, 20, 0xFFFF, -1, 0), 3);
  EXPECT_EQ(Pixel(9, 20), 0x1234);
  EXPECT_EQ(Pixel(10, 20), 0x7BEF);
  for (int x = 11; x <= 13; ++x) EXPECT_EQ(Pixel(x, 24), 0xFFFF) << x;
  EXPECT_EQ(Pixel(14, 20), 0x1234);
  // -1 shadows the font's own colour, which stays the font's afterwards.
  graphics->GetFont()->SetColor(0xF800);
  graphics->DrawShadowString("A", 30, 20, -1, -1, 0);
  EXPECT_EQ(Pixel(30, 20), 0x7800);
  EXPECT_EQ(Pixel(31, 20), 0xF800);
  EXPECT_EQ(graphics->GetFont()->GetColor(), 0xF800);
}

// One multiply blit, as the digit images reach the registry.
struct Blit {
  int x, width;
  int32_t param;
  bool operator==(const Blit&) const = default;
};
std::vector<Blit> blits;
// Set by NumberTest before anything is drawn. RecordBlit needs the screen's start and pitch to
// turn a bare pointer into a column.
const MC_GrpFrameBuffer* blitScreen = nullptr;

// The advance is what is left of a screen row after the image, so the width is pitch minus
// advance: with a pitch of 320, an advance of 319 means one pixel. The remainder of the offset by
// the pitch is the column.
void RecordBlit(uint16_t* dst, const uint8_t*, const uint16_t*, int advance, int32_t param) {
  const int pitch = blitScreen->bytesPerLine / 2;
  const auto offset = dst - static_cast<const uint16_t*>(blitScreen->pixels);
  blits.push_back({static_cast<int>(offset % pitch), pitch - advance, param});
}

// "com/Number" with two digit sets; image i is i + 1 pixels wide, so a blit's width names its
// image.
class NumberTest : public DvGraphicsTest {
 protected:
  void AddResources() override {
    using namespace drovane::tools;
    SpriteSet set;
    set.images.globalPalette = {0x0000, 0xFFFF};
    // Two sets' worth of one-row images. The differing widths let a blit tell which image it came
    // from, although the recorder never sees an image number.
    for (int i = 0; i < 2 * CDvGraphics::kDigitSetSize; ++i) {
      ZeroImage image;
      image.width = static_cast<uint16_t>(i + 1);
      image.height = 1;
      const std::vector<int> pixels(static_cast<size_t>(i + 1), 1);
      image.stream = EncodeZeroImage(i + 1, 1, pixels);
      set.images.images.push_back(image);
    }
    const std::vector<uint8_t> pzx = MakePzx(set);
    AddResource("com/Number.pzx", std::string(pzx.begin(), pzx.end()));
  }
  void SetUp() override {
    DvGraphicsTest::SetUp();
    // The resource manager has to exist before any number is drawn, because the digit images are
    // loaded through it.
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    blitScreen = GetAppFrameBuffer();
    // Swapped in after the constructor, which registers the game's own functions. Only the
    // unclipped entries are replaced, so a digit that needs clipping would not show up in blits.
    TxEffectRleFuncs[14].unclipped = RecordBlit;
    TxEffectRleFuncs[2].unclipped = RecordBlit;
    blits.clear();
  }
  // Goes down in reverse order of building: the graphics before the manager its images came from,
  // and both before the platform.
  void TearDown() override {
    graphics.reset();
    resources.reset();
    DvGraphicsTest::TearDown();
  }
  // The blits that images of the digit set make, one after the other from x with spacing.
  static std::vector<Blit> Expected(int set, int x, int spacing, int32_t param, const std::vector<int>& glyphs) {
    std::vector<Blit> out;
    for (int glyph : glyphs) {
      const int width = set * CDvGraphics::kDigitSetSize + glyph + 1;
      out.push_back({x, width, param});
      x += width + spacing;
    }
    return out;
  }
  // The spacing after the last image counts too: one image of width 1 with spacing 1 gives an
  // advance of 2. Nothing drawn gives 0, not a lone spacing.
  static int Advance(const std::vector<Blit>& drawn, int x0, int spacing) {
    return drawn.empty() ? 0 : drawn.back().x + drawn.back().width + spacing - x0;
  }

  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
};

struct NumberCase {
  const char* name;
  int32_t value;
  bool commas;
  std::vector<int> glyphs;  // 10 the comma, 14 the minus
};

// Found by GoogleTest through the argument's namespace. A failing row is then reported by its name
// and not as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class DrawNumberTest : public NumberTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DrawNumberTest, GlyphsAndAdvance) {
  const NumberCase& c = GetParam();
  const int x = 40, spacing = 1;
  const int advance = graphics->DrawNumber(0, x, 30, c.value, spacing, 0x07E0, c.commas, true);
  const std::vector<Blit> expected = Expected(0, x, spacing, 0x07E0, c.glyphs);
  EXPECT_EQ(blits, expected);
  EXPECT_EQ(advance, Advance(expected, x, spacing));
  blits.clear();
  // Returns the advance DrawNumber returned but draws nothing, so it serves to measure. The list
  // is emptied just before, so the check that follows speaks for this call alone.
  EXPECT_EQ(graphics->DrawNumberBlack(0, c.value, spacing, c.commas), advance);
  EXPECT_TRUE(blits.empty());
}

// Commas are counted from the right and the minus is no digit: -123 gets none. INT32_MIN is there
// because its magnitude, 2147483648, does not fit in int32_t, so simply negating it would go
// wrong.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawNumberTest,
    ::testing::Values(NumberCase{"Zero", 0, true, {0}}, NumberCase{"ThreeDigitsNoComma", 999, true, {9, 9, 9}},
                      NumberCase{"Thousand", 1000, true, {1, 10, 0, 0, 0}},
                      NumberCase{"FiveDigits", 12345, true, {1, 2, 10, 3, 4, 5}},
                      NumberCase{"FiveDigitsWithoutCommas", 12345, false, {1, 2, 3, 4, 5}},
                      NumberCase{"Millions", 1234567, true, {1, 10, 2, 3, 4, 10, 5, 6, 7}},
                      NumberCase{"NegativeGroupsDigitsOnly", -1234, true, {14, 1, 10, 2, 3, 4}},
                      NumberCase{"NegativeThreeDigits", -123, true, {14, 1, 2, 3}},
                      NumberCase{"Lowest", INT32_MIN, true, {14, 2, 10, 1, 4, 7, 10, 4, 8, 3, 10, 6, 4, 8}}),
    [](const ::testing::TestParamInfo<NumberCase>& param) { return std::string(param.param.name); });

TEST_F(NumberTest, TextsMapEveryCharacterAndSkipTheRest) {
  // Each mark has its own image, and a comma in the text is drawn as image 10 like a grouping
  // comma. The x has none: it is skipped and takes no room, not even the spacing.
  const int advance = graphics->DrawNumberString(0, 0, 30, "1:2/3.4*#+x,", 0, 0x001F, true, true);
  const std::vector<Blit> expected = Expected(0, 0, 0, 0x001F, {1, 15, 2, 16, 3, 17, 4, 11, 12, 13, 10});
  EXPECT_EQ(blits, expected);
  EXPECT_EQ(advance, Advance(expected, 0, 0));
  // Every run of digits is grouped on its own.
  blits.clear();
  // The slash ends a run, so 1234 becomes 1,234 and 56789 becomes 56,789, each counted from its
  // own right end.
  graphics->DrawNumberString(0, 0, 30, "1234/56789", 0, 0, true, true);
  EXPECT_EQ(blits, Expected(0, 0, 0, 0, {1, 10, 2, 3, 4, 16, 5, 6, 10, 7, 8, 9}));
}

TEST_F(NumberTest, BlankTakesTheRoomOfAZeroWithoutDrawing) {
  const int advance = graphics->DrawNumberString(0, 10, 30, " 5", 2, 0, false, true);
  // Image 0 is one pixel wide: the blank moves the 5 on by 1 + 2.
  EXPECT_EQ(blits, Expected(0, 13, 2, 0, {5}));
  // The blank takes 1 + 2 = 3, the image of the 5 is 6 wide and the spacing after it is 2, which
  // makes 11. The measuring call must agree.
  EXPECT_EQ(advance, 3 + 6 + 2);
  EXPECT_EQ(graphics->DrawNumberStringBlack(0, " 5", 2, false), advance);
}

// Set 1 starts kDigitSetSize images further on, and the minus and the digits keep their places
// within the set.
TEST_F(NumberTest, DigitSetOnePicksTheSecondRunOfImages) {
  graphics->DrawNumber(1, 0, 30, -20, 0, 0, false, true);
  EXPECT_EQ(blits, Expected(1, 0, 0, 0, {14, 2, 0}));
}

// Set 2 would start just past the last image and set -1 before the first. Both must give 0 before
// any image is looked up.
TEST_F(NumberTest, ADigitSetBeyondTheImagesDrawsNothing) {
  EXPECT_EQ(graphics->DrawNumber(2, 0, 30, 12, 0, 0, false, true), 0);
  EXPECT_EQ(graphics->DrawNumber(-1, 0, 30, 12, 0, 0, false, true), 0);
  EXPECT_EQ(graphics->DrawDigits(2, 0, 30, 12, 0, 2, 0), 0);
  EXPECT_TRUE(blits.empty());
}

// The effect number and its parameter reach the blit unchanged. A negative value draws nothing and
// returns 0, where DrawNumber would put a minus in front.
TEST_F(NumberTest, DigitsUseTheGivenEffectAndSkipNegatives) {
  const int advance = graphics->DrawDigits(0, 5, 30, 305, 1, 2, 77);
  const std::vector<Blit> expected = Expected(0, 5, 1, 77, {3, 0, 5});
  EXPECT_EQ(blits, expected);
  EXPECT_EQ(advance, Advance(expected, 5, 1));
  blits.clear();
  EXPECT_EQ(graphics->DrawDigits(0, 5, 30, -5, 1, 2, 77), 0);
  EXPECT_TRUE(blits.empty());
}

// Uses the plain fixture because NumberTest would create the manager whose absence is the point
// here.
TEST_F(DvGraphicsTest, NumbersWithoutTheResourceManagerDrawNothing) {
  CDvGraphics graphics;
  EXPECT_EQ(graphics.DrawNumber(0, 0, 0, 123, 1, 0, true, true), 0);
  EXPECT_EQ(graphics.DrawDigits(0, 0, 0, 123, 1, 14, 0), 0);
}
}  // namespace
}  // namespace wipi
