/*
 * Each path here that replaces or drops the box array runs FreeBoxes, so pointer and value count
 * change together.
 */
#include "CTxPZxFrameBB.h"

CTxPZxFrameBB::~CTxPZxFrameBB() { FreeBoxes(); }

void CTxPZxFrameBB::Clear() {
  CTxPZxFrame::Clear();
  FreeBoxes();
  boxByte = 0;
}

void CTxPZxFrameBB::FreeBoxes() {
  delete[] boxes;
  boxes = nullptr;
  boxValueCount = 0;
}

void CTxPZxFrameBB::SetBoxes(int16_t* values, int n, uint8_t byte, uint8_t kind) {
  FreeBoxes();
  boxes = values;
  boxValueCount = values ? n : 0;
  boxByte = byte;
  boxKind = kind;
}
