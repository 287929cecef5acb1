/*
 * Tests that CheckHeader finds a section both in a file of one kind and in a container, whose head
 * lists the offsets of three. The caller reads the first four bytes and passes them along with the
 * stream; on success the stream must stand at the section's data.
 */
#include "CTxPZxParserBase.h"
#include "CTxPZxStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Container(uint32_t images, uint32_t frames, uint32_t anis, size_t size) {
  std::vector<uint8_t> b = {'P', 'Z', 'X', 1};
  for (uint32_t v : {images, frames, anis}) {
    // Offsets are stored low byte first: 20 becomes 20, 0, 0, 0. With the magic and version the
    // head takes 4 + 3 x 4 = 16 bytes.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Pads with filler or cuts: size 12 drops the third offset.
  b.resize(size, 0xEE);
  return b;
}

struct HeaderCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int section;
  const char* magic;
  uint8_t version;
  bool accepted;
  int32_t position;  // where an accepted header leaves the stream
};

class CheckHeaderCases : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CheckHeaderCases, AcceptsTheRightMagicsAndVersions) {
  const HeaderCase& c = GetParam();
  // Open needs writable bytes and the parameter is const. The copy must outlive the stream, which
  // reads from it.
  std::vector<uint8_t> bytes = c.bytes;
  CTxPZxStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), CTxPZxStream::kMemory | static_cast<uint32_t>(bytes.size())));
  uint8_t magic[4];
  ASSERT_TRUE(stream.ReadExact(magic, 4));
  EXPECT_EQ(CTxPZxParserBase::CheckHeader(magic, &stream, c.section, c.magic, c.version), c.accepted);
  if (c.accepted) {
    // A single file leaves the stream at 4, behind the magic; a container moves it to the offset
    // listed.
    EXPECT_EQ(stream.Tell(), c.position);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckHeaderCases,
    ::testing::Values(
        HeaderCase{"ImageFileOfItsVersion", {'P', 'Z', 'D', 2, 7, 0, 0, 0}, 0, "PZD", 2, true, 4},
        HeaderCase{"ImageFileOfAnotherVersion", {'P', 'Z', 'D', 1, 7, 0, 0, 0}, 0, "PZD", 2, false, 0},
        HeaderCase{"FrameFileAskedAsImages", {'P', 'Z', 'F', 1, 0, 0, 0, 0}, 0, "PZD", 1, false, 0},
        HeaderCase{"FrameFile", {'P', 'Z', 'F', 1, 0, 1, 0, 0}, 1, "PZF", 1, true, 4},
        HeaderCase{"AnimationFile", {'P', 'Z', 'A', 1, 0, 1, 0, 0}, 2, "PZA", 1, true, 4},
        HeaderCase{"ContainerImages", Container(16, 20, 24, 30), 0, "PZD", 2, true, 16},
        HeaderCase{"ContainerFrames", Container(16, 20, 24, 30), 1, "PZF", 1, true, 20},
        HeaderCase{"ContainerAnimations", Container(16, 20, 24, 30), 2, "PZA", 1, true, 24},
        HeaderCase{"ContainerOfAnotherVersion",
                   [] {
                     auto b = Container(16, 20, 24, 30);
                     // The byte now equals the version asked for, yet the header is refused: a
                     // container must itself be version 1, whatever version the section needs.
                     b[3] = 2;
                     return b;
                   }(),
                   0, "PZD", 2, false, 0},
        HeaderCase{"ContainerSectionInsideItsHead", Container(8, 20, 24, 30), 0, "PZD", 2, false, 0},
        HeaderCase{"ContainerSectionPastTheEnd", Container(16, 20, 31, 30), 2, "PZA", 1, false, 0},
        HeaderCase{"ContainerWithAShortTable", Container(16, 20, 24, 12), 0, "PZD", 2, false, 0},
        HeaderCase{"LowerCaseMagic", {'p', 'z', 'd', 2, 7, 0, 0, 0}, 0, "PZD", 2, false, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& p) { return std::string(p.param.name); });

}  // namespace
