// The ".ptc" record: field offsets, little-endian, and nothing but 51 bytes accepted.
#include "KsParticleParams.h"
#include "PtcWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Count is zeroed first so that the 10 read back must have been written by Parse and not left over
// from construction.
TEST(KsParticleParamsTest, WriterDefaultsReadAsTheDefaults) {
  const std::vector<uint8_t> bytes = drovane::tools::PtcWriter{}.Build();
  ASSERT_EQ(bytes.size(), 51u);
  KsParticleParams p;
  p.count = 0;
  ASSERT_TRUE(KsParticleParams::Parse(bytes.data(), bytes.size(), &p));
  const KsParticleParams d;
  EXPECT_EQ(p.spread, 360);
  EXPECT_EQ(p.speed, d.speed);
  EXPECT_EQ(p.count, 10);
  EXPECT_EQ(p.startValue, 52428);
  EXPECT_EQ(p.endVar, 1310);
  EXPECT_EQ(p.maxAlive, 64);
  EXPECT_EQ(p.effect, 2);
}

TEST(KsParticleParamsTest, EachFieldAtItsOffset) {
  std::vector<uint8_t> b(51, 0);
  // Stores the low n bytes of v, lowest first: 0xFF9C at offset 0 becomes 9C, FF. Negative fields
  // are passed as their two's complement bit patterns.
  auto put = [&b](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 0xFF9C, 2);  // -100
  put(2, 45, 2);
  put(4, 0x12345678, 4);
  put(8, 0xFFFFFFFE, 4);  // -2
  // The same width is read with different signs: 0xFFFF stays 65535 here, while 0xFF9C in
  // direction becomes -100.
  put(12, 0xFFFF, 2);
  put(14, 3, 2);
  put(16, 7, 2);
  put(18, 1, 2);
  put(20, 1000, 4);
  put(24, 20, 4);
  put(28, 0x80000000u, 4);
  put(32, 30, 4);
  put(36, 0xFFFFFF00u, 4);  // -256
  put(40, 512, 4);
  put(44, 0x8000, 2);  // -32768
  put(46, 12, 2);
  put(48, 200, 2);
  // The last field is a single byte at offset 50, which gives the record its odd length of 51.
  put(50, 16, 1);
  KsParticleParams p;
  ASSERT_TRUE(KsParticleParams::Parse(b.data(), b.size(), &p));
  EXPECT_EQ(p.direction, -100);
  EXPECT_EQ(p.spread, 45);
  EXPECT_EQ(p.speed, 0x12345678);
  EXPECT_EQ(p.speedVar, -2);
  EXPECT_EQ(p.count, 0xFFFF);
  EXPECT_EQ(p.countVar, 3);
  EXPECT_EQ(p.life, 7);
  EXPECT_EQ(p.lifeVar, 1);
  EXPECT_EQ(p.startValue, 1000);
  EXPECT_EQ(p.startVar, 20);
  EXPECT_EQ(p.endValue, INT32_MIN);
  EXPECT_EQ(p.endVar, 30);
  EXPECT_EQ(p.accelX, -256);
  EXPECT_EQ(p.accelY, 512);
  EXPECT_EQ(p.rangeX, -32768);
  EXPECT_EQ(p.rangeY, 12);
  EXPECT_EQ(p.maxAlive, 200);
  EXPECT_EQ(p.effect, 16);

  // Giving the writer the same values must reproduce the hand-placed bytes, so the writer and
  // Parse cannot drift apart together unnoticed.
  drovane::tools::PtcWriter w;
  w.direction = -100;
  w.spread = 45;
  w.speed = 0x12345678;
  w.speedVar = -2;
  w.count = 0xFFFF;
  w.countVar = 3;
  w.life = 7;
  w.lifeVar = 1;
  w.startValue = 1000;
  w.startVar = 20;
  w.endValue = INT32_MIN;
  w.endVar = 30;
  w.accelX = -256;
  w.accelY = 512;
  w.rangeX = -32768;
  w.rangeY = 12;
  w.maxAlive = 200;
  w.effect = 16;
  EXPECT_EQ(w.Build(), b);
}

// Had a refused record been copied even in part, spread would read 0x1111, or 4369, so the 360
// shows that the length is checked before anything is stored.
TEST(KsParticleParamsTest, OnlyTheExactLengthIsARecord) {
  const std::vector<uint8_t> bytes(60, 0x11);
  KsParticleParams p;
  for (size_t length : {size_t{0}, size_t{50}, size_t{52}, size_t{60}}) {
    EXPECT_FALSE(KsParticleParams::Parse(bytes.data(), length, &p)) << length;
    EXPECT_EQ(p.spread, 360) << "left untouched";
  }
  EXPECT_FALSE(KsParticleParams::Parse(nullptr, 51, &p));
}

}  // namespace
