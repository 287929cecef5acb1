// The MC_grp family over the main frame on the headless platform: descriptors, contexts,
// drawing on the back surface and the flush to the display. The Windows build presents through
// GDI instead; tests/win32 covers it there.
#ifndef _WIN32
#include "CWIPI2WIN32MainFrm.h"
#include "HostMessages.h"
#include "MCGraphics.h"
#include "MCKernel.h"
#include "MtxTestSupport.h"
#include "PlatformFixture.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "headless/mTxMemoryDisplay.h"
#include "mTxDisplay.h"
#include "mTxGraphics.h"
#include "mTxGrpContext.h"

#include <cstring>

using mtxtest::Ref;
using wipi::Platform;
using wipi::PlatformTest;

namespace {

// Tests on this fixture begin with a running platform, the screen's descriptor and a context at
// its defaults.
class GraphicsApiTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Start();
    screen = MC_grpGetScreenFrameBuffer(0);
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests may use
    // screen without a null check.
    ASSERT_NE(screen, nullptr);
    MC_grpInitContext(&context);
  }
  CWIPI2WIN32MainFrm* Frame() const { return Platform().mainFrame; }
  mTxImgSurface* Back() const { return Frame()->GetDisplay()->GetBackSurface(); }
  mTxImgSurface* Front() const { return Frame()->GetDisplay()->GetFrontSurface(); }
  // bytesPerLine counts bytes, so the row offset is added before the cast to 16-bit pixels:
  // Pixel(2, 3) on the 640-byte lines reads bytes 1924 and 1925. There is no range check; x and y
  // must lie on the screen.
  uint16_t Pixel(int x, int y) const {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->bytesPerLine)[x];
  }
  void Colour(uint32_t pixel) { MC_grpSetContext(&context, 1, pixel); }
  // Lit pixels of the screen's top-left corner as rows of '#' and '.'.
  std::vector<std::string> Corner(int w, int h) const {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) row.push_back(Pixel(x, y) ? '#' : '.');
      rows.push_back(row);
    }
    return rows;
  }

  MC_GrpFrameBuffer* screen = nullptr;
  MC_GrpContext context{};
};

TEST_F(GraphicsApiTest, ScreenDescriptorDescribesTheBackSurface) {
  EXPECT_EQ(screen->width, 320);
  EXPECT_EQ(screen->height, 240);
  EXPECT_EQ(screen->bytesPerLine, 640);
  EXPECT_EQ(screen->bitsPerPixel, 16);
  EXPECT_EQ(screen->pixels, Back()->Pixels());
  EXPECT_EQ(screen->surface, nullptr);
  EXPECT_NE(Front()->Pixels(), Back()->Pixels());
  EXPECT_EQ(Frame()->GetPixelFormat(), 5);
  EXPECT_EQ(GetDisplayWindow(), window);
  EXPECT_STREQ(Frame()->GetDisplay()->GetClassName(), "mTxMemoryDisplay");
  EXPECT_TRUE(Frame()->GetGraphics()->IsKindOf("mTxGraphicsWnd"));
  EXPECT_TRUE(Frame()->IsKindOf("CWIPI2WIN32MainFrm"));
  EXPECT_TRUE(Frame()->IsKindOf("mTxFrameWnd"));
}

TEST_F(GraphicsApiTest, DisplayInformationIsTheFixedScreen) {
  MC_GrpDisplayInfo info{};
  EXPECT_EQ(MC_grpGetDisplayInfo(0, &info), 1);
  // The struct is compared as nine 32-bit words, so the order of its fields matters too: the last
  // three are the masks of red, blue and green, in that order.
  const int32_t expected[9] = {16, 16, 320, 240, 640, 1, 0xF800, 0x001F, 0x07E0};
  EXPECT_EQ(std::memcmp(&info, expected, sizeof expected), 0);
}

struct RgbCase {
  int32_t r, g, b;
  uint32_t pixel;
};

class PixelFromRgbTest : public ::testing::TestWithParam<RgbCase> {};

TEST_P(PixelFromRgbTest, Packs) {
  EXPECT_EQ(MC_grpGetPixelFromRGB(GetParam().r, GetParam().g, GetParam().b), GetParam().pixel);
}

// Red and blue keep their top five bits and green its top six. In the last case 7 >> 3 is 0 and 3
// >> 2 is 0, so the pixel is 0. The pixel value also names the test, and GoogleTest wants unique
// names, so a new case needs a pixel that is not in the list yet.
INSTANTIATE_TEST_SUITE_P(Values, PixelFromRgbTest,
                         ::testing::Values(RgbCase{255, 255, 255, 0xFFFF}, RgbCase{255, 0, 0, 0xF800},
                                           RgbCase{0, 255, 0, 0x07E0}, RgbCase{0, 0, 255, 0x001F},
                                           RgbCase{7, 3, 7, 0}),
                         [](const auto& c) { return "Pixel" + std::to_string(c.param.pixel); });

TEST(GraphicsContextTest, DefaultsAndIndexedAccess) {
  MC_GrpContext context;
  std::memset(&context, 0x5A, sizeof context);
  MC_grpInitContext(&context);
  const int32_t defaults[16] = {0, 0, 0, 0, 0, 0, 0xFFFF, -1, 255, 0, 0, 0, 0, 0, 2, 0};
  EXPECT_EQ(std::memcmp(&context, defaults, sizeof defaults), 0);

  intptr_t value = 99;
  MC_grpGetContext(&context, 1, &value);
  EXPECT_EQ(value, 0);
  MC_grpGetContext(&context, 4, &value);
  EXPECT_EQ(value, 255);
  value = 99;
  MC_grpGetContext(&context, 5, &value);  // set only
  EXPECT_EQ(value, 99);

  MC_grpSetContext(&context, 2, 123);
  MC_grpSetContext(&context, 3, 123);
  EXPECT_EQ(std::memcmp(&context, defaults, sizeof defaults), 0);
  MC_grpSetContext(&context, 1, 0xF800);
  MC_grpSetContext(&context, 4, 128);
  MC_grpSetContext(&context, 5, 3);
  // The call's index isn't the position in the record: 1 writes word 5, 4 writes word 8 and 5
  // writes word 11, while 2 and 3 above changed nothing.
  EXPECT_EQ(context.words[5], 0xF800);
  EXPECT_EQ(context.words[8], 128);
  EXPECT_EQ(context.words[11], 3);
}

// A rectangle lights width + 1 columns but only height rows. The first one starts at (1, 1) with
// width 2 and height 2 and lights columns 1 to 3 in rows 1 and 2, which are the two runs of three
// in the picture.
TEST_F(GraphicsApiTest, FillRectCoversOneColumnMoreThanItsWidth) {
  Colour(0xFFFF);
  MC_grpFillRect(screen, 1, 1, 2, 2, &context);
  MC_grpFillRect(screen, 6, 0, 3, 0, &context);  // height 0: nothing
  MC_grpFillRect(screen, 5, 0, 0, 5, &context);  // width 0: one column of five
  EXPECT_EQ(Corner(8, 6), (std::vector<std::string>{".....#..", ".###.#..", ".###.#..", ".....#..", ".....#..",
                                                     "........"}));
}

// The shapes stand apart so that one picture checks them together and shows which end points
// count. The line includes both ends, DrawRect with width and height 2 spans three columns and
// three rows around a dark centre, and the polygon's last point is joined to its first.
TEST_F(GraphicsApiTest, EveryPrimitiveDrawsInTheForegroundPixel) {
  Colour(0xF800);
  MC_grpPutPixel(screen, 0, 0, &context);
  MC_grpDrawLine(screen, 0, 2, 3, 2, &context);
  MC_grpDrawRect(screen, 5, 0, 2, 2, &context);
  const int32_t xs[] = {0, 2, 0};
  const int32_t ys[] = {4, 4, 6};
  MC_grpDrawPolygon(screen, xs, ys, 3, &context);
  // MC_grpFillPolygon reads x and y in turn from one array, while MC_grpDrawPolygon takes two. The
  // fill leaves out the right and bottom edges: corners at 5 and 8 across and 4 and 7 down light
  // columns 5 to 7 and rows 4 to 6.
  const int32_t square[] = {5, 4, 8, 4, 8, 7, 5, 7};
  MC_grpFillPolygon(screen, square, 4, &context);
  EXPECT_EQ(Corner(9, 8), (std::vector<std::string>{"#....###.", ".....#.#.", "####.###.", ".........",
                                                     "###..###.", "##...###.", "#....###.", "........."}));
  EXPECT_EQ(Pixel(0, 0), 0xF800);
  EXPECT_EQ(Pixel(6, 5), 0xF800);
  // The arc goes around its box (100, 100, 20, 20) in single degrees.
  MC_grpDrawArc(screen, 100, 100, 20, 20, 0, 360, &context);
  // The box has its centre at (110, 110) and a radius of 10, so the arc must touch (120, 110) on
  // the right and (110, 100) at the top. The centre stays 0, as only the outline is drawn.
  EXPECT_EQ(Pixel(120, 110), 0xF800);
  EXPECT_EQ(Pixel(110, 100), 0xF800);
  EXPECT_EQ(Pixel(110, 110), 0);
}

TEST_F(GraphicsApiTest, AlphaAndPixelOperationDoNotChangeTheDrawing) {
  Colour(0x07E0);
  MC_grpSetContext(&context, 4, 10);
  MC_grpSetContext(&context, 5, 2);
  // Width 0 still covers one column, so with height 1 this sets exactly one pixel. It must come
  // out as the full 0x07E0 and not blended with the alpha of 10 set above.
  MC_grpFillRect(screen, 0, 0, 0, 1, &context);
  EXPECT_EQ(Pixel(0, 0), 0x07E0);
  EXPECT_EQ(Back()->Mask(), nullptr);
}

TEST_F(GraphicsApiTest, DrawingThroughAnOffScreenDescriptorLandsOnTheBackSurface) {
  MC_GrpFrameBuffer* off = MC_grpCreateOffScreenFrameBuffer(16, 16);
  ASSERT_NE(off, nullptr);
  Colour(0xFFFF);
  MC_grpFillRect(off, 2, 3, 1, 1, &context);
  MC_grpDrawLine(off, 0, 10, 4, 10, &context);
  EXPECT_EQ(Pixel(2, 3), 0xFFFF);
  EXPECT_EQ(Pixel(4, 10), 0xFFFF);
  const auto* offPixels = static_cast<const uint8_t*>(off->pixels);
  for (int i = 0; i < off->bytesPerLine * off->height; ++i) ASSERT_EQ(offPixels[i], 0);
  MC_grpDestroyOffScreenFrameBuffer(off);
}

TEST_F(GraphicsApiTest, OffScreenDescriptorCopiesItsSurface) {
  MC_GrpFrameBuffer* off = MC_grpCreateOffScreenFrameBuffer(321, 10);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->width, 321);
  EXPECT_EQ(off->height, 10);
  // Lines are padded to a multiple of four bytes: 321 pixels need 642 bytes, which becomes 644.
  EXPECT_EQ(off->bytesPerLine, 644);
  EXPECT_EQ(off->bitsPerPixel, 16);
  ASSERT_NE(off->surface, nullptr);
  auto* surface = static_cast<mTxImgSurface*>(off->surface);
  EXPECT_EQ(off->pixels, surface->Pixels());
  // The descriptor holds the only reference to its surface, so neither the surface nor its pixels
  // may be used after the destroy call.
  EXPECT_EQ(surface->GetRefCount(), 1);
  MC_grpDestroyOffScreenFrameBuffer(off);
  MC_grpDestroyOffScreenFrameBuffer(nullptr);

  EXPECT_EQ(MC_grpCreateOffScreenFrameBuffer(0, 10), nullptr);
  EXPECT_EQ(MC_grpCreateOffScreenFrameBuffer(10, -3), nullptr);
}

TEST_F(GraphicsApiTest, OffScreenBuffersNeedNoMainFrame) {
  MC_knlExit(0);
  ASSERT_EQ(MC_grpGetScreenFrameBuffer(0), nullptr);
  MC_GrpFrameBuffer* off = MC_grpCreateOffScreenFrameBuffer(4, 4);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->bytesPerLine, 8);
  MC_grpDestroyOffScreenFrameBuffer(off);
}

TEST_F(GraphicsApiTest, FlushCopiesBackToFrontAndSendsTheHostOneOverlayMessage) {
  Colour(0x1234);
  MC_grpFillRect(screen, 10, 20, 30, 40, &context);
  std::vector<uint16_t> frontSeen;
  // The hook runs while the message is being sent, in the middle of MC_grpFlushLcd, so it records
  // the front surface as it was at that moment. It also draws on it, to find out where the overlay
  // ends up.
  os->onSend = [&](const wipi::HeadlessOs::Message& m) -> intptr_t {
    if (m.message == WM_CLET_OVERLAYDC) {
      // What the host gets holds the frame already.
      auto* front = reinterpret_cast<mTxImgSurface*>(m.wParam);
      frontSeen.assign(front->Row(25), front->Row(25) + 320);
      // Column 0 of row 25 isn't needed, so its slot carries the pixel at (0, 0) as it was before
      // the overlay is drawn there.
      frontSeen[0] = front->Row(0)[0];
      front->Row(0)[0] = 0xFFFF;  // the host's overlay drawing
    }
    return 1;
  };
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  ASSERT_EQ(CountMessages(WM_CLET_OVERLAYDC), 1u);
  const auto& message = os->messages.back();
  EXPECT_EQ(message.window, window);
  EXPECT_FALSE(message.posted);
  EXPECT_EQ(message.wParam, reinterpret_cast<uintptr_t>(Front()));
  EXPECT_EQ(message.lParam, 0);
  ASSERT_EQ(frontSeen.size(), 320u);
  // The filled rectangle begins at column 10 and covers rows 20 to 59, so in row 25 column 10 has
  // the colour and column 9 doesn't.
  EXPECT_EQ(frontSeen[10], 0x1234);
  EXPECT_EQ(frontSeen[9], 0);
  EXPECT_EQ(frontSeen[0], 0);
  // Row 0 is left out because the overlay changed its first pixel. The other 239 rows are compared
  // as one block of 640-byte lines.
  EXPECT_EQ(std::memcmp(Front()->Row(1), Back()->Row(1), 640 * 239), 0);
  EXPECT_EQ(Front()->Row(0)[0], 0xFFFF);
  EXPECT_EQ(Pixel(0, 0), 0);  // the overlay never reaches the back surface

  // The next present copies the back surface over the last overlay before the host draws.
  MC_grpFlushLcd(0, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(CountMessages(WM_CLET_OVERLAYDC), 2u);
  EXPECT_EQ(frontSeen[0], 0);
}

TEST_F(GraphicsApiTest, ChangedHostWindowGetsThePresents) {
  const uintptr_t other = os->AddWindow();
  EXPECT_EQ(ChangeHostWindow(other), other);
  EXPECT_EQ(GetDisplayWindow(), other);
  MC_grpFlushLcd(0, screen, 0, 0, 320, 240);
  ASSERT_EQ(CountMessages(WM_CLET_OVERLAYDC), 1u);
  EXPECT_EQ(os->messages.back().window, other);
  // Timers and host messages stay on the window start-up stored.
  EXPECT_EQ(Platform().hostWindow, window);
}

TEST_F(GraphicsApiTest, WithoutAMainFrameNothingIsDrawnOrPresented) {
  MC_knlExit(0);
  os->messages.clear();
  Colour(0xFFFF);
  MC_grpFillRect(screen, 0, 0, 5, 5, &context);
  MC_grpPutPixel(nullptr, 0, 0, &context);
  MC_grpFlushLcd(0, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(CountMessages(WM_CLET_OVERLAYDC), 0u);
  EXPECT_EQ(GetDisplayWindow(), 0u);
}

TEST_F(GraphicsApiTest, NullContextDrawsNothing) {
  MC_grpFillRect(screen, 0, 0, 5, 5, nullptr);
  MC_grpDrawLine(screen, 0, 0, 5, 0, nullptr);
  EXPECT_EQ(Pixel(0, 0), 0);
}

TEST_F(GraphicsApiTest, RestartRebuildsTheFrameInTheSameDescriptor) {
  MC_knlExit(0);
  Start();
  MC_GrpFrameBuffer* again = MC_grpGetScreenFrameBuffer(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pixels, Back()->Pixels());
  // A second creation of a living frame keeps the descriptor's address for those who hold it.
  ASSERT_TRUE(Frame()->Create(window, 320, 240, 5));
  EXPECT_EQ(MC_grpGetScreenFrameBuffer(0), again);
  EXPECT_EQ(again->pixels, Back()->Pixels());
}

// These tests skip Start(): they make a frame by hand or call WipiStartup with arguments of their
// own.
class MainFrameTest : public PlatformTest {};

TEST_F(MainFrameTest, BeforeCreateThereIsNothingToDrawWith) {
  Ref<CWIPI2WIN32MainFrm> frame(CWIPI2WIN32MainFrm::Make());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetPixelFormat(), 5);
  EXPECT_EQ(frame->PrepareGraphics(0xFFFF), nullptr);
  EXPECT_EQ(frame->PrepareGraphics2(0xFFFF, 0), nullptr);
  EXPECT_EQ(frame->ScreenDescriptor(), nullptr);
  EXPECT_EQ(frame->DisplayWindow(), 0u);
  EXPECT_FALSE(frame->Present());
}

// The two colours come in different formats. The line colour is a 16-bit pixel: 0xF800 has red 31,
// and 31 << 3 is 248. The fill colour has red in its lowest byte: 0x10203 gives red 3, green 2 and
// blue 1. Both get alpha 255.
TEST_F(MainFrameTest, PrepareGraphicsAimsAtTheBackSurfaceWithOpaqueColours) {
  Ref<CWIPI2WIN32MainFrm> frame(CWIPI2WIN32MainFrm::Make());
  ASSERT_TRUE(frame->Create(window, 320, 240, 5));
  mTxGraphics* graphics = frame->PrepareGraphics2(0xF800, 0x10203);
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->GetTarget(), frame->GetDisplay()->GetBackSurface());
  EXPECT_EQ(graphics->GetContext()->lineColor, (mTxRGBA{248, 0, 0, 255}));
  EXPECT_EQ(graphics->GetContext()->fillColor, (mTxRGBA{3, 2, 1, 255}));
  // Spoils the alpha so that the next call has to set it back to 255. PrepareGraphics changes the
  // line colour alone; the fill colour stays from the earlier call.
  graphics->GetContext()->lineColor.a = 7;
  ASSERT_EQ(frame->PrepareGraphics(0x001F), graphics);
  EXPECT_EQ(graphics->GetContext()->lineColor, (mTxRGBA{0, 0, 248, 255}));
  EXPECT_EQ(graphics->GetContext()->fillColor, (mTxRGBA{3, 2, 1, 255}));
  EXPECT_TRUE(frame->Destroy());
  EXPECT_EQ(frame->PrepareGraphics(0), nullptr);
  EXPECT_EQ(frame->GetPixelFormat(), 5);
  // The view let go of its owner reference on the way out.
  EXPECT_EQ(frame->GetRefCount(), 1);
}

struct CreateFailureCase {
  const char* name;
  bool withWindow;
  int32_t width, height, format;
};

class MainFrameCreateFailureTest : public PlatformTest, public ::testing::WithParamInterface<CreateFailureCase> {};

// A frame without usable pixels or without a display that keeps its surfaces publishes nothing.
TEST_P(MainFrameCreateFailureTest, ReportsFailureAndHoldsNothing) {
  const CreateFailureCase& c = GetParam();
  Ref<CWIPI2WIN32MainFrm> frame(CWIPI2WIN32MainFrm::Make());
  EXPECT_FALSE(frame->Create(c.withWindow ? window : 0, c.width, c.height, c.format));
  EXPECT_EQ(frame->ScreenDescriptor(), nullptr);
  EXPECT_EQ(frame->GetDisplay(), nullptr);
  EXPECT_EQ(frame->GetGraphics(), nullptr);
  // One reference, the Ref's own: a Create that fails must not leave a part behind that still
  // refers to the frame.
  EXPECT_EQ(frame->GetRefCount(), 1);
  // It can still be built afterwards.
  EXPECT_TRUE(frame->Create(window, 320, 240, 5));
  EXPECT_NE(frame->ScreenDescriptor(), nullptr);
  frame->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, MainFrameCreateFailureTest,
                         ::testing::Values(CreateFailureCase{"NoWindow", false, 320, 240, 5},
                                           CreateFailureCase{"Format6", true, 320, 240, 6},
                                           CreateFailureCase{"ZeroSize", true, 0, 240, 5}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MainFrameTest, StartWithoutAWindowRunsWithoutAMainFrame) {
  // The arguments are plain integers: args[1] is the window, here 0, and the next two are
  // addresses of strings that must stay alive during the call.
  args[0] = 1;
  args[1] = 0;
  args[2] = reinterpret_cast<uintptr_t>(dataFolder.c_str());
  args[3] = reinterpret_cast<uintptr_t>(libraryName.c_str());
  WipiStartup(4, args);
  EXPECT_EQ(Platform().mainFrame, nullptr);
  EXPECT_EQ(MC_grpGetScreenFrameBuffer(0), nullptr);
}

class DisplayTest : public PlatformTest {};

TEST_F(DisplayTest, AttachNeedsWindowAndBothSurfaces) {
  Ref<mTxDisplay> display(mTxDisplay::Make());
  Ref<mTxImgSurface> front(mtxtest::MakeSurface(4, 4));
  Ref<mTxImgSurface> back(mtxtest::MakeSurface(4, 4));
  EXPECT_FALSE(display->Attach(0, front.get(), back.get()));
  EXPECT_EQ(display->GetLastError(), 10001);
  EXPECT_FALSE(display->Attach(window, nullptr, back.get()));
  EXPECT_FALSE(display->Attach(window, front.get(), nullptr));
  ASSERT_TRUE(display->Attach(window, front.get(), back.get()));
  // The test's reference and the display's. A count above 2 would mean that one of the refused
  // calls kept the front surface.
  EXPECT_EQ(front->GetRefCount(), 2);
  EXPECT_EQ(display->GetPresentMode(), 0);
  EXPECT_FALSE(display->Present());  // the base draws nothing
  EXPECT_TRUE(display->Detach());
  EXPECT_EQ(front->GetRefCount(), 1);
  EXPECT_EQ(display->Window(), 0u);
}

TEST_F(DisplayTest, ReattachToTheSameWindowChangesNothing) {
  Ref<mTxMemoryDisplay> display(mTxMemoryDisplay::Make());
  Ref<mTxImgSurface> front(mtxtest::MakeSurface(4, 4));
  Ref<mTxImgSurface> back(mtxtest::MakeSurface(4, 4));
  ASSERT_TRUE(display->Attach(window, front.get(), back.get()));
  EXPECT_EQ(display->GetPresentMode(), 1);
  // False here means that nothing had to be done, not that the display is unusable: it keeps its
  // window and can still move to another one.
  EXPECT_FALSE(display->Reattach(window));
  EXPECT_EQ(display->Window(), window);
  const uintptr_t other = os->AddWindow();
  EXPECT_TRUE(display->Reattach(other));
  EXPECT_EQ(display->Window(), other);
  ASSERT_TRUE(display->Present());
  EXPECT_EQ(display->PresentCount(), 1);
  display->Detach();
  EXPECT_FALSE(display->Present());
  EXPECT_EQ(display->PresentCount(), 1);
}

}  // namespace

#endif  // _WIN32
