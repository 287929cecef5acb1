// What the WAVE player accepts of a clip, and the span and loop flags it plays.
#include "WaveClipHeader.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Clips are built in memory with a 44-byte header, altered a few bytes at a time and given to
// WaveClipHeader::Parse, which either refuses them or fills in format, sample span and loop flags.
// Parse receives two sizes, the bytes really held and the size the clip was created with, and most
// cases turn on how the two relate. The default clip here is 44 + 100 = 144 bytes of 16-bit
// stereo.
Bytes Clip(size_t sampleBytes = 100) {
  return drovane::tools::MakeWave(2, 22050, 16, Bytes(sampleBytes, 0x11));
}

struct ValidationCase {
  const char* name;
  std::function<void(Bytes&)> edit;
  int32_t copySize;      // -1: the whole clip
  int32_t creationSize;  // -1: the whole clip
  bool accepted;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class WaveValidationTest : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(WaveValidationTest, OnlyWholeSixteenBytePcmHeadersPass) {
  const ValidationCase& c = GetParam();
  Bytes clip = Clip();
  // A case without an edit holds an empty std::function, and calling that would throw.
  if (c.edit) c.edit(clip);
  const auto whole = static_cast<int32_t>(clip.size());
  const int32_t copy = c.copySize == -1 ? whole : c.copySize;
  const int32_t creation = c.creationSize == -1 ? whole : c.creationSize;
  WaveClipHeader h;
  EXPECT_EQ(WaveClipHeader::Parse(clip.data(), copy, creation, false, &h), c.accepted);
}

// Overwrites in place and never grows the clip, so the position and the bytes after it must lie
// within the vector.
void Put(Bytes& b, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t v : bytes) b[at++] = v;
}

// The limits follow from the 44-byte header: a creation size of 44 passes with no samples, 43
// fails. A copy of 100 bytes with a creation size of 144 fails because the samples would run past
// the copy, while a longer copy does no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveValidationTest,
    ::testing::Values(
        ValidationCase{"Canonical", nullptr, -1, -1, true},
        ValidationCase{"FormatChunkOf18", [](Bytes& b) { Put(b, 16, {18}); }, -1, -1, false},
        ValidationCase{"FloatTag", [](Bytes& b) { Put(b, 20, {3}); }, -1, -1, false},
        ValidationCase{"NotRiff", [](Bytes& b) { Put(b, 0, {'R', 'I', 'F', 'X'}); }, -1, -1, false},
        ValidationCase{"FmtNotFirst", [](Bytes& b) { Put(b, 12, {'L', 'I', 'S', 'T'}); }, -1, -1, false},
        // Chunk sizes are not read: a data chunk claiming more still plays the creation size.
        ValidationCase{"DataChunkOverstated", [](Bytes& b) { Put(b, 40, {0xFF, 0xFF, 0xFF, 0x7F}); }, -1, -1, true},
        ValidationCase{"CreationSizeExactlyTheHeader", nullptr, -1, 44, true},
        ValidationCase{"CreationSizeUnderTheHeader", nullptr, -1, 43, false},
        ValidationCase{"NegativeCreationSize", nullptr, -1, -5, false},
        ValidationCase{"CopyUnderTheHeader", nullptr, 43, 43, false},
        ValidationCase{"CopyShorterThanCreationSize", nullptr, 100, 144, false},
        ValidationCase{"CopyLongerThanCreationSize", nullptr, -1, 100, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WaveClipHeaderTest, FormatComesFromTheHeaderAndSamplesFromByte44ToTheCreationSize) {
  Bytes clip = Clip(400);
  WaveClipHeader h;
  // The copy holds 444 bytes but the creation size is 300, so 300 - 44 = 256 sample bytes are
  // played.
  ASSERT_TRUE(WaveClipHeader::Parse(clip.data(), static_cast<int32_t>(clip.size()), 300, false, &h));
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.samplesPerSecond, 22050u);
  EXPECT_EQ(h.averageBytesPerSecond, 22050u * 4);
  EXPECT_EQ(h.blockAlign, 4);
  EXPECT_EQ(h.bitsPerSample, 16);
  // The samples are not copied: the pointer leads into the clip, which must outlive the header.
  EXPECT_EQ(h.samples, clip.data() + 44);
  EXPECT_EQ(h.sampleBytes, 256u);
  EXPECT_EQ(h.flags, 0u);
  EXPECT_EQ(h.loops, 0u);
}

TEST(WaveClipHeaderTest, RepeatingClipIsOneLoopPlayedAHundredTimes) {
  Bytes clip = Clip();
  WaveClipHeader h;
  ASSERT_TRUE(WaveClipHeader::Parse(clip.data(), static_cast<int32_t>(clip.size()), static_cast<int32_t>(clip.size()),
                                    true, &h));
  // Both flags sit on the one block, so it is the start and the end of its own loop. The byte
  // count stays that of a single pass.
  EXPECT_EQ(h.flags, kWaveBeginLoop | kWaveEndLoop);
  EXPECT_EQ(h.loops, 100u);
  EXPECT_EQ(h.sampleBytes, 100u);
}

TEST(WaveClipHeaderTest, NothingIsReadWithoutACopy) {
  WaveClipHeader h;
  // Both sizes would be large enough, so the null pointer alone causes the refusal.
  EXPECT_FALSE(WaveClipHeader::Parse(nullptr, 100, 100, false, &h));
}

}  // namespace
