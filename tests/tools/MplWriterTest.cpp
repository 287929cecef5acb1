/*
 * Checks the palette files byte by byte: a type byte, a count, a table with 32-bit offsets from
 * the start of the file, then the colours. Palettes have a one-byte count, variants a two-byte
 * count and an image number before each offset.
 */
#include "MplWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace drovane::tools;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

TEST(MplWriter, WholePalettesOfSixteenBitColours) {
  std::vector<uint16_t> full(256, 0x0102);
  const std::vector<uint8_t> b = MakeMplPalettes({{0xABCD}, full});
  EXPECT_EQ(b[0], 0x30);
  EXPECT_EQ(b[1], 2);
  // The header takes 2 + 2 x 4 = 10 bytes; the first palette adds a count byte and one colour, so
  // the second starts at 13.
  EXPECT_EQ(Le32(b, 2), 10u);
  EXPECT_EQ(Le32(b, 6), 13u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 10, b.begin() + 13), (std::vector<uint8_t>{1, 0xCD, 0xAB}));
  // 256 colours are stored with the count byte 0.
  EXPECT_EQ(b[13], 0);
  EXPECT_EQ(b.size(), 14u + 512u);
}

TEST(MplWriter, ThreeByteColoursWithTrailers) {
  const std::vector<uint8_t> b = MakeMplPalettesRgb({{{1, 2, 3}}}, true);
  EXPECT_EQ(b[0], 0x21);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 6, b.end()), (std::vector<uint8_t>{1, 1, 2, 3, 0, 0, 0, 0}));
}

TEST(MplWriter, IndexedSubPalettesListedByImage) {
  MplImage image{7, {{{0x1111, 0x2222}, {}, {4, 5}}, {{0x3333}, {}, {6}}}};
  const std::vector<uint8_t> b = MakeMplVariants(5, {image}, true);
  EXPECT_EQ(b[0], 0x51);
  EXPECT_EQ(b[1] | b[2] << 8, 1);
  EXPECT_EQ(b[3] | b[4] << 8, 7);
  EXPECT_EQ(Le32(b, 5), 9u);
  // Two sub-palettes, each a colour count, index and colour pairs, and four trailer bytes.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 9, b.end()),
            (std::vector<uint8_t>{2, 2, 4, 0x11, 0x11, 5, 0x22, 0x22, 0, 0, 0, 0, 1, 6, 0x33, 0x33, 0, 0, 0, 0}));
  const std::vector<uint8_t> rgb = MakeMplVariants(0, {{1, {{{}, {{9, 8, 7}}, {}}}}});
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 9, rgb.end()), (std::vector<uint8_t>{1, 1, 9, 8, 7}));
}

TEST(MplWriter, RefusesWhatTheFormatCannotHold) {
  // An empty palette would need the count byte 0, which already stands for 256.
  EXPECT_THROW(MakeMplPalettes({{}}), std::invalid_argument);
  EXPECT_THROW(MakeMplPalettes({std::vector<uint16_t>(257)}), std::invalid_argument);
  EXPECT_THROW(MakeMplVariants(3, {}), std::invalid_argument);
  // Two colours with one index: the lists must match in length.
  EXPECT_THROW(MakeMplVariants(5, {{0, {{{1, 2}, {}, {1}}}}}), std::invalid_argument);
}

}  // namespace
