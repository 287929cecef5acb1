/*
 * Decodes the emitter record byte by byte, so neither struct padding nor the machine's byte order
 * matters. Parse checks the length once, and the reader relies on that.
 */
#include "KsParticleParams.h"

namespace {

// Has no bounds of its own: the caller must make sure that the bytes exist.
class Reader {
 public:
  explicit Reader(const uint8_t* p) : p_(p) {}
  uint8_t U8() { return *p_++; }
  uint16_t U16() {
    const uint16_t v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
    p_ += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    // Each byte is widened to unsigned first, so shifting the top one by 24 cannot run into a sign
    // bit.
    const uint32_t v = uint32_t{p_[0]} | uint32_t{p_[1]} << 8 | uint32_t{p_[2]} << 16 | uint32_t{p_[3]} << 24;
    p_ += 4;
    return static_cast<int32_t>(v);
  }

 private:
  const uint8_t* p_;
};

}  // namespace

bool KsParticleParams::Parse(const uint8_t* data, size_t length, KsParticleParams* out) {
  // Anything but the one record is a broken file, read as a missing one.
  if (!data || !out || length != kSize) return false;
  Reader r(data);
  KsParticleParams p;
  // The reads follow the record's layout, and their widths add up to kSize; a changed order or
  // width shifts every later field.
  p.direction = r.I16();
  p.spread = r.I16();
  p.speed = r.I32();
  p.speedVar = r.I32();
  p.count = r.U16();
  p.countVar = r.U16();
  p.life = r.U16();
  p.lifeVar = r.U16();
  p.startValue = r.I32();
  p.startVar = r.I32();
  p.endValue = r.I32();
  p.endVar = r.I32();
  p.accelX = r.I32();
  p.accelY = r.I32();
  p.rangeX = r.I16();
  p.rangeY = r.I16();
  p.maxAlive = r.U16();
  p.effect = r.U8();
  *out = p;
  return true;
}
