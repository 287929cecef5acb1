/*
 * Tests who keeps the images, frames and animations of a sprite set alive. The tests pack sprite
 * data into a file, load it, and compare pointers, reference counts and streams. Data passes
 * through caches: a frame's layers hold bitmaps, an animation's entries hold frames, and each
 * manager's cache holds what it has read. A refCount is the number of holders less one: an item
 * that is held by its cache alone stands at 0, and a Release made at 0 frees it. The counts
 * expected below follow from that.
 */
#include "CTxEffectPZDMgr.h"
#include "CTxPZA.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "CTxZeroEffectPZD.h"
#include "ImageFixture.h"
#include "KsPzxLoaders.h"
#include "SampleSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;
using wipi::Freed;

// Six images; frame 0 asks for image 5 with {3} twice, with {3, 5}, with {105} and plainly.
SpriteSet EffectSet() {
  SpriteSet set;
  set.images.globalPalette = wipi::Ramp(8, 0x40);
  // Image i is 3 + i pixels wide and 2 high, so image 5 is 8 wide; later tests recognise it by
  // that width.
  for (int i = 0; i < 6; ++i) set.images.images.push_back(wipi::PatternImage(3 + i, 2, i));
  Frame f;
  f.layers = {{5, 0, 0, {{3, 0}}}, {5, 1, 0, {{3, 0}}}, {5, 2, 0, {{3, 0}, {5, 0}}}, {5, 3, 0, {{105, 7}}}, {5, 4, 0, {}}};
  set.frames.frames = {f, f};
  // Animation 0 shows frames 0 and 1, animation 1 shows frame 1 alone. Frame 1 is therefore held
  // by two animation entries and frame 0 by one.
  set.animations.animations = {{{{0, 1, 0, 0, {}}, {1, 1, 0, 0, {}}}}, {{{1, 2, 0, 0, {}}}}};
  return set;
}

class ManagerTest : public wipi::ImageTest {
 protected:
  // The set opened and prepared, nothing read yet.
  CTxPZxMgr* Prepared(const std::string& name, const SpriteSet& set) {
    Put(name, MakePzx(set));
    auto* mgr = new CTxPZxMgr;
    // The factories go in before Open, so that the set gets managers that act on layer codes. The
    // cast of mgr->images to CTxEffectPZDMgr in a later test relies on this choice.
    mgr->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void. The caller owns the result and releases it.
    EXPECT_TRUE(mgr->Open(name.c_str(), CTxPZxMgr::kModePackedPzx, 0));
    EXPECT_TRUE(mgr->Prepare());
    return mgr;
  }
};

TEST_F(ManagerTest, GetImageCountsEveryCaller) {
  CTxPZxMgr* mgr = Prepared("char/s.pzx", wipi::SampleSet({}));
  CTxPZxBitmap* a = mgr->images->GetImage(1, nullptr, 0, 0, 0, 0);
  CTxPZxBitmap* b = mgr->images->GetImage(1, nullptr, 0, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  a->Release();
  b->Release();
  EXPECT_EQ(a->refCount, 0);
  // Both callers have let go, yet the image stays in its slot: the cache is the one holder that
  // the count leaves out.
  EXPECT_EQ(mgr->images->cache[1], a);
  EXPECT_EQ(mgr->images->GetImage(4, nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(mgr->images->GetImage(-1, nullptr, 0, 0, 0, 0), nullptr);
  mgr->Release();
}

TEST_F(ManagerTest, ReleaseImagesSparesHeldImagesUnlessForced) {
  CTxPZxMgr* mgr = Prepared("char/s.pzx", wipi::SampleSet({}));
  CTxPZDMgr* images = mgr->images;
  ASSERT_NE(images->LoadImageAll(), nullptr);
  for (int i = 0; i < images->cacheCount; ++i) EXPECT_EQ(images->cache[i]->refCount, 0);
  CTxPZxBitmap* released = images->cache[0];
  CTxPZxBitmap* held = images->GetImage(2, nullptr, 0, 0, 0, 0);
  // Unforced, the cache gives up its own hold on each image. Image 0 stands at 0, so it is freed;
  // image 2 goes from 1 to 0, loses its slot and lives until its caller's Release.
  images->ReleaseImages(false);
  EXPECT_TRUE(Freed(released));
  EXPECT_EQ(images->cache[2], nullptr);
  EXPECT_EQ(held->refCount, 0);
  EXPECT_EQ(held->width, 3);
  held->Release();

  CTxPZxBitmap* again = images->GetImage(2, nullptr, 0, 0, 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->refCount, 1);
  // Forced, the image is freed even at count 1. The pointer must not be used or released after
  // this, which is why no Release follows.
  images->ReleaseImages(true);
  EXPECT_TRUE(Freed(again));
  mgr->Release();
}

TEST_F(ManagerTest, LayersWithTheSameCodesShareOneEffectImage) {
  CTxPZxMgr* mgr = Prepared("char/e.pzx", EffectSet());
  CTxPZxFrame* frame = mgr->frames->GetFrame(0, mgr->images, 0, 0, 0);
  ASSERT_NE(frame, nullptr);
  const TxPZxLayer* l = frame->layers;
  // Layers of one image share an effect image when their code lists match: {3} and {3} meet in
  // one, {3, 5} gets its own. Code 105 makes none, so that layer holds the plain image just as the
  // layer without codes does.
  EXPECT_EQ(l[0].bitmap, l[1].bitmap);
  EXPECT_EQ(l[0].bitmap->refCount, 2);
  EXPECT_NE(l[2].bitmap, l[0].bitmap);
  EXPECT_EQ(l[2].bitmap->refCount, 1);
  EXPECT_EQ(l[3].bitmap, mgr->images->cache[5]);
  EXPECT_EQ(l[4].bitmap, mgr->images->cache[5]);
  auto* effects = static_cast<CTxEffectPZDMgr*>(mgr->images);
  EXPECT_EQ(effects->effectCount, 2);
  // The second frame's layers find the same effect images.
  CTxPZxFrame* other = mgr->frames->GetFrame(1, mgr->images, 0, 0, 0);
  EXPECT_EQ(other->layers[0].bitmap, l[0].bitmap);
  // Two layers in each of two frames make 2 x 2 = 4; the effect manager's own hold is not counted.
  EXPECT_EQ(l[0].bitmap->refCount, 4);
  EXPECT_EQ(effects->effectCount, 2);
  frame->Release();
  other->Release();
  mgr->Release();
}

// Held items and the three managers of a loaded set, released in every order.
TEST_F(ManagerTest, ReleasingManagersAndItemsInAnyOrderIsClean) {
  Put("char/e.pzx", MakePzx(EffectSet()));
  // next_permutation climbs from the ascending order and stops after the descending one, so the
  // array must start sorted for the loop to see 6! = 720 orders.
  std::array<int, 6> order = {0, 1, 2, 3, 4, 5};
  int orders = 0;
  do {
    CTxPZxMgr* mgr = LoadTbxPzx("char/e.pzx", true, true);
    ASSERT_NE(mgr, nullptr);
    CTxReference* held[6] = {mgr->images, mgr->frames, mgr->anis, nullptr, nullptr, nullptr};
    held[3] = mgr->frames->GetFrame(0, mgr->images, 0, 0, 0);
    held[4] = mgr->anis->GetAni(1, mgr->frames, mgr->images);
    // The effect image of frame 1, held apart from its frame.
    CTxPZxBitmap* effect = mgr->frames->cache[1]->layers[2].bitmap;
    effect->AddRef();
    held[5] = effect;
    // The array has taken over the managers without AddRef. Clearing the pointers keeps mgr's
    // Release from giving up the same holds a second time.
    mgr->images = nullptr;
    mgr->frames = nullptr;
    mgr->anis = nullptr;
    mgr->Release();
    for (int i : order) {
      // Clear first (as an owner letting go of its contents would), then the last reference.
      if (i < 3) held[i]->Clear();
      held[i]->Release();
    }
    ++orders;
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(orders, 720);
}

TEST_F(ManagerTest, AnEffectImageLivesWithTheFrameThatHoldsIt) {
  Put("char/e.pzx", MakePzx(EffectSet()));
  CTxPZxMgr* mgr = LoadTbxPzx("char/e.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  // The frame is already in the cache, so it is found without an image manager to read from.
  CTxPZxFrame* frame = mgr->frames->GetFrame(0, nullptr, 0, 0, 0);
  auto* mirrored = static_cast<CTxPZxZero*>(frame->layers[0].bitmap);
  mgr->Release();
  // The count was 4, for two layers in each of two frames. The managers' end takes away the effect
  // manager's hold and the two layers of frame 1: 4 - 1 - 2 = 1, which stands for the two layers
  // of the frame still held.
  EXPECT_EQ(mirrored->refCount, 1);
  const ZeroImage want = wipi::PatternImage(8, 2, 5);
  EXPECT_EQ(std::vector<uint8_t>(mirrored->stream, mirrored->stream + mirrored->streamSize),
            wipi::TransformedStream(want, {3}));
  frame->Release();
}

TEST_F(ManagerTest, KeptListsBindTheFramesOfAnotherSet) {
  SpriteSet body = EffectSet();
  SpriteSet armour = EffectSet();
  armour.frames.frames.push_back(armour.frames.frames[0]);
  Put("char/body.pzx", MakePzx(body));
  Put("char/armour.pzx", MakePzx(armour));
  CTxPZxMgr* a = LoadTbxPzx("char/body.pzx", true, true);
  CTxPZxMgr* b = LoadTbxPzx("char/armour.pzx", true, false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The arguments are the animation and the entry within it. An entry or an animation past the end
  // answers -1, which can't be mistaken for a frame number.
  EXPECT_EQ(a->anis->section->GetAniFrameIndex(0, 1), 1);
  EXPECT_EQ(a->anis->section->GetAniFrameIndex(0, 2), -1);
  EXPECT_EQ(a->anis->section->GetAniFrameIndex(2, 0), -1);
  CTxPZxFrame* own = a->frames->cache[1];
  const int ownCount = own->refCount;
  a->anis->BindFrames(b->frames);
  CTxPZxAni* ani = a->anis->cache[0];
  EXPECT_EQ(ani->entries[0].frame, b->frames->cache[0]);
  EXPECT_EQ(ani->entries[1].frame, b->frames->cache[1]);
  // Entry 1 of animation 0 and entry 0 of animation 1 both showed this frame, and binding releases
  // each of them.
  EXPECT_EQ(own->refCount, ownCount - 2);
  // Its own two entries and the two bound ones.
  EXPECT_EQ(b->frames->cache[1]->refCount, 4);
  // The other set goes first: the bound frames live on with the animations.
  b->Release();
  a->Release();
}

TEST_F(ManagerTest, BindingToASetWithFewerFramesLeavesThoseEntriesEmpty) {
  SpriteSet small = EffectSet();
  small.frames.frames.resize(1);
  // The resize above removed frame 1, so the animations are cut down to one that names frame 0
  // alone.
  small.animations.animations = {{{{0, 1, 0, 0, {}}}}};
  Put("char/body.pzx", MakePzx(EffectSet()));
  Put("char/small.pzx", MakePzx(small));
  CTxPZxMgr* a = LoadTbxPzx("char/body.pzx", true, true);
  CTxPZxMgr* b = LoadTbxPzx("char/small.pzx", true, false);
  ASSERT_NE(b, nullptr);
  // The kept lists still name frame 1, which the other set lacks. Those entries become null
  // instead of keeping their old frame, so code that walks the entries has to expect null.
  a->anis->BindFrames(b->frames);
  EXPECT_EQ(a->anis->cache[0]->entries[0].frame, b->frames->cache[0]);
  EXPECT_EQ(a->anis->cache[0]->entries[1].frame, nullptr);
  EXPECT_EQ(a->anis->cache[1]->entries[0].frame, nullptr);
  a->Release();
  b->Release();
}

TEST_F(ManagerTest, WithoutKeptListsBindFramesChangesNothing) {
  Put("char/body.pzx", MakePzx(EffectSet()));
  CTxPZxMgr* a = LoadTbxPzx("char/body.pzx", true, false);
  CTxPZxMgr* b = LoadTbxPzx("char/body.pzx", true, false);
  CTxPZxFrame* before = a->anis->cache[0]->entries[0].frame;
  // Loaded with false as the last argument, the set keeps no frame numbers: even a valid entry
  // answers -1, and BindFrames has nothing to go by.
  EXPECT_EQ(a->anis->section->GetAniFrameIndex(0, 0), -1);
  a->anis->BindFrames(b->frames);
  EXPECT_EQ(a->anis->cache[0]->entries[0].frame, before);
  a->Release();
  b->Release();
}

TEST_F(ManagerTest, OnePartOutlivesTheSetThatMadeIt) {
  Put("char/e.pzx", MakePzx(EffectSet()));
  // The second argument picks the kind of part (0 image, 1 frame, 2 animation), the third its
  // number. The part comes back at refCount 0, so the caller is its last holder and one Release
  // frees it.
  CTxReference* image = KsLoadPzxPart("char/e.pzx", 0, 5, true);
  CTxReference* frame = KsLoadPzxPart("char/e.pzx", 1, 1, true);
  CTxReference* ani = KsLoadPzxPart("char/e.pzx", 2, 0, true);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(ani, nullptr);
  EXPECT_EQ(image->refCount, 0);
  EXPECT_EQ(static_cast<CTxPZxBitmap*>(image)->width, 8);
  auto* f = static_cast<CTxPZxFrame*>(frame);
  EXPECT_EQ(f->layerCount, 5);
  EXPECT_NE(f->layers[0].bitmap, nullptr);
  auto* a = static_cast<CTxPZxAni*>(ani);
  EXPECT_EQ(a->entries[1].frame->layers[2].bitmap->width, 8);
  // Animation 2 and image 6 lie one past the end, and 3 is no kind of part. All three give null
  // without an assert, unlike KsRecordAt in the next test.
  EXPECT_EQ(KsLoadPzxPart("char/e.pzx", 2, 2, true), nullptr);
  EXPECT_EQ(KsLoadPzxPart("char/e.pzx", 0, 6, true), nullptr);
  EXPECT_EQ(KsLoadPzxPart("char/e.pzx", 3, 0, true), nullptr);
  EXPECT_FALSE(HasAssertLog());
  image->Release();
  frame->Release();
  ani->Release();
}

TEST_F(ManagerTest, RecordAtAnswersOnlyLayersOfTheFrame) {
  Put("char/e.pzx", MakePzx(EffectSet()));
  auto* frame = static_cast<CTxPZxFrame*>(KsLoadPzxPart("char/e.pzx", 1, 0, true));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(KsRecordAt(frame, 4), &frame->layers[4]);
  EXPECT_FALSE(HasAssertLog());
  // The frame has layers 0 to 4, so 5 is the first number refused; the refusal is logged as an
  // assert as well as answered with null.
  EXPECT_EQ(KsRecordAt(frame, 5), nullptr);
  EXPECT_TRUE(HasAssertLog());
  platform.EnsureUp();
  EXPECT_EQ(KsRecordAt(frame, -1), nullptr);
  platform.EnsureUp();
  EXPECT_EQ(KsRecordAt(nullptr, 0), nullptr);
  frame->Release();
}

TEST_F(ManagerTest, ReadItemsStayAfterCloseAndUnreadOnesAreNone) {
  CTxPZxMgr* mgr = Prepared("char/s.pzx", wipi::SampleSet({}));
  CTxPZxBitmap* image = mgr->images->GetImage(0, nullptr, 0, 0, 0, 0);
  mgr->Close();
  // Close leaves the cache alone, so the image is found again and counted again; hence the two
  // Releases below.
  EXPECT_EQ(mgr->images->GetImage(0, nullptr, 0, 0, 0, 0), image);
  EXPECT_EQ(mgr->images->GetImage(1, nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(mgr->frames->GetFrame(0, mgr->images, 0, 0, 0), nullptr);
  image->Release();
  image->Release();
  mgr->Release();
}

// Two rows of n pixels, the top one marked: a stream of 2n + 10 bytes.
ZeroImage TwoRows(int n) {
  std::vector<int> px(static_cast<size_t>(2 * n), 1);
  // The marked pixel makes the rows differ; with equal rows a flip could not be told from no flip.
  px[0] = 2;
  ZeroImage image;
  image.width = static_cast<uint16_t>(n);
  image.height = 2;
  image.stream = EncodeZeroImage(n, 2, px);
  image.palette = {1, 2, 3};
  return image;
}

TEST_F(ManagerTest, FlipNeedsAWorkBufferLargerThanTheStream) {
  ImageSection section{false, {}, {TwoRows(1018), TwoRows(1019)}};
  ASSERT_EQ(section.images[1].stream.size(), 2048u);
  Put("char/big.pzd", MakePzd(section));
  // Code 4 flips. The layer points at this variable and does not copy it, so it must outlive the
  // GetImage calls.
  uint8_t flip = 4;
  TxPZxLayer layer{nullptr, 0, 0, &flip, 1, 0, 0};
  struct Case {
    uint32_t buffer;
    int image;
    bool flipped;
  };
  // A buffer of 0 leaves the default size in place. With it the stream of 2 x 1018 + 10 = 2046
  // bytes is flipped and the one of 2048 is not; a refused flip yields the image with its plain
  // stream, not null. The third case sets a larger buffer, and the 2048 bytes flip too.
  for (const Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{5813, 1, true}}) {
    SCOPED_TRACE(c.buffer + c.image);
    CTxPZDMgr* images = TxCreateZeroEffectExPZDMgr();
    ASSERT_TRUE(images->Open("char/big.pzd", 0x20000000u, 0));
    // The size is set between the two calls: Open must have made the section, and Prepare comes
    // after.
    if (c.buffer) static_cast<CTxZeroEffectPZD*>(images->section)->SetWorkBufferSize(c.buffer);
    ASSERT_TRUE(images->Prepare());
    auto* image = static_cast<CTxPZxZero*>(images->GetImage(c.image, &layer, 0, 0, 0, 0));
    ASSERT_NE(image, nullptr);
    const ZeroImage& want = section.images[static_cast<size_t>(c.image)];
    EXPECT_EQ(std::vector<uint8_t>(image->stream, image->stream + image->streamSize),
              c.flipped ? wipi::TransformedStream(want, {4}) : want.stream);
    image->Release();
    images->Release();
  }
}

}  // namespace
