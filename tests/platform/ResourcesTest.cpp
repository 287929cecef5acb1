// Resource lookup by the path rule, sound-clip resolution, loose files and kernel services.
#include "MCKernel.h"
#include "PlatformFixture.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <fstream>
#include <vector>

using wipi::Platform;
using wipi::PlatformTest;

namespace {

// Lookups go through two kernel calls: MC_knlGetResourceID turns a path into a handle and a size,
// and MC_knlGetResource copies the bytes. A test first adds resources or writes loose files, then
// calls Start, because the start decides whether lookups use the library or plain files. Read
// joins both calls into one string for comparison, and Platform() and os show what a lookup left
// behind. The tests at the end that check properties, formatting, clock and memory call the
// services without a start.
class ResourcesTest : public PlatformTest {
 protected:
  // A failed lookup comes back as its code and size, so one comparison checks both. The size
  // begins at -1, so "<-12,0>" also shows that the lookup itself wrote the zero.
  std::string Read(const char* name) {
    int32_t size = -1;
    int32_t handle = MC_knlGetResourceID(name, &size);
    if (handle < 0) return "<" + std::to_string(handle) + "," + std::to_string(size) + ">";
    std::string bytes(static_cast<size_t>(size), '\0');
    EXPECT_EQ(MC_knlGetResource(handle, bytes.data(), size), 0);
    return bytes;
  }
};

TEST_F(ResourcesTest, PathRuleNamesTheResource) {
  AddResource("map/001.map", "MAPDATA");
  AddResource("a.b.c", "dotted");
  Start();
  EXPECT_EQ(Read("map/001.map"), "MAPDATA");
  EXPECT_EQ(Read("Map/001.Map"), "MAPDATA");
  EXPECT_EQ(Read("a.b.c"), "dotted");  // type B.C, name A_B_C
  EXPECT_EQ(Read("map/002.map"), "<-12,0>");
  EXPECT_EQ(Read("noextension"), "<-12,0>");
}

TEST_F(ResourcesTest, EmptyResourceIsFoundWithSizeZero) {
  AddResource("data/empty.bin", "");
  Start();
  int32_t size = -1;
  // A positive handle with size 0 is what sets an empty resource apart from a missing one, which
  // gives -12.
  EXPECT_GT(MC_knlGetResourceID("data/empty.bin", &size), 0);
  EXPECT_EQ(size, 0);
}

TEST_F(ResourcesTest, GetResourceNeverCopiesMoreThanTheResource) {
  AddResource("t/x.bin", "abc");
  Start();
  int32_t size = 0;
  int32_t handle = MC_knlGetResourceID("t/x.bin", &size);
  // The '#' filling shows where the copy stopped: 16 bytes are asked for, three arrive and the
  // fourth character is untouched.
  std::vector<char> buffer(16, '#');
  EXPECT_EQ(MC_knlGetResource(handle, buffer.data(), 16), 0);
  EXPECT_EQ(std::string(buffer.data(), 4), "abc#");
}

TEST_F(ResourcesTest, FirstClipLookupFindsMp3BeforeWave) {
  AddResource("sound/007.wav", "RIFFwave");
  AddResource("sound/008.mp3", "ID3mp3");
  Start();
  // The path asks for .mmf, but the clip is stored as .mp3: the kind being tried replaces the
  // extension. The kind that was found stays in clipType and clipSuffix.
  EXPECT_EQ(Read("sound/008.mmf"), "ID3mp3");
  EXPECT_EQ(Platform().clipType, u"MP3");
  EXPECT_EQ(Platform().clipSuffix, u"MP3");
}

TEST_F(ResourcesTest, OnceThereIsAPlayerItsKindServesEveryLookup) {
  AddResource("sound/007.wav", "RIFFwave");
  AddResource("sound/008.mp3", "ID3mp3");
  Start();
  // The player must be there before the first lookup. Its kind then replaces the MP3-first search,
  // with no second try in the other kind.
  wipi::RecordingClipPlayer::Install(/*mp3=*/false);
  EXPECT_EQ(Read("sound/007.mmf"), "RIFFwave");
  EXPECT_EQ(Read("sound/008.mmf"), "<-12,0>");  // only stored as MP3
}

TEST_F(ResourcesTest, ClipFoundInNeitherKindMakesNoPlayerAndTheNextLookupTriesMp3Again) {
  AddResource("sound/008.mp3", "ID3mp3");
  Start();
  EXPECT_EQ(Read("sound/001.mmf"), "<-12,0>");
  EXPECT_EQ(Platform().clipPlayer, nullptr);
  // WAVE is left over as the last kind tried. The next lookup finds the MP3 only because, without
  // a player, it does not start from this leftover.
  EXPECT_EQ(Platform().clipType, u"WAVE");
  EXPECT_EQ(Read("sound/008.mmf"), "ID3mp3");
}

TEST_F(ResourcesTest, LooseFileModeReadsFilesAndClosesThemAfterTheRead) {
  // The name has to be set before Start. A file that exists but is no module leaves the library
  // handle at 0, and lookups then open files in the folder.
  libraryName = u"NotAModule.dll";
  std::ofstream(temp_.path() / "NotAModule.dll") << "x";
  std::filesystem::create_directories(temp_.path() / "map");
  std::ofstream(temp_.path() / "map" / "001.map") << "LOOSE";
  Start();
  ASSERT_EQ(Platform().resourceLibrary, 0u);
  EXPECT_EQ(Read("map/001.map"), "LOOSE");
  EXPECT_EQ(os->OpenFileCount(), 0u);

  // A lookup without a read is released by a read of nothing.
  int32_t size = 0;
  // The lookup itself opens the file and keeps it open for the read, so each handle needs one
  // read, even an empty one.
  int32_t handle = MC_knlGetResourceID("map/001.map", &size);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(os->OpenFileCount(), 1u);
  EXPECT_EQ(MC_knlGetResource(handle, nullptr, 0), 0);
  EXPECT_EQ(os->OpenFileCount(), 0u);
  // The handle is gone: a second read fails instead of touching a closed file.
  char c;
  EXPECT_EQ(MC_knlGetResource(handle, &c, 1), -1);

  // Unlike a miss in the library, which writes 0, a miss among loose files leaves the size alone.
  size = 99;
  EXPECT_EQ(MC_knlGetResourceID("map/404.map", &size), -12);
  EXPECT_EQ(size, 99);
}

TEST_F(ResourcesTest, LooseFilesStillOpenAreClosedAtShutdown) {
  libraryName = u"NotAModule.dll";
  std::ofstream(temp_.path() / "NotAModule.dll") << "x";
  std::ofstream(temp_.path() / "f.txt") << "f";
  Start();
  int32_t size = 0;
  MC_knlGetResourceID("f.txt", &size);
  // The handle was never read, so the file is still open here and the exit has to close it.
  MC_knlExit(0);
  EXPECT_EQ(os->OpenFileCount(), 0u);
}

TEST(SystemProperty, CopiesCutAndTerminated) {
  struct Case {
    const char* name;
    int32_t size;
    const char* expected;
  };
  // Size 5 leaves four characters and the terminator, and size 1 the terminator alone. Zero, a
  // negative size and an unknown name write nothing, yet the call still returns 0. Names are
  // matched with their case.
  const Case cases[] = {
      {"PHONEMODEL", 64, "WIPI2WIN32"},
      {"PHONEMODEL", 5, "WIPI"},
      {"PHONEMODEL", 1, ""},
      {"PHONEMODEL", 0, "untouched"},
      {"PHONEMODEL", static_cast<int32_t>(0x80000000u), "untouched"},
      {"phonemodel", 64, "untouched"},
      {"OTHER", 64, "untouched"},
  };
  for (const Case& c : cases) {
    char buffer[64] = "untouched";
    EXPECT_EQ(MC_knlGetSystemProperty(c.name, buffer, c.size), 0);
    EXPECT_STREQ(buffer, c.expected) << c.name << " " << c.size;
  }
  char number[64];
  MC_knlGetSystemProperty("PHONENUMBER", number, sizeof number);
  EXPECT_EQ(std::string(number).size(), 12u);
  EXPECT_EQ(std::string(number).find_first_not_of("0123456789"), std::string::npos);
}

TEST(KernelServices, FormattingIsBoundedAndCallocZeroes) {
  char small[8];
  // Eight bytes hold seven characters and the terminator. The result is the count stored, 7, where
  // snprintf would return 10.
  EXPECT_EQ(WipiFormat(small, sizeof small, "%s", "0123456789"), 7);
  EXPECT_STREQ(small, "0123456");
  auto* block = static_cast<unsigned char*>(MC_knlCalloc(64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  MC_knlFree(block);
  MC_knlFree(MC_knlCalloc(0));
}

TEST_F(ResourcesTest, ClockAndMemoryComeFromTheSystem) {
  os->SetClock(0x1'0000'0005ull);  // the tick count wraps at 32 bits
  EXPECT_EQ(MC_knlCurrentTime(), 5);
  // 32 GiB does not fit in 32 bits: the result is held at the maximum, since cutting off the upper
  // bits would give 0.
  os->totalMemory = 8ull << 32;
  EXPECT_EQ(MC_knlGetTotalMemory(), 0xFFFFFFFFu);
  os->availableMemory = 1000;
  EXPECT_EQ(MC_knlGetFreeMemory(), 1000u);
}

}  // namespace
