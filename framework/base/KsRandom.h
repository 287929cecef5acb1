#pragma once
// The library's one pseudo-random generator; the game and the save container share its seed.
#include <cstdint>

// 0 to n - 1 from the next step of the shared seed; 0 for n below 1, leaving the seed alone.
int Random(int n);

// The seed: the game sets it to the millisecond tick at start, the save container to its
// stored tick.
void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();
