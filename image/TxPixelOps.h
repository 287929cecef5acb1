#pragma once
// The per-pixel rule of every drawing effect, d = op(d, s), shared by the direct and the
// run-length blits; the routines check the parameters before they build an operation.
#include "TxBlendTable.h"
#include "TxPixel.h"

#include <cstdint>

struct TxOpCopy {
  uint16_t operator()(uint16_t, uint16_t s) const { return s; }
};

// Source weight p/16 over destination weight (16 - p)/16.
struct TxOpAlpha {
  TxWeight dst, src;
  explicit TxOpAlpha(int p) : dst(16 - p), src(p) {}
  uint16_t operator()(uint16_t d, uint16_t s) const { return static_cast<uint16_t>(dst(d) + src(s)); }
};

struct TxOpAdd {
  uint16_t operator()(uint16_t d, uint16_t s) const { return TxAddSaturate(d, s); }
};

// The source's channels scaled by p/256 before the saturating add.
struct TxOpAddScaled {
  int p;
  uint16_t operator()(uint16_t d, uint16_t s) const {
    return TxPack565(TxMin(TxRed(d) + (TxRed(s) * p >> 8), 31), TxMin(TxGreen(d) + (TxGreen(s) * p >> 8), 63),
                     TxMin(TxBlue(d) + (TxBlue(s) * p >> 8), 31));
  }
};

// Shadow levels 0 to 3: black, a quarter, a half, three quarters of the destination.
struct TxOpShadow {
  uint16_t half, quarter;
  explicit TxOpShadow(int level) : half((level & 2) ? 0xF7DE : 0), quarter((level & 1) ? 0xE79C : 0) {}
  uint16_t operator()(uint16_t d, uint16_t) const {
    return static_cast<uint16_t>(((d & half) >> 1) + ((d & quarter) >> 2));
  }
};

struct TxOpLighten {
  uint16_t operator()(uint16_t d, uint16_t s) const {
    return TxPack565(TxMax(TxRed(d), TxRed(s)), TxMax(TxGreen(d), TxGreen(s)), TxMax(TxBlue(d), TxBlue(s)));
  }
};

struct TxOpInvert {
  uint16_t operator()(uint16_t, uint16_t s) const { return static_cast<uint16_t>(~s); }
};

struct TxOpGray {
  uint16_t operator()(uint16_t, uint16_t s) const {
    const int t = TxRed(s) + (TxGreen(s) >> 1) + TxBlue(s) + 3;
    const int g = (t >> 6) + (t >> 4) + (t >> 2);
    return static_cast<uint16_t>(g << 11 | g << 6 | g);
  }
};

struct TxOpSolid {
  uint16_t c;
  uint16_t operator()(uint16_t, uint16_t) const { return c; }
};

// Half the source plus half the colour; the colour's half is formed once.
struct TxOpTint {
  uint16_t half;
  explicit TxOpTint(uint16_t c) : half(static_cast<uint16_t>((c >> 1) & kTxHalfMask)) {}
  uint16_t operator()(uint16_t, uint16_t s) const { return static_cast<uint16_t>(half + ((s >> 1) & kTxHalfMask)); }
};

struct TxOpAddColor {
  uint16_t c;
  uint16_t operator()(uint16_t, uint16_t s) const { return TxAddSaturate(s, c); }
};

struct TxOpMultiply {
  int r, g, b;
  explicit TxOpMultiply(uint16_t c) : r(TxRed(c)), g(TxGreen(c)), b(TxBlue(c)) {}
  uint16_t operator()(uint16_t, uint16_t s) const {
    return TxPack565(TxRed(s) * r >> 5, TxGreen(s) * g >> 6, TxBlue(s) * b >> 5);
  }
};

// The zoom's blend with the context alpha a (1 to 255): at 255 the destination keeps a weight
// of 1/256. Every product and sum fits 16 bits (63 x 255 x 2 at most), so loops of it can run
// in 16-bit vector lanes.
inline uint16_t TxZoomBlend(uint16_t d, uint16_t s, uint16_t a, uint16_t k) {
  const auto r = static_cast<uint16_t>(static_cast<uint16_t>((s >> 11) * a) + static_cast<uint16_t>((d >> 11) * k));
  const auto g = static_cast<uint16_t>(static_cast<uint16_t>(((s >> 5) & 0x3F) * a) +
                                       static_cast<uint16_t>(((d >> 5) & 0x3F) * k));
  const auto b = static_cast<uint16_t>(static_cast<uint16_t>((s & 0x1F) * a) + static_cast<uint16_t>((d & 0x1F) * k));
  return static_cast<uint16_t>((r >> 8) << 11 | (g >> 8) << 5 | (b >> 8));
}

struct TxOpZoomBlend {
  int a;
  uint16_t operator()(uint16_t d, uint16_t s) const {
    return TxZoomBlend(d, s, static_cast<uint16_t>(a), static_cast<uint16_t>(256 - a));
  }
};

// d[i] blended with s[i] for n pixels.
inline void TxZoomBlendRow(uint16_t* __restrict d, const uint16_t* __restrict s, int n, int a) {
  const auto a16 = static_cast<uint16_t>(a), k16 = static_cast<uint16_t>(256 - a);
  for (int i = 0; i < n; ++i) d[i] = TxZoomBlend(d[i], s[i], a16, k16);
}

// One mode of the blend table; green goes through the table at 5 bits.
struct TxOpBlend {
  const uint8_t* t;
  TxOpBlend(const uint8_t* table, int mode) : t(table + TxBlendIndex(mode, 0, 0)) {}
  uint16_t operator()(uint16_t d, uint16_t s) const {
    return TxPack565(t[TxRed(d) * 32 + TxRed(s)], t[(TxGreen(d) >> 1) * 32 + (TxGreen(s) >> 1)] << 1,
                     t[TxBlue(d) * 32 + TxBlue(s)]);
  }
};
