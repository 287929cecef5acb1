/*
 * Packs sprite sets described in memory, loads them back through the managers and compares the
 * result with the description. ExpectSetMatches does the comparing, from images to frames to
 * animations, since layers point at cached images and animation entries at cached frames. The
 * parameterised tests run it over three ways of loading: a packed resource, a file in the data
 * folder and three single-section files. The remaining tests cover frame bounds, the version
 * check, and missing or empty content.
 */
#include "CTxPZAMgr.h"
#include "CTxPZD.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrameBB.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "ImageFixture.h"
#include "KsPzxLoaders.h"
#include "SampleSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drovane::tools;
using wipi::SampleOptions;

std::vector<uint8_t> CodeBytes(const Layer& layer) {
  std::vector<uint8_t> codes;
  for (const LayerCode& c : layer.codes) codes.push_back(c.code);
  return codes;
}

// Codes 1 to 100 shape the image; a lone drawing-effect code leaves the plain one.
bool ShapesImage(const Layer& layer) {
  // No codes or {105} gives false; {3} or {3, 102, 4} gives true. Two codes of 101 or more also
  // count as shaping, since only a lone one is exempt.
  return !layer.codes.empty() && !(layer.codes.size() == 1 && layer.codes[0].code >= 101);
}

// The expected stream is passed apart from the image because a shaped layer has a different stream
// but keeps the size, format and palette of its source. A failed ASSERT leaves only this helper,
// so the caller carries on.
void ExpectImage(const CTxPZxBitmap* bitmap, const ZeroImage& image, const std::vector<uint8_t>& stream,
                 const ImageSection& section) {
  const auto* zero = dynamic_cast<const CTxPZxZero*>(bitmap);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->width, image.width);
  EXPECT_EQ(zero->height, image.height);
  EXPECT_EQ(zero->format, image.format);
  EXPECT_EQ(std::vector<uint8_t>(zero->stream, zero->stream + zero->streamSize), stream);
  ASSERT_NE(zero->palette, nullptr);
  const std::vector<uint16_t>& colours = section.globalPalette.empty() ? image.palette : section.globalPalette;
  ASSERT_EQ(zero->palette->Count(), static_cast<int>(colours.size()));
  // The count field is expected to hold just the low eight bits: for 256 shared colours it is 0
  // while Count() still returns 256.
  EXPECT_EQ(zero->palette->count, colours.size() & 0xFF);
  EXPECT_EQ(std::vector<uint16_t>(zero->palette->colours, zero->palette->colours + colours.size()), colours);
}

// Every item of the loaded set equals its description; frames hold the cached (or effect)
// images, animations the cached frames.
void ExpectSetMatches(CTxPZxMgr* mgr, const SpriteSet& set) {
  ASSERT_NE(mgr, nullptr);
  ASSERT_NE(mgr->images, nullptr);
  ASSERT_EQ(mgr->images->cacheCount, static_cast<int>(set.images.images.size()));
  for (size_t i = 0; i < set.images.images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    ExpectImage(mgr->images->cache[i], set.images.images[i], set.images.images[i].stream, set.images);
    // The cache owns each image (count 0); every frame layer showing it plainly holds one more.
    int holders = 0;
    // In the sample set image 0 is shown plainly by frame 0 and, with the lone code 105, by frame
    // 1, so its count is 2. Image 1 appears only in shaped layers, so its count is 0.
    for (const Frame& f : set.frames.frames) {
      for (const Layer& l : f.layers) holders += l.image == i && !ShapesImage(l);
    }
    EXPECT_EQ(mgr->images->cache[i]->refCount, holders);
  }
  if (!set.images.globalPalette.empty() && set.images.images.size() > 1) {
    // Equal colours would not be enough here: with a shared palette both images must point at the
    // same palette object.
    EXPECT_EQ(static_cast<CTxPZxZero*>(mgr->images->cache[0])->palette,
              static_cast<CTxPZxZero*>(mgr->images->cache[1])->palette);
  }

  ASSERT_NE(mgr->frames, nullptr);
  ASSERT_EQ(mgr->frames->cacheCount, static_cast<int>(set.frames.frames.size()));
  for (size_t f = 0; f < set.frames.frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const Frame& want = set.frames.frames[f];
    CTxPZxFrame* frame = mgr->frames->cache[f];
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->layerCount, want.layers.size());
    const bool boxed = !want.boxes.empty() || !want.secondBoxes.empty();
    EXPECT_EQ(frame->HasBoxes(), boxed);
    if (boxed) {
      auto* bb = dynamic_cast<CTxPZxFrameBB*>(frame);
      ASSERT_NE(bb, nullptr);
      const int layout = set.frames.boxLayout;
      EXPECT_EQ(bb->boxKind, layout == 1 || layout == 2 ? layout : 0);
      std::vector<int16_t> values;
      // The loaded boxes are one flat run of values, first list before second, with four values to
      // a box, or just x and y in layout 2. Two boxes and one second box in layout 0 give 12
      // values.
      for (const auto* list : {&want.boxes, &want.secondBoxes}) {
        for (const Box& b : *list) {
          values.push_back(b.x);
          values.push_back(b.y);
          if (layout != 2) {
            values.push_back(static_cast<int16_t>(b.width));
            values.push_back(static_cast<int16_t>(b.height));
          }
        }
      }
      EXPECT_EQ(std::vector<int16_t>(bb->boxes, bb->boxes + bb->boxValueCount), values);
      const size_t a = want.boxes.size(), b = want.secondBoxes.size();
      // Layouts 1 and 2 store the plain box count. Otherwise the first count sits in the high four
      // bits and the second in the low four, so 2 and 1 give 0x21; a second count above 15 would
      // spill into the first.
      EXPECT_EQ(bb->boxByte, layout == 1 || layout == 2 ? a : (a << 4 | b));
    }
    for (size_t k = 0; k < want.layers.size(); ++k) {
      SCOPED_TRACE("layer " + std::to_string(k));
      const Layer& wl = want.layers[k];
      const TxPZxLayer& layer = frame->layers[k];
      EXPECT_EQ(layer.x, wl.x);
      EXPECT_EQ(layer.y, wl.y);
      EXPECT_EQ(std::vector<uint8_t>(layer.codes, layer.codes + layer.codeCount), CodeBytes(wl));
      uint8_t special = 0;
      uint32_t value = 0;
      // The last code from 101 to 116 wins. Codes 3, 102 with value 1, and 4 leave 102 and 1,
      // because 3 and 4 do not touch the pair.
      for (const LayerCode& c : wl.codes) {
        if (c.code >= 101 && c.code <= 116) {
          special = c.code;
          value = c.value;
        }
      }
      EXPECT_EQ(layer.specialCode, special);
      EXPECT_EQ(layer.specialValue, value);
      const ZeroImage& image = set.images.images[wl.image];
      if (ShapesImage(wl)) {
        EXPECT_NE(layer.bitmap, mgr->images->cache[wl.image]);
        // A shaped layer must have a bitmap of its own, so that the cached image stays unchanged
        // for layers that show it plainly. Its stream is computed by applying the codes in their
        // listed order.
        ExpectImage(layer.bitmap, image, wipi::TransformedStream(image, CodeBytes(wl)), set.images);
      } else {
        EXPECT_EQ(layer.bitmap, mgr->images->cache[wl.image]);
      }
    }
  }

  // A set without animations must leave no animation manager at all, rather than one with an empty
  // cache.
  if (set.animations.animations.empty()) {
    EXPECT_EQ(mgr->anis, nullptr);
    return;
  }
  ASSERT_NE(mgr->anis, nullptr);
  ASSERT_EQ(mgr->anis->cacheCount, static_cast<int>(set.animations.animations.size()));
  for (size_t a = 0; a < set.animations.animations.size(); ++a) {
    SCOPED_TRACE("animation " + std::to_string(a));
    const Animation& want = set.animations.animations[a];
    CTxPZxAni* ani = mgr->anis->cache[a];
    ASSERT_NE(ani, nullptr);
    ASSERT_EQ(ani->entryCount, want.entries.size());
    for (size_t j = 0; j < want.entries.size(); ++j) {
      // Pointer equality proves that the entry uses the cached frame and not a copy of it.
      EXPECT_EQ(ani->entries[j].frame, mgr->frames->cache[want.entries[j].frame]);
      EXPECT_EQ(ani->entries[j].delay, want.entries[j].delay);
      EXPECT_EQ(ani->entries[j].x, want.entries[j].x);
      EXPECT_EQ(ani->entries[j].y, want.entries[j].y);
    }
  }
}

struct RoundTripCase {
  const char* name;
  SampleOptions options;
};

class SpriteSetRoundTrip : public wipi::ImageTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SpriteSetRoundTrip, PackedResourceLoadsAsDescribed) {
  const SpriteSet set = wipi::SampleSet(GetParam().options);
  Put("char/hero.pzx", MakePzx(set));
  CTxPZxMgr* mgr = LoadTbxPzx("char/hero.pzx", true, false);
  ExpectSetMatches(mgr, set);
  EXPECT_FALSE(HasAssertLog());
  // An ASSERT that fails inside ExpectSetMatches does not end this test, so a null manager can
  // still get here.
  if (mgr) mgr->Release();
}

TEST_P(SpriteSetRoundTrip, DataFolderFileLoadsAsDescribed) {
  const SpriteSet set = wipi::SampleSet(GetParam().options);
  WriteDataFile("hero.pzx", MakePzx(set));
  CTxPZxMgr* mgr = LoadTbxPzx("hero.pzx", false, false);
  ExpectSetMatches(mgr, set);
  if (mgr) mgr->Release();
}

TEST_P(SpriteSetRoundTrip, SingleSectionFilesLoadAsDescribed) {
  const SpriteSet set = wipi::SampleSet(GetParam().options);
  Put("char/hero.pzd", MakePzd(set.images));
  Put("char/hero.pzf", MakePzf(set.frames));
  Put("char/hero.pza", MakePza(set.animations));
  auto* mgr = new CTxPZxMgr;
  mgr->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  // One manager takes all three files before a single Prepare.
  ASSERT_TRUE(mgr->Open("char/hero.pzd", 0x20100000u, 0));
  ASSERT_TRUE(mgr->Open("char/hero.pzf", 0x20200000u, 0));
  ASSERT_TRUE(mgr->Open("char/hero.pza", 0x20300000u, 0));
  ASSERT_TRUE(mgr->Prepare());
  mgr->images->LoadImageAll();
  // The order matters: frames are built from the images, and animations from the frames and
  // images.
  mgr->frames->LoadFrameAll(mgr->images);
  mgr->anis->LoadAniAll(mgr->frames, mgr->images);
  // Closing before the comparison shows that the loaded items stay usable once the manager is
  // closed.
  mgr->Close();
  ExpectSetMatches(mgr, set);
  mgr->Release();
}

// The braces fill SampleOptions by position: compressed images, shared palette, compressed frames,
// compressed animations, box layout. Case names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, SpriteSetRoundTrip,
    ::testing::Values(RoundTripCase{"PlainOwnPalettesMixedBoxes", {false, false, false, false, 0}},
                      RoundTripCase{"PlainSharedPaletteEightByteBoxes", {false, true, false, false, 1}},
                      RoundTripCase{"CompressedOwnPalettesTwoValueBoxes", {true, false, true, true, 2}},
                      RoundTripCase{"CompressedSharedPaletteMixedBoxes", {true, true, true, true, 0}},
                      RoundTripCase{"CompressedImagesPlainLists", {true, true, false, false, 1}},
                      RoundTripCase{"PlainImagesCompressedLists", {false, false, true, true, 2}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& p) { return std::string(p.param.name); });

class SpriteSetLoad : public wipi::ImageTest {};

TEST_F(SpriteSetLoad, FrameBoundsComeFromLayerOffsetsAndImageSizes) {
  SpriteSet set = wipi::SampleSet({});
  set.images.images[0] = wipi::PatternImage(10, 10, 1);
  set.images.images[1] = wipi::PatternImage(8, 8, 2);
  // The first image covers x from -5 to 5 and y from 0 to 10, the second x from 3 to 11 and y from
  // 4 to 12. Their union starts at (-5, 0) and measures 16 by 12.
  set.frames.frames[0].layers = {{0, -5, 0, {}}, {1, 3, 4, {}}};
  Put("char/b.pzx", MakePzx(set));
  CTxPZxMgr* mgr = LoadTbxPzx("char/b.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  const CTxPZxFrame* frame = mgr->frames->cache[0];
  EXPECT_EQ(frame->left, -5);
  EXPECT_EQ(frame->top, 0);
  EXPECT_EQ(frame->width, 16);
  EXPECT_EQ(frame->height, 12);
  mgr->Release();
}

TEST_F(SpriteSetLoad, ImageFileOfVersionOneIsRefused) {
  std::vector<uint8_t> pzd = MakePzd(wipi::SampleSet({}).images);
  // Byte 3 holds the version. Only this byte changes between the refused and the accepted load,
  // and the same manager is opened again after the refusal.
  pzd[3] = 1;
  Put("char/old.pzd", pzd);
  auto* images = TxCreateZeroEffectExPZDMgr();
  ASSERT_TRUE(images->Open("char/old.pzd", 0x20000000u, 0));
  EXPECT_FALSE(images->Prepare());
  pzd[3] = 2;
  Put("char/old.pzd", pzd);
  ASSERT_TRUE(images->Open("char/old.pzd", 0x20000000u, 0));
  EXPECT_TRUE(images->Prepare());
  EXPECT_EQ(images->section->type, 0x47);
  images->Release();
}

TEST_F(SpriteSetLoad, UnknownContentOpensNothingAndLoadsEmpty) {
  auto* mgr = new CTxPZxMgr;
  mgr->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  // Nothing was stored under this path, yet Open and Prepare both succeed with these flags; the
  // absence shows only in the three null managers.
  EXPECT_TRUE(mgr->Open("char/none.pzx", 0x20500000u, 0));
  EXPECT_TRUE(mgr->Prepare());
  EXPECT_EQ(mgr->images, nullptr);
  EXPECT_EQ(mgr->frames, nullptr);
  EXPECT_EQ(mgr->anis, nullptr);
  mgr->Release();
}

TEST_F(SpriteSetLoad, EmptyAnimationSectionLeavesImagesAndFrames) {
  SpriteSet set = wipi::SampleSet({});
  // This takes the branch of ExpectSetMatches that expects a null animation manager, after images
  // and frames have been checked in full.
  set.animations.animations.clear();
  Put("char/still.pzx", MakePzx(set));
  CTxPZxMgr* mgr = LoadTbxPzx("char/still.pzx", true, false);
  ExpectSetMatches(mgr, set);
  if (mgr) mgr->Release();
}

TEST_F(SpriteSetLoad, MissingFileFailsToPrepareWithAnAssertion) {
  // Unlike the direct Open with other flags above, the loader reports a missing file by returning
  // null and logging an assertion.
  EXPECT_EQ(LoadTbxPzx("char/none.pzx", true, false), nullptr);
  EXPECT_TRUE(HasAssertLog());
}

}  // namespace
