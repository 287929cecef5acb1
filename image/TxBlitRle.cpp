#include "TxBlitRle.h"

#include "KsRandom.h"
#include "TxBlitRegistry.h"
#include "TxPixelOps.h"
#include "TxRleCache.h"
#include "TxScreen.h"
#include "TxZeroStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Codes need not be aligned: a literal run's index bytes come between them.
inline uint16_t NextCode(const uint8_t*& s) {
  const auto code = static_cast<uint16_t>(s[0] | s[1] << 8);
  s += 2;
  return code;
}

template <class Op>
inline void Apply(uint16_t* __restrict d, const uint16_t* __restrict s, int n, const Op& op) {
  for (int i = 0; i < n; ++i) d[i] = op(d[i], s[i]);
}

// One literal run: the colours are looked up a stretch at a time and then combined with the
// screen in a loop without lookups, which the compiler can run in vector lanes.
template <class Op>
inline void Run(uint16_t* d, const uint8_t* idx, const uint16_t* palette, int n, const Op& op) {
  constexpr int kStretch = 64;
  uint16_t colours[kStretch];
  for (int i = 0; i < n; i += kStretch) {
    const int m = n - i < kStretch ? n - i : kStretch;
    for (int k = 0; k < m; ++k) colours[k] = palette[idx[i + k]];
    Apply(d + i, colours, m, op);
  }
}

// The plain copy, four pixels a step: one read of four index bytes and one 64-bit write.
inline void Run(uint16_t* d, const uint8_t* idx, const uint16_t* palette, int n, const TxOpCopy&) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t four;
    std::memcpy(&four, idx + i, sizeof four);
    const uint64_t pixels = uint64_t{palette[four & 0xFF]} | uint64_t{palette[(four >> 8) & 0xFF]} << 16 |
                            uint64_t{palette[(four >> 16) & 0xFF]} << 32 | uint64_t{palette[four >> 24]} << 48;
    std::memcpy(d + i, &pixels, sizeof pixels);
  }
  for (; i < n; ++i) d[i] = palette[idx[i]];
}

// Offsets from the destination are kept as integers, so no pointer past the image is formed
// when the last row ends.
template <class Op>
void Rle(uint16_t* dst, const uint8_t* s, const uint16_t* palette, int advance, const Op& op) {
  ptrdiff_t at = 0;
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      at += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      at += advance;
    } else {
      const int n = code - kTxZeroLiteral;
      Run(dst + at, s, palette, n, op);
      s += n;
      at += n;
    }
  }
}

// The walk of a clipped image: image column col of row row, and the offset from first of the
// current row's column skipX. Rows above skipY are decoded without writing; a row's pitch is
// the advance plus its width.
struct ClipWalk {
  int skipX, endX, skipY, endY;
  int row = 0;
  int col = 0;
  ptrdiff_t rowAt = 0;

  ClipWalk(int sx, int vw, int sy, int vh) : skipX(sx), endX(sx + vw), skipY(sy), endY(sy + vh) {}
  bool Visible() const { return row >= skipY; }
  // False after the last visible row.
  bool EndRow(int advance) {
    if (Visible()) rowAt += advance + col;
    col = 0;
    return ++row < endY;
  }
  // The visible part [a, b) of the run [col, col + n).
  bool Window(int n, int* a, int* b) const {
    *a = col > skipX ? col : skipX;
    *b = col + n < endX ? col + n : endX;
    return *a < *b;
  }
  ptrdiff_t IndexOf(int c) const { return rowAt + (c - skipX); }
};

template <class Op>
void RleClip(uint16_t* first, const uint8_t* s, const uint16_t* palette, int advance, int skipX, int visibleW,
             int skipY, int visibleH, const Op& op) {
  if (visibleW < 1 || visibleH < 1) return;
  ClipWalk walk(skipX, visibleW, skipY, visibleH);
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      walk.col += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      if (!walk.EndRow(advance)) return;
    } else {
      const int n = code - kTxZeroLiteral;
      int a = 0, b = 0;
      if (walk.Visible() && walk.Window(n, &a, &b)) Run(first + walk.IndexOf(a), s + (a - walk.col), palette, b - a, op);
      s += n;
      walk.col += n;
    }
  }
}

// The screen column of a pixel pointer into the app's screen; -1 when it is not there.
int ColumnOf(const TxScreen& screen, const uint16_t* p) {
  const ptrdiff_t at = screen.IndexOf(p);
  return at < 0 ? -1 : static_cast<int>(at % screen.pitch);
}

// Reads of the distortion stay inside the screen row: pixel i of a run whose first pixel lies
// in column x takes the pixel r to its right only while x + i + r is inside the row.
void DistortRun(uint16_t* d, int n, int x, int r, int screenWidth) {
  const int reach = screenWidth - x - r;
  const int m = n < reach ? n : reach;
  for (int i = 0; i < m; ++i) d[i] = d[i + r];
}

// The blocks of a literal run of the zoom: source pixel i becomes the z x z block at zoomed
// (x + i * z, y). A block is drawn when its first column lies in [x0, x1); it is cut at x1 and at
// row y1. (ox, oy) is the zoomed position of the pixel first points at. The colours of a stretch
// of blocks are laid out as one row and blended row by row.
void ZoomRun(uint16_t* first, int pitch, int ox, int oy, int x, int y, int z, int x0, int x1, int y1,
             const uint8_t* idx, int n, const uint16_t* palette, int alpha) {
  constexpr int kRow = 256;
  int i = x >= x0 ? 0 : (x0 - x + z - 1) / z;
  const int64_t reach = int64_t{x} + int64_t{n} * z;
  const int i1 = reach <= x1 ? n : (x1 - x + z - 1) / z;
  const int ye = y + z < y1 ? y + z : y1;
  uint16_t row[kRow];
  while (i < i1) {
    const int m = i1 - i < kRow / z ? i1 - i : kRow / z;
    const int col = x + i * z;
    int span = m * z;
    if (col + span > x1) span = x1 - col;
    for (int k = 0, j = 0; k < span; ++j) {
      const uint16_t colour = palette[idx[i + j]];
      for (int e = k + z < span ? k + z : span; k < e; ++k) row[k] = colour;
    }
    for (int r = y; r < ye; ++r) TxZoomBlendRow(first + static_cast<ptrdiff_t>(r - oy) * pitch + (col - ox), row, span, alpha);
    i += m;
  }
}

bool ZoomOp(TxOpZoomBlend* op) {
  TxScreen screen;
  if (!TxGetScreen(&screen)) return false;
  op->a = TxContextAlpha(screen);
  return op->a >= 1 && op->a <= 255;
}

// The cached forms. Offsets from first are kept as integers, as above; a row's pixels are
// combined with the screen in a loop without lookups or branches, which runs in vector lanes.
template <class Op>
inline void CachedRun(uint16_t* __restrict d, const uint16_t* __restrict s, int n, const Op& op) {
  for (int i = 0; i < n; ++i) d[i] = op(d[i], s[i]);
}

// Runs of sprites and tiles are short: eight pixels a move, inline, the last move overlapping
// the one before it rather than a loop over the remainder (source and screen never overlap).
inline void CachedRun(uint16_t* d, const uint16_t* s, int n, const TxOpCopy&) {
  if (n > 64) {
    std::memcpy(d, s, sizeof(uint16_t) * static_cast<size_t>(n));
  } else if (n >= 8) {
    for (int i = 0; i + 8 < n; i += 8) std::memcpy(d + i, s + i, 16);
    std::memcpy(d + n - 8, s + n - 8, 16);
  } else if (n >= 4) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 4, s + n - 4, 8);
  } else if (n >= 2) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 2, s + n - 2, 4);
  } else if (n == 1) {
    d[0] = s[0];
  }
}

// The dense form: transparent pixels hold the key and keep the screen's pixel. Eight pixels a
// step, a fixed count that runs as one vector compare and select.
template <class Op>
inline void DenseRow(uint16_t* __restrict d, const uint16_t* __restrict s, int n, uint16_t key, const Op& op) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint16_t v[8], o[8];
    std::memcpy(v, s + i, sizeof v);
    std::memcpy(o, d + i, sizeof o);
    for (int k = 0; k < 8; ++k) o[k] = v[k] == key ? o[k] : op(o[k], v[k]);
    std::memcpy(d + i, o, sizeof o);
  }
  for (; i < n; ++i) {
    const uint16_t v = s[i], o = d[i];
    d[i] = v == key ? o : op(o, v);
  }
}

template <class Op>
void DenseBlit(uint16_t* first, const TxRleCache& c, int pitch, int skipX, int visibleW, int skipY, int visibleH,
               const Op& op) {
  ptrdiff_t at = 0;
  for (int r = 0; r < visibleH; ++r) {
    DenseRow(first + at, c.pixels + static_cast<ptrdiff_t>(skipY + r) * c.width + skipX, visibleW, c.key, op);
    at += pitch;
  }
}

// The runs form: every row is its number of runs, then each run's skip and count words and its
// pixels.
inline const uint16_t* SkipRow(const uint16_t* p) {
  const int k = *p++;
  for (int j = 0; j < k; ++j) p += 2 + p[1];
  return p;
}

template <class Op>
void RunsBlit(uint16_t* first, const TxRleCache& c, int pitch, int skipX, int visibleW, int skipY, int visibleH,
              const Op& op) {
  const uint16_t* p = c.pixels;
  for (int r = 0; r < skipY; ++r) p = SkipRow(p);
  ptrdiff_t at = 0;
  if (skipX == 0 && visibleW == c.width) {
    for (int r = 0; r < visibleH; ++r) {
      const int k = *p++;
      ptrdiff_t to = at;
      for (int j = 0; j < k; ++j) {
        const int n = p[1];
        to += p[0];
        CachedRun(first + to, p + 2, n, op);
        to += n;
        p += 2 + n;
      }
      at += pitch;
    }
    return;
  }
  const int endX = skipX + visibleW;
  for (int r = 0; r < visibleH; ++r) {
    const int k = *p++;
    int col = 0;
    for (int j = 0; j < k; ++j) {
      col += p[0];
      const int n = p[1];
      const int a = col > skipX ? col : skipX;
      const int b = col + n < endX ? col + n : endX;
      if (a < b) CachedRun(first + at + (a - skipX), p + 2 + (a - col), b - a, op);
      col += n;
      p += 2 + n;
    }
    at += pitch;
  }
}

template <class Op>
void CachedBlit(uint16_t* first, const TxRleCache& c, int pitch, int skipX, int visibleW, int skipY, int visibleH,
                const Op& op) {
  if (visibleW < 1 || visibleH < 1) return;
  if (c.form == TxRleCache::Form::kDense) {
    DenseBlit(first, c, pitch, skipX, visibleW, skipY, visibleH, op);
  } else if (c.form == TxRleCache::Form::kRuns) {
    RunsBlit(first, c, pitch, skipX, visibleW, skipY, visibleH, op);
  }
}

}  // namespace

// The plain effects: the same rule in both forms.
#define TX_RLE_SIMPLE(name, check, op)                                                                        \
  void name(uint16_t* dst, const uint8_t* stream, const uint16_t* palette, int advance, int32_t param) {      \
    (void)param;                                                                                              \
    if (!(check)) return;                                                                                     \
    Rle(dst, stream, palette, advance, op);                                                                   \
  }                                                                                                           \
  void name##Clip(uint16_t* first, const uint8_t* stream, const uint16_t* palette, int advance, int skipX,    \
                  int visibleW, int skipY, int visibleH, int32_t param) {                                     \
    (void)param;                                                                                              \
    if (!(check)) return;                                                                                     \
    RleClip(first, stream, palette, advance, skipX, visibleW, skipY, visibleH, op);                           \
  }                                                                                                           \
  static void name##Cached(uint16_t* first, const TxRleCache& cache, int pitch, int skipX, int visibleW,       \
                           int skipY, int visibleH, int32_t param) {                                          \
    (void)param;                                                                                              \
    if (!(check)) return;                                                                                     \
    CachedBlit(first, cache, pitch, skipX, visibleW, skipY, visibleH, op);                                    \
  }

TX_RLE_SIMPLE(TxRleNormal, true, TxOpCopy{})
TX_RLE_SIMPLE(TxRleAlpha, param >= 1 && param <= 15, TxOpAlpha(param))
TX_RLE_SIMPLE(TxRleShadow, param >= 0 && param <= 3, TxOpShadow(param))
TX_RLE_SIMPLE(TxRleLighten, true, TxOpLighten{})
TX_RLE_SIMPLE(TxRleInvert, true, TxOpInvert{})
TX_RLE_SIMPLE(TxRleGray, true, TxOpGray{})
TX_RLE_SIMPLE(TxRleSolid, true, TxOpSolid{static_cast<uint16_t>(param)})
TX_RLE_SIMPLE(TxRleTint, true, TxOpTint(static_cast<uint16_t>(param)))
TX_RLE_SIMPLE(TxRleAddColor, true, TxOpAddColor{static_cast<uint16_t>(param)})
TX_RLE_SIMPLE(TxRleMultiply, true, TxOpMultiply(static_cast<uint16_t>(param)))
TX_RLE_SIMPLE(TxRleBlend, param >= 0 && param <= 3 && TxBlendTable, TxOpBlend(TxBlendTable, param))

#undef TX_RLE_SIMPLE

void TxRleAdd(uint16_t* dst, const uint8_t* stream, const uint16_t* palette, int advance, int32_t param) {
  if (param < 1 || param > 255) return;
  if (param == 255) {
    Rle(dst, stream, palette, advance, TxOpAdd{});
  } else {
    Rle(dst, stream, palette, advance, TxOpAddScaled{param});
  }
}

void TxRleAddClip(uint16_t* first, const uint8_t* stream, const uint16_t* palette, int advance, int skipX,
                  int visibleW, int skipY, int visibleH, int32_t param) {
  if (param < 1 || param > 255) return;
  if (param == 255) {
    RleClip(first, stream, palette, advance, skipX, visibleW, skipY, visibleH, TxOpAdd{});
  } else {
    RleClip(first, stream, palette, advance, skipX, visibleW, skipY, visibleH, TxOpAddScaled{param});
  }
}

static void TxRleAddCached(uint16_t* first, const TxRleCache& cache, int pitch, int skipX, int visibleW, int skipY,
                           int visibleH, int32_t param) {
  if (param < 1 || param > 255) return;
  if (param == 255) {
    CachedBlit(first, cache, pitch, skipX, visibleW, skipY, visibleH, TxOpAdd{});
  } else {
    CachedBlit(first, cache, pitch, skipX, visibleW, skipY, visibleH, TxOpAddScaled{param});
  }
}

static TxRleCachedFunc CachedFormOf(const TxRleFuncPair& pair) {
  const struct {
    TxRleFunc unclipped;
    TxRleClipFunc clipped;
    TxRleCachedFunc cached;
  } kCached[] = {
      {TxRleNormal, TxRleNormalClip, TxRleNormalCached},       {TxRleAlpha, TxRleAlphaClip, TxRleAlphaCached},
      {TxRleAdd, TxRleAddClip, TxRleAddCached},                {TxRleShadow, TxRleShadowClip, TxRleShadowCached},
      {TxRleLighten, TxRleLightenClip, TxRleLightenCached},    {TxRleInvert, TxRleInvertClip, TxRleInvertCached},
      {TxRleGray, TxRleGrayClip, TxRleGrayCached},             {TxRleSolid, TxRleSolidClip, TxRleSolidCached},
      {TxRleTint, TxRleTintClip, TxRleTintCached},             {TxRleAddColor, TxRleAddColorClip, TxRleAddColorCached},
      {TxRleMultiply, TxRleMultiplyClip, TxRleMultiplyCached}, {TxRleBlend, TxRleBlendClip, TxRleBlendCached},
  };
  if (!pair.unclipped) return nullptr;
  for (const auto& c : kCached) {
    if (c.unclipped == pair.unclipped && c.clipped == pair.clipped) return c.cached;
  }
  return nullptr;
}

TxRleCachedFunc TxRleCachedFor(int effect) {
  if (effect < 0 || effect >= kTxEffectCount) return nullptr;
  // The registry is filled once: the answer for what an entry holds is kept.
  static TxRleFuncPair seen[kTxEffectCount] = {};
  static TxRleCachedFunc answer[kTxEffectCount] = {};
  const TxRleFuncPair& pair = TxEffectRleFuncs[effect];
  if (pair.unclipped != seen[effect].unclipped || pair.clipped != seen[effect].clipped) {
    seen[effect] = pair;
    answer[effect] = CachedFormOf(pair);
  }
  return answer[effect];
}

void TxRleDistort(uint16_t* dst, const uint8_t* s, const uint16_t*, int advance, int32_t param) {
  if (param < 1) return;
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  const int x0 = ColumnOf(screen, dst);
  if (x0 < 0) return;
  ptrdiff_t at = 0;
  int col = 0;
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      at += code;
      col += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      at += advance;
      col = 0;
    } else {
      const int n = code - kTxZeroLiteral;
      const int r = Random(param + 1);
      DistortRun(dst + at, n, x0 + col, r, screen.width);
      s += n;
      at += n;
      col += n;
    }
  }
}

void TxRleDistortClip(uint16_t* first, const uint8_t* s, const uint16_t*, int advance, int skipX, int visibleW,
                      int skipY, int visibleH, int32_t param) {
  if (param < 1 || visibleW < 1 || visibleH < 1) return;
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  const int x0 = ColumnOf(screen, first);
  if (x0 < 0) return;
  ClipWalk walk(skipX, visibleW, skipY, visibleH);
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      walk.col += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      if (!walk.EndRow(advance)) return;
    } else {
      const int n = code - kTxZeroLiteral;
      // Drawn for hidden rows too, so that the visible runs get the numbers of the unclipped form.
      const int r = Random(param + 1);
      int a = 0, b = 0;
      if (walk.Visible() && walk.Window(n, &a, &b)) {
        DistortRun(first + walk.IndexOf(a), b - a, x0 + (a - skipX), r, screen.width);
      }
      s += n;
      walk.col += n;
    }
  }
}

void TxRleOutline(uint16_t* dst, const uint8_t* s, const uint16_t* palette, int advance, int32_t param) {
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  const int x0 = ColumnOf(screen, dst);
  if (x0 < 0) return;
  const auto c = static_cast<uint16_t>(param);
  ptrdiff_t at = 0;
  int col = 0;
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      at += code;
      col += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      at += advance;
      col = 0;
    } else {
      const int n = code - kTxZeroLiteral;
      // The whole image lies in the clip; only the two outline pixels can fall outside it.
      const int x = x0 + col;
      if (x - 1 >= screen.clipX0) dst[at - 1] = c;
      Run(dst + at, s, palette, n, TxOpCopy{});
      if (x + n < screen.clipX1) dst[at + n] = c;
      s += n;
      at += n;
      col += n;
    }
  }
}

void TxRleOutlineClip(uint16_t* first, const uint8_t* s, const uint16_t* palette, int advance, int skipX,
                      int visibleW, int skipY, int visibleH, int32_t param) {
  if (visibleW < 1 || visibleH < 1) return;
  TxScreen screen;
  if (!TxGetScreen(&screen)) return;
  const int x0 = ColumnOf(screen, first);
  if (x0 < 0) return;
  const auto c = static_cast<uint16_t>(param);
  ClipWalk walk(skipX, visibleW, skipY, visibleH);
  // The screen column of image column k.
  auto screenX = [&](int k) { return x0 + (k - skipX); };
  auto inClip = [&](int k) { return screenX(k) >= screen.clipX0 && screenX(k) < screen.clipX1; };
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      walk.col += code;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      if (!walk.EndRow(advance)) return;
    } else {
      const int n = code - kTxZeroLiteral;
      if (walk.Visible()) {
        if (inClip(walk.col - 1)) first[walk.IndexOf(walk.col - 1)] = c;
        int a = 0, b = 0;
        if (walk.Window(n, &a, &b)) Run(first + walk.IndexOf(a), s + (a - walk.col), palette, b - a, TxOpCopy{});
        if (inClip(walk.col + n)) first[walk.IndexOf(walk.col + n)] = c;
      }
      s += n;
      walk.col += n;
    }
  }
}

void TxRleZoom(uint16_t* dst, const uint8_t* s, const uint16_t* palette, int advance, int32_t param) {
  const int z = param;
  TxOpZoomBlend op{0};
  if (z < 1 || !ZoomOp(&op)) return;
  // advance is the whole pitch here; (x, y) the zoomed position in the image.
  constexpr int kUnbounded = INT32_MAX;
  int x = 0, y = 0;
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      x += code * z;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      x = 0;
      y += z;
    } else {
      const int n = code - kTxZeroLiteral;
      ZoomRun(dst, advance, 0, 0, x, y, z, 0, kUnbounded, kUnbounded, s, n, palette, op.a);
      s += n;
      x += n * z;
    }
  }
}

void TxRleZoomClip(uint16_t* first, const uint8_t* s, const uint16_t* palette, int advance, int skipX, int visibleW,
                   int skipY, int visibleH, int32_t param) {
  const int z = param;
  TxOpZoomBlend op{0};
  if (z < 1 || visibleW < 1 || visibleH < 1 || !ZoomOp(&op)) return;
  const int endX = skipX + visibleW, endY = skipY + visibleH;
  int x = 0, y = 0;
  for (;;) {
    const uint16_t code = NextCode(s);
    if (code < kTxZeroLiteral) {
      x += code * z;
    } else if (code == kTxZeroImageEnd) {
      return;
    } else if (code == kTxZeroRowEnd) {
      x = 0;
      y += z;
      if (y >= endY) return;
    } else {
      const int n = code - kTxZeroLiteral;
      // Blocks that straddle the left or top edge are left out whole.
      if (y >= skipY) ZoomRun(first, advance, skipX, skipY, x, y, z, skipX, endX, endY, s, n, palette, op.a);
      s += n;
      x += n * z;
    }
  }
}
