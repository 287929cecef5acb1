#pragma once
// The MP3 graph's volume for a percent: hundredths of a decibel, 0 (full) down to -7000.
#include <cstdint>

// trunc(700 x log10(1e-10 + p / 100 x (1 - 1e-10))) for p cut to 0..100: 100 -> 0, 50 -> -210,
// 0 -> -7000.
int32_t Mp3GraphVolume(int32_t percent);
