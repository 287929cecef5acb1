/*
 * Converts an object placement between its packed bytes and the struct, with Read and Write using
 * the same offsets.
 */
#include "DvMapObjectRecord.h"

#include "TxBytes.h"


DvMapObjectRecord DvMapObjectRecord::Read(const uint8_t* b) {
  DvMapObjectRecord r;
  r.id = TxLe16(b);
  r.action = b[2];
  r.unused3 = b[3];
  r.tileX = b[4];
  r.tileY = b[5];
  r.subX = b[6];
  r.subY = b[7];
  r.kind = static_cast<int32_t>(TxLe32(b + 8));
  r.parameter = TxLe32(b + 12);
  r.drawOffset = b[16];
  r.shadow = b[17];
  r.hidden = b[18];
  return r;
}

void DvMapObjectRecord::Write(uint8_t* b) const {
  TxPutLe16(b, id);
  b[2] = action;
  b[3] = unused3;
  b[4] = tileX;
  b[5] = tileY;
  b[6] = subX;
  b[7] = subY;
  // The sign survives as two's complement: -1 is written as FF FF FF FF and read back as -1.
  TxPutLe32(b + 8, static_cast<uint32_t>(kind));
  TxPutLe32(b + 12, parameter);
  b[16] = drawOffset;
  b[17] = shadow;
  b[18] = hidden;
}
