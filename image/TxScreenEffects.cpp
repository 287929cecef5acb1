/*
 * Darkens, tints or waves a rectangle of the 16-bit frame buffer in place. A front end fetches its
 * worker from TxScreenEffectFuncs, cuts the rectangle and passes the first pixel, the pitch in
 * bytes and two numbers whose meaning depends on the worker. Darken and tint need nothing but the
 * pixel itself and run a loop compiled for the level. The waves move pixels about within the
 * buffer, so they fetch the screen again to keep their sources inside it, and their copying order
 * matters.
 */
#include "TxScreenEffects.h"

#include "CTcxFrame.h"
#include "TxBlitRegistry.h"
#include "TxPixel.h"
#include "TxScreen.h"

#include <cstddef>
#include <cstring>

namespace {

// One loop per level, the weight fixed at compile time.
template <int kLevel>
void DarkenRows(uint16_t* first, int pitch, int w, int h) {
  constexpr TxWeight weight(kLevel);
  for (int j = 0; j < h; ++j) {
    uint16_t* d = first + static_cast<ptrdiff_t>(j) * pitch;
    for (int i = 0; i < w; ++i) d[i] = weight(d[i]);
  }
}

template <int kLevel>
void TintRows(uint16_t* first, int pitch, int w, int h, uint16_t colour) {
  // The two weights add up to 16: level 15 keeps nothing of the pixel, while level 0 still mixes
  // in a sixteenth of the colour. The colour's share is the same for the whole rectangle and is
  // worked out once.
  constexpr TxWeight keep(15 - kLevel);
  const auto add = TxWeigh(colour, kLevel + 1);
  for (int j = 0; j < h; ++j) {
    uint16_t* d = first + static_cast<ptrdiff_t>(j) * pitch;
    for (int i = 0; i < w; ++i) d[i] = static_cast<uint16_t>(keep(d[i]) + add);
  }
}

using DarkenFn = void (*)(uint16_t*, int, int, int);
using TintFn = void (*)(uint16_t*, int, int, int, uint16_t);

// The position in each table is the level, so the list in Levels must run from 0 to 15 in order
// and without gaps.
template <int... kLevels>
struct LevelTables {
  static constexpr DarkenFn darken[] = {&DarkenRows<kLevels>...};
  static constexpr TintFn tint[] = {&TintRows<kLevels>...};
};

using Levels = LevelTables<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The rectangle clipped, moved down by the top offset and cut to the screen; false when it has
// a negative size after the clip.
bool ClipToScreen(const TxScreen& screen, int* x, int* y, int* w, int* h) {
  // This starts from the raw clip of the graphics block, before the top offset is added. With
  // clipX 10, a rectangle at x 4 of width 20 becomes x 10 and width 14.
  const TcxGraphics& g = *screen.graphics;
  if (*x < g.clipX) {
    *w -= g.clipX - *x;
    *x = g.clipX;
  }
  if (*x + *w > g.clipX + g.clipWidth) *w = g.clipX + g.clipWidth - *x;
  if (*y < g.clipY) {
    *h -= g.clipY - *y;
    *y = g.clipY;
  }
  if (*y + *h > g.clipY + g.clipHeight) *h = g.clipY + g.clipHeight - *y;
  // A size of zero passes; the workers' loops then do nothing.
  if (*w < 0 || *h < 0) return false;
  *y += screen.topOffset;
  *x = Clamp(*x, 0, screen.width - 1);
  *y = Clamp(*y, 0, screen.height - 1);
  if (*x + *w > screen.width) *w = screen.width - *x;
  if (*y + *h > screen.height) *h = screen.height - *y;
  return true;
}

uint16_t* PixelAt(const TxScreen& screen, int x, int y) {
  return screen.pixels + static_cast<ptrdiff_t>(y) * screen.pitch + x;
}

}  // namespace

void TxScreenDarkenBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t level, intptr_t) {
  // The tables have 16 entries, so the level is checked here too for callers that reach the worker
  // directly.
  if (level < 0 || level > 15) return;
  Levels::darken[level](first, pitchBytes / 2, w, h);
}

void TxScreenTintBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t colour, intptr_t level) {
  if (level < 0 || level > 15) return;
  Levels::tint[level](first, pitchBytes / 2, w, h, static_cast<uint16_t>(colour));
}

// Counting from the bottom ties the pattern to the last row, which takes entry 0. With h 10 and
// count 4, the top row takes entry 9 mod 4 = 1.
void TxScreenWaveRowsBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t offsets, intptr_t count) {
  const auto* table = reinterpret_cast<const int8_t*>(offsets);
  TxScreen screen;
  if (!table || count < 1 || !TxGetScreen(&screen)) return;
  const ptrdiff_t start = screen.IndexOf(first);
  if (start < 0) return;
  const auto total = static_cast<ptrdiff_t>(screen.PixelCount());
  const int pitch = pitchBytes / 2;
  for (int i = 0; i < h; ++i) {
    const int s = table[(h - 1 - i) % count];
    if (s == 0) continue;
    const ptrdiff_t row = start + static_cast<ptrdiff_t>(i) * pitch;
    // Destination pixels k in [lo, hi) find their source row + k + s inside the frame buffer.
    const ptrdiff_t from = row + s;
    // With from at -3 the first three pixels have no source, so copying starts at k = 3; hi cuts
    // the end of the row in the same way.
    const ptrdiff_t lo = from < 0 ? -from : 0;
    const ptrdiff_t hi = total - from < w ? total - from : w;
    if (row >= total || lo >= hi) continue;
    // Source and destination overlap when the offset is smaller than the width, so this has to be
    // memmove and not memcpy.
    std::memmove(screen.pixels + row + lo, screen.pixels + from + lo, sizeof(uint16_t) * static_cast<size_t>(hi - lo));
  }
}

void TxScreenWaveColumnsBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t offsets, intptr_t count) {
  const auto* table = reinterpret_cast<const int8_t*>(offsets);
  TxScreen screen;
  if (!table || count < 1 || !TxGetScreen(&screen)) return;
  const ptrdiff_t start = screen.IndexOf(first);
  if (start < 0) return;
  const auto total = static_cast<ptrdiff_t>(screen.PixelCount());
  const int pitch = pitchBytes / 2;
  uint16_t* px = screen.pixels;
  for (int j = 0; j < w; ++j) {
    const int s = table[(w - 1 - j) % count];
    if (s == 0) continue;
    // One step of the offset is a whole line, so the source stays in the same column.
    const ptrdiff_t shift = static_cast<ptrdiff_t>(s) * pitch;
    auto move = [&](int i) {
      const ptrdiff_t to = start + static_cast<ptrdiff_t>(i) * pitch + j;
      const ptrdiff_t from = to + shift;
      if (to < total && from >= 0 && from < total) px[to] = px[from];
    };
    // Each pixel is read before it is overwritten.
    if (s > 0) {
      // The source lies below, so the rows go downwards: with s = 2, row 0 takes row 2 before row
      // 2 is itself replaced.
      for (int i = 0; i < h; ++i) move(i);
    } else {
      // The source lies above, so the order is reversed; going downwards would copy pixels that
      // had already been moved.
      for (int i = h - 1; i >= 0; --i) move(i);
    }
  }
}

void TxScreenDarken(int x, int y, int w, int h, int level) {
  TxScreen screen;
  const TxScreenWorker worker = TxScreenEffectFuncs[TX_SCREEN_DARKEN];
  if (static_cast<unsigned>(level) >= 16 || !worker || !TxGetScreen(&screen)) return;
  if (!ClipToScreen(screen, &x, &y, &w, &h)) return;
  worker(PixelAt(screen, x, y), screen.pitch * 2, w, h, level, 0);
}

void TxScreenTint(int x, int y, int w, int h, int32_t colour, int level) {
  TxScreen screen;
  const TxScreenWorker worker = TxScreenEffectFuncs[TX_SCREEN_TINT];
  if (static_cast<unsigned>(level) >= 16 || !worker || !TxGetScreen(&screen)) return;
  if (!ClipToScreen(screen, &x, &y, &w, &h)) return;
  // The tint worker takes the colour before the level, and just the low 16 bits of the colour are
  // passed.
  worker(PixelAt(screen, x, y), screen.pitch * 2, w, h, colour & 0xFFFF, level);
}

void TxScreenWave(int x, int y, int w, int h, const int8_t* offsets, int count, int flag) {
  TxScreen screen;
  const TxScreenWorker worker = TxScreenEffectFuncs[flag == 0 ? TX_SCREEN_WAVE_ROWS : TX_SCREEN_WAVE_COLUMNS];
  // Offsets are indexed modulo the count, so a table needs at least one.
  if (!worker || !offsets || count < 1 || !TxGetScreen(&screen)) return;
  x = Clamp(x, 0, screen.width - 1);
  y = Clamp(y, 0, screen.height - 1);
  if (x + w > screen.width) w = screen.width - x;
  if (y + h > screen.height) h = screen.height - y;
  if (w < 1 || h < 1) return;
  // The table's address travels as a number and the worker turns it back into a pointer, so the
  // table must stay valid during the call.
  worker(PixelAt(screen, x, y), screen.pitch * 2, w, h, reinterpret_cast<intptr_t>(offsets), count);
}

void TxScreenWaveColumns(int x, int y, int w, int h, const int8_t* offsets, int count, int flag) {
  TxScreenWave(x, y, w, h, offsets, count, flag);
}
