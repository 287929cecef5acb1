/*
 * Damages image sets and palette files in memory and checks how much of each still loads. A sample
 * set is built, cut short or patched at offsets read from its own header, and passed to Load,
 * which stores it as a resource, runs the real loader and counts the managers and filled cache
 * slots. A bad image section costs the whole set, a bad frame or animation section costs that
 * section, and a bad record only its own slot. The palette files go through CTxMPL directly
 * instead.
 */
#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "ImageFixture.h"
#include "KsPzxLoaders.h"
#include "MplWriter.h"
#include "SampleSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened to unsigned before the shift, so a high top byte cannot run into a sign
  // bit. The caller makes sure that four bytes are there.
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

void SetLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

void SetLe16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// What a load gave: -1 for a manager (or set) that is missing, else the items it holds.
struct Loaded {
  bool set = false;
  int images = -1, frames = -1, anis = -1;
  int imageSlots = 0, frameSlots = 0, aniSlots = 0;
};

template <typename T>
int Filled(T** cache, int n) {
  int filled = 0;
  // A missing cache counts as empty, whatever its slot count says.
  for (int i = 0; i < n; ++i) filled += cache && cache[i] != nullptr;
  return filled;
}

class CorruptInputTest : public wipi::ImageTest {
 protected:
  Loaded Load(const std::vector<uint8_t>& bytes) {
    Put("char/bad.pzx", bytes);
    Loaded out;
    CTxPZxMgr* mgr = LoadTbxPzx("char/bad.pzx", true, true);
    if (!mgr) {
      // The failed preparation asserted, which shut the platform down.
      platform.EnsureUp();
      return out;
    }
    out.set = true;
    if (mgr->images) {
      out.images = Filled(mgr->images->cache, mgr->images->cacheCount);
      out.imageSlots = mgr->images->cacheCount;
    }
    if (mgr->frames) {
      out.frames = Filled(mgr->frames->cache, mgr->frames->cacheCount);
      out.frameSlots = mgr->frames->cacheCount;
    }
    if (mgr->anis) {
      out.anis = Filled(mgr->anis->cache, mgr->anis->cacheCount);
      out.aniSlots = mgr->anis->cacheCount;
    }
    // The counts are copied out before this, because the managers go with the set.
    mgr->Release();
    return out;
  }
};

struct Offsets {
  uint32_t images, frames, anis;
};

// The header keeps the three section offsets at bytes 4, 8 and 12, counted from the start of the
// file.
Offsets SectionsOf(const std::vector<uint8_t>& pzx) { return {Le32(pzx, 4), Le32(pzx, 8), Le32(pzx, 12)}; }

// Every cut of a plain set: no cut gets past a bound, and at each section boundary the set
// holds exactly the sections before it.
TEST_F(CorruptInputTest, TruncatedAtEveryByteOfAPlainSet) {
  const std::vector<uint8_t> full = MakePzx(wipi::SampleSet({}));
  const Offsets at = SectionsOf(full);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // The copy has exactly the cut size, so the loader gets no bytes beyond it.
    const Loaded got = Load(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    // Four bytes are the image section's sub-header, and without it there is no set. Cuts that
    // match none of these branches are still loaded, to show that the loader comes through them.
    if (cut < at.images + 4) {
      EXPECT_FALSE(got.set);
    } else if (cut == at.frames) {
      EXPECT_EQ(got.images, 4);
      EXPECT_EQ(got.frames, -1);
      EXPECT_EQ(got.anis, -1);
    } else if (cut == at.anis) {
      EXPECT_EQ(got.images, 4);
      EXPECT_EQ(got.frames, 3);
      EXPECT_EQ(got.anis, -1);
    } else if (cut == full.size() - 1) {
      EXPECT_EQ(got.frames, 3);
      EXPECT_EQ(got.anis, 1);
      EXPECT_EQ(got.aniSlots, 2);
    }
  }
  EXPECT_EQ(Load(full).anis, 2);
}

// A compressed section cut inside its block keeps its header but yields no item.
TEST_F(CorruptInputTest, TruncatedAtEveryByteOfACompressedSet) {
  const std::vector<uint8_t> full = MakePzx(wipi::SampleSet({true, true, true, true, 1}));
  const Offsets at = SectionsOf(full);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const Loaded got = Load(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    if (cut < at.frames) {
      // The inflated image body is the whole image section: it is there or the set is not.
      EXPECT_FALSE(got.set);
    } else if (cut > at.frames + 3 + 4 * 3 + 8 && cut < at.anis) {
      EXPECT_EQ(got.frames, 0);
      EXPECT_EQ(got.frameSlots, 3);
    } else if (cut > at.anis + 3 + 4 * 2 + 8) {
      EXPECT_EQ(got.frames, 3);
      EXPECT_EQ(got.anis, 0);
      EXPECT_EQ(got.aniSlots, 2);
    }
  }
}

struct PatchCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&, const Offsets&)> patch;
  Loaded want;
};

class CorruptPatches : public CorruptInputTest, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(CorruptPatches, GiveTheDocumentedResult) {
  std::vector<uint8_t> bytes = MakePzx(wipi::SampleSet({}));
  // The offsets are read before the patch runs, so a patch that overwrites a section offset still
  // gets the original ones.
  GetParam().patch(bytes, SectionsOf(bytes));
  const Loaded got = Load(bytes);
  const Loaded& want = GetParam().want;
  EXPECT_EQ(got.set, want.set);
  EXPECT_EQ(got.images, want.images);
  EXPECT_EQ(got.imageSlots, want.imageSlots);
  EXPECT_EQ(got.frames, want.frames);
  EXPECT_EQ(got.anis, want.anis);
}

// Offsets in a plain sample set: the image table follows the 4-byte sub-header (own palettes),
// the frame and animation tables the 3-byte ones.
size_t ImageEntry(const Offsets& at, int i) { return at.images + 4 + 4 * static_cast<size_t>(i); }
// The frame sub-header is one byte shorter than that of the images, hence 3 here and 4 there.
size_t FrameEntry(const Offsets& at, int i) { return at.frames + 3 + 4 * static_cast<size_t>(i); }
size_t AniEntry(const Offsets& at, int i) { return at.anis + 3 + 4 * static_cast<size_t>(i); }

// The image record's header follows its 4-colour palette (9 bytes).
size_t ImageHead(const std::vector<uint8_t>& b, const Offsets& at, int i) { return Le32(b, ImageEntry(at, i)) + 9; }

// The expected values are in the order set, images, frames, animations, then the three slot
// counts; {} stands for a refused set. A damaged image offset gives {true, 3, 3, 2, 4, 3, 2}: one
// of four images is lost, its slot stays and the other sections are untouched. An image count of
// 0xFFFF gives that many slots, of which 4 are filled, while a frame or animation count of zero
// gives no manager at all. In the image header the patches reach width at 0, height at 2, raw size
// at 8 and stored size at 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptPatches,
    ::testing::Values(
        PatchCase{"ImageSectionPastTheEnd", [](auto& b, auto&) { SetLe32(b, 4, 0x7FFFFFF0); }, {}},
        // Animations load without a frame section; their entries then show nothing.
        PatchCase{"FrameSectionPastTheEnd", [](auto& b, auto&) { SetLe32(b, 8, 0xFFFFFFFF); },
                  {true, 4, -1, 2, 4, 0, 2}},
        PatchCase{"AnimationSectionInsideTheHead", [](auto& b, auto&) { SetLe32(b, 12, 4); },
                  {true, 4, 3, -1, 4, 3, 0}},
        PatchCase{"WrongImageType", [](auto& b, auto& at) { b[at.images] = 9; }, {}},
        PatchCase{"ImageOffsetPastTheEnd", [](auto& b, auto& at) { SetLe32(b, ImageEntry(at, 1), 0x7FFFFFF0); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageOffsetAtTheEnd", [](auto& b, auto& at) { SetLe32(b, ImageEntry(at, 1), static_cast<uint32_t>(b.size())); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageCountPastTheTable", [](auto& b, auto& at) { SetLe16(b, at.images + 1, 0xFFFF); },
                  {true, 4, 3, 2, 0xFFFF, 3, 2}},
        PatchCase{"ImageRawSizeTooLarge", [](auto& b, auto& at) { SetLe32(b, ImageHead(b, at, 2) + 8, 0xFFFFFFF0); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageStoredSizeTooLarge", [](auto& b, auto& at) { SetLe32(b, ImageHead(b, at, 1) + 12, 0x7FFFFFFF); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageWiderThanItsRows", [](auto& b, auto& at) { SetLe16(b, ImageHead(b, at, 0), 6); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageWidthBeyondSigned16", [](auto& b, auto& at) { SetLe16(b, ImageHead(b, at, 0), 0x8000); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"ImageTallerThanItsRows", [](auto& b, auto& at) { SetLe16(b, ImageHead(b, at, 3) + 2, 2); },
                  {true, 3, 3, 2, 4, 3, 2}},
        PatchCase{"FrameCountZero", [](auto& b, auto& at) { SetLe16(b, at.frames + 1, 0); }, {true, 4, -1, 2, 4, 0, 2}},
        PatchCase{"FrameOffsetPastTheEnd", [](auto& b, auto& at) { SetLe32(b, FrameEntry(at, 2), 0xFFFFFF00); },
                  {true, 4, 2, 2, 4, 3, 2}},
        PatchCase{"FrameOfMoreThan100Layers", [](auto& b, auto& at) { b[Le32(b, FrameEntry(at, 0))] = 101; },
                  {true, 4, 2, 2, 4, 3, 2}},
        PatchCase{"FrameCountPastTheTable", [](auto& b, auto& at) { SetLe16(b, at.frames + 1, 0xFFFF); },
                  {true, 4, 3, 2, 4, 0xFFFF, 2}},
        PatchCase{"AnimationOfMoreThan100Entries", [](auto& b, auto& at) { b[Le32(b, AniEntry(at, 1))] = 101; },
                  {true, 4, 3, 1, 4, 3, 2}},
        PatchCase{"AnimationOffsetPastTheEnd", [](auto& b, auto& at) { SetLe32(b, AniEntry(at, 0), 0x80000000u); },
                  {true, 4, 3, 1, 4, 3, 2}},
        PatchCase{"AnimationCountZero", [](auto& b, auto& at) { SetLe16(b, at.anis + 1, 0); }, {true, 4, 3, -1, 4, 3, 0}},
        PatchCase{"AnimationFramesPastTheFrameSection",
                  [](auto& b, auto& at) { SetLe16(b, Le32(b, AniEntry(at, 0)) + 1, 0xFFFF); }, {true, 4, 3, 2, 4, 3, 2}}),
    [](const ::testing::TestParamInfo<PatchCase>& p) { return std::string(p.param.name); });

TEST_F(CorruptInputTest, CompressedBlocksOfAbsurdSizesAreRefused) {
  std::vector<uint8_t> bytes = MakePzx(wipi::SampleSet({false, false, true, true, 0}));
  const Offsets at = SectionsOf(bytes);
  // The inflated size of the frame block, and the stored size of the animation block.
  SetLe32(bytes, at.frames + 3 + 4 * 3, 0xFFFFFFFF);
  // The two size words follow the offset table, inflated size first and stored size 4 bytes later.
  SetLe32(bytes, at.anis + 3 + 4 * 2 + 4, 0x7FFFFFFF);
  const Loaded got = Load(bytes);
  EXPECT_EQ(got.images, 4);
  // The sections were accepted, so the managers exist, but neither block gave an item.
  EXPECT_EQ(got.frames, 0);
  EXPECT_EQ(got.anis, 0);

  std::vector<uint8_t> images = MakePzx(wipi::SampleSet({true, false, false, false, 0}));
  // The image block's inflated size comes right after the 4-byte sub-header. Without that block
  // there are no images, and so no set.
  SetLe32(images, SectionsOf(images).images + 4, 0xFFFFFFFF);
  EXPECT_FALSE(Load(images).set);
}

TEST_F(CorruptInputTest, ADamagedBlockDoesNotInflate) {
  std::vector<uint8_t> bytes = MakePzx(wipi::SampleSet({true, false, true, false, 0}));
  const Offsets at = SectionsOf(bytes);
  // Skips the sub-header, the three offsets and the two sizes, then flips bits 5 bytes into the
  // compressed data. The sizes stay believable, so only inflating can reveal the damage.
  bytes[at.frames + 3 + 4 * 3 + 8 + 5] ^= 0x55;
  const Loaded got = Load(bytes);
  EXPECT_EQ(got.images, 4);
  EXPECT_EQ(got.frames, 0);
  // The animations' frames are none, but the animations themselves are read.
  EXPECT_EQ(got.anis, 2);
  bytes = MakePzx(wipi::SampleSet({true, false, true, false, 0}));
  // The set is built again without damage to the frames. The earlier offsets still hold, because
  // the same options give the same layout.
  bytes[at.images + 4 + 8 + 3] ^= 0x55;
  EXPECT_FALSE(Load(bytes).set);
}

TEST_F(CorruptInputTest, PaletteFilesWithCountsOrOffsetsPastTheEnd) {
  CTxMPL file;
  std::vector<uint8_t> ids = MakeMplVariants(5, {{3, {{{1}, {}, {0}}}}});
  // Raises the count to 0x4000, far beyond what the file holds. OpenFile still succeeds, since the
  // contents are only checked in Prepare.
  SetLe16(ids, 1, 0x4000);
  Put("com/ids.mpl", ids);
  ASSERT_TRUE(file.OpenFile("com/ids.mpl", 0x20000000u, 0));
  EXPECT_FALSE(file.Prepare());
  file.Close();

  std::vector<uint8_t> palettes = MakeMplPalettes({{1, 2, 3}, {4}});
  // The offset words start at byte 2, so this is the one of palette 1. Prepare accepts the file
  // all the same; the bad offset shows when that palette is asked for.
  SetLe32(palettes, 2 + 4, 0x7FFFFFFF);
  palettes[2] = 0xFF;
  Put("com/p.mpl", palettes);
  ASSERT_TRUE(file.OpenFile("com/p.mpl", 0x20000000u, 0));
  ASSERT_TRUE(file.Prepare());
  EXPECT_EQ(file.Parser()->GetPalette(1), nullptr);
  TxMplEntry* first = file.Parser()->GetPalette(0);
  // Its count byte now asks for 255 colours, more than the file holds.
  EXPECT_EQ(first, nullptr);
  CTxMPLParser::FreeEntry(first);

  std::vector<uint8_t> subs = MakeMplVariants(4, {{3, {{{1, 2}, {}, {}}, {{3}, {}, {}}}}});
  // Follows the offset stored at byte 5 to its record and raises the record's second byte to 200.
  // Again Prepare passes, and the lookup answers null.
  subs[Le32(subs, 1 + 2 + 2) + 1] = 200;
  Put("com/s.mpl", subs);
  ASSERT_TRUE(file.OpenFile("com/s.mpl", 0x20000000u, 0));
  ASSERT_TRUE(file.Prepare());
  EXPECT_EQ(file.Parser()->GetSubPalette(3, 1), nullptr);
}

}  // namespace
