// Frames: bounds, the draw positions of zoom and flip, per-layer effects and collision boxes.
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxFrameBB.h"
#include "CTxPZxZeroEffectExFrame.h"
#include "CTxPZxZeroEffectExFrameBB.h"
#include "TxRect16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded call; alt tells DrawAlt from Draw. The two unnamed int arguments between h and
// effect are not recorded.
struct DrawCall {
  bool alt;
  int x, y, w, h, effect;
  int32_t param;
  int flag;
};

// A bitmap that records how it is drawn.
class RecordingBitmap : public CTxPZxBitmap {
 public:
  // Sets the size without any pixels, which is enough for bounds and mirroring. The log is
  // borrowed and must outlive every draw of the frame.
  RecordingBitmap(int w, int h, std::vector<DrawCall>* log) : log_(log) {
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
  }
  bool Draw(int x, int y, int w, int h, int, int, int effect, int32_t param, int flag) override {
    log_->push_back({false, x, y, w, h, effect, param, flag});
    return true;
  }
  bool DrawAlt(int x, int y, int w, int h, int, int, int effect, int32_t param, int flag) override {
    log_->push_back({true, x, y, w, h, effect, param, flag});
    return true;
  }

 private:
  std::vector<DrawCall>* log_;
};

// special and value default to 0, so plain layers need only their position and size.
struct LayerSpec {
  int x, y, w, h;
  uint8_t special = 0;
  uint32_t value = 0;
};

// Builds a frame of the requested class whose layers all record into the same log, in drawing
// order. The layer array is value-initialised, so fields not set here are zero. The count is cast
// to a byte, which limits specs to 255 layers.
template <class Frame>
std::unique_ptr<Frame> MakeFrame(const std::vector<LayerSpec>& specs, std::vector<DrawCall>* log) {
  auto frame = std::make_unique<Frame>();
  auto* layers = new TxPZxLayer[specs.size()]();
  for (size_t i = 0; i < specs.size(); ++i) {
    layers[i].bitmap = new RecordingBitmap(specs[i].w, specs[i].h, log);
    layers[i].x = static_cast<int16_t>(specs[i].x);
    layers[i].y = static_cast<int16_t>(specs[i].y);
    layers[i].specialCode = specs[i].special;
    layers[i].specialValue = specs[i].value;
  }
  frame->SetLayers(layers, static_cast<uint8_t>(specs.size()));
  // Must follow SetLayers, since the bounds come from the layers' positions and bitmap sizes.
  frame->CalcBounds();
  return frame;
}

// The two layers of the examples: (-5, 0) 10 x 10 and (3, 4) 8 x 8.
const std::vector<LayerSpec> kTwoLayers = {{-5, 0, 10, 10}, {3, 4, 8, 8}};

// The right edge is the larger of -5 + 10 and 3 + 8, which is 11, so the width is 11 - (-5) = 16.
// The bottom is the larger of 10 and 4 + 8, so the height is 12.
TEST(FrameBounds, TwoLayers) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>(kTwoLayers, &log);
  EXPECT_EQ(frame->left, -5);
  EXPECT_EQ(frame->top, 0);
  EXPECT_EQ(frame->width, 16);
  EXPECT_EQ(frame->height, 12);
}

struct PlaceCase {
  const char* name;
  int effect;
  int32_t param;
  int dx, dy;          // OffsetForFlip from (0, 0)
  TxRect16 drawRect;   // GetDrawRect at (100, 50)
};

class FramePlacement : public ::testing::TestWithParam<PlaceCase> {};

// The rectangle's corner is always the anchor (100, 50) plus the offset from OffsetForFlip. A
// horizontal flip mirrors the bounds about the anchor: -(-5) - 16 = -11, which puts x at 89. Zoom
// 2 doubles offset and size; zoom -2 halves them, with -5 / 2 giving -2.
TEST_P(FramePlacement, OffsetAndDrawRect) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>(kTwoLayers, &log);
  const PlaceCase& c = GetParam();
  // OffsetForFlip works on the values it is given, so starting from zero yields the bare offset.
  int x = 0, y = 0;
  frame->OffsetForFlip(&x, &y, c.effect, c.param);
  EXPECT_EQ(x, c.dx);
  EXPECT_EQ(y, c.dy);
  TxRect16 r{};
  frame->GetDrawRect(100, 50, &r, c.effect, c.param);
  EXPECT_EQ(r.x, c.drawRect.x);
  EXPECT_EQ(r.y, c.drawRect.y);
  EXPECT_EQ(r.width, c.drawRect.width);
  EXPECT_EQ(r.height, c.drawRect.height);
}

// Bounds (-5, 0, 16, 12).
INSTANTIATE_TEST_SUITE_P(
    Effects, FramePlacement,
    ::testing::Values(PlaceCase{"Plain", 0, 0, -5, 0, {95, 50, 16, 12}},
                      PlaceCase{"ZoomTwo", 16, 2, -10, 0, {90, 50, 32, 24}},
                      PlaceCase{"ZoomOneIsPlain", 16, 1, -5, 0, {95, 50, 16, 12}},
                      PlaceCase{"ZoomMinusTwo", 16, -2, -2, 0, {98, 50, 8, 6}},
                      PlaceCase{"FlipHorizontal", 17, 0, -11, 0, {89, 50, 16, 12}},
                      PlaceCase{"FlipVertical", 17, 1, -5, -12, {95, 38, 16, 12}},
                      PlaceCase{"FlipBoth", 17, 2, -11, -12, {89, 38, 16, 12}},
                      PlaceCase{"FlipOtherParameterIsPlain", 17, 3, -5, 0, {95, 50, 16, 12}}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.name); });

TEST(FrameDraw, PlainLayersAtTheirOffsetsWithTheWholeImage) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>(kTwoLayers, &log);
  frame->Draw(100, 50, 1, 9, 1);
  // Asserted rather than expected, because the lines below index into the log.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].x, 95);
  EXPECT_EQ(log[0].y, 50);
  // A size of -1 stands for the whole image, so the frame passes no layer size of its own.
  EXPECT_EQ(log[0].w, -1);
  EXPECT_EQ(log[0].h, -1);
  EXPECT_EQ(log[1].x, 103);
  EXPECT_EQ(log[1].y, 54);
  EXPECT_EQ(log[1].effect, 1);
  EXPECT_EQ(log[1].param, 9);
  EXPECT_EQ(log[1].flag, 1);
  EXPECT_FALSE(log[1].alt);
}

// A parameter of -2 halves and one of 3 triples: for the layer at (-5, 3) the second draw lands at
// 100 - 15 = 85 and 50 + 9 = 59. Rounding down, as a right shift would, gives -3 for the halved x
// and puts the layer one pixel off at 97.
TEST(FrameDraw, ZoomScalesTheOffsets) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>({{-5, 3, 4, 4}}, &log);
  frame->Draw(100, 50, 16, -2, 0);
  frame->Draw(100, 50, 16, 3, 0);
  ASSERT_EQ(log.size(), 2u);
  // Division truncates toward zero: -5 / 2 is -2.
  EXPECT_EQ(log[0].x, 98);
  EXPECT_EQ(log[0].y, 51);
  EXPECT_EQ(log[0].effect, 16);
  EXPECT_EQ(log[0].param, -2);
  EXPECT_EQ(log[1].x, 85);
  EXPECT_EQ(log[1].y, 59);
}

TEST(FrameDraw, FlipMirrorsLayerPositions) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>({{3, 4, 8, 6}}, &log);
  // Four draws but three log entries: parameter 3 draws no layer at all, although OffsetForFlip
  // and GetDrawRect treat it as plain.
  for (int p : {0, 1, 2, 3}) frame->Draw(100, 50, 17, p, 0);
  ASSERT_EQ(log.size(), 3u);
  // The layer's own width is subtracted as well, because its right edge becomes its left edge once
  // mirrored.
  EXPECT_EQ(log[0].x, 100 - 3 - 8);
  EXPECT_EQ(log[0].y, 54);
  EXPECT_EQ(log[1].x, 103);
  EXPECT_EQ(log[1].y, 50 - 4 - 6);
  EXPECT_EQ(log[2].x, 89);
  EXPECT_EQ(log[2].y, 40);
  EXPECT_EQ(log[2].effect, 17);
}

// DrawSimple passes the zoom on but leaves the layer offsets unscaled: the second layer lands at
// 10 + 3 = 13, where scaling by 2 would give 16.
TEST(FrameDraw, SimpleDrawGoesThroughDrawAlt) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>(kTwoLayers, &log);
  frame->DrawSimple(10, 20, 16, 2, 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].alt);
  EXPECT_EQ(log[0].x, 5);
  EXPECT_EQ(log[1].x, 13);
  EXPECT_EQ(log[1].y, 24);
  EXPECT_EQ(log[1].effect, 16);
}

TEST(FrameDraw, ZeroEffectExLayersTakeTheirSpecialEffectUnderEffectZero) {
  // Both classes must behave alike. They are drawn through a base pointer, so the special effects
  // appear only if Draw dispatches to the derived class.
  for (bool boxed : {false, true}) {
    std::vector<DrawCall> log;
    const std::vector<LayerSpec> specs = {{0, 0, 2, 2, 114, 0}, {0, 0, 2, 2, 102, 7}, {0, 0, 2, 2, 110, 0xF800},
                                          {0, 0, 2, 2, 0, 0}};
    std::unique_ptr<CTxPZxFrame> frame;
    if (boxed) {
      frame = MakeFrame<CTxPZxZeroEffectExFrameBB>(specs, &log);
    } else {
      frame = MakeFrame<CTxPZxZeroEffectExFrame>(specs, &log);
    }
    frame->Draw(0, 0, 0, 0, 0);
    // A non-zero effect overrides the layers' codes, so entries 4 to 7 all carry effect 5 with
    // parameter 2.
    frame->Draw(0, 0, 5, 2, 0);
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].effect, 18);
    // For code 114 the parameter is 1 although the layer's value is 0; codes 102 and 110 pass
    // their value through.
    EXPECT_EQ(log[0].param, 1);
    EXPECT_EQ(log[1].effect, 1);
    EXPECT_EQ(log[1].param, 7);
    EXPECT_EQ(log[2].effect, 11);
    EXPECT_EQ(log[2].param, 0xF800);
    EXPECT_EQ(log[3].effect, 0);
    for (int i = 4; i < 8; ++i) {
      EXPECT_EQ(log[i].effect, 5);
      EXPECT_EQ(log[i].param, 2);
    }
  }
}

TEST(FrameDraw, PlainFramesIgnoreSpecialCodes) {
  std::vector<DrawCall> log;
  auto frame = MakeFrame<CTxPZxFrame>({{0, 0, 2, 2, 114, 0}}, &log);
  frame->Draw(0, 0, 0, 0, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].effect, 0);
}

// A boxed frame over the given 16-bit values.
std::unique_ptr<CTxPZxFrameBB> Boxed(const std::vector<int16_t>& values, uint8_t byte, uint8_t kind) {
  auto frame = std::make_unique<CTxPZxFrameBB>();
  // Copied to the heap for SetBoxes, with at least one element so that an empty list still gives a
  // valid pointer. The count passed on is in 16-bit values, not boxes.
  auto* copy = new int16_t[values.empty() ? 1 : values.size()];
  for (size_t i = 0; i < values.size(); ++i) copy[i] = values[i];
  frame->SetBoxes(copy, static_cast<int>(values.size()), byte, kind);
  return frame;
}

struct BoxCase {
  const char* name;
  std::vector<int16_t> values;
  // The high nibble says how many boxes come before those of kind 1: with 0x21, kind 1 index 0
  // skips two boxes and gives the third, {9, 10, 11, 12}.
  uint8_t byte;
  uint8_t storedKind;
  int kind;
  int index;
  TxRect16 expected;
};

class FrameBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(FrameBoxes, GetBoxRect) {
  const BoxCase& c = GetParam();
  auto frame = Boxed(c.values, c.byte, c.storedKind);
  // Starts as ones, so a rectangle the call left untouched can't pass for the zero rectangle.
  TxRect16 r{1, 1, 1, 1};
  frame->GetBoxRect(&r, c.kind, c.index);
  EXPECT_EQ(r.x, c.expected.x);
  EXPECT_EQ(r.y, c.expected.y);
  EXPECT_EQ(r.width, c.expected.width);
  EXPECT_EQ(r.height, c.expected.height);
}

// Box n holds 4n + 1 to 4n + 4, so the returned numbers show which box was read.
const std::vector<int16_t> kThreeBoxes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Kinds 2, 5 and 9 ask for the union. Boxes (0, 0, 4, 4) and (10, -2, 2, 2) span x 0 to 12 and y
// -2 to 4, hence {0, -2, 12, 6}. Without boxes the starting extremes 9999 and -9999 remain, giving
// a width of -9999 - 9999 = -19998. Callers must expect that negative size.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FrameBoxes,
    ::testing::Values(
        BoxCase{"KindZeroByIndex", kThreeBoxes, 0x03, 1, 0, 1, {5, 6, 7, 8}},
        BoxCase{"KindOneStartsAtTheHighNibble", kThreeBoxes, 0x21, 0, 1, 0, {9, 10, 11, 12}},
        BoxCase{"UnionOfTwo", {0, 0, 4, 4, 10, -2, 2, 2}, 0x11, 0, 5, 0, {0, -2, 12, 6}},
        BoxCase{"UnionWithoutBoxes", {}, 0x00, 1, 2, 0, {9999, 9999, -19998, -19998}},
        BoxCase{"PastTheBoxes", kThreeBoxes, 0x03, 1, 0, 3, {0, 0, 0, 0}},
        BoxCase{"NegativeIndex", kThreeBoxes, 0x03, 1, 0, -1, {0, 0, 0, 0}},
        // Kind 2 stores two values a record: box 1 would be records 2 and 3 of three.
        BoxCase{"KindTwoBoxFromTwoRecords", {7, -8, 9, 10, 11, 12}, 0x03, 2, 0, 0, {7, -8, 9, 10}},
        BoxCase{"KindTwoPastItsRecords", {7, -8, 9, 10, 11, 12}, 0x03, 2, 0, 1, {0, 0, 0, 0}},
        BoxCase{"KindTwoUnionStopsAtItsRecords", {7, -8, 9, 10, 11, 12}, 0x03, 2, 9, 0, {7, -8, 9, 10}}),
    [](const ::testing::TestParamInfo<BoxCase>& p) { return std::string(p.param.name); });

TEST(FrameBoxesPlain, FrameWithoutBoxesGivesTheZeroRectangle) {
  CTxPZxFrame frame;
  TxRect16 r{1, 1, 1, 1};
  frame.GetBoxRect(&r, 2, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 0);
}

}  // namespace
