// Surfaces backed by GDI DIB sections: their lines are as long as the system makes them.
#include "MCGraphics.h"
#include "win32/mTxImgSurfaceWin32.h"

#include <windows.h>

#include <gtest/gtest.h>

#undef GetClassName

namespace {

struct DibCase {
  const char* name;
  int32_t width;
  bool keepWidth;
};

class DibSurfaceTest : public ::testing::TestWithParam<DibCase> {};

// The keep-width flag would give 642 bytes for 321 pixels; the section's lines are 644.
TEST_P(DibSurfaceTest, LineLengthIsTheSections) {
  const DibCase& c = GetParam();
  mTxImgSurfaceWin32* surface = mTxImgSurfaceWin32::Make();
  ASSERT_NE(surface, nullptr);
  surface->SetKeepWidth(c.keepWidth);
  ASSERT_TRUE(surface->Create(c.width, 10, 5));
  DIBSECTION dib{};
  // For a DIB section GetObjectW fills the whole DIBSECTION and returns its size; a plain bitmap
  // yields only the BITMAP part, so this also proves the kind.
  ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(surface->Bitmap()), sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBm.bmBits, surface->Pixels());
  EXPECT_EQ(surface->BytesPerLine(), dib.dsBm.bmWidthBytes);
  EXPECT_EQ(surface->GetSize(), dib.dsBm.bmWidthBytes * 10);
  EXPECT_EQ(dib.dsBitfields[0], 0xF800u);
  EXPECT_EQ(dib.dsBitfields[1], 0x07E0u);
  EXPECT_EQ(dib.dsBitfields[2], 0x001Fu);
  // Packing the rows would make them disagree with the section.
  EXPECT_FALSE(surface->CompactRows());
  EXPECT_EQ(surface->BytesPerLine(), dib.dsBm.bmWidthBytes);
  // White in the last pixel of the last row: the three masks above together make 0xFFFF, and
  // reaching the row relies on the padded line length.
  surface->SetPixel(c.width - 1, 9, 255, 255, 255);
  EXPECT_EQ(surface->Row(9)[c.width - 1], 0xFFFF);
  surface->Release();
}

// Section lines are multiples of 4 bytes: 321 pixels take 642 and get 644, 320 take 640 with no
// padding, and 1 takes 2 and gets 4.
INSTANTIATE_TEST_SUITE_P(Cases, DibSurfaceTest,
                         ::testing::Values(DibCase{"Odd", 321, false}, DibCase{"OddKeepWidth", 321, true},
                                           DibCase{"Even", 320, false}, DibCase{"OneKeepWidth", 1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameterised suite registers as Cases/DibSurfaceTest, so this plain TEST of the same name
// is a separate suite and runs once.
TEST(DibSurfaceTest, OtherFormatsAreRefused) {
  mTxImgSurfaceWin32* surface = mTxImgSurfaceWin32::Make();
  EXPECT_FALSE(surface->Create(10, 10, 6));
  EXPECT_EQ(surface->GetLastError(), 30002);
  // A refused Create leaves no bitmap, but the surface object itself still has to be released.
  EXPECT_EQ(surface->Bitmap(), 0u);
  surface->Release();
}

TEST(DibSurfaceTest, OffScreenBuffersAreSections) {
  MC_GrpFrameBuffer* off = MC_grpCreateOffScreenFrameBuffer(321, 10);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->bytesPerLine, 644);
  // Only borrowed from the frame buffer, so it gets no Release here; the destroy call below is the
  // one clean-up.
  auto* surface = static_cast<mTxImgSurface*>(off->surface);
  EXPECT_STREQ(surface->GetClassName(), "mTxImgSurfaceWin32");
  EXPECT_NE(surface->Bitmap(), 0u);
  MC_grpDestroyOffScreenFrameBuffer(off);
}

}  // namespace
