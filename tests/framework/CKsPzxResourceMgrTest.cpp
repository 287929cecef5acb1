// Resource groups: file names by number or name table, loading once, the palette path only
// with an ".mpl" beside the set, and freeing entries that nothing holds.
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZxMgr.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CTxPaletteSet.h"
#include "HeadlessOs.h"
#include "KsAssert.h"
#include "MplWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Counts resource lookups by name and passes them on, so a test can tell a fresh load from an
// entry that was already there.
class CountingOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override {
    // Counted before the lookup runs, so names that are not found count too. The checks for absent
    // ".mpl" files depend on this.
    ++lookups[Narrow(name)];
    return HeadlessOs::FindResource(module, name, type);
  }
  std::map<std::string, int> lookups;
};

// Consecutive colours from a chosen start, so the first colour alone tells which palette is in
// use.
std::vector<uint16_t> Colours(int n, uint16_t first) {
  std::vector<uint16_t> c;
  for (int i = 0; i < n; ++i) c.push_back(static_cast<uint16_t>(first + i));
  return c;
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// One 2 x 1 image over a shared four-colour palette.
std::string OneImageSet() {
  using namespace drovane::tools;
  SpriteSet set;
  set.images.globalPalette = Colours(4, 0x100);
  ZeroImage image;
  image.width = 2;
  image.height = 1;
  const std::vector<int> pixels = {0, 3};
  image.stream = EncodeZeroImage(2, 1, pixels);
  set.images.images = {image};
  Frame frame;
  frame.layers = {{0, 0, 0, {}}};
  set.frames.frames = {frame};
  return Bytes(MakePzx(set));
}

class PzxResourceMgrTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The base SetUp has already installed a driver, which is replaced here. The platform is
    // pointed at the new one and reset before the assignment to os lets go of the old one. The
    // window is then added again, because it belongs to the driver. counting_ is only a typed
    // view; os is the owner.
    auto counting = std::make_unique<CountingOs>(temp_.path());
    counting_ = counting.get();
    SetOsDriver(counting.get());
    ResetPlatformForTest();
    os = std::move(counting);
    window = os->AddWindow();
  }
  // A name that was never looked up gets a fresh entry of 0, so no check for its presence is
  // needed.
  int Lookups(const std::string& name) { return counting_->lookups[name]; }
  bool Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  // The first colour of the set's shared palette.
  static uint16_t FirstColour(CKsPzxResource* r) {
    // Valid only once the set is loaded and its first image is cached; the cast relies on
    // OneImageSet storing that image in the zero format.
    auto* image = static_cast<CTxPZxZero*>(r->set->images->cache[0]);
    return image->palette->colours[0];
  }

  CountingOs* counting_ = nullptr;
};

TEST_F(PzxResourceMgrTest, NumberedEntryLoadsOnceAndStays) {
  AddResource("char/007.pzx", OneImageSet());
  Start();
  CKsPzxResourceMgr group(160, "char/", nullptr);
  // Without a name table the index becomes three digits between the folder and the extension.
  EXPECT_STREQ(group.SpriteSetName(7), "char/007.pzx");
  EXPECT_STREQ(group.PaletteName(7), "char/007.mpl");
  CKsPzxResource* first = group.GetResource(7, nullptr, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->set, nullptr);
  EXPECT_EQ(first->palettes, nullptr);
  // The driver sees the path in capitals with "/" and "." turned into "_". The count is kept
  // rather than fixed, because one load may look the name up more than once.
  const int loads = Lookups("CHAR_007_PZX");
  EXPECT_GE(loads, 1);
  EXPECT_EQ(group.GetResource(7, nullptr, false), first);
  // The entry is already loaded, so asking for palette 2 returns it as it is and does not even
  // look for the ".mpl" file.
  EXPECT_EQ(group.GetResourceWithPalette(7, 2, false), first);
  EXPECT_EQ(Lookups("CHAR_007_PZX"), loads);
  EXPECT_EQ(Lookups("CHAR_007_MPL"), 0);
}

TEST_F(PzxResourceMgrTest, NameTableNamesTheFiles) {
  static const char* const kNames[] = {"a", "b"};
  AddResource("menu/b.pzx", OneImageSet());
  Start();
  CKsPzxResourceMgr group(2, "menu/", kNames);
  EXPECT_STREQ(group.SpriteSetName(1), "menu/b.pzx");
  CKsPzxResource* r = group.GetResourceWithPalette(1, 0, false);
  ASSERT_NE(r, nullptr);
  // The palette file is looked for once and is missing. That is no failure: the set still loads
  // and keeps its own colours.
  EXPECT_EQ(Lookups("MENU_B_MPL"), 1);
  EXPECT_EQ(r->palettes, nullptr);
  EXPECT_EQ(FirstColour(r), 0x100);
}

TEST_F(PzxResourceMgrTest, PaletteFileRecoloursAndSetPaletteGoesBack) {
  AddResource("obj/003.pzx", OneImageSet());
  AddResource("obj/003.mpl", Bytes(drovane::tools::MakeMplPalettes(
                                 {Colours(4, 0x200), Colours(4, 0x300), Colours(4, 0x400), Colours(4, 0x500)})));
  Start();
  CKsPzxResourceMgr group(4, "obj/", nullptr);
  // Index 2 is the third palette of the file, the one starting at 0x400.
  CKsPzxResource* r = group.GetResourceWithPalette(3, 2, false);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->palettes, nullptr);
  EXPECT_EQ(r->palettes->PaletteCount(), 4);
  EXPECT_EQ(FirstColour(r), 0x400);
  // Index -1 goes back to the colours of the set itself, so the originals have to survive the
  // recolouring.
  EXPECT_TRUE(r->SetPalette(-1, nullptr));
  EXPECT_EQ(FirstColour(r), 0x100);
  EXPECT_TRUE(r->SetPalette(0, nullptr));
  EXPECT_EQ(FirstColour(r), 0x200);
}

TEST_F(PzxResourceMgrTest, SetPaletteWithoutSwapSetCopiesFromTheFile) {
  AddResource("face/000.pzx", OneImageSet());
  AddResource("face/x.mpl", Bytes(drovane::tools::MakeMplPalettes({Colours(4, 0x600), Colours(4, 0x700)})));
  Start();
  CKsPzxResourceMgr group(1, "face/", nullptr);
  CKsPzxResource* r = group.GetResource(0, nullptr, false);
  ASSERT_NE(r, nullptr);
  // This resource was loaded without palettes, so an index alone has no source and fails. With a
  // file name the colours are copied from that file.
  EXPECT_FALSE(r->SetPalette(1, nullptr));
  EXPECT_TRUE(r->SetPalette(1, "face/x.mpl"));
  EXPECT_EQ(FirstColour(r), 0x700);
  // The file holds two palettes, so index 5 is refused.
  EXPECT_FALSE(r->SetPalette(5, "face/x.mpl"));
}

TEST_F(PzxResourceMgrTest, MissingSetLeavesTheEntryEmptyAndIsTriedAgain) {
  Start();
  CKsPzxResourceMgr group(3, "weapon/", nullptr);
  // A set whose file does not open loads as empty; a broken one does not load.
  AddResource("weapon/001.pzx", "PZX broken");
  Start();
  EXPECT_EQ(group.GetResource(1, nullptr, false), nullptr);
  // The entry must stay empty after a failed load; a request loads only when there is no resource
  // yet, so this is what makes the second attempt happen.
  EXPECT_EQ(group.Entry(1)->resource, nullptr);
  const int lookups = Lookups("WEAPON_001_PZX");
  Start();  // the failed load asserted, which shuts the platform down
  group.GetResource(1, nullptr, false);
  EXPECT_GT(Lookups("WEAPON_001_PZX"), lookups);
}

TEST_F(PzxResourceMgrTest, FreeDropsOnlyUnheldEntriesAndReleaseAllUnholds) {
  AddResource("com/000.pzx", OneImageSet());
  AddResource("com/001.pzx", OneImageSet());
  Start();
  CKsPzxResourceMgr group(2, "com/", nullptr);
  ASSERT_NE(group.GetResource(0, nullptr, false), nullptr);
  // The last argument holds the entry. Entry 0 is loaded without it, to give Free one entry it may
  // drop and one it must refuse.
  ASSERT_NE(group.GetResource(1, nullptr, true), nullptr);
  EXPECT_FALSE(group.Entry(0)->IsHeld());
  EXPECT_TRUE(group.Entry(1)->IsHeld());
  EXPECT_TRUE(group.Entry(0)->Free());
  EXPECT_EQ(group.Entry(0)->resource, nullptr);
  EXPECT_FALSE(group.Entry(1)->Free());
  EXPECT_NE(group.Entry(1)->resource, nullptr);
  // With false the hold survives; only the call with true below lifts it.
  group.ReleaseAll(false);
  EXPECT_TRUE(group.Entry(1)->IsHeld());
  group.Entry(1)->flags |= CKsPzxResourceInfo::kHoldMark;
  group.ReleaseAll(true);
  EXPECT_FALSE(group.Entry(1)->IsHeld());
  // Lifting the hold does not drop the resource. That takes a separate Free, which now succeeds.
  EXPECT_NE(group.Entry(1)->resource, nullptr);
  EXPECT_TRUE(group.Entry(1)->Free());
  // Loaded again on the next request.
  EXPECT_NE(group.GetResource(0, nullptr, false), nullptr);
}

TEST_F(PzxResourceMgrTest, IndexOutsideTheGroupAssertsAndAnswersNone) {
  Start();
  CKsPzxResourceMgr group(2, "com/", nullptr);
  // A group of 2 has entries 0 and 1, so index 2 is the first one outside.
  EXPECT_EQ(group.GetResource(2, nullptr, false), nullptr);
  EXPECT_TRUE(Asserted());
  // The assertion above shut the platform down, so it is started again before the negative index
  // is tried.
  Start();
  EXPECT_EQ(group.GetResourceWithPalette(-1, 0, false), nullptr);
  EXPECT_EQ(group.Entry(2), nullptr);
}

}  // namespace
}  // namespace wipi
