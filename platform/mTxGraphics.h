#pragma once
// The software renderer: points, lines, rectangles, polylines and polygons, arcs and sectors,
// filled polygons and surface copies, drawn into the target surface in the context's colours
// (the line colour for points, lines and outlines, the fill colour for spans).
#include "mTxObject.h"
#include "mTxTypes.h"

#include <cstdint>

class mTxGrpContext;
class mTxSurface;

class mTxGraphics : public mTxObject {
 public:
  // Null when the renderer or its context cannot be had.
  static mTxGraphics* Make();

  const char* GetClassName() const override { return "mTxGraphics"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxSurface* GetTarget() const { return target_; }
  virtual void SetTarget(mTxSurface* target);
  virtual mTxGrpContext* GetContext() const { return context_; }
  virtual void SetContext(mTxGrpContext* context);
  // With the flip flag, surface copies read the source rows from the bottom up.
  virtual bool GetFlip() const { return flip_ != 0; }
  virtual void SetFlip(bool on) { flip_ = on ? 1 : 0; }
  virtual void FlipOn() { SetFlip(true); }
  virtual void FlipOff() { SetFlip(false); }
  // Kept for callers that ask; lines are always drawn plain.
  virtual bool GetAntiAlias() const { return antiAlias_ != 0; }
  virtual void SetAntiAlias(bool on) { antiAlias_ = on ? 1 : 0; }
  virtual void AntiAliasOn() { SetAntiAlias(true); }
  virtual void AntiAliasOff() { SetAntiAlias(false); }
  virtual bool BeginDraw() { return true; }
  virtual void EndDraw() {}
  virtual void SetDC(uintptr_t) {}

  // Every drawing operation answers false (10001) without a target or a context.
  virtual bool PutPixel(int32_t x, int32_t y);
  // Both end points are drawn.
  virtual bool DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  virtual bool DrawRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // xy holds count (x, y) pairs; nothing for fewer than 2.
  virtual bool DrawPolyline(const int32_t* xy, int32_t count);
  // Angles in whole degrees, counter-clockwise from the positive x axis; style 0 steps by one
  // degree, any other style by step.
  virtual bool DrawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t style,
                       int32_t step);
  // Equal colours: rows y1 to y2 - 1, columns x1 to x2. Else a line-colour border with the
  // inside in the fill colour.
  virtual bool FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Mode 0 fills a convex outline row by row; any other mode scan-converts with pairs of edges.
  virtual bool FillPolygon(const int32_t* xy, int32_t count, int32_t mode);
  // A sector: the arc's points and the centre, filled and then outlined.
  virtual bool FillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t arc, int32_t style,
                       int32_t step);
  // Copies the source rectangle to the target rectangle (each cut to its surface) without
  // scaling; a source mask plane skips, copies or blends each pixel. A null target is the
  // renderer's own.
  virtual bool Blit(mTxSurface* target, int32_t x, int32_t y, int32_t w, int32_t h, mTxSurface* source, int32_t sx,
                    int32_t sy, int32_t sw, int32_t sh);

  // Lines between the points of the two arrays and back to the first.
  bool DrawPolygon(const int32_t* xs, const int32_t* ys, int32_t count);
  // One row in the fill colour, only when y2 equals y; cut to the target. The mask plane is
  // not touched.
  void HorizontalSpan(int32_t x1, int32_t y, int32_t x2, int32_t y2);

 protected:
  mTxGraphics() = default;
  ~mTxGraphics() override;
  // The constructor's part that can fail: a fresh context.
  bool MakeContext();

 private:
  bool Ready();
  void Plot(int32_t x, int32_t y);
  void FillConvex(const int32_t* xy, int32_t count);
  void FillEdges(const int32_t* xy, int32_t count);

  mTxSurface* target_ = nullptr;
  mTxGrpContext* context_ = nullptr;
  uint8_t flip_ = 0;
  uint8_t antiAlias_ = 0;
};
