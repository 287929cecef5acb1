/*
 * Draws the trail from its tail to its head, so nearer squares cover farther ones.
 */
#include "DvMotionTrail.h"

#include "CKsGraphics.h"

namespace {

constexpr int kSquare = 15;
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

}  // namespace

void DrawMotionTrail(int x, int y, int width, int height, int direction, int count, uint32_t colour, bool shrink) {
  CKsGraphics* graphics = CKsGraphics::Instance();
  // The steps divide by the count.
  if (!graphics || count < 1 || direction < 0 || direction > 3) return;
  // Multiplied in 64 bits against overflow; width 30, count 4 and direction 1 step 7 pixels.
  const int stepX = static_cast<int>(int64_t{width} * kDx[direction] / count);
  const int stepY = static_cast<int>(int64_t{height} * kDy[direction] / count);
  for (int i = 1; i <= count; ++i) {
    int size = kSquare;
    if (shrink) {
      // Of five shrinking squares, the first is 3 pixels and the last 15.
      size = kSquare * i / count;
      if (size < 1) size = 1;
    }
    const int back = count - i;
    graphics->FillRect(x - back * stepX - size / 2, y - back * stepY - size / 2, size, size, colour);
  }
}
