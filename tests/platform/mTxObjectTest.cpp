// The mTx object root, collections, windows, frame windows, views and graphics contexts.
#include "MtxTestSupport.h"
#include "mTxCollection.h"
#include "mTxCollectionSurface.h"
#include "mTxCollectionView.h"
#include "mTxCollectionWnd.h"
#include "mTxDisplay.h"
#include "mTxFont.h"
#include "mTxFrameWnd.h"
#include "mTxGraphics.h"
#include "mTxGrpContext.h"
#include "mTxTransColor.h"
#include "mTxView.h"
#include "mTxWnd.h"

#include <gtest/gtest.h>

#include <cstring>

using mtxtest::MakeSurface;
using mtxtest::Ref;

namespace {

// An object that tells when it is deleted.
class Probe : public mTxObject {
 public:
  // The counter stays the caller's and must outlive the probe, because the destructor writes
  // through this pointer.
  explicit Probe(int* deaths) : deaths_(deaths) {}

 protected:
  // Protected, so test code can neither delete a probe directly nor put one on the stack; Release
  // is the way to end it.
  ~Probe() override { ++*deaths_; }

 private:
  int* deaths_;
};

TEST(mTxObjectTest, CountStartsAtOneAndTheLastReleaseDeletes) {
  int deaths = 0;
  auto* probe = new Probe(&deaths);
  EXPECT_EQ(probe->GetRefCount(), 1);
  probe->AddRef();
  EXPECT_EQ(probe->GetRefCount(), 2);
  probe->Release();
  EXPECT_EQ(probe->GetRefCount(), 1);
  EXPECT_EQ(deaths, 0);
  probe->Release(7);  // the argument is ignored
  EXPECT_EQ(deaths, 1);
}

TEST(mTxObjectTest, LastErrorIsKeptUntilSetAgain) {
  int deaths = 0;
  auto* probe = new Probe(&deaths);
  // A new object reports 0, so a nonzero code in the other tests comes from the call just made.
  EXPECT_EQ(probe->GetLastError(), 0);
  probe->SetLastError(30002);
  EXPECT_EQ(probe->GetLastError(), 30002);
  probe->Release();
}

TEST(mTxObjectTest, KindTestsWalkTheBaseChainAndTheRootAnswersToItsOldName) {
  Ref<mTxFrameWnd> frame(mTxFrameWnd::Make());
  EXPECT_STREQ(frame->GetClassName(), "mTxFrameWnd");
  EXPECT_TRUE(frame->IsKindOf("mTxFrameWnd"));
  EXPECT_TRUE(frame->IsKindOf("mTxWnd"));
  EXPECT_TRUE(frame->IsKindOf("mtkObject"));
  // The root's C++ class name is not a kind name: the chain ends at "mtkObject", and asking for
  // "mTxObject" gives false for a frame too.
  EXPECT_FALSE(frame->IsKindOf("mTxObject"));
  EXPECT_FALSE(frame->IsKindOf("mTxView"));
  EXPECT_FALSE(frame->IsKindOf(nullptr));

  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  // Held through the base type, so the kind names checked below have to come from the object that
  // was made and not from the type of the pointer.
  Ref<mTxCollection> views(mTxCollectionView::Make());
  Ref<mTxTransColor> colour(mTxTransColor::Make());
  EXPECT_TRUE(views->IsKindOf("mTxCollectionView"));
  EXPECT_TRUE(views->IsKindOf("mTxCollection"));
  EXPECT_STREQ(colour->GetClassName(), "mTxTransColor");
  // GetContext hands out a borrowed pointer: the graphics keeps the reference, so the result is
  // not wrapped in a Ref, which would release it.
  EXPECT_TRUE(graphics->GetContext()->IsKindOf("mTxGrpContext"));
  EXPECT_FALSE(graphics->IsKindOf("mTxSurface"));
}

// Gives each test three probes with one reference of the fixture's own. A count of 2 therefore
// means that a collection holds the probe as well, and a count of 1 that it has let go.
class mTxCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop variable is a reference to the pointer, so the new probes land in the array and not
    // in a copy.
    for (auto*& probe : probes) probe = new Probe(&deaths);
  }
  void TearDown() override {
    // Runs after the test body, when the collections local to it have already given up their
    // references, so this release is the last one.
    for (auto* probe : probes) probe->Release();
  }
  int deaths = 0;
  Probe* probes[3] = {};
};

TEST_F(mTxCollectionTest, EmptyCollectionFindsNothing) {
  Ref<mTxCollection> list(mTxCollection::Make());
  EXPECT_EQ(list->GetCount(), 0);
  // IndexOf counts from one and keeps 0 for "not found", while GetAt counts from zero. An IndexOf
  // result must be lowered by one before it goes to GetAt.
  EXPECT_EQ(list->IndexOf(probes[0]), 0);
  EXPECT_EQ(list->GetAt(-1), nullptr);
  EXPECT_EQ(list->GetAt(0), nullptr);
  list->First();
  EXPECT_EQ(list->Next(), nullptr);
  // A null element is refused and leaves the bad argument code, so a null from GetAt or Next can
  // only mean that there is no such element.
  EXPECT_FALSE(list->Add(nullptr));
  EXPECT_EQ(list->GetLastError(), 10001);
}

TEST_F(mTxCollectionTest, ElementsAreCountedWhileTheyAreHeld) {
  {
    // The inner block ends the collection before the last two checks, which look at what its
    // destruction did to the counts.
    Ref<mTxCollection> list(mTxCollectionSurface::Make());
    ASSERT_TRUE(list->Add(probes[0]));
    ASSERT_TRUE(list->Add(probes[1]));
    EXPECT_EQ(probes[0]->GetRefCount(), 2);
    // The second element: IndexOf answers 2 where GetAt takes 1.
    EXPECT_EQ(list->IndexOf(probes[1]), 2);
    EXPECT_EQ(list->GetAt(1), probes[1]);
    EXPECT_EQ(list->GetAt(2), nullptr);

    // Replacing an element drops the reference to the old one and takes one on the new: probe 0
    // goes from 2 to 1, probe 2 from 1 to 2, and the number of elements stays the same.
    list->SetAt(0, probes[2]);
    EXPECT_EQ(probes[0]->GetRefCount(), 1);
    EXPECT_EQ(probes[2]->GetRefCount(), 2);
    list->Remove(probes[1]);
    EXPECT_EQ(probes[1]->GetRefCount(), 1);
    EXPECT_EQ(list->GetCount(), 1);
  }
  // The collection's end released what it still held.
  EXPECT_EQ(probes[2]->GetRefCount(), 1);
  // Only the collection's references went; the fixture's own keep all three probes alive until
  // TearDown.
  EXPECT_EQ(deaths, 0);
}

TEST_F(mTxCollectionTest, RemovingTheLastNodeMakesThePreviousOneLast) {
  Ref<mTxCollection> list(mTxCollectionWnd::Make());
  list->Add(probes[0]);
  list->Add(probes[1]);
  // Index 1 is the tail here. The following Add has to link behind probe 0; if the list still took
  // the removed node for its tail, probe 2 would not be found at index 1.
  list->RemoveAt(1);
  list->Add(probes[2]);
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetAt(0), probes[0]);
  EXPECT_EQ(list->GetAt(1), probes[2]);
  // Indexes past the end or below zero change nothing, so the count stays at 2.
  list->RemoveAt(5);
  list->RemoveAt(-1);
  EXPECT_EQ(list->GetCount(), 2);
  list->RemoveAll();
  EXPECT_EQ(list->GetCount(), 0);
  // An emptied collection must be usable again, with the next element at index 0.
  list->Add(probes[1]);
  EXPECT_EQ(list->GetAt(0), probes[1]);
}

TEST_F(mTxCollectionTest, RemovingTheCursorsNodeMovesTheCursorOn) {
  Ref<mTxCollection> list(mTxCollection::Make());
  for (auto* probe : probes) list->Add(probe);
  list->First();
  EXPECT_EQ(list->Next(), probes[0]);
  // Next returns the element under the cursor and then steps on, so after one call the cursor
  // stands on index 1. Removing that node has to move the cursor to probe 2 first, or the
  // following Next would start from a node that is gone.
  list->RemoveAt(1);  // the cursor's node
  EXPECT_EQ(list->Next(), probes[2]);
  EXPECT_EQ(list->Next(), nullptr);
}

// The 21-byte window descriptor, little-endian.
std::vector<uint8_t> Descriptor(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t visible) {
  std::vector<uint8_t> bytes;
  // Five values of four bytes and one visibility byte make 21.
  for (int32_t v : {id, x, y, w, h}) {
    // The value is made unsigned before the shift so that the bytes of a negative number are well
    // defined: -2 becomes FE FF FF FF, and 0x12345 becomes 45 23 01 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  bytes.push_back(visible);
  return bytes;
}

TEST(mTxWndTest, DescriptorSetsIdVisibilityPositionAndSize) {
  Ref<mTxWnd> window(mTxWnd::Make());
  EXPECT_TRUE(window->GetVisible());
  EXPECT_EQ(window->GetFlags(), 7);
  // All values differ, so swapped fields would show. The negative id needs a signed read, and
  // 0x12345 does not fit in 16 bits, so a read of only two bytes would give 0x2345.
  const auto desc = Descriptor(-2, 10, 20, 300, 0x12345, 0);
  // ApplyDesc gets a pointer without a length, so the buffer size is settled before the call.
  ASSERT_EQ(desc.size(), static_cast<size_t>(mTxWnd::kDescBytes));
  ASSERT_TRUE(window->ApplyDesc(desc.data()));
  int32_t x = 0, y = 0, w = 0, h = 0;
  window->GetPosition(&x, &y);
  window->GetSize(&w, &h);
  EXPECT_EQ(window->GetId(), -2);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 0x12345);
  EXPECT_FALSE(window->GetVisible());
  EXPECT_FALSE(window->ApplyDesc(nullptr));
  EXPECT_EQ(window->GetLastError(), 10001);
}

struct HitCase {
  const char* name;
  // Bits that add up: 1 tests the window rectangle, 2 tests the layers, and 4 makes the layer test
  // look at the mask. So 6 is layers with masks, and 7, the value of a new window, is all three.
  int32_t flags;
  bool visible;
  bool layerMasked;  // the layer's mask byte at (1, 1) is 255
  int32_t x, y;
  bool hit;
};

class mTxWndHitTest : public ::testing::TestWithParam<HitCase> {};

// Window at (10, 10) sized 5 x 5; one 4 x 4 layer surface.
TEST_P(mTxWndHitTest, Answers) {
  const HitCase& c = GetParam();
  Ref<mTxWnd> window(mTxWnd::Make());
  ASSERT_TRUE(window->Init());
  window->SetPosition(10, 10);
  window->SetSize(5, 5);
  window->SetFlags(c.flags);
  window->SetVisible(c.visible);
  Ref<mTxImgSurface> layer(MakeSurface(4, 4));
  if (c.layerMasked) {
    // The new plane is all zero, so after the next line (1, 1) is the only masked pixel and (2, 2)
    // stays clear.
    ASSERT_TRUE(layer->AllocMask());
    layer->SetMask(1, 1, 255);
  }
  window->GetLayers()->Add(layer.get());
  EXPECT_EQ(window->HitTest(c.x, c.y), c.hit);
}

// The rectangle covers 10 to 14 on both axes, since 10 + 5 = 15 is already outside. Layer points
// are compared without taking off the window position, which is why (1, 1) hits a layer of a
// window at (10, 10). With flags 7 one positive test is enough: (12, 12) lies outside the 4 x 4
// layer but inside the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, mTxWndHitTest,
    ::testing::Values(HitCase{"HiddenNeverHits", 7, false, false, 11, 11, false},
                      HitCase{"RectangleInside", 1, true, false, 14, 14, true},
                      HitCase{"RectangleRightEdgeIsOutside", 1, true, false, 15, 12, false},
                      HitCase{"LayerAreaWithoutMaskTest", 2, true, true, 1, 1, true},
                      HitCase{"LayerOpaqueMaskByteMisses", 6, true, true, 1, 1, false},
                      HitCase{"LayerClearMaskByteHits", 6, true, true, 2, 2, true},
                      HitCase{"LayerWithoutMaskPlaneHits", 6, true, false, 1, 1, true},
                      HitCase{"OutsideLayerAndRectangle", 7, true, false, 4, 4, false},
                      HitCase{"MaskedLayerFallsBackToRectangle", 7, true, true, 12, 12, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(mTxWndTest, LayersAreBlittedAtThePositionMovedByTheOffset) {
  Ref<mTxWnd> window(mTxWnd::Make());
  ASSERT_TRUE(window->Init());
  window->SetPosition(2, 1);
  Ref<mTxImgSurface> layer(MakeSurface(2, 2));
  for (int y = 0; y < 2; ++y) layer->Row(y)[0] = layer->Row(y)[1] = 0xFFFF;
  window->GetLayers()->Add(layer.get());
  Ref<mTxImgSurface> target(MakeSurface(6, 4));
  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  graphics->SetTarget(target.get());
  // Position (2, 1) plus offset (1, 1) gives (3, 2), so the 2 x 2 layer fills columns 3 and 4 of
  // rows 2 and 3.
  ASSERT_TRUE(window->DrawLayers(graphics.get(), 1, 1));
  EXPECT_EQ(mtxtest::Picture(*target.get(), {{0, '.'}, {0xFFFF, '#'}}),
            (std::vector<std::string>{"......", "......", "...##.", "...##."}));
  // Here the point replaces the window position. If (2, 1) were still added, the pixel at (0, 0)
  // would stay black.
  const mTxPoint origin{0, 0};
  ASSERT_TRUE(window->DrawLayersAt(graphics.get(), &origin));
  EXPECT_EQ(target->Row(0)[0], 0xFFFF);
  EXPECT_FALSE(window->DrawLayers(nullptr, 0, 0));
}

TEST(mTxFrameWndTest, AttachNeedsTheViewsCollectionOfInit) {
  Ref<mTxFrameWnd> frame(mTxFrameWnd::Make());
  Ref<mTxDisplay> display(mTxDisplay::Make());
  // The refused call must not leave half an attachment behind, so the display is checked to be
  // still unset.
  EXPECT_FALSE(frame->Attach(display.get(), nullptr, nullptr));
  EXPECT_EQ(frame->GetDisplay(), nullptr);
}

TEST(mTxFrameWndTest, AttachGivesTheViewDisplayAndOwnerAndDetachLetsGo) {
  Ref<mTxFrameWnd> frame(mTxFrameWnd::Make());
  ASSERT_TRUE(frame->Init());
  Ref<mTxDisplay> display(mTxDisplay::Make());
  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  Ref<mTxView> view(mTxView::Make());
  Ref<mTxView> older(mTxView::Make());
  // Already in the list before Attach, to show that Attach replaces the views and does not append:
  // the count is 1 afterwards and this view is back to our own reference.
  frame->GetViews()->Add(older.get());

  ASSERT_TRUE(frame->Attach(display.get(), graphics.get(), view.get()));
  EXPECT_EQ(frame->GetDisplay(), display.get());
  EXPECT_EQ(frame->GetGraphics(), graphics.get());
  EXPECT_EQ(view->GetDisplay(), display.get());
  EXPECT_EQ(view->GetOwner(), frame.get());
  EXPECT_EQ(frame->GetViews()->GetCount(), 1);
  EXPECT_EQ(frame->GetViews()->GetAt(0), view.get());
  EXPECT_EQ(older->GetRefCount(), 1);
  EXPECT_EQ(display->GetRefCount(), 3);  // ours, the frame's and the view's
  EXPECT_EQ(frame->GetRefCount(), 2);    // ours and the view's owner reference

  // Frame and view hold each other by now, the frame through its views and the view through its
  // owner reference. Detach undoes the first half, and the view's Term below the second; until
  // both have run, the frame's count stays above ours.
  ASSERT_TRUE(frame->Detach());
  EXPECT_EQ(frame->GetDisplay(), nullptr);
  // The collection itself is gone, not just emptied, so GetViews must be checked for null after a
  // Detach.
  EXPECT_EQ(frame->GetViews(), nullptr);
  EXPECT_EQ(graphics->GetRefCount(), 1);
  EXPECT_EQ(view->GetRefCount(), 1);
  EXPECT_EQ(display->GetRefCount(), 2);  // the view keeps it until it goes
  // Only our reference to the frame is left once the view let go of it on its Term.
  view->Term();
  EXPECT_EQ(frame->GetRefCount(), 1);
  EXPECT_EQ(display->GetRefCount(), 1);
}

TEST(mTxGrpContextTest, NewContextHoldsBlackColoursMagentaKeyAndItsOwnFont) {
  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  mTxGrpContext* context = graphics->GetContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->lineColor, (mTxRGBA{0, 0, 0, 255}));
  EXPECT_EQ(context->fillColor, (mTxRGBA{0, 0, 0, 255}));
  EXPECT_EQ(context->thirdColor, (mTxRGBA{0, 0, 0, 255}));
  EXPECT_EQ(context->keyColor, (mTxRGBA{255, 0, 255, 255}));
  EXPECT_TRUE(context->GetFlag());
  ASSERT_NE(context->GetFont(), nullptr);
  // The context is the only owner, and GetFont adds no reference.
  EXPECT_EQ(context->GetFont()->GetRefCount(), 1);
  EXPECT_EQ(context->GetFont()->GetBackgroundMode(), 2);
  EXPECT_EQ(context->GetFont()->GetTextEffect(), 0);
  EXPECT_EQ(context->GetFont()->textColor, (mTxRGBA{0, 0, 0, 255}));
  EXPECT_FALSE(graphics->GetFlip());
  EXPECT_FALSE(graphics->GetAntiAlias());
}

TEST(mTxGrpContextTest, SettingTheFontReleasesTheOldOneOnceAndHoldsTheNewOne) {
  Ref<mTxGraphics> graphics(mTxGraphics::Make());
  mTxGrpContext* context = graphics->GetContext();
  mTxFont* old = context->GetFont();
  old->AddRef();  // keep it alive to look at its count
  // Ref takes over the reference just added without adding another. The count is thus 2 before
  // SetFont and 1 after it; a second release by the context would take the font away from under
  // this holder.
  Ref<mTxFont> keptOld(old);
  Ref<mTxFont> font(mTxFont::Make());
  context->SetFont(font.get());
  EXPECT_EQ(old->GetRefCount(), 1);
  EXPECT_EQ(font->GetRefCount(), 2);
  context->SetFont(font.get());  // the same font again keeps the count
  EXPECT_EQ(font->GetRefCount(), 2);
}

TEST(mTxFontTest, TextMetricsAreCopiedAndNullIsABadArgument) {
  Ref<mTxFont> font(mTxFont::Make());
  const mTxTextMetrics metrics{12, 10, 2, 1, 0, 6, 12};
  ASSERT_TRUE(font->SetTextMetrics(&metrics));
  EXPECT_EQ(font->TextMetrics().ascent, 10);
  EXPECT_FALSE(font->SetTextMetrics(nullptr));
  EXPECT_EQ(font->GetLastError(), 10001);
}

}  // namespace
