/*
 * Copies a placement record between bytes and struct, unused fields included, so that a record
 * read and written again keeps its content.
 */
#include "DvMapNpcRecord.h"

#include "TxBytes.h"


DvMapNpcRecord DvMapNpcRecord::Read(const uint8_t* b) {
  DvMapNpcRecord r;
  r.sprite = TxLe16(b);
  r.facing = b[2];
  r.unused3 = b[3];
  r.tileX = b[4];
  r.tileY = b[5];
  // At offset 6 in the bytes but aligned in the struct, which rules out one block copy.
  r.npcFlag = TxLe32(b + 6);
  r.turretCoolDown = TxLe32(b + 10);
  r.charId = TxLe16(b + 14);
  r.unused14 = TxLe16(b + 16);
  r.drawOffset = b[18];
  r.hidden = b[19];
  return r;
}

void DvMapNpcRecord::Write(uint8_t* b) const {
  TxPutLe16(b, sprite);
  b[2] = facing;
  b[3] = unused3;
  b[4] = tileX;
  b[5] = tileY;
  TxPutLe32(b + 6, npcFlag);
  TxPutLe32(b + 10, turretCoolDown);
  TxPutLe16(b + 14, charId);
  TxPutLe16(b + 16, unused14);
  b[18] = drawOffset;
  b[19] = hidden;
}
