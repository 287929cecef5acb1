/*
 * Checks the bytes that the sprite set writer produces for whole containers, single-section files
 * and bare sections. The tests build tiny sets in memory, follow the stored offsets with the
 * little-endian readers and compare what lies there with hand-written bytes. Compressed parts are
 * first inflated with zlib, using the sizes stored beside them. The last test covers input that
 * has to be refused. The tests share helpers but no state, so they can run in any order.
 */
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace drovane::tools;

// Low byte first and without a bounds check; callers must keep at + 1 inside the vector.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The output buffer has exactly the stated size, so a longer stream makes uncompress fail, and a
// shorter one shows up in the length it writes back.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& b, size_t at, uint32_t stored, uint32_t inflated) {
  std::vector<uint8_t> out(inflated);
  uLongf length = inflated;
  EXPECT_EQ(uncompress(out.data(), &length, b.data() + at, stored), Z_OK);
  EXPECT_EQ(length, inflated);
  return out;
}

// Makes a solid image with every pixel at palette index 1. The single palette colour matters to
// the offsets below: a count byte and one 16-bit colour put 3 bytes before the image's own head.
ZeroImage Image(int w, int h) {
  ZeroImage image;
  image.width = static_cast<uint16_t>(w);
  image.height = static_cast<uint16_t>(h);
  image.format = 9;
  image.stream = EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w * h), 1));
  image.palette = {0x1234};
  return image;
}

TEST(SpriteSetWriter, ContainerHeadPointsAtTheThreeSectionsInOrder) {
  SpriteSet set;
  set.images.images = {Image(2, 2)};
  set.frames.frames = {Frame{}};
  set.animations.animations = {Animation{}};
  const std::vector<uint8_t> pzx = MakePzx(set);
  EXPECT_EQ(std::vector<uint8_t>(pzx.begin(), pzx.begin() + 4), (std::vector<uint8_t>{'P', 'Z', 'X', 1}));
  // Four bytes of magic and version plus three 4-byte section offsets make 16.
  EXPECT_EQ(Le32(pzx, 4), 16u);
  EXPECT_LT(Le32(pzx, 4), Le32(pzx, 8));
  EXPECT_LT(Le32(pzx, 8), Le32(pzx, 12));
  EXPECT_LT(Le32(pzx, 12), pzx.size());
  // The image section: type 7, one image, flags 0, then its table pointing at the record.
  const size_t images = Le32(pzx, 4);
  EXPECT_EQ(pzx[images], 7);
  EXPECT_EQ(Le16(pzx, images + 1), 1u);
  EXPECT_EQ(pzx[images + 3], 0);
  // The section has a 4-byte head and one 4-byte table entry, so the record starts 8 bytes in. The
  // offset is counted from the start of the container, not of the section.
  EXPECT_EQ(Le32(pzx, images + 4), images + 8);
}

TEST(SpriteSetWriter, SingleSectionFilesCarryTheirMagicAndVersion) {
  const std::vector<uint8_t> pzd = MakePzd(ImageSection{false, {}, {Image(1, 1)}});
  EXPECT_EQ(std::vector<uint8_t>(pzd.begin(), pzd.begin() + 4), (std::vector<uint8_t>{'P', 'Z', 'D', 2}));
  // Offsets of a plain section count from the file's start.
  EXPECT_EQ(Le32(pzd, 8), 12u);
  const std::vector<uint8_t> pzf = MakePzf(FrameSection{0, false, {Frame{}}});
  EXPECT_EQ(std::vector<uint8_t>(pzf.begin(), pzf.begin() + 4), (std::vector<uint8_t>{'P', 'Z', 'F', 1}));
  // The one table entry sits at byte 7 and takes four bytes, so its record follows at 11.
  EXPECT_EQ(Le32(pzf, 7), 11u);
  const std::vector<uint8_t> pza = MakePza(AniSection{false, {Animation{}}});
  EXPECT_EQ(std::vector<uint8_t>(pza.begin(), pza.begin() + 4), (std::vector<uint8_t>{'P', 'Z', 'A', 1}));
}

TEST(SpriteSetWriter, GlobalPaletteOf256ColoursStoresCountZero) {
  ImageSection section;
  for (int i = 0; i < 256; ++i) section.globalPalette.push_back(static_cast<uint16_t>(i));
  section.images = {Image(1, 1)};
  const std::vector<uint8_t> s = MakeImageSection(section, 0);
  EXPECT_EQ(s[3], 1);
  // The count is a single byte, in which 256 does not fit, so a full palette is written as 0; the
  // flag before it tells that from no palette.
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(Le16(s, 5 + 2 * 255), 255u);
  // The table follows the 512 colour bytes; the record has no palette of its own.
  EXPECT_EQ(Le32(s, 5 + 512), 5u + 512 + 4);
  EXPECT_EQ(Le16(s, 5 + 512 + 4), 1u);
}

TEST(SpriteSetWriter, CompressedRecordsPutTheRawSizeBeforeTheStoredSize) {
  ZeroImage image = Image(30, 4);
  image.compressed = true;
  const std::vector<uint8_t> s = MakeImageSection(ImageSection{false, {}, {image}}, 0);
  const size_t record = Le32(s, 4);
  const size_t head = record + 3;  // behind the one-colour palette
  EXPECT_EQ(Le16(s, head), 30u);
  EXPECT_EQ(s[head + 4], 9);
  // Relative to head, the raw size is at 8, the stored size at 12 and the data at 16. The raw
  // stream here has 138 bytes: four rows of 2 + 30 + 2 and a 2-byte end.
  const uint32_t raw = Le32(s, head + 8), stored = Le32(s, head + 12);
  EXPECT_EQ(raw, image.stream.size());
  EXPECT_EQ(head + 16 + stored, s.size());
  EXPECT_EQ(Inflate(s, head + 16, stored, raw), image.stream);
}

TEST(SpriteSetWriter, CompressedBlocksPutTheInflatedSizeFirst) {
  FrameSection frames{0, true, {Frame{{}, {}, {{0, 1, 2, {}}}}, Frame{}}};
  const std::vector<uint8_t> s = MakeFrameSection(frames, 100);
  EXPECT_EQ(s[0], 0x01);
  // Offsets count from the inflated block's start, whatever the base.
  EXPECT_EQ(Le32(s, 3), 0u);
  // The first record takes 2 count bytes and a 7-byte layer, so the second starts at 9. The base
  // of 100 must not show up in either offset.
  EXPECT_EQ(Le32(s, 7), 2u + 7u);
  const uint32_t inflated = Le32(s, 11), stored = Le32(s, 15);
  EXPECT_EQ(19 + stored, s.size());
  // The block starts at 19: a 3-byte head, two 4-byte offsets and two 4-byte sizes.
  const std::vector<uint8_t> block = Inflate(s, 19, stored, inflated);
  EXPECT_EQ(block, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0}));

  ImageSection images{true, {}, {Image(1, 1)}};
  const std::vector<uint8_t> i = MakeImageSection(images, 50);
  EXPECT_EQ(i[0], 8);
  const std::vector<uint8_t> body = Inflate(i, 12, Le32(i, 8), Le32(i, 4));
  // In an image section the table is compressed along with the records, so its only entry points
  // just past itself, at 4.
  EXPECT_EQ(Le32(body, 0), 4u);
}

TEST(SpriteSetWriter, LayerCodesCountOnlyTheCodeBytes) {
  Frame frame;
  // Code 0x66 carries a 4-byte value while 3 and 4 carry none. Six more bytes than the three codes
  // would suggest is wrong: the count byte is 3, yet seven bytes follow it.
  frame.layers = {{3, -1, 2, {{3, 0}, {0x66, 1}, {4, 0}}}};
  const std::vector<uint8_t> s = MakeFrameSection(FrameSection{0, false, {frame}}, 0);
  const size_t record = Le32(s, 3);
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + static_cast<long>(record), s.end()),
            (std::vector<uint8_t>{1, 0, 3, 0, 0xFF, 0xFF, 2, 0, 3, 3, 0x66, 1, 0, 0, 0, 4}));
}

TEST(SpriteSetWriter, BoxRecordsFollowTheLayout) {
  Frame frame;
  frame.boxes = {{-2, 2, 16, 32}, {1, 1, 2, 2}};
  frame.secondBoxes = {{10, -2, 2, 2}};
  const std::vector<uint8_t> mixed = MakeFrameSection(FrameSection{0, false, {frame}}, 0);
  // The record's second byte packs both box counts, 2 in the high half and 1 in the low half,
  // giving 0x21. Coordinates are signed bytes, so -2 is 0xFE.
  const size_t at = Le32(mixed, 3);
  EXPECT_EQ(std::vector<uint8_t>(mixed.begin() + static_cast<long>(at), mixed.end()),
            (std::vector<uint8_t>{0, 0x21, 0xFE, 0x02, 0x10, 0x20, 1, 1, 2, 2, 10, 0xFE, 2, 2}));
  // The second list must be emptied first, as the box layouts 1 and 2 below are built from the
  // first list alone and layout 1 refuses a second one.
  frame.secondBoxes.clear();
  const std::vector<uint8_t> eight = MakeFrameSection(FrameSection{1, false, {frame}}, 0);
  EXPECT_EQ(eight[0], 0x10);
  // Layout 1 spends 8 bytes on a box, layout 2 only 4, behind the same 3-byte head, 4-byte offset
  // and 2 count bytes.
  EXPECT_EQ(eight.size(), 3u + 4u + 2u + 2u * 8u);
  EXPECT_EQ(eight[8], 2);
  const std::vector<uint8_t> two = MakeFrameSection(FrameSection{2, false, {frame}}, 0);
  EXPECT_EQ(two[0], 0x20);
  EXPECT_EQ(two.size(), 3u + 4u + 2u + 2u * 4u);
}

TEST(SpriteSetWriter, AnimationEntriesCarryTheirSkippedBytes) {
  Animation ani{{{5, 3, -1, 2, {7, 8}}}};
  const std::vector<uint8_t> s = MakeAniSection(AniSection{false, {ani}}, 10);
  // Base 10 plus a 3-byte head plus one 4-byte offset. The entry's extra bytes 7 and 8 come last,
  // behind their own count of 2.
  EXPECT_EQ(Le32(s, 3), 17u);
  EXPECT_EQ(std::vector<uint8_t>(s.begin() + 7, s.end()), (std::vector<uint8_t>{1, 5, 0, 3, 0xFF, 0xFF, 2, 0, 2, 7, 8}));
}

TEST(SpriteSetWriter, RefusesWhatTheFormatCannotHold) {
  EXPECT_THROW(MakeImageSection(ImageSection{false, std::vector<uint16_t>(257), {}}, 0), std::invalid_argument);
  ZeroImage noPalette = Image(1, 1);
  noPalette.palette.clear();
  EXPECT_THROW(MakeImageSection(ImageSection{false, {}, {noPalette}}, 0), std::invalid_argument);
  Frame wide;
  // 200 is beyond 127, the largest signed byte.
  wide.boxes = {{200, 0, 1, 1}};
  EXPECT_THROW(MakeFrameSection(FrameSection{0, false, {wide}}, 0), std::invalid_argument);
  Frame many;
  // Each count has four bits in this layout, so 15 boxes is the limit.
  many.boxes.resize(16);
  EXPECT_THROW(MakeFrameSection(FrameSection{0, false, {many}}, 0), std::invalid_argument);
  Frame mixedInOne;
  mixedInOne.secondBoxes.resize(1);
  EXPECT_THROW(MakeFrameSection(FrameSection{1, false, {mixedInOne}}, 0), std::invalid_argument);
  Frame layers;
  layers.layers.resize(256);
  EXPECT_THROW(MakeFrameSection(FrameSection{0, false, {layers}}, 0), std::invalid_argument);
  EXPECT_THROW(MakeAniSection(AniSection{false, {Animation{std::vector<AniEntry>(256)}}}, 0), std::invalid_argument);
}

}  // namespace
