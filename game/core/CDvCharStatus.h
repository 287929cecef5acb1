#pragma once
// One timed status effect of a character: seven of them are its status slots and an eighth its
// death state. Time is counted in ticks, one per frame while the world runs.
#include <cstdint>

class CDvCharStatus {
 public:
  static constexpr uint8_t kEmpty = 255;

  CDvCharStatus() { Clear(); }
  virtual ~CDvCharStatus() = default;

  // A new status from elapsed 0 with no mark shown. duration 0 never ends; interval 0 never
  // fires. A negative duration, or an interval longer than a non-zero duration, is asserted
  // and refused (false, the record unchanged).
  bool Set(uint8_t type, int16_t duration, int16_t interval, int16_t value, uint8_t level);
  // Empty: type 255, everything else 0, no mark.
  void Clear();
  // The amount of this frame: the value on the ticks where it fires, else 0. Only a ticking
  // frame counts time; once a timed status has run its duration the next ticking frame
  // clears it.
  int32_t Tick(bool ticking);

  bool IsEmpty() const { return type_ == kEmpty; }
  uint8_t Type() const { return type_; }
  uint8_t Level() const { return level_; }
  int16_t Value() const { return value_; }
  int16_t Interval() const { return interval_; }
  int16_t Duration() const { return duration_; }
  uint16_t Elapsed() const { return elapsed_; }
  int8_t Mark() const { return mark_; }
  void SetMark(int8_t mark) { mark_ = mark; }

 private:
  uint8_t type_ = kEmpty;
  // 0 additive, else percent.
  uint8_t level_ = 0;
  // Signed: a slowing status carries -2.
  int16_t value_ = 0;
  int16_t interval_ = 0;
  int16_t duration_ = 0;
  uint16_t elapsed_ = 0;
  int8_t mark_ = -1;
};
