// Surface geometry, pixel formats, the bitmap header, the mask plane, row compaction and the
// colour and pixel conversions.
#include "MtxTestSupport.h"
#include "mTxSurface.h"
#include "mTxTransColor.h"

#include <gtest/gtest.h>

#include <string>

using mtxtest::Ref;

namespace {

struct GeometryCase {
  const char* name;
  int32_t width, height;
  bool keepWidth;
  int32_t bytesPerLine, size;
};

class SurfaceGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(SurfaceGeometryTest, LineLengthAndSize) {
  const GeometryCase& c = GetParam();
  Ref<mTxImgSurface> surface(mTxImgSurface::Make());
  // Set before Create, which works out the line length from this flag.
  surface->SetKeepWidth(c.keepWidth);
  // Format 5 is 16-bit RGB565, the one format that Create accepts in these tests.
  ASSERT_TRUE(surface->Create(c.width, c.height, 5));
  EXPECT_EQ(surface->BytesPerLine(), c.bytesPerLine);
  EXPECT_EQ(surface->GetSize(), c.size);
  EXPECT_EQ(surface->BitsPerPixel(), 16);
  ASSERT_NE(surface->Pixels(), nullptr);
  const auto* bytes = static_cast<const uint8_t*>(surface->Pixels());
  // ASSERT stops at the first byte that is not zero; the largest case would otherwise report up to
  // 153600 failures.
  for (int32_t i = 0; i < c.size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

// A line is two bytes a pixel, with the width rounded up to even unless it is to be kept. So 321
// becomes 322 pixels or 644 bytes, and ten lines take 6440; kept at 321 it is 642 and 6420. A
// single pixel still takes a line of 4 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceGeometryTest,
                         ::testing::Values(GeometryCase{"OddWidthIsPaddedToEven", 321, 10, false, 644, 6440},
                                           GeometryCase{"KeepWidthKeepsTheOddWidth", 321, 10, true, 642, 6420},
                                           GeometryCase{"Screen", 320, 240, false, 640, 153600},
                                           GeometryCase{"OnePixel", 1, 1, false, 4, 4}),
                         [](const auto& c) { return std::string(c.param.name); });

struct CreateFailure {
  const char* name;
  int32_t width, height, format;
  int32_t error;
};

class SurfaceCreateFailureTest : public ::testing::TestWithParam<CreateFailure> {};

TEST_P(SurfaceCreateFailureTest, FailsWithTheLastError) {
  const CreateFailure& c = GetParam();
  Ref<mTxImgSurface> surface(mTxImgSurface::Make());
  EXPECT_FALSE(surface->Create(c.width, c.height, c.format));
  EXPECT_EQ(surface->GetLastError(), c.error);
  // A failed Create leaves no buffer, so callers can also tell by the null pointer.
  EXPECT_EQ(surface->Pixels(), nullptr);
}

// An unsupported format gives 30002 and an unusable size 10001. The last case needs 50000 * 50000
// * 2 = 5000000000 bytes, more than 32 bits can hold, so the size has to be checked before it is
// stored.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceCreateFailureTest,
                         ::testing::Values(CreateFailure{"Format6", 10, 10, 6, 30002},
                                           CreateFailure{"Rgb555", 10, 10, 4, 30002},
                                           CreateFailure{"ThirtyTwoBits", 10, 10, 9, 30002},
                                           CreateFailure{"ZeroWidth", 0, 10, 5, 10001},
                                           CreateFailure{"NegativeHeight", 10, -1, 5, 10001},
                                           CreateFailure{"TooLargeForTheSizeWord", 50000, 50000, 5, 10001}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SurfaceTest, SizeRecordCreatesAndNullIsABadArgument) {
  Ref<mTxSurface> surface(mTxSurface::Make());
  const mTxSize size{3, 2};
  ASSERT_TRUE(surface->Create(&size, 5));
  EXPECT_EQ(surface->Width(), 3);
  EXPECT_FALSE(surface->Create(nullptr, 5));
  EXPECT_EQ(surface->GetLastError(), 10001);
  // In its own format.
  ASSERT_TRUE(surface->Create(7, 1));
  // Without a format argument the surface uses the one it has. The new geometry replaces the 3 x 2
  // one: 7 is padded to 8 pixels, which is 16 bytes.
  EXPECT_EQ(surface->BytesPerLine(), 16);
}

TEST(SurfaceTest, BitmapHeaderDescribesTopDownRgb565WithBitFields) {
  Ref<mTxImgSurface> surface(mtxtest::MakeSurface(3, 2));
  const mTxBitmapInfo& info = surface->BitmapInfo();
  // The size of the header proper; the three colour masks that follow it are not counted.
  EXPECT_EQ(info.size, 40u);
  EXPECT_EQ(info.width, 3);
  // In a Windows bitmap header a negative height means that the first row in memory is the top
  // one.
  EXPECT_EQ(info.height, -2);
  EXPECT_EQ(info.planes, 1);
  EXPECT_EQ(info.bitCount, 16);
  // Compression 3 is BI_BITFIELDS, which tells the reader to take the channel bits from the masks:
  // five for red, six for green, five for blue.
  EXPECT_EQ(info.compression, 3u);
  EXPECT_EQ(info.masks[0], 0xF800u);
  EXPECT_EQ(info.masks[1], 0x07E0u);
  EXPECT_EQ(info.masks[2], 0x001Fu);
  EXPECT_EQ(info.sizeImage, 0u);
}

TEST(SurfaceTest, BitmapHeaderMasksFollowTheFormat) {
  Ref<mTxImgSurface> surface(mTxImgSurface::Make());
  mTxBitmapInfo info{};
  // The geometry step keeps the format it refuses, so the header can be asked for it.
  EXPECT_FALSE(surface->CreateGeometry(2, 2, 4));
  ASSERT_TRUE(surface->FillBitmapInfo(&info));
  EXPECT_EQ(info.compression, 3u);
  // Five bits each for red and green, 0x7C00 and 0x03E0, where RGB565 has six for green.
  EXPECT_EQ(info.masks[0], 0x7C00u);
  EXPECT_EQ(info.masks[1], 0x03E0u);
  EXPECT_FALSE(surface->CreateGeometry(2, 2, 7));
  ASSERT_TRUE(surface->FillBitmapInfo(&info));
  EXPECT_EQ(info.compression, 0u);
  EXPECT_EQ(info.bitCount, 24);
  // The same record still held the masks of the format before, so a zero here shows that the fill
  // clears old masks and does not merely skip them.
  EXPECT_EQ(info.masks[0], 0u);
  EXPECT_FALSE(surface->FillBitmapInfo(nullptr));
  EXPECT_EQ(surface->GetLastError(), 10001);
}

TEST(SurfaceTest, RowCompactionPacksOddRowsAndKeepsThePixels) {
  Ref<mTxImgSurface> surface(mtxtest::MakeSurface(321, 10));
  // The last pixel of the last row moves farthest. Each line shrinks from 644 to 642 bytes, so row
  // 9 moves down in memory by 9 * 2 = 18 bytes.
  surface->SetPixel(320, 9, 255, 255, 255);
  surface->SetPixel(0, 5, 255, 0, 0);
  ASSERT_TRUE(surface->CompactRows());
  EXPECT_EQ(surface->BytesPerLine(), 642);
  EXPECT_EQ(surface->Row(9)[320], 0xFFFF);
  EXPECT_EQ(surface->Row(5)[0], 0xF800);
  // The neighbour must stay black; a row copied to a place one pixel off would show here or in the
  // check before.
  EXPECT_EQ(surface->Row(5)[1], 0);

  Ref<mTxImgSurface> kept(mTxImgSurface::Make());
  kept->KeepWidthOn();
  ASSERT_TRUE(kept->Create(321, 2, 5));
  EXPECT_FALSE(kept->CompactRows());  // the flag keeps the lines as they are
  EXPECT_EQ(kept->BytesPerLine(), 642);
}

TEST(SurfaceTest, MaskPlaneIsOneZeroByteAPixelAndNeedsASize) {
  Ref<mTxImgSurface> empty(mTxImgSurface::Make());
  // The plane's size comes from the surface's width and height, so Create has to run first.
  EXPECT_FALSE(empty->AllocMask());
  EXPECT_EQ(empty->GetLastError(), 10001);

  Ref<mTxImgSurface> surface(mtxtest::MakeSurface(3, 2));
  ASSERT_TRUE(surface->AllocMask());
  // Mask rows have no padding: 3 * 2 = 6 bytes, although a pixel row of this width is padded.
  EXPECT_EQ(surface->MaskSize(), 6);
  ASSERT_TRUE(surface->SetMask(2, 1, 77));
  // The index is y * width + x, here 1 * 3 + 2 = 5.
  EXPECT_EQ(surface->Mask()[5], 77);
  EXPECT_EQ(surface->Mask()[0], 0);
  surface->FreeMask();
  EXPECT_EQ(surface->Mask(), nullptr);
  EXPECT_TRUE(surface->SetMask(2, 1, 5));  // without a plane nothing is written
}

struct ColourCase {
  uint32_t value;
  mTxRGBA rgb;
};

class TransColorTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TransColorTest, ToRGB) {
  // The channels start at 9, a value that no case expects, so a channel left unwritten fails the
  // test.
  mTxRGBA out{9, 9, 9, 42};
  mTxTransColor::ToRGB(GetParam().value, &out);
  EXPECT_EQ(out.r, GetParam().rgb.r);
  EXPECT_EQ(out.g, GetParam().rgb.g);
  EXPECT_EQ(out.b, GetParam().rgb.b);
  EXPECT_EQ(out.a, 42);  // alpha is the caller's
}

// Each field is shifted up and the low bits stay zero: 31 becomes 248 and the six-bit 63 becomes
// 252, so white does not come back as 255. From 0x10000 on the value is read as bytes, and the top
// byte of 0xFF80FF40 is ignored. The two readings meet there: 0xFFFF is near white, 0x10000 nearly
// black.
INSTANTIATE_TEST_SUITE_P(Values, TransColorTest,
                         ::testing::Values(ColourCase{0xF800, {248, 0, 0, 0}}, ColourCase{0x07E0, {0, 252, 0, 0}},
                                           ColourCase{0x001F, {0, 0, 248, 0}}, ColourCase{0xFFFF, {248, 252, 248, 0}},
                                           ColourCase{0x0000, {0, 0, 0, 0}},
                                           // Above 0xFFFF the bytes are red, green, blue from the low end.
                                           ColourCase{0x10203, {3, 2, 1, 0}}, ColourCase{0x10000, {0, 0, 1, 0}},
                                           ColourCase{0xFF80FF40, {0x40, 0xFF, 0x80, 0}}),
                         [](const auto& c) { return "Value" + std::to_string(c.param.value); });

struct PixelCase {
  uint8_t r, g, b;
  uint16_t pixel;
  uint8_t rr, rg, rb;  // read back
};

class SurfacePixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(SurfacePixelTest, WriteAndReadBack) {
  const PixelCase& c = GetParam();
  Ref<mTxImgSurface> surface(mtxtest::MakeSurface(2, 2));
  ASSERT_TRUE(surface->SetPixel(1, 1, c.r, c.g, c.b));
  EXPECT_EQ(surface->Row(1)[1], c.pixel);
  // The mask starts at 9 to show that the call writes 0 when there is no plane, instead of leaving
  // the variable alone.
  uint8_t r = 0, g = 0, b = 0, mask = 9;
  ASSERT_TRUE(surface->GetPixelMask(1, 1, &r, &g, &b, &mask));
  EXPECT_EQ(r, c.rr);
  EXPECT_EQ(g, c.rg);
  EXPECT_EQ(b, c.rb);
  EXPECT_EQ(mask, 0);  // no mask plane
  // The At pair works on a pixel address and takes no coordinates, so a single word outside the
  // surface will do.
  uint16_t word = 0;
  ASSERT_TRUE(surface->SetPixelAt(&word, c.r, c.g, c.b));
  EXPECT_EQ(word, c.pixel);
  ASSERT_TRUE(surface->GetPixelAt(&word, &r, &g, &b));
  EXPECT_EQ(r, c.rr);
}

// Writing drops the low three bits of red and blue and the low two of green. So 7, 3, 7 becomes 0,
// while 8, 4, 8 gives 1 in each field: 0x0800 + 0x0020 + 0x0001 = 0x0821. Reading back returns
// multiples of 8, 4 and 8.
INSTANTIATE_TEST_SUITE_P(Values, SurfacePixelTest,
                         ::testing::Values(PixelCase{255, 255, 255, 0xFFFF, 248, 252, 248},
                                           PixelCase{255, 0, 0, 0xF800, 248, 0, 0},
                                           PixelCase{7, 3, 7, 0x0000, 0, 0, 0},
                                           PixelCase{8, 4, 8, 0x0821, 8, 4, 8},
                                           PixelCase{128, 128, 128, 0x8410, 128, 128, 128}),
                         [](const auto& c) { return "Pixel" + std::to_string(c.param.pixel); });

TEST(SurfaceTest, PixelsOutsideTheSurfaceAreRefused) {
  Ref<mTxImgSurface> surface(mtxtest::MakeSurface(2, 2));
  uint8_t r = 0, g = 0, b = 0;
  // One step over each of the four edges. Both coordinates need their own check: (2, 0) would fall
  // on the first pixel of row 1, which is inside the buffer.
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
    EXPECT_FALSE(surface->SetPixel(x, y, 1, 1, 1));
    EXPECT_FALSE(surface->GetPixel(x, y, &r, &g, &b));
  }
  Ref<mTxImgSurface> none(mTxImgSurface::Make());
  // A surface that was never created has no pixels, so even (0, 0) is refused.
  EXPECT_FALSE(none->SetPixel(0, 0, 1, 1, 1));
}

}  // namespace
