/*
 * Serializes the emitter parameters by appending them one after another, so the order of the calls
 * in Build is the file layout and moving one shifts the fields behind it. No range checks are
 * needed because each member's type already has its field's width.
 */
#include "PtcWriter.h"

namespace drovane::tools {

namespace {

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> PtcWriter::Build() const {
  std::vector<uint8_t> out;
  out.reserve(kSize);
  // The cast keeps the two's complement bits: -1 is written as FF FF, and 360 as 68 01.
  Put(out, static_cast<uint16_t>(direction), 2);
  Put(out, static_cast<uint16_t>(spread), 2);
  Put(out, static_cast<uint32_t>(speed), 4);
  Put(out, static_cast<uint32_t>(speedVar), 4);
  Put(out, count, 2);
  Put(out, countVar, 2);
  Put(out, life, 2);
  Put(out, lifeVar, 2);
  Put(out, static_cast<uint32_t>(startValue), 4);
  Put(out, static_cast<uint32_t>(startVar), 4);
  Put(out, static_cast<uint32_t>(endValue), 4);
  Put(out, static_cast<uint32_t>(endVar), 4);
  Put(out, static_cast<uint32_t>(accelX), 4);
  Put(out, static_cast<uint32_t>(accelY), 4);
  Put(out, static_cast<uint16_t>(rangeX), 2);
  Put(out, static_cast<uint16_t>(rangeY), 2);
  Put(out, maxAlive, 2);
  Put(out, effect, 1);
  return out;
}

}  // namespace drovane::tools
