#pragma once
// The attribute byte of a tile: the high byte of its layer-0 word. The single-bit tests live with
// the game helpers (IsTileWater and its neighbours); this names the bits and the blocking mask.
#include <cstdint>

enum DvTileAttr : uint8_t {
  kDvTileWall = 0x01,
  kDvTileWater = 0x02,
  kDvTileGround2 = 0x04,
  kDvTileFootprint = 0x08,
  kDvTileHero = 0x40,    // run time: the hero stands here
  kDvTileObject = 0x80,  // run time: another object stands here
};

// Walls and both run-time marks block; bits 1 to 5 never do.
inline constexpr uint8_t kDvTileBlockMask = 0xC1;
// What a tile outside the map answers.
inline constexpr uint8_t kDvTileOutside = kDvTileWall;

inline bool IsTileBlocked(uint8_t attr) { return (attr & kDvTileBlockMask) != 0; }
