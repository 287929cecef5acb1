#pragma once
// The headless stand-in with a clock for the whole game: it never goes back, and a busy wait
// moves it (the game waits on the clock for loading tips and before leaving play).
#include "HeadlessOs.h"

#include <cstdint>

namespace wipi {

// A clock that never goes back and that a busy wait moves: after 100 reads of the same time,
// each further read adds 1 ms.
class WaitingOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;
  uint32_t TickCount() override {
    // Time a wait inside a frame passed stays passed when the frame's clock step ends.
    if (Clock() < high_) SetClock(high_);
    if (Clock() == last_) {
      if (++sameReads_ > kReadsBeforeWaiting) SetClock(Clock() + 1);
    } else {
      sameReads_ = 0;
    }
    last_ = high_ = Clock();
    return HeadlessOs::TickCount();
  }
  // The clock at the latest time read, before the next step of the frames' clock.
  void CatchUp() {
    if (Clock() < high_) SetClock(high_);
  }

 private:
  static constexpr int kReadsBeforeWaiting = 100;
  uint64_t high_ = 0;
  uint64_t last_ = 0;
  int sameReads_ = 0;
};

}  // namespace wipi
