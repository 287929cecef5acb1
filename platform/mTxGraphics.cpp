#include "mTxGraphics.h"

#include "mTxGrpContext.h"
#include "mTxSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <utility>

namespace {

// An arc of a whole turn in one-degree steps visits the angles start to end + 1: 362 points.
// A sector adds the centre at both ends.
constexpr int32_t kArcPoints = 362;
constexpr int32_t kSectorPoints = kArcPoints + 2;
// Polygons up to this many points scan-convert without a heap allocation.
constexpr int32_t kFixedEdges = 500;

struct TrigTables {
  int32_t cosine[360];
  int32_t sine[360];
};

// Sine and cosine times 1024, truncated toward zero. Values that are whole numbers in exact
// arithmetic (sin 30 = 0.5) come out a hair below in floating point, so they are snapped first.
const TrigTables& Trig() {
  static const TrigTables tables = [] {
    TrigTables t{};
    for (int a = 0; a < 360; ++a) {
      const double radians = a * std::numbers::pi / 180.0;
      for (int k = 0; k < 2; ++k) {
        double v = (k == 0 ? std::cos(radians) : std::sin(radians)) * 1024.0;
        if (std::fabs(v - std::round(v)) < 1e-6) v = std::round(v);
        (k == 0 ? t.cosine : t.sine)[a] = static_cast<int32_t>(std::trunc(v));
      }
    }
    return t;
  }();
  return tables;
}

uint16_t Pack565(const mTxRGBA& c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// The angles of an arc brought into 0 to 359, the end not below the start.
struct ArcRange {
  int64_t start;
  int64_t end;
};

ArcRange NormalizeArc(int32_t start, int32_t arc) {
  int64_t s = start % 360;
  if (s < 0) s += 360;
  int64_t e = (static_cast<int64_t>(start) + arc) % 360;
  if (e < 0) e += 360;
  if (e < s) e += 360;
  // Equal angles, also whole turns, mean the whole ellipse.
  if (e == s) return {0, 360};
  return {s, e};
}

// Collects points, leaving out one equal to the point before it.
class PointList {
 public:
  PointList(int32_t* xy, int32_t capacity) : xy_(xy), capacity_(capacity) {}
  void Add(int32_t x, int32_t y) {
    if (count_ >= capacity_) return;
    if (count_ > 0 && xy_[2 * count_ - 2] == x && xy_[2 * count_ - 1] == y) return;
    AddAlways(x, y);
  }
  void AddAlways(int32_t x, int32_t y) {
    if (count_ >= capacity_) return;
    xy_[2 * count_] = x;
    xy_[2 * count_ + 1] = y;
    ++count_;
  }
  int32_t Count() const { return count_; }

 private:
  int32_t* xy_;
  int32_t capacity_;
  int32_t count_ = 0;
};

// The ellipse of the box (x, y, w, h): centre and points by angle.
class Ellipse {
 public:
  Ellipse(int32_t x, int32_t y, int32_t w, int32_t h)
      : cx_(x + w / 2 + (w % 2 != 0 ? 1 : 0)), cy_(y + h / 2 + (h % 2 != 0 ? 1 : 0)), w_(w), h_(h) {}
  int32_t CentreX() const { return cx_; }
  int32_t CentreY() const { return cy_; }
  void At(int64_t angle, int32_t* x, int32_t* y) const {
    int64_t a = angle % 360;
    if (a < 0) a += 360;
    *x = static_cast<int32_t>(cx_ + static_cast<int64_t>(Trig().cosine[a]) * w_ / 2048);
    *y = static_cast<int32_t>(cy_ - static_cast<int64_t>(Trig().sine[a]) * h_ / 2048);
  }

 private:
  int32_t cx_, cy_, w_, h_;
};

// The points of the angles start, start + step, ... up to end + step. At most kArcPoints angles
// are visited, which every arc with a step of one degree or more stays within.
void CollectArc(const Ellipse& ellipse, const ArcRange& range, int32_t step, PointList* points) {
  int64_t angle = range.start;
  for (int32_t visited = 0; visited < kArcPoints && angle <= range.end + step; ++visited, angle += step) {
    int32_t px = 0;
    int32_t py = 0;
    ellipse.At(angle, &px, &py);
    points->Add(px, py);
  }
}

// One non-horizontal edge of the scan conversion, top end first.
struct Edge {
  int32_t xTop;
  int32_t yTop;
  int32_t xBottom;
  int32_t yBottom;
  int32_t x;  // at the current row

  void Step(int32_t row) {
    x = static_cast<int32_t>(xTop + (static_cast<int64_t>(xBottom) - xTop) * (row - yTop) / (yBottom - yTop));
  }
};

// A buffer of n elements: on the stack up to kFixedEdges, else allocated.
template <class T>
class ScratchBuffer {
 public:
  explicit ScratchBuffer(int32_t n) {
    if (n > kFixedEdges) heap_.reset(new (std::nothrow) T[static_cast<size_t>(n)]);
  }
  T* Get(int32_t n) { return n > kFixedEdges ? heap_.get() : fixed_; }

 private:
  T fixed_[kFixedEdges];
  std::unique_ptr<T[]> heap_;
};

}  // namespace

mTxGraphics* mTxGraphics::Make() {
  auto* graphics = new (std::nothrow) mTxGraphics();
  if (graphics && !graphics->MakeContext()) {
    graphics->Release();
    return nullptr;
  }
  return graphics;
}

bool mTxGraphics::MakeContext() {
  mTxClear(context_);
  context_ = mTxGrpContext::Make();
  return context_ != nullptr;
}

mTxGraphics::~mTxGraphics() {
  mTxClear(target_);
  mTxClear(context_);
}

bool mTxGraphics::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxGraphics") || mTxObject::IsKindOf(name);
}

void mTxGraphics::SetTarget(mTxSurface* target) { mTxAssign(target_, target, this); }
void mTxGraphics::SetContext(mTxGrpContext* context) { mTxAssign(context_, context, this); }

bool mTxGraphics::Ready() { return target_ && context_ ? true : BadArgument(); }

void mTxGraphics::Plot(int32_t x, int32_t y) {
  if (!target_->Contains(x, y)) return;
  const mTxRGBA& c = context_->lineColor;
  target_->SetPixel(x, y, c.r, c.g, c.b);
  if (target_->Mask()) target_->SetMask(x, y, c.a);
}

bool mTxGraphics::PutPixel(int32_t x, int32_t y) {
  if (!Ready()) return false;
  Plot(x, y);
  return true;
}

void mTxGraphics::HorizontalSpan(int32_t x1, int32_t y, int32_t x2, int32_t y2) {
  if (!target_ || !context_ || !target_->Pixels()) return;
  if (y2 != y || y < 0 || y >= target_->Height()) return;
  if (x2 < x1) std::swap(x1, x2);
  // A span wholly beside the surface leaves it alone.
  if (x2 < 0 || x1 >= target_->Width()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, target_->Width() - 1);
  if (target_->GetPixelFormat() != kMtxFormatRgb565) return;
  std::fill(target_->Row(y) + x1, target_->Row(y) + x2 + 1, Pack565(context_->fillColor));
}

namespace {

// The steps k in [1, count] at which start + direction x k lies in [0, limit): only those can
// plot, so a line far off the surface costs no more than the surface is wide or high. Empty
// when lo > hi.
struct StepRange {
  int64_t lo, hi;
};

StepRange OnSurface(int64_t start, int64_t direction, int64_t count, int64_t limit) {
  StepRange r{1, count};
  if (direction > 0) {
    r.lo = std::max(r.lo, -start);
    r.hi = std::min(r.hi, limit - 1 - start);
  } else {
    r.lo = std::max(r.lo, start - (limit - 1));
    r.hi = std::min(r.hi, start);
  }
  return r;
}

}  // namespace

bool mTxGraphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!Ready()) return false;
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  Plot(x1, y1);
  const int32_t sx = x2 >= x1 ? 1 : -1;
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  const int64_t width = target_->Width();
  const int64_t height = target_->Height();
  auto plot = [this](int64_t x, int64_t y) { Plot(static_cast<int32_t>(x), static_cast<int32_t>(y)); };
  if (dy == 0) {
    const StepRange r = OnSurface(x1, sx, dx, width);
    for (int64_t k = r.lo; k <= r.hi; ++k) plot(x1 + sx * k, y1);
  } else if (dx == 0) {
    const StepRange r = OnSurface(y1, 1, dy, height);
    for (int64_t k = r.lo; k <= r.hi; ++k) plot(x1, y1 + k);
  } else if (dx == dy) {
    const StepRange r = OnSurface(y1, 1, dy, height);
    for (int64_t k = r.lo; k <= r.hi; ++k) plot(x1 + sx * k, y1 + k);
  } else {
    // A 16-bit fraction per step: after k steps the minor coordinate has moved (k x adj) >> 16,
    // as often as the accumulator has wrapped. A fraction below 1/65536 never wraps.
    const bool steep = dy > dx;
    const int64_t adj = static_cast<uint16_t>(((steep ? dx : dy) << 16) / (steep ? dy : dx));
    const int64_t steps = (steep ? dy : dx) - 1;
    const StepRange r = steep ? OnSurface(y1, 1, steps, height) : OnSurface(x1, sx, steps, width);
    for (int64_t k = r.lo; k <= r.hi; ++k) {
      const int64_t minor = (k * adj) >> 16;
      if (steep) plot(x1 + sx * minor, y1 + k);
      else plot(x1 + sx * k, y1 + minor);
    }
    Plot(x2, y2);
  }
  return true;
}

bool mTxGraphics::DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!Ready()) return false;
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x1, y2, x2, y2);
  DrawLine(x1, y1, x1, y2);
  return true;
}

bool mTxGraphics::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!Ready()) return false;
  if (context_->lineColor == context_->fillColor) {
    // Rows off the surface would draw nothing anyway.
    const int32_t top = std::max(y1, 0);
    const int32_t bottom = std::min(y2, target_->Height());
    for (int32_t y = top; y < bottom; ++y) HorizontalSpan(x1, y, x2, y);
    return true;
  }
  DrawRect(x1, y1, x2, y2);
  const mTxRGBA line = context_->lineColor;
  context_->lineColor = context_->fillColor;
  if (x1 + 1 <= x2 - 1) {
    for (int32_t y = y1 + 1; y <= y2 - 1; ++y) DrawLine(x1 + 1, y, x2 - 1, y);
  }
  context_->lineColor = line;
  return true;
}

bool mTxGraphics::DrawPolyline(const int32_t* xy, int32_t count) {
  if (!Ready()) return false;
  if (!xy) return BadArgument();
  for (int32_t i = 1; i < count; ++i) DrawLine(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
  return true;
}

bool mTxGraphics::DrawPolygon(const int32_t* xs, const int32_t* ys, int32_t count) {
  if (!Ready()) return false;
  if (!xs || !ys) return BadArgument();
  if (count < 1) return true;
  for (int32_t i = 1; i < count; ++i) DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i]);
  DrawLine(xs[count - 1], ys[count - 1], xs[0], ys[0]);
  return true;
}

bool mTxGraphics::DrawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t style,
                          int32_t step) {
  if (!Ready()) return false;
  if (style == 0) step = 1;
  const ArcRange range = NormalizeArc(start, arc);
  if (range.end - range.start <= step) return true;
  int32_t xy[2 * kArcPoints];
  PointList points(xy, kArcPoints);
  CollectArc(Ellipse(x, y, w, h), range, step, &points);
  if (points.Count() >= 3) DrawPolyline(xy, points.Count());
  return true;
}

bool mTxGraphics::FillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t style,
                          int32_t step) {
  if (!Ready()) return false;
  if (style == 0) step = 1;
  const ArcRange range = NormalizeArc(start, arc);
  const Ellipse ellipse(x, y, w, h);
  int32_t xy[2 * kSectorPoints];
  PointList points(xy, kSectorPoints);
  points.AddAlways(ellipse.CentreX(), ellipse.CentreY());
  if (range.end - range.start <= step) {
    int32_t px = 0;
    int32_t py = 0;
    ellipse.At(range.start, &px, &py);
    points.Add(px, py);
    ellipse.At(range.end, &px, &py);
    points.Add(px, py);
  } else {
    CollectArc(ellipse, range, step, &points);
  }
  points.AddAlways(ellipse.CentreX(), ellipse.CentreY());
  if (points.Count() < 3) return true;
  FillPolygon(xy, points.Count(), 0);
  DrawPolyline(xy, points.Count());
  return true;
}

bool mTxGraphics::FillPolygon(const int32_t* xy, int32_t count, int32_t mode) {
  if (!Ready()) return false;
  if (!xy) return BadArgument();
  if (count < 1) return true;
  if (mode == 0) {
    FillConvex(xy, count);
  } else if (count >= 3) {
    FillEdges(xy, count);
  }
  return true;
}

// Every row from the top vertex to the bottom one, from the leftmost to the rightmost crossing
// of the outline: for a convex outline, its left and its right chain.
void mTxGraphics::FillConvex(const int32_t* xy, int32_t count) {
  int32_t top = xy[1];
  int32_t bottom = xy[1];
  for (int32_t i = 1; i < count; ++i) {
    top = std::min(top, xy[2 * i + 1]);
    bottom = std::max(bottom, xy[2 * i + 1]);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, target_->Height() - 1);
  for (int32_t row = top; row <= bottom; ++row) {
    int32_t left = 0;
    int32_t right = -1;
    bool any = false;
    auto take = [&](int32_t x) {
      if (!any || x < left) left = x;
      if (!any || x > right) right = x;
      any = true;
    };
    for (int32_t i = 0; i < count; ++i) {
      const int32_t j = (i + 1) % count;
      int32_t xa = xy[2 * i];
      int32_t ya = xy[2 * i + 1];
      int32_t xb = xy[2 * j];
      int32_t yb = xy[2 * j + 1];
      if (yb < ya) {
        std::swap(xa, xb);
        std::swap(ya, yb);
      }
      if (row < ya || row > yb) continue;
      if (ya == yb) {
        take(xa);
        take(xb);
      } else {
        Edge edge{xa, ya, xb, yb, xa};
        edge.Step(row);
        take(edge.x);
      }
    }
    if (any) HorizontalSpan(left, row, right, row);
  }
}

// Edges are active from their top row to the row above their bottom one; on each row the
// crossings, in x order, pair up into spans that end one pixel before the right crossing.
void mTxGraphics::FillEdges(const int32_t* xy, int32_t count) {
  ScratchBuffer<Edge> edgeBuffer(count);
  ScratchBuffer<int32_t> crossingBuffer(count);
  Edge* edges = edgeBuffer.Get(count);
  int32_t* crossings = crossingBuffer.Get(count);
  if (!edges || !crossings) return;
  int32_t edgeCount = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = (i + 1) % count;
    int32_t xa = xy[2 * i];
    int32_t ya = xy[2 * i + 1];
    int32_t xb = xy[2 * j];
    int32_t yb = xy[2 * j + 1];
    if (ya == yb) continue;
    if (yb < ya) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    edges[edgeCount++] = Edge{xa, ya, xb, yb, xa};
  }
  if (edgeCount == 0) return;
  std::sort(edges, edges + edgeCount,
            [](const Edge& a, const Edge& b) { return a.yTop != b.yTop ? a.yTop < b.yTop : a.xTop < b.xTop; });
  int32_t bottom = edges[0].yBottom;
  for (int32_t i = 1; i < edgeCount; ++i) bottom = std::max(bottom, edges[i].yBottom);
  const int32_t first = std::max(edges[0].yTop, 0);
  const int32_t last = std::min(bottom, target_->Height());
  int32_t pending = 0;  // edges[pending..] have not started yet
  for (int32_t row = first; row < last; ++row) {
    while (pending < edgeCount && edges[pending].yTop <= row) ++pending;
    int32_t n = 0;
    for (int32_t i = 0; i < pending; ++i) {
      if (row >= edges[i].yBottom) continue;
      edges[i].Step(row);
      crossings[n++] = edges[i].x;
    }
    std::sort(crossings, crossings + n);
    for (int32_t i = 0; i + 1 < n; i += 2) {
      // Two crossings at one x enclose no pixel.
      if (crossings[i + 1] - 1 >= crossings[i]) HorizontalSpan(crossings[i], row, crossings[i + 1] - 1, row);
    }
  }
}

bool mTxGraphics::Blit(mTxSurface* target, int32_t x, int32_t y, int32_t w, int32_t h, mTxSurface* source,
                       int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (!Ready()) return false;
  if (!target) target = target_;
  if (!source || !target->Pixels() || !source->Pixels()) return BadArgument();
  // Each rectangle is cut to its own surface; negative origins move to 0.
  auto cut = [](int32_t* origin, int32_t* size, int32_t limit) {
    if (*origin < 0) *origin = 0;
    if (static_cast<int64_t>(*origin) + *size > limit) *size = limit - *origin;
  };
  cut(&x, &w, target->Width());
  cut(&y, &h, target->Height());
  cut(&sx, &sw, source->Width());
  cut(&sy, &sh, source->Height());
  const int32_t columns = std::min(w, sw);
  const int32_t rows = std::min(h, sh);
  if (columns <= 0 || rows <= 0) return true;
  auto sourceRow = [&](int32_t i) { return flip_ ? sy + sh - 1 - i : sy + i; };

  const uint8_t* sourceMask = source->Mask();
  if (!sourceMask) {
    const bool sameFormat = source->GetPixelFormat() == target->GetPixelFormat();
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t from = sourceRow(i);
      if (sameFormat) {
        std::memmove(target->Row(y + i) + x, source->Row(from) + sx,
                     static_cast<size_t>(columns) * static_cast<size_t>(source->BitsPerPixel() / 8));
        continue;
      }
      for (int32_t j = 0; j < columns; ++j) {
        uint8_t r = 0, g = 0, b = 0;
        if (source->GetPixel(sx + j, from, &r, &g, &b)) target->SetPixel(x + j, y + i, r, g, b);
      }
    }
    return true;
  }

  if (!target->Mask() && !target->AllocMask()) return false;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t from = sourceRow(i);
    for (int32_t j = 0; j < columns; ++j) {
      const uint8_t a = sourceMask[static_cast<size_t>(from) * source->Width() + sx + j];
      if (a == 0) continue;
      uint8_t r = 0, g = 0, b = 0;
      source->GetPixel(sx + j, from, &r, &g, &b);
      if (a != 255) {
        uint8_t dr = 0, dg = 0, db = 0;
        target->GetPixel(x + j, y + i, &dr, &dg, &db);
        auto mix = [a](uint8_t s, uint8_t d) { return static_cast<uint8_t>((s * a + d * (255 - a)) >> 8); };
        r = mix(r, dr);
        g = mix(g, dg);
        b = mix(b, db);
      }
      target->SetPixel(x + j, y + i, r, g, b);
      target->SetMask(x + j, y + i, a);
    }
  }
  return true;
}
