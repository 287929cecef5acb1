#pragma once
// The frame the stand-in game library presents: 320 x 240, a colour worked out from each place,
// never magenta (blue is always 0x40), so the overlay's tests know what lies under every button.
#include <cstdint>

constexpr int kStandInFrameWidth = 320;
constexpr int kStandInFrameHeight = 240;

// 0x00RRGGBB of the frame pixel at (x, y).
inline uint32_t StandInFramePixel(int x, int y) {
  return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>((y * 3) & 0xFF) << 8) | 0x40u;
}
