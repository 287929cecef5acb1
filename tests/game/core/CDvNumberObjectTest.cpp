// Floating numbers: the climb and the drop by age, when the slot is freed, and how each frame
// is drawn (zoom, blend, place).
#include "CDvNumberObject.h"
#include "CDvGraphics.h"
#include "CDvResourceMgr.h"
#include "CKsGraphics.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"
#include "SpriteSetWriter.h"
#include "TxBlitRegistry.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(NumberUpdateTest, LifeNineClimbsOnEvenAgesBelowSixThenSinksAndIsFreed) {
  CDvNumberObject n;
  n.Set(3, 0, 100, 200, 42, 0, CDvNumberObject::kStartRise, CDvNumberObject::kDamageLife);
  EXPECT_TRUE(n.InUse());
  // y after the update at each age: climbs by 8 at ages 0, 2, 4; from age 6 (70 % of 9) it
  // sinks by (9 - age) / 2 and the rise becomes age - 9.
  const int wantY[9] = {192, 192, 184, 184, 176, 176, 177, 178, 178};
  const int wantRise[9] = {8, 8, 8, 8, 8, 8, -3, -2, -1};
  for (int age = 0; age < 9; ++age) {
    ASSERT_TRUE(n.InUse()) << age;
    EXPECT_EQ(n.Age(), age);
    n.Update();
    if (age < 8) {
      EXPECT_EQ(n.Y(), wantY[age]) << age;
      EXPECT_EQ(n.Rise(), wantRise[age]) << age;
      EXPECT_EQ(n.X(), 100);
    }
  }
  EXPECT_FALSE(n.InUse());
  EXPECT_EQ(n.Slot(), CDvNumberObject::kFree);
  // A free number stays as it is.
  n.Update();
  EXPECT_EQ(n.Age(), 0);
}

TEST(NumberUpdateTest, WithoutALifeTheSlotIsFreed) {
  CDvNumberObject drawn;
  drawn.Set(0, 1, 10, 10, 5, 0, 8, 0);
  drawn.Draw();
  EXPECT_FALSE(drawn.InUse());

  CDvNumberObject updated;
  updated.Set(0, 1, 10, 10, 5, 0, 8, 0);
  updated.Update();
  EXPECT_FALSE(updated.InUse());
}

}  // namespace

namespace wipi {
namespace {

constexpr int kDigitWidth = 4;

struct DigitBlit {
  int effect, x, y;
  int32_t param;
  intptr_t alpha;  // the context's at the time
  bool operator==(const DigitBlit&) const = default;
};

void PrintTo(const DigitBlit& b, std::ostream* os) {
  *os << "{effect " << b.effect << ", " << b.x << ", " << b.y << ", param " << b.param << ", alpha " << b.alpha
      << "}";
}

std::vector<DigitBlit> drawn;
const MC_GrpFrameBuffer* screen = nullptr;
int topOffset = 0;

intptr_t ContextAlpha() {
  intptr_t alpha = -1;
  if (const CKsGraphics* g = CKsGraphics::Instance()) MC_grpGetContext(g->context, 4, &alpha);
  return alpha;
}

template <int Effect>
void Record(uint16_t* dst, const uint8_t*, const uint16_t*, int, int32_t param) {
  const int pitch = screen->bytesPerLine / 2;
  const auto offset = dst - static_cast<const uint16_t*>(screen->pixels);
  drawn.push_back({Effect, static_cast<int>(offset % pitch), static_cast<int>(offset / pitch) - topOffset, param,
                   ContextAlpha()});
}

// "com/Number" with one digit set of images all 4 x 1.
class NumberDrawTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    using namespace drovane::tools;
    SpriteSet set;
    set.images.globalPalette = {0x0000, 0xFFFF};
    for (int i = 0; i < CDvGraphics::kDigitSetSize; ++i) {
      ZeroImage image;
      image.width = kDigitWidth;
      image.height = 1;
      image.stream = EncodeZeroImage(kDigitWidth, 1, std::vector<int>(kDigitWidth, 1));
      set.images.images.push_back(image);
    }
    const std::vector<uint8_t> pzx = MakePzx(set);
    AddResource("com/Number.pzx", std::string(pzx.begin(), pzx.end()));
    FillHostArgs();
    startClet(6, args);
    ASSERT_NE(GetAppGraphics(), nullptr);
    topOffset = GetAppGraphics()->topOffset;
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    screen = GetAppFrameBuffer();
    TxEffectRleFuncs[0].unclipped = Record<0>;
    TxEffectRleFuncs[16].unclipped = Record<16>;
    drawn.clear();
  }
  void TearDown() override {
    graphics.reset();
    resources.reset();
    TxResetRegistriesForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Each digit of a two-digit number drawn from the left edge, one digit width apart.
  static std::vector<DigitBlit> Digits(int effect, int x, int y, int32_t param, intptr_t alpha) {
    return {{effect, x, y, param, alpha}, {effect, x + kDigitWidth, y, param, alpha}};
  }

  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
};

struct PopCase {
  const char* name;
  uint8_t critical;
  int age;
  int zoom;   // 0: drawn plainly
  int alpha;  // while a zoomed number is drawn
};

void PrintTo(const PopCase& c, std::ostream* os) { *os << c.name; }

class NumberPopTest : public NumberDrawTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(NumberPopTest, ZoomBlendAndPlace) {
  const PopCase& c = GetParam();
  CDvNumberObject n;
  n.Set(0, 0, 100, 120, 42, c.critical, 8, 9);
  for (int i = 0; i < c.age; ++i) n.Update();
  ASSERT_EQ(n.Age(), c.age);
  n.Draw();
  // Two digits: half width (2 + 1) x 5 / 2 = 7, scaled with the zoom; centred on (x - w, y - w).
  const int half = 7 * (c.zoom ? c.zoom : 1);
  const int x = 100 - half, y = n.Y() - half;
  if (c.zoom) EXPECT_EQ(drawn, Digits(16, x, y, c.zoom, c.alpha));
  else EXPECT_EQ(drawn, Digits(0, x, y, 0, 255));
  EXPECT_EQ(ContextAlpha(), 255);
}

// Brightness index clamp((9 - age) x 15 / 9 + 2, 0, 15) times 16.
INSTANTIATE_TEST_SUITE_P(Table, NumberPopTest,
                         ::testing::Values(PopCase{"FirstFrame", 0, 0, 2, 240}, PopCase{"SecondFramePlain", 0, 1, 0, 0},
                                           PopCase{"CriticalFirstFrame", 1, 0, 2, 240},
                                           PopCase{"CriticalAgeOne", 1, 1, 2, 240},
                                           PopCase{"CriticalAgeTwo", 1, 2, 3, 208},
                                           PopCase{"CriticalAgeThree", 1, 3, 2, 192},
                                           PopCase{"CriticalAgeFourPlain", 1, 4, 0, 0}),
                         [](const ::testing::TestParamInfo<PopCase>& param) { return std::string(param.param.name); });

TEST_F(NumberDrawTest, DigitSetChoosesTheImagesAndAFreeNumberDrawsNothing) {
  CDvNumberObject n;
  n.Draw();
  EXPECT_TRUE(drawn.empty());
  // The one set of the fixture: set 1 finds no images.
  n.Set(0, 1, 50, 50, 7, 0, 8, 9);
  n.Draw();
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(ContextAlpha(), 255);
}

}  // namespace
}  // namespace wipi
