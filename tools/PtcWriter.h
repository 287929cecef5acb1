#pragma once
// Writer of ".ptc" particle files, for tests and the data pack: one packed 51-byte
// little-endian record of emitter parameters. The fields start at the game's defaults.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drovane::tools {

struct PtcWriter {
  static constexpr size_t kSize = 51;

  int16_t direction = 0;
  int16_t spread = 360;
  int32_t speed = 1638;
  int32_t speedVar = 983;
  uint16_t count = 10;
  uint16_t countVar = 4;
  uint16_t life = 4;
  uint16_t lifeVar = 2;
  int32_t startValue = 52428;
  int32_t startVar = 13107;
  int32_t endValue = 3276;
  int32_t endVar = 1310;
  int32_t accelX = 0;
  int32_t accelY = 0;
  int16_t rangeX = 0;
  int16_t rangeY = 0;
  uint16_t maxAlive = 64;
  uint8_t effect = 2;

  std::vector<uint8_t> Build() const;
};

}  // namespace drovane::tools
