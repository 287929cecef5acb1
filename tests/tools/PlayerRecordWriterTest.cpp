/*
 * Fills the fields of a PlayerRecordWriter, builds the record and reads it back at fixed offsets.
 * The record is 160 bytes, little-endian, with no padding before the skill slots. The fields are
 * wider than their places in the record, so a value that does not fit can be assigned and is
 * refused only by Build.
 */
#include "PlayerRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using drovane::tools::PlayerRecordWriter;

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // Goes from the last byte down, so the lowest address ends up lowest: FC FF reads as 0xFFFC. At
  // most 4 bytes fit the result.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

TEST(PlayerRecordWriter, EveryFieldAtItsOffset) {
  PlayerRecordWriter w;
  w.level = 99;
  w.playerClass = 2;
  w.alignment = 100;
  w.fairyType = 1;
  w.experience = 0x01020304;
  w.statPoints = -4;
  w.skillPoints = 7;
  w.baseStats = {11, 12, 13, 0xAABBCCDD};
  w.itemEffects[0] = 5;
  // The last of 20 effects: 28 + 19 x 4 = offset 104.
  w.itemEffects[19] = 0x00030010;
  w.hp = 500;
  w.sp = 0xFFFFFFFFll;
  w.tileX = 8;
  w.tileY = 200;
  w.hunger = 0xFFFF;
  w.skillIds[0] = 32;
  w.skillIds[16] = 49;
  w.skillLevels[0] = 3;
  w.skillLevels[16] = 255;
  const std::vector<uint8_t> b = w.Build();
  ASSERT_EQ(b.size(), 160u);
  EXPECT_EQ((std::vector<uint8_t>{b[0], b[1], b[2], b[3]}), (std::vector<uint8_t>{99, 2, 100, 1}));
  EXPECT_EQ(Le(b, 4, 4), 0x01020304u);
  // -4 in 16 bits, two's complement.
  EXPECT_EQ(Le(b, 8, 2), 0xFFFCu);
  EXPECT_EQ(Le(b, 10, 2), 7u);
  EXPECT_EQ(Le(b, 12, 4), 11u);
  EXPECT_EQ(Le(b, 24, 4), 0xAABBCCDDu);
  EXPECT_EQ(Le(b, 28, 4), 5u);
  EXPECT_EQ(Le(b, 104, 4), 0x00030010u);
  EXPECT_EQ(Le(b, 108, 4), 500u);
  EXPECT_EQ(Le(b, 112, 4), 0xFFFFFFFFu);
  EXPECT_EQ(b[116], 8);
  EXPECT_EQ(b[117], 200);
  EXPECT_EQ(Le(b, 118, 2), 0xFFFFu);
  EXPECT_EQ(b[120], 32);
  EXPECT_EQ(b[121], 0xFF) << "slot 1 empty";
  EXPECT_EQ(b[136], 49);
  EXPECT_EQ(b[140], 3);
  EXPECT_EQ(b[156], 255);
  // The 17 ids end at 136 and the 17 levels at 156; three zero bytes after each keep the next part
  // on a multiple of 4.
  for (size_t gap : {137u, 138u, 139u, 157u, 158u, 159u}) EXPECT_EQ(b[gap], 0) << gap;
}

TEST(PlayerRecordWriter, ValuesOutsideTheirFieldThrow) {
  // Each value is just past a limit of its field; skill ids are signed bytes, so both 128 and -129
  // fail.
  const std::vector<std::function<void(PlayerRecordWriter&)>> breakers = {
      [](PlayerRecordWriter& w) { w.level = 256; },
      [](PlayerRecordWriter& w) { w.playerClass = -1; },
      [](PlayerRecordWriter& w) { w.experience = 0x100000000ll; },
      [](PlayerRecordWriter& w) { w.statPoints = 32768; },
      [](PlayerRecordWriter& w) { w.skillPoints = -32769; },
      [](PlayerRecordWriter& w) { w.baseStats[2] = -1; },
      [](PlayerRecordWriter& w) { w.itemEffects[7] = 0x100000000ll; },
      [](PlayerRecordWriter& w) { w.hp = -1; },
      [](PlayerRecordWriter& w) { w.tileY = 256; },
      [](PlayerRecordWriter& w) { w.hunger = 65536; },
      [](PlayerRecordWriter& w) { w.skillIds[4] = 128; },
      [](PlayerRecordWriter& w) { w.skillIds[4] = -129; },
      [](PlayerRecordWriter& w) { w.skillLevels[16] = 256; },
  };
  for (size_t i = 0; i < breakers.size(); ++i) {
    // A new writer each time, so that only one field is out of range.
    PlayerRecordWriter w;
    breakers[i](w);
    EXPECT_THROW(w.Build(), std::invalid_argument) << "case " << i;
  }
}

}  // namespace
