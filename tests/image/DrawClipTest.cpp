// Golden windows: for every effect that clips pixel by pixel, an image partly off the screen
// equals the matching window of the same image drawn into a larger screen, and an image partly
// outside the clip rectangle writes nothing outside it.
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using drovane::tools::kTransparent;
using wipi::DrawTest;

constexpr int kW = 12, kH = 9;
// The larger screen has this margin on every side.
constexpr int kM = 8;
constexpr int kImageW = 7, kImageH = 5;
constexpr uint16_t kKey = 0xF81F;

uint16_t Background(int x, int y) { return static_cast<uint16_t>(0x9000 + 0x0841 * ((x * 7 + y * 13) & 15) + x - y); }

// Index i of the image's pixel (x, y), or transparent; the bitmap holds its colour or the key.
int ImageIndex(int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? kTransparent : (x + 2 * y) % 9; }
uint16_t Colour(int i) { return static_cast<uint16_t>(0x1234 * (i + 1) + 0x0421 * i); }

struct EffectCase {
  const char* name;
  int effect;
  int32_t param;
};

class GoldenWindow : public DrawTest, public ::testing::WithParamInterface<std::tuple<EffectCase, bool>> {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    std::vector<int> idx;
    std::vector<uint16_t> bits;
    for (int y = 0; y < kImageH; ++y) {
      for (int x = 0; x < kImageW; ++x) {
        idx.push_back(ImageIndex(x, y));
        bits.push_back(ImageIndex(x, y) == kTransparent ? kKey : Colour(ImageIndex(x, y)));
      }
    }
    std::vector<uint16_t> colours;
    for (int i = 0; i < 9; ++i) colours.push_back(Colour(i));
    rle = wipi::MakeRle(kImageW, kImageH, idx, colours);
    bitmap = std::make_unique<wipi::Bitmap>(kImageW, kImageH, bits);
    SetAlpha(160);
  }

  void Draw(int x, int y) {
    const EffectCase& e = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) {
      DrawRle(rle, x, y, e.effect, e.param);
    } else {
      TxDrawBitmap(&bitmap->fb, x, y, -1, -1, 0, 0, e.effect, e.param, 1);
    }
  }

  // The larger screen with the image drawn at (x, y) of the small one's coordinates.
  std::vector<uint16_t> Reference(int x, int y) {
    UseScreen(kW + 2 * kM, kH + 2 * kM, [](int X, int Y) { return Background(X - kM, Y - kM); });
    Draw(x + kM, y + kM);
    return pixels;
  }

  // An outline is clipped by its image: one whose image lies wholly outside is not drawn at
  // all, so its one-pixel rim cannot show in the window either.
  bool Skipped(int x, int y) const {
    const bool outline = std::get<0>(GetParam()).effect == 15;
    return outline && (x >= kW || y >= kH || x + kImageW <= 0 || y + kImageH <= 0);
  }

  uint16_t Ref(const std::vector<uint16_t>& ref, int x, int y) const {
    return ref[static_cast<size_t>(y + kM) * (kW + 2 * kM) + x + kM];
  }

  wipi::RleImage rle;
  std::unique_ptr<wipi::Bitmap> bitmap;
};

const int kXs[] = {-8, -6, -3, -1, 0, 2, 5, 6, 10, 11, 12};
const int kYs[] = {-6, -4, -1, 0, 3, 4, 7, 8, 9};

TEST_P(GoldenWindow, OffTheScreenEqualsTheWindowOfALargerScreen) {
  for (int y : kYs) {
    for (int x : kXs) {
      if (Skipped(x, y)) continue;
      const std::vector<uint16_t> ref = Reference(x, y);
      UseScreen(kW, kH, Background);
      Draw(x, y);
      for (int j = 0; j < kH; ++j) {
        for (int i = 0; i < kW; ++i) ASSERT_EQ(At(i, j), Ref(ref, i, j)) << "image at " << x << "," << y << " pixel " << i << "," << j;
      }
    }
  }
}

TEST_P(GoldenWindow, OutsideTheClipNothingChanges) {
  for (int y : kYs) {
    for (int x : kXs) {
      if (Skipped(x, y)) continue;
      const std::vector<uint16_t> ref = Reference(x, y);
      UseScreen(kW + 2 * kM, kH + 2 * kM, [](int X, int Y) { return Background(X - kM, Y - kM); });
      SetClip(kM, kM, kW, kH);
      Draw(x + kM, y + kM);
      for (int j = -kM; j < kH + kM; ++j) {
        for (int i = -kM; i < kW + kM; ++i) {
          const bool inside = i >= 0 && i < kW && j >= 0 && j < kH;
          ASSERT_EQ(At(i + kM, j + kM), inside ? Ref(ref, i, j) : Background(i, j))
              << "image at " << x << "," << y << " pixel " << i << "," << j;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, GoldenWindow,
    ::testing::Combine(::testing::Values(EffectCase{"Normal", 0, 0}, EffectCase{"Alpha", 1, 9}, EffectCase{"Add", 2, 200},
                                         EffectCase{"AddFull", 2, 255}, EffectCase{"Shadow", 5, 2},
                                         EffectCase{"Lighten", 6, 0}, EffectCase{"Invert", 9, 0},
                                         EffectCase{"Gray", 10, 0}, EffectCase{"Solid", 11, 0x07E0},
                                         EffectCase{"Tint", 12, 0x001F}, EffectCase{"AddColor", 13, 0x0841},
                                         EffectCase{"Multiply", 14, 0xF81F}, EffectCase{"Blend", 18, 2},
                                         EffectCase{"Outline", 15, 0xFFFF}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<EffectCase, bool>>& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "RunLength" : "Bitmap");
    });

}  // namespace
