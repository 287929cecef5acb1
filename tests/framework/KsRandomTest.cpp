/*
 * Fixes the exact number sequence of the random generator and the rules for drawing from it. The
 * seed is state shared by the whole program, so the fixture saves it before each test and puts it
 * back afterwards.
 */
#include "KsRandom.h"
#include "KsUtility.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetRandomSeed(); }
  void TearDown() override { SetRandomSeed(saved_); }

 private:
  uint32_t saved_ = 0;
};

TEST_F(RandomTest, FromSeedZero) {
  SetRandomSeed(0);
  EXPECT_EQ(Random(32768), 38);
  EXPECT_EQ(GetRandomSeed(), 2531011u);
}

// Each draw advances the seed, takes 15 bits from bit 16 upwards and reduces them modulo n. Seed
// 3403800452 gives 19169, and 19169 modulo 7 is 3. A range of 1 can only give 0 but still advances
// the seed.
TEST_F(RandomTest, FollowsTheLinearCongruentialSequence) {
  struct Step {
    int n;
    int result;
    uint32_t seed;
  };
  // From seed 1 the first draws are those of the well-known 214013 / 2531011 generator.
  SetRandomSeed(1);
  const Step steps[] = {{32768, 41, 2745024u}, {32768, 18467, 3357800067u}, {32768, 6334, 415139642u},
                        {100, 0, 3884216597u}, {7, 3, 3403800452u},         {1, 0, 1030492215u}};
  for (const Step& s : steps) {
    EXPECT_EQ(Random(s.n), s.result) << s.n;
    EXPECT_EQ(GetRandomSeed(), s.seed) << s.n;
  }
  // The seed wraps around at 32 bits.
  SetRandomSeed(0xFFFFFFFFu);
  EXPECT_EQ(Random(32768), 35);
  EXPECT_EQ(GetRandomSeed(), 0x00235AC6u);
}

TEST_F(RandomTest, RangeBelowOneGivesZeroAndKeepsTheSeed) {
  SetRandomSeed(12345);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(GetRandomSeed(), 12345u);
}

// The draw succeeds when it is below the chance. Even a chance of 0 uses up a number, so later
// draws do not depend on the percentage asked for.
TEST_F(RandomTest, ChanceIsAPercentageAndAlwaysDraws) {
  SetRandomSeed(777);
  EXPECT_FALSE(RandomChance(0, 100));
  const uint32_t afterOne = GetRandomSeed();
  EXPECT_NE(afterOne, 777u);
  EXPECT_TRUE(RandomChance(100, 100));
  EXPECT_NE(GetRandomSeed(), afterOne);
  // Seed 0 draws 38 of 100: chance 38 fails, 39 succeeds.
  SetRandomSeed(0);
  EXPECT_FALSE(RandomChance(38, 100));
  SetRandomSeed(0);
  EXPECT_TRUE(RandomChance(39, 100));
  EXPECT_FALSE(RandomChance(-3, 100));
}

}  // namespace
