#pragma once
// Per-pixel arithmetic on RGB565 pixels (red bits 11-15, green 5-10, blue 0-4), inline so that
// the blit loops, which are templates over these operations, make no call per pixel.
#include <cstdint>

// The masks keep each shifted channel from spilling into the next, so weights are formed from
// the whole pixel without splitting it.
constexpr uint16_t kTxHalfMask = 0x7BEF;
constexpr uint16_t kTxQuarterMask = 0x39E7;
constexpr uint16_t kTxEighthMask = 0x18E3;
constexpr uint16_t kTxSixteenthMask = 0x0861;

// k/16 of a pixel built from the bits of k (0 to 16).
struct TxWeight {
  uint16_t m8, m4, m2, m1;
  bool whole;

  constexpr explicit TxWeight(int k)
      : m8((k & 8) ? kTxHalfMask : 0),
        m4((k & 4) ? kTxQuarterMask : 0),
        m2((k & 2) ? kTxEighthMask : 0),
        m1((k & 1) ? kTxSixteenthMask : 0),
        whole(k >= 16) {}

  constexpr uint16_t operator()(uint16_t p) const {
    if (whole) return p;
    return static_cast<uint16_t>(((p >> 1) & m8) + ((p >> 2) & m4) + ((p >> 3) & m2) + ((p >> 4) & m1));
  }
};

constexpr uint16_t TxWeigh(uint16_t p, int k) { return TxWeight(k)(p); }

constexpr int TxRed(uint16_t p) { return p >> 11; }
constexpr int TxGreen(uint16_t p) { return (p >> 5) & 0x3F; }
constexpr int TxBlue(uint16_t p) { return p & 0x1F; }
constexpr uint16_t TxPack565(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

constexpr int TxMin(int a, int b) { return a < b ? a : b; }
constexpr int TxMax(int a, int b) { return a > b ? a : b; }

// Each channel of a + b, capped at 31 / 63 / 31.
constexpr uint16_t TxAddSaturate(uint16_t a, uint16_t b) {
  return TxPack565(TxMin(TxRed(a) + TxRed(b), 31), TxMin(TxGreen(a) + TxGreen(b), 63), TxMin(TxBlue(a) + TxBlue(b), 31));
}
