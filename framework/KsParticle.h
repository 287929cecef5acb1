#pragma once
// One entry of the particle pool: linked into an emitter's list while alive, into the pool's
// free list (through next) otherwise.
#include <cstdint>

struct KsParticle {
  KsParticle* prev;
  KsParticle* next;
  int32_t originX;  // the emitter's origin at birth
  int32_t originY;
  int32_t x;  // 1/512 pixel, from that origin
  int32_t y;
  int32_t vx;
  int32_t vy;
  int32_t value;  // 1/256 of the effect parameter
  int32_t step;   // value change per tick
  uint16_t life;  // ticks left
};
