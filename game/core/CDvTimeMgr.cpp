/*
 * Keeps a minute-of-day clock and looks up darkness by its hour. Tick passes one step to Advance
 * and AdvanceRandom passes a random number of them, so the wrap at midnight and the listener call
 * sit in one place. SetMinute and Reset write the minute directly and tell the listener nothing.
 */
#include "CDvTimeMgr.h"

#include "DvGameUtil.h"
#include "KsAssert.h"

namespace {

constexpr int32_t kDarknessByHour[24] = {11, 15, 19, 23, 28, 0, 0, 0, 0, 0, 0, 0,
                                         0,  0,  0,  0,  0,  0, 0, 27, 22, 18, 14, 10};

struct StepRange {
  int32_t min, max;
};
constexpr StepRange kRandomSteps[] = {{1, 2}, {4, 6}, {1, 2}, {2, 4}};

}  // namespace

void CDvTimeMgr::Tick() {
  // The counter holds 3,600 for one update, so the step falls on the 3,601st.
  if (++frames_ > kCounterTop) {
    frames_ = 0;
    Advance(1);
  }
}

void CDvTimeMgr::Advance(int32_t steps) {
  const int32_t before = minute_;
  const int64_t advanced = int64_t{steps} * kMinutesPerStep;
  int64_t minute = (before + advanced) % kMinutesPerDay;
  // C++ % keeps the sign: one step back from minute 0 gives -10, lifted here to 1430.
  if (minute < 0) minute += kMinutesPerDay;
  minute_ = static_cast<int32_t>(minute);
  const bool hourChanged = before / 60 != minute_ / 60;
  // Whole hours leave this at 0: 6 steps from 06:00 reach 07:00, so hourChanged is true and
  // minutes is 0.
  const int32_t minutes = before % 60 != minute_ % 60 ? static_cast<int32_t>(advanced) : 0;
  if (listener_) listener_(listenerContext_, hourChanged, minutes);
}

void CDvTimeMgr::AdvanceRandom(int kind) {
  const bool known = kind >= 0 && kind < static_cast<int>(sizeof kRandomSteps / sizeof kRandomSteps[0]);
  KS_ASSERT(known, kKsWrongParameter);
  if (!known) return;
  Advance(RandomRange(kRandomSteps[kind].min, kRandomSteps[kind].max));
}

int32_t CDvTimeMgr::GetDarkness() const { return kDarknessByHour[Hour()]; }

bool CDvTimeMgr::IsDaytime() const { return Hour() >= 4 && Hour() <= 19; }

bool CDvTimeMgr::SetMinute(int32_t minute) {
  if (minute < 0 || minute >= kMinutesPerDay) return false;
  minute_ = minute;
  return true;
}

void CDvTimeMgr::Reset() {
  minute_ = kStartMinute;
  frames_ = 0;
}

void CDvTimeMgr::SetAdvanceListener(AdvanceListener listener, void* context) {
  listener_ = listener;
  listenerContext_ = context;
}
