/*
 * Draws rectangles of 16-bit pixels, one function per effect. An effect that needs no special walk
 * checks its parameter, builds a pixel operation and hands it to Blit, which settles the key
 * question once and runs BlitRows over the rectangle. The plain copy without a key moves whole
 * rows instead. Distortion and zoom have their own loops and first need the current screen: one
 * for its row bounds, the other for its alpha.
 */
#include "TxBlitDirect.h"

#include "KsRandom.h"
#include "TxPixelOps.h"
#include "TxScreen.h"

#include <cstddef>
#include <cstring>

namespace {

// A key outside 16 bits could match no pixel, so it counts as no key.
bool HasKey(int32_t key) { return key >= 0 && key <= 0xFFFF; }

// kKeyed is a compile-time constant, so the unkeyed form carries no key test per pixel.
template <bool kKeyed, class Op>
void BlitRows(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, uint16_t key, const Op& op) {
  for (int j = 0; j < h; ++j) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(j) * dp;
    const uint16_t* s = src + static_cast<ptrdiff_t>(j) * sp;
    for (int i = 0; i < w; ++i) {
      const uint16_t v = s[i];
      if (kKeyed && v == key) continue;
      d[i] = op(d[i], v);
    }
  }
}

template <class Op>
void Blit(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t key, const Op& op) {
  if (w < 1 || h < 1) return;
  if (HasKey(key)) {
    BlitRows<true>(dst, src, w, h, dp, sp, static_cast<uint16_t>(key), op);
  } else {
    BlitRows<false>(dst, src, w, h, dp, sp, 0, op);
  }
}

}  // namespace

void TxBlitNormal(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t, int32_t key) {
  // Key pixels must be left out one by one; empty sizes also go this way, as Blit returns on them
  // before a negative width could become a huge byte count below.
  if (HasKey(key) || w < 1 || h < 1) {
    Blit(dst, src, w, h, dp, sp, key, TxOpCopy{});
    return;
  }
  for (int j = 0; j < h; ++j) {
    // memmove allows source and destination to overlap within a row.
    std::memmove(dst + static_cast<ptrdiff_t>(j) * dp, src + static_cast<ptrdiff_t>(j) * sp, sizeof(uint16_t) * w);
  }
}

void TxBlitAlpha(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  if (param < 1 || param > 15) return;
  Blit(dst, src, w, h, dp, sp, key, TxOpAlpha(param));
}

void TxBlitAdd(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  if (param < 1 || param > 255) return;
  // Full strength has its own operation, since scaling by 255/256 would fall short of the whole
  // source.
  if (param == 255) {
    Blit(dst, src, w, h, dp, sp, key, TxOpAdd{});
  } else {
    Blit(dst, src, w, h, dp, sp, key, TxOpAddScaled{param});
  }
}

void TxBlitDistort(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  if (param < 1 || w < 1 || h < 1) return;
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  // The destination must lie in the screen, as its column is worked out from its offset there.
  const ptrdiff_t at = screen.IndexOf(dst);
  if (at < 0) return;
  const int x0 = static_cast<int>(at % screen.pitch);
  const bool keyed = HasKey(key);
  for (int j = 0; j < h; ++j) {
    const int r = Random(param + 1);
    // Pixels i < reach find their source inside the screen row.
    const int reach = screen.width - x0 - r;
    uint16_t* d = dst + static_cast<ptrdiff_t>(j) * dp;
    const uint16_t* s = src + static_cast<ptrdiff_t>(j) * sp;
    // With a screen width of 240, x0 200 and r 5, reach is 35, so pixel 34 reads column 239. A
    // reach of zero or less leaves the row alone.
    const int n = w < reach ? w : reach;
    // Left to right, so that a pixel to the right is read before it is overwritten. The source
    // serves only as a mask for the key.
    for (int i = 0; i < n; ++i) {
      if (keyed && s[i] == key) continue;
      d[i] = d[i + r];
    }
  }
}

void TxBlitShadow(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  if (param < 0 || param > 3) return;
  Blit(dst, src, w, h, dp, sp, key, TxOpShadow(param));
}

void TxBlitLighten(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpLighten{});
}

void TxBlitInvert(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpInvert{});
}

void TxBlitGray(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpGray{});
}

void TxBlitSolid(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpSolid{static_cast<uint16_t>(param)});
}

void TxBlitTint(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpTint(static_cast<uint16_t>(param)));
}

void TxBlitAddColor(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  const auto c = static_cast<uint16_t>(param);
  // Tested after the cut to 16 bits, so a parameter with only higher bits set draws nothing
  // either.
  if (c == 0) return;
  Blit(dst, src, w, h, dp, sp, key, TxOpAddColor{c});
}

void TxBlitMultiply(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  Blit(dst, src, w, h, dp, sp, key, TxOpMultiply(static_cast<uint16_t>(param)));
}

void TxBlitZoom(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  if (w < 1 || h < 1) return;
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  // The parameter already carries the zoom factor, so the opacity comes from the drawing context.
  const int alpha = TxContextAlpha(screen);
  if (alpha < 1 || alpha > 255) return;
  const TxOpZoomBlend op{alpha};
  const bool keyed = HasKey(key);
  if (param > 1) {
    const int z = param;
    for (int j = 0; j < h; ++j) {
      uint16_t* d = dst + static_cast<ptrdiff_t>(j) * dp;
      // The width and height are those of the destination: at z 3, rows 0 to 2 all read source row
      // 0.
      const uint16_t* s = src + static_cast<ptrdiff_t>(j / z) * sp;
      // Each source pixel covers z columns; the last block is cut at the width.
      for (int i = 0, sx = 0; i < w; ++sx) {
        const uint16_t v = s[sx];
        // Width 10 at z 4 gives blocks ending at 4, 8 and 10. Comparing what is left with z also
        // keeps i + z from overflowing for a huge z.
        const int end = w - i < z ? w : i + z;
        if (keyed && v == key) {
          // The block is skipped whole; i must still move on, or later source pixels would land
          // too far left.
          i = end;
          continue;
        }
        for (; i < end; ++i) d[i] = op(d[i], v);
      }
    }
    return;
  }
  // -3 gives a step of 3; -1, 0 and 1 all give 1. The negation is done in ptrdiff_t, and the step
  // applies to rows and columns alike.
  const ptrdiff_t step = param < -1 ? -static_cast<ptrdiff_t>(param) : 1;
  for (int j = 0; j < h; ++j) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(j) * dp;
    const uint16_t* s = src + static_cast<ptrdiff_t>(j) * step * sp;
    for (int i = 0; i < w; ++i) {
      const uint16_t v = s[i * step];
      if (keyed && v == key) continue;
      d[i] = op(d[i], v);
    }
  }
}

void TxBlitBlend(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key) {
  // The table pointer is tested on every call because the table may not have been built, or may
  // have been freed.
  if (param < 0 || param > 3 || !TxBlendTable) return;
  Blit(dst, src, w, h, dp, sp, key, TxOpBlend(TxBlendTable, param));
}
