/*
 * Tests how the colours of palette files reach the images of a sprite set. A parser hands out
 * entries that the caller frees. Colours then take effect by being applied to the shared palette,
 * shown and taken back through a CTxPaletteSet, patched in by a layer's code, or selected before
 * the images are made. Images over a shared palette point at one CTxPalette16, so a change inside
 * it shows in each of them. Most expected colours are ramps whose start value tells which source
 * they came from.
 */
#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CTxPaletteSet.h"
#include "CTxZeroEffectPZD.h"
#include "ImageFixture.h"
#include "KsPzxLoaders.h"
#include "MplWriter.h"
#include "TxApplyMplPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

std::vector<uint16_t> Colours(const CTxPalette16* palette) {
  // Count() and not the count field, which holds 0 for a palette of 256 colours.
  return std::vector<uint16_t>(palette->colours, palette->colours + palette->Count());
}

std::vector<uint16_t> Colours565(const TxMplEntry* entry) {
  std::vector<uint16_t> out;
  // byteSize counts bytes, two for each colour with the low byte first: 0x34, 0x12 gives 0x1234.
  for (int i = 0; i < entry->byteSize / 2; ++i) out.push_back(static_cast<uint16_t>(entry->colours[2 * i] | entry->colours[2 * i + 1] << 8));
  return out;
}

// Two images sharing an 8-colour palette (flags 1), or each with its own; frame 0 asks for
// image 0 with the layer codes given and for image 1 plainly.
SpriteSet VariantSet(bool shared, std::vector<LayerCode> codes) {
  SpriteSet set;
  if (shared) set.images.globalPalette = wipi::Ramp(8, 0x10);
  set.images.images = {wipi::PatternImage(4, 2, 1), wipi::PatternImage(3, 3, 2)};
  // Each image gets the same ramp as the shared palette, so both variants start from equal colours
  // and a test can compare with one ramp whichever it uses.
  for (auto& image : set.images.images) image.palette = wipi::Ramp(8, 0x10);
  Frame f;
  f.layers = {{0, 0, 0, codes}, {1, 0, 0, {}}};
  set.frames.frames = {f};
  set.animations.animations = {{{{0, 1, 0, 0, {}}}}};
  return set;
}

class PaletteTest : public wipi::ImageTest {
 protected:
  // The parser of a prepared palette file; the file stays open with the test.
  CTxMPLParser* OpenMpl(const std::vector<uint8_t>& bytes) {
    Put("com/test.mpl", bytes);
    EXPECT_TRUE(file_.OpenFile("com/test.mpl", 0x20000000u, 0));
    EXPECT_TRUE(file_.Prepare());
    // The parser belongs to file_ and must not be freed by the test; the entries it returns must
    // be.
    return file_.Parser();
  }

  CTxMPL file_;
};

TEST_F(PaletteTest, ThreeByteColourPaletteOfCountZeroHas256Colours) {
  std::vector<MplColour> rgb(256);
  rgb[255] = {1, 2, 3};
  CTxMPLParser* mpl = OpenMpl(MakeMplPalettesRgb({rgb}));
  ASSERT_EQ(mpl->Kind(), 2);
  EXPECT_EQ(file_.GetCount(), 1);
  TxMplEntry* entry = mpl->GetPalette(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->byteSize, 768);
  // Colour 255 starts at byte 255 x 3 = 765, so byte 767 is its third component. This shows that
  // the whole 768 bytes were read although the stored count is zero.
  EXPECT_EQ(entry->colours[767], 3);
  CTxMPLParser::FreeEntry(entry);
  EXPECT_EQ(mpl->GetPalette(1), nullptr);
  // Sub-palettes exist in variant files only; asking this kind of file for one gives null.
  EXPECT_EQ(mpl->GetSubPalette(0, 0), nullptr);
}

TEST_F(PaletteTest, SubPalettesAreReachedBySkippingTheEarlierOnesAndTheirTrailers) {
  MplImage image{7, {{{0x1111, 0x2222, 0x3333}, {}, {1, 2, 3}}, {{0x4444, 0x5555, 0x6666}, {}, {4, 5, 6}}}};
  MplImage other{9, {{{0x7777}, {}, {0}}}};
  // The record for image 9 is written first, so finding image 7 means stepping over a whole
  // record, and its sub-palette 1 over sub-palette 0 as well. The lookup goes by image number, not
  // by position.
  CTxMPLParser* mpl = OpenMpl(MakeMplVariants(5, {other, image}, true));
  ASSERT_EQ(mpl->type, 0x51);
  EXPECT_EQ(file_.GetCount(), 2);
  TxMplEntry* second = mpl->GetSubPalette(7, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Colours565(second), (std::vector<uint16_t>{0x4444, 0x5555, 0x6666}));
  ASSERT_NE(second->indices, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(second->indices, second->indices + 3), (std::vector<uint8_t>{4, 5, 6}));
  CTxMPLParser::FreeEntry(second);
  // A known image without that sub-palette still yields an entry, one with null colours, and it
  // has to be freed like any other. An unknown image number, as 8 below, yields null.
  TxMplEntry* beyond = mpl->GetSubPalette(7, 2);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->colours, nullptr);
  CTxMPLParser::FreeEntry(beyond);
  EXPECT_EQ(mpl->GetSubPalette(8, 0), nullptr);
  EXPECT_EQ(mpl->GetPalette(0), nullptr);
}

TEST_F(PaletteTest, ApplyingA256ColourPaletteStoresCountZero) {
  const SpriteSet set = VariantSet(true, {});
  Put("char/v.pzx", MakePzx(set));
  Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(3, 0x700), wipi::Ramp(256, 0x900)}));
  CTxPZxMgr* mgr = LoadTbxPzx("char/v.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  // The palette object is changed in place, so this pointer stays good through the calls below and
  // both images keep sharing it.
  CTxPalette16* palette = static_cast<CTxPZxZero*>(mgr->images->cache[0])->palette;
  ASSERT_TRUE(TxApplyMplPalette("com/p.mpl", 0x20000000u, mgr->images, 1));
  EXPECT_EQ(palette->count, 0);
  EXPECT_EQ(Colours(palette), wipi::Ramp(256, 0x900));
  EXPECT_EQ(static_cast<CTxPZxZero*>(mgr->images->cache[1])->palette, palette);
  // A number past the last palette, a missing file and a file of three-byte colours are each
  // refused; the check after them shows that a refusal leaves the colours as they were.
  EXPECT_FALSE(TxApplyMplPalette("com/p.mpl", 0x20000000u, mgr->images, 2));
  EXPECT_FALSE(TxApplyMplPalette("com/none.mpl", 0x20000000u, mgr->images, 0));
  Put("com/rgb.mpl", MakeMplPalettesRgb({{{1, 2, 3}}}));
  EXPECT_FALSE(TxApplyMplPalette("com/rgb.mpl", 0x20000000u, mgr->images, 0));
  EXPECT_EQ(Colours(palette), wipi::Ramp(256, 0x900));
  mgr->Release();
}

TEST_F(PaletteTest, ApplyingNeedsASharedPalette) {
  Put("char/v.pzx", MakePzx(VariantSet(false, {})));
  Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(3, 0x700)}));
  CTxPZxMgr* mgr = LoadTbxPzx("char/v.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  // With a palette in each image there is no single one to change, so both ways of replacing the
  // colours refuse.
  EXPECT_FALSE(TxApplyMplPalette("com/p.mpl", 0x20000000u, mgr->images, 0));
  CTxPaletteSet swaps;
  EXPECT_FALSE(swaps.Load("com/p.mpl", 0x20000000u, mgr->images));
  mgr->Release();
}

TEST_F(PaletteTest, PaletteSetSelectsRestoresAndChecksTheNumber) {
  Put("char/v.pzx", MakePzx(VariantSet(true, {})));
  Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(8, 0x700), wipi::Ramp(5, 0x900)}));
  CTxPZxMgr* mgr = LoadTbxPzx("char/v.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  CTxPalette16* palette = static_cast<CTxPZxZero*>(mgr->images->cache[0])->palette;
  // The address is kept and not the values: going back must bring the very same array, not a copy
  // of it.
  uint16_t* initial = palette->colours;
  CTxPaletteSet swaps;
  ASSERT_TRUE(swaps.Load("com/p.mpl", 0x20000000u, mgr->images));
  EXPECT_EQ(swaps.PaletteCount(), 2);
  EXPECT_TRUE(swaps.Select(1));
  EXPECT_EQ(Colours(palette), wipi::Ramp(5, 0x900));
  // While a swap is shown, the palette points at colours that it does not own and so must not free
  // them. Restore gives it back its own array and sets ownsColours to 1 again.
  EXPECT_EQ(palette->ownsColours, 0);
  EXPECT_FALSE(swaps.Select(2));
  // -1 stands for the initial colours, so the accepted numbers run from -1 to 1 with two palettes;
  // -2 and 2 change nothing.
  EXPECT_FALSE(swaps.Select(-2));
  EXPECT_EQ(Colours(palette), wipi::Ramp(5, 0x900));
  EXPECT_TRUE(swaps.Select(-1));
  EXPECT_EQ(palette->colours, initial);
  EXPECT_TRUE(swaps.Select(0));
  swaps.Restore();
  EXPECT_EQ(palette->colours, initial);
  EXPECT_EQ(palette->ownsColours, 1);
  // Restore also ends the link to the palette, so a later Select is refused until a set is loaded
  // again.
  EXPECT_FALSE(swaps.Select(0));
  mgr->Release();
}

TEST_F(PaletteTest, PaletteSetMayOutliveTheSpriteSet) {
  Put("char/v.pzx", MakePzx(VariantSet(true, {})));
  Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(8, 0x700)}));
  CTxPZxMgr* mgr = LoadTbxPzx("char/v.pzx", true, false);
  ASSERT_NE(mgr, nullptr);
  CTxPaletteSet swaps;
  ASSERT_TRUE(swaps.Load("com/p.mpl", 0x20000000u, mgr->images));
  swaps.Select(0);
  // Colours applied while a swap is shown belong to the palette and go at Restore.
  ASSERT_TRUE(TxApplyMplPalette("com/p.mpl", 0x20000000u, mgr->images, 0));
  mgr->Release();
  // The sprite set is gone by now, so this works only because the palette set keeps its own hold
  // on the palette.
  swaps.Select(-1);
}

TEST_F(PaletteTest, OnlyKindThreeFilesMakeAPaletteSet) {
  Put("char/v.pzx", MakePzx(VariantSet(true, {})));
  Put("com/rgb.mpl", MakeMplPalettesRgb({{{1, 2, 3}}}));
  Put("com/none.mpl", MakeMplPalettes({}));
  CTxPZxMgr* mgr = LoadTbxPzx("char/v.pzx", true, false);
  CTxPaletteSet swaps;
  // Each Load is refused for its own cause: three-byte colours, then no palettes at all, then no
  // file. A refused Load leaves the object fit for the next try.
  EXPECT_FALSE(swaps.Load("com/rgb.mpl", 0x20000000u, mgr->images));
  EXPECT_FALSE(swaps.Load("com/none.mpl", 0x20000000u, mgr->images));
  EXPECT_FALSE(swaps.Load("com/missing.mpl", 0x20000000u, mgr->images));
  EXPECT_FALSE(swaps.Load("com/rgb.mpl", 0x20000000u, nullptr));
  mgr->Release();
}

// A layer code 5 + s recolours image 0 with its sub-palette s, in the palette it holds.
struct VariantCase {
  const char* name;
  bool shared;
  int kind;
  // Holds 16-bit colours, then three-byte colours, then the palette entries that the colours go
  // to.
  MplSubPalette sub;
  uint8_t code;
  std::vector<uint16_t> want;  // image 0's palette afterwards
};

class PaletteVariants : public PaletteTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(PaletteVariants, RecolourTheImagesPalette) {
  const VariantCase& c = GetParam();
  Put("char/v.pzx", MakePzx(VariantSet(c.shared, {{c.code, 0}})));
  Put("com/v.mpl", MakeMplVariants(c.kind, {{0, {c.sub}}}));
  // -1 selects no palette of the file, so any change of colour comes from the layer code. It
  // happens while the frame is being loaded, before the palettes are read below.
  CTxPZxMgr* mgr = KsLoadPzxWithPalette("char/v.pzx", "com/v.mpl", -1, true, false);
  ASSERT_NE(mgr, nullptr);
  const auto* variant = static_cast<CTxPZxZero*>(mgr->frames->cache[0]->layers[0].bitmap);
  const auto* plain = static_cast<CTxPZxZero*>(mgr->images->cache[1]);
  EXPECT_EQ(Colours(variant->palette), c.want);
  // A shared palette changes for every image that shares it; an own one for its image only.
  EXPECT_EQ(Colours(plain->palette), c.shared ? c.want : wipi::Ramp(8, 0x10));
  mgr->Release();
}

std::vector<uint16_t> RampWith(std::initializer_list<std::pair<int, uint16_t>> changes) {
  // Starts from the ramp that VariantSet uses, so entries not listed keep the value an untouched
  // palette has.
  std::vector<uint16_t> colours = wipi::Ramp(8, 0x10);
  for (auto [i, c] : changes) colours[static_cast<size_t>(i)] = c;
  return colours;
}

// In the first case code 5 means sub-palette 0, and its indices {1, 7} send 0xAAAA to entry 1 and
// 0xBBBB to entry 7. Without indices the list must fill the whole palette: 8 colours replace all
// 8, while 3 change nothing. Code 6 asks for sub-palette 1 of a record that has one, so nothing
// happens. The names become test names and must stay unique, made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteVariants,
    ::testing::Values(
        VariantCase{"IndexedColoursReplaceTheirEntries", true, 5, {{0xAAAA, 0xBBBB}, {}, {1, 7}}, 5,
                    RampWith({{1, 0xAAAA}, {7, 0xBBBB}})},
        VariantCase{"OwnPaletteChangesAlone", false, 5, {{0xAAAA}, {}, {2}}, 5, RampWith({{2, 0xAAAA}})},
        VariantCase{"WholePaletteReplacesInOrder", true, 4, {wipi::Ramp(8, 0x500), {}, {}}, 5, wipi::Ramp(8, 0x500)},
        VariantCase{"ShorterListWithoutIndicesChangesNothing", true, 4, {wipi::Ramp(3, 0x500), {}, {}}, 5,
                    wipi::Ramp(8, 0x10)},
        VariantCase{"SubPaletteBeyondTheRecordChangesNothing", true, 5, {{0xAAAA}, {}, {1}}, 6, wipi::Ramp(8, 0x10)},
        VariantCase{"ThreeByteColoursChangeNothing", true, 1, {{}, {{0xFF, 0, 0}}, {1}}, 5, wipi::Ramp(8, 0x10)}),
    [](const ::testing::TestParamInfo<VariantCase>& p) { return std::string(p.param.name); });

TEST_F(PaletteTest, SelectedPaletteColoursTheImagesMadeAfterIt) {
  Put("char/v.pzx", MakePzx(VariantSet(true, {})));
  Put("com/p.mpl", MakeMplPalettes({wipi::Ramp(8, 0x700), wipi::Ramp(6, 0x900)}));
  CTxPZxMgr* mgr = KsLoadPzxWithPalette("char/v.pzx", "com/p.mpl", 1, true, false);
  ASSERT_NE(mgr, nullptr);
  const auto* image = static_cast<CTxPZxZero*>(mgr->images->cache[0]);
  EXPECT_EQ(Colours(image->palette), wipi::Ramp(6, 0x900));
  // The palette file was closed with the set: selecting again changes nothing.
  mgr->SelectPalette(0);
  auto* section = static_cast<CTxZeroEffectPZD*>(mgr->images->section);
  EXPECT_EQ(Colours(section->setPalette), wipi::Ramp(6, 0x900));
  // Null colours put the section back to the palette of its own file.
  section->SetPaletteColours(nullptr, 0, false);
  EXPECT_EQ(Colours(section->setPalette), wipi::Ramp(8, 0x10));
  // The image keeps the palette it was made with: the section's new colours reach only images made
  // from then on.
  EXPECT_EQ(Colours(image->palette), wipi::Ramp(6, 0x900));
  mgr->Release();
}

TEST_F(PaletteTest, PaletteIsAlways256EntriesSoAnyIndexLiesInside) {
  CTxPalette16 palette(wipi::Ramp(3, 1).data(), 3);
  ASSERT_NE(palette.colours, nullptr);
  EXPECT_EQ(palette.Count(), 3);
  // Entries past the count are filled with 0, so a stream index beyond 2 reads a defined colour
  // inside the array.
  EXPECT_EQ(palette.colours[255], 0);
  // A palette that already has colours refuses SetCopy; the copy is meant for an empty one, with 1
  // to 256 colours.
  EXPECT_FALSE(palette.SetCopy(wipi::Ramp(3, 1).data(), 3));
  CTxPalette16 copy(palette);
  EXPECT_EQ(Colours(&copy), wipi::Ramp(3, 1));
  CTxPalette16 empty;
  EXPECT_FALSE(empty.SetCopy(wipi::Ramp(3, 1).data(), 0));
  EXPECT_FALSE(empty.SetCopy(wipi::Ramp(3, 1).data(), 257));
  EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
