#pragma once
// The 4-byte play state of an animation, kept by the animation or by each of its users.
#include <cstdint>

struct CTxPZxAniState {
  static constexpr uint8_t kStopped = 0x01;
  static constexpr uint8_t kPlaying = 0x02;
  static constexpr uint8_t kAtEnd = 0x04;
  static constexpr uint8_t kPaused = 0x08;
  static constexpr uint8_t kLooping = 0x10;
  // The entries belong to another animation and are never released through this state.
  static constexpr uint8_t kForeignEntries = 0x20;

  uint8_t current;
  uint8_t tick;
  uint8_t flags;
  int8_t delayAdjust;
};
static_assert(sizeof(CTxPZxAniState) == 4, "the play state is four bytes");

// A fresh state: entry 0, tick 0, stopped.
constexpr CTxPZxAniState kTxFreshAniState{0, 0, CTxPZxAniState::kStopped, 0};
