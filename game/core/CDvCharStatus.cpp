/*
 * Keeps the clock of one timed effect: Set validates and starts it, Tick counts it down and
 * empties it.
 */
#include "CDvCharStatus.h"

#include "KsAssert.h"

namespace {

constexpr const char kSource[] = "DvCharStatus";

}  // namespace

bool CDvCharStatus::Set(uint8_t type, int16_t duration, int16_t interval, int16_t value, uint8_t level) {
  // Duration 0 passes only with an interval of 0 or less.
  const bool valid = duration >= 0 && duration >= interval;
  KS_ASSERT_IN(kSource, valid, kKsWrongResult);
  if (!valid) return false;
  type_ = type;
  level_ = level;
  value_ = value;
  interval_ = interval;
  duration_ = duration;
  elapsed_ = 0;
  mark_ = -1;
  return true;
}

void CDvCharStatus::Clear() {
  type_ = kEmpty;
  level_ = 0;
  value_ = 0;
  interval_ = 0;
  duration_ = 0;
  elapsed_ = 0;
  mark_ = -1;
}

int32_t CDvCharStatus::Tick(bool ticking) {
  if (duration_ == 0) return value_;
  if (ticking && elapsed_ >= duration_) {
    Clear();
    return 0;
  }
  // A status that never fires still runs out.
  if (ticking) ++elapsed_;
  if (interval_ <= 0) return 0;
  // With interval 3 and duration 6 it fires at elapsed 3 and 6; the seventh ticking call clears
  // it.
  if (elapsed_ % interval_ != 0) return 0;
  return value_;
}
