#include "ClickScaling.h"

std::optional<FramePoint> ScaleClick(uint32_t positionWord, int clientWidth, int clientHeight) {
  if (clientWidth <= 0 || clientHeight <= 0) return std::nullopt;
  // At most 65535 x 320: the products fit a 32-bit int.
  const int x = static_cast<int>(positionWord & 0xFFFFu);
  const int y = static_cast<int>(positionWord >> 16);
  return FramePoint{x * kFrameWidth / clientWidth, y * kFrameHeight / clientHeight};
}
