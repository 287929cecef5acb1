#pragma once
// One floating damage or heal number over a character: it climbs, drops a little and fades out.
// The object manager keeps a fixed pool of them.
#include <cstdint>

class CDvNumberObject {
 public:
  static constexpr int8_t kFree = -1;
  static constexpr int8_t kStartRise = 8;
  static constexpr uint8_t kDamageLife = 9;
  // The zoom of a critical number on ages 1 to 3; every number starts at 2.
  static constexpr int kPopZoom[3] = {2, 3, 2};
  static constexpr int kFirstZoom = 2;

  CDvNumberObject() = default;
  virtual ~CDvNumberObject() = default;

  // Takes slot at age 0; (x, y) is the centre in map pixels.
  void Set(int8_t slot, uint8_t digitSet, uint16_t x, uint16_t y, uint32_t value, uint8_t critical, int8_t rise,
           uint8_t life);
  // While the age is below 70 % of the life it climbs by the rise on every even age, then it
  // sinks by half the frames left; freed once the age reaches the life.
  void Update();
  // Centred over its place less the camera; the first frame (and a critical's first four)
  // zoomed and blended. A number without a life is freed instead.
  void Draw();
  void Clear();

  bool InUse() const { return slot_ != kFree; }
  uint16_t X() const { return x_; }
  uint16_t Y() const { return y_; }
  uint32_t Value() const { return value_; }
  int8_t Slot() const { return slot_; }
  int8_t Rise() const { return rise_; }
  uint8_t Age() const { return age_; }
  uint8_t Life() const { return life_; }
  uint8_t DigitSet() const { return digitSet_; }
  uint8_t Critical() const { return critical_; }

 private:
  uint16_t x_ = 0;
  uint16_t y_ = 0;
  uint32_t value_ = 0;
  int8_t slot_ = kFree;
  int8_t rise_ = 0;
  uint8_t age_ = 0;
  uint8_t life_ = 0;
  // 0 damage to a non-hero, 1 damage to the hero.
  uint8_t digitSet_ = 0;
  uint8_t critical_ = 0;
};
