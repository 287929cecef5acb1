#pragma once
// Clicks on the game window, from client pixels to the game's 320 x 240 frame.
#include <cstdint>
#include <optional>

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;

struct FramePoint {
  int x;
  int y;
};

// The frame point of a mouse message's position word (x in the low 16 bits, y in the high, both
// unsigned); none while the client area has no width or no height.
std::optional<FramePoint> ScaleClick(uint32_t positionWord, int clientWidth, int clientHeight);
