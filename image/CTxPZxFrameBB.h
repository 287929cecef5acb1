#pragma once
// A frame with collision boxes. Boxes are four 16-bit values each (x, y signed; width, height),
// or two values per record for box kind 2.
#include "CTxPZxFrame.h"

#include <cstdint>

class CTxPZxFrameBB : public CTxPZxFrame {
 public:
  CTxPZxFrameBB() = default;
  ~CTxPZxFrameBB() override;
  // The layers, and the boxes (the box kind stays).
  void Clear() override;
  bool HasBoxes() override { return true; }

  // Takes an array of n 16-bit values made with new[].
  void SetBoxes(int16_t* values, int n, uint8_t byte, uint8_t kind);

  int16_t* boxes = nullptr;
  // The 16-bit values in boxes, bounding every box query.
  int boxValueCount = 0;
  uint8_t boxByte = 0;
  uint8_t boxKind = 0;

 protected:
  void FreeBoxes();
};
