#pragma once
// ".gui" item 7, the outline of a polygon (two points: a line; fewer: nothing).
#include "CKsDrawDataBase.h"

#include <cstdint>

class CKsDrawPolygon : public CKsDrawDataBase {
 public:
  CKsDrawPolygon() : CKsDrawDataBase(kPolygon) {}
  ~CKsDrawPolygon() override;

  void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) override;
  // colour, u8 point count, the points as (x, y).
  bool Load(KsGuiReader& reader) override;
  void Move(int dy) override;

  int count = 0;
  // Owned; the widths the platform's polygon calls take.
  int32_t* xs = nullptr;
  int32_t* ys = nullptr;

 protected:
  explicit CKsDrawPolygon(uint8_t itemType) : CKsDrawDataBase(itemType) {}
  // The points moved by (dx, dy) into two new arrays; false without memory.
  bool Offset(int dx, int dy, int32_t** outX, int32_t** outY) const;
};
