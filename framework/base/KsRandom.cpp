/*
 * Steps one shared seed by a linear congruence: from seed 0, Random(10) gives 38 % 10, or 8.
 */
#include "KsRandom.h"

namespace {
uint32_t g_seed = 0;
}

int Random(int n) {
  if (n < 1) return 0;
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7FFF) % n;
}

void SetRandomSeed(uint32_t seed) { g_seed = seed; }

uint32_t GetRandomSeed() { return g_seed; }
