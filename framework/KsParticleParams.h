#pragma once
// The emitter parameters of one ".ptc" file: exactly one packed 51-byte little-endian record.
// Positions are in 1/512 pixel, speeds in 1/512 pixel per tick, angles in whole degrees; each
// value with a variance v is drawn per particle as value + Random(v + 1) - v / 2.
#include <cstddef>
#include <cstdint>

struct KsParticleParams {
  static constexpr size_t kSize = 51;

  int16_t direction = 0;
  int16_t spread = 360;
  int32_t speed = 1638;
  int32_t speedVar = 983;
  uint16_t count = 10;  // particles emitted per update
  uint16_t countVar = 4;
  uint16_t life = 4;  // ticks
  uint16_t lifeVar = 2;
  int32_t startValue = 52428;  // effect parameter x 256
  int32_t startVar = 13107;
  int32_t endValue = 3276;
  int32_t endVar = 1310;
  int32_t accelX = 0;  // per tick, added to the speed
  int32_t accelY = 0;
  int16_t rangeX = 0;  // quarter pixels; a particle starts within half of it either way
  int16_t rangeY = 0;
  uint16_t maxAlive = 64;
  uint8_t effect = 2;  // drawing effect number

  // The record read field by field; false, and *out untouched, unless length is exactly kSize.
  static bool Parse(const uint8_t* data, size_t length, KsParticleParams* out);
};
