#include "CTxLightMap.h"

#include "CTcxFrame.h"
#include "MCGraphics.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

int CellLevel(int8_t v) { return v < 0 ? 0 : (v > 32 ? 32 : v); }

// Every channel times level / 32 in 16-bit arithmetic (63 x 32 at most), so that a line of it
// runs in 16-bit vector lanes.
inline uint16_t Scale(uint16_t p, uint16_t level) {
  const auto r = static_cast<uint16_t>(static_cast<uint16_t>((p >> 11) * level) >> 5);
  const auto g = static_cast<uint16_t>(static_cast<uint16_t>(((p >> 5) & 0x3F) * level) >> 5);
  const auto b = static_cast<uint16_t>(static_cast<uint16_t>((p & 0x1F) * level) >> 5);
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

void ScaleLine(uint16_t* __restrict p, const uint16_t* __restrict levels, int n) {
  for (int i = 0; i < n; ++i) p[i] = Scale(p[i], levels[i]);
}

}  // namespace

bool CTxLightMap::Init(const uint8_t* spotTable, int32_t spotBytes, int spotW, int spotH) {
  delete[] map;
  map = nullptr;
  if (width < 1 || height < 1) {
    const MC_GrpFrameBuffer* fb = GetAppFrameBuffer();
    const TcxGraphics* g = GetAppGraphics();
    if (!fb || !g) return false;
    width = fb->width / 2;
    height = (fb->height - g->topOffset) / 2;
    if (width < 1 || height < 1) return false;
  }
  if (spotW == 0) spotW = width;
  if (spotH == 0) spotH = height;
  if (!spotTable || spotW < 0 || spotH < 0 || spotBytes < 0 ||
      static_cast<int64_t>(spotW) * spotH > spotBytes) {
    return false;
  }
  map = new (std::nothrow) int8_t[static_cast<size_t>(width) * static_cast<size_t>(height)]();
  if (!map) return false;
  spot = spotTable;
  spotOwned = 0;
  spotWidth = spotW;
  spotHeight = spotH;
  return true;
}

void CTxLightMap::Clear() {
  if (level == 0 || !map) return;
  std::memset(map, static_cast<int8_t>(level - 1), static_cast<size_t>(width) * static_cast<size_t>(height));
}

void CTxLightMap::AddLight(int x, int y, int dim) {
  if (level == 0 || !map || !spot) return;
  // Halvings by arithmetic shift, as the cells are 2 x 2 pixels.
  const int left = (x >> 1) - (spotWidth >> 1);
  const int top = (y >> 1) - (spotHeight >> 1);
  const int c0 = left < 0 ? 0 : left, r0 = top < 0 ? 0 : top;
  const int c1 = left + spotWidth < width ? left + spotWidth : width;
  const int r1 = top + spotHeight < height ? top + spotHeight : height;
  for (int r = r0; r < r1; ++r) {
    int8_t* cells = map + static_cast<ptrdiff_t>(r) * width;
    const uint8_t* levels = spot + static_cast<ptrdiff_t>(r - top) * spotWidth;
    for (int c = c0; c < c1; ++c) {
      // Kept within a cell's byte; the level is clamped to 0 to 32 when applied.
      int v = static_cast<int8_t>(levels[c - left]) - dim;
      v = v > 127 ? 127 : v;
      cells[c] = static_cast<int8_t>(v > cells[c] ? v : cells[c]);
    }
  }
}

void CTxLightMap::Apply(MC_GrpFrameBuffer* frameBuffer) {
  if (level == 0 || !map) return;
  MC_GrpFrameBuffer* fb = frameBuffer ? frameBuffer : GetAppFrameBuffer();
  const TcxGraphics* g = GetAppGraphics();
  if (!fb || !fb->pixels || fb->bitsPerPixel != 16) return;
  const int top = g ? g->topOffset : 0;
  auto* pixels = static_cast<uint16_t*>(fb->pixels);
  // The map may be larger or smaller than the buffer below the top offset: only pixels that both
  // cover are scaled.
  const int lines = fb->height - top;
  const int rows = (lines + 1) / 2 < height ? (lines + 1) / 2 : height;
  const int columns = fb->width < 2 * width ? fb->width : 2 * width;
  // Cell levels spread to one per pixel, a stretch of a line at a time.
  constexpr int kStretch = 256;
  uint16_t levels[kStretch];
  for (int r = 0; r < rows; ++r) {
    const int8_t* cells = map + static_cast<ptrdiff_t>(r) * width;
    for (int x0 = 0; x0 < columns; x0 += kStretch) {
      const int n = columns - x0 < kStretch ? columns - x0 : kStretch;
      // x0 is even, so the stretch starts on a cell; an odd buffer width ends it on half a cell.
      const int8_t* from = cells + x0 / 2;
      for (int k = 0; k < (n + 1) / 2; ++k) {
        const auto l = static_cast<uint16_t>(CellLevel(from[k]));
        levels[2 * k] = l;
        levels[2 * k + 1] = l;
      }
      for (int line = 2 * r; line < 2 * r + 2 && line < lines; ++line) {
        ScaleLine(pixels + static_cast<ptrdiff_t>(line + top) * fb->width + x0, levels, n);
      }
    }
  }
}

void CTxLightMap::Release() {
  delete[] map;
  map = nullptr;
  if (spotOwned) delete[] spot;
  spot = nullptr;
  spotOwned = 0;
}
