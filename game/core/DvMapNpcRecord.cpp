#include "DvMapNpcRecord.h"

#include "DvMapBytes.h"

DvMapNpcRecord DvMapNpcRecord::Read(const uint8_t* b) {
  DvMapNpcRecord r;
  r.sprite = DvReadLe16(b);
  r.facing = b[2];
  r.unused3 = b[3];
  r.tileX = b[4];
  r.tileY = b[5];
  r.npcFlag = DvReadLe32(b + 6);
  r.turretCoolDown = DvReadLe32(b + 10);
  r.charId = DvReadLe16(b + 14);
  r.unused14 = DvReadLe16(b + 16);
  r.drawOffset = b[18];
  r.hidden = b[19];
  return r;
}

void DvMapNpcRecord::Write(uint8_t* b) const {
  DvWriteLe16(b, sprite);
  b[2] = facing;
  b[3] = unused3;
  b[4] = tileX;
  b[5] = tileY;
  DvWriteLe32(b + 6, npcFlag);
  DvWriteLe32(b + 10, turretCoolDown);
  DvWriteLe16(b + 14, charId);
  DvWriteLe16(b + 16, unused14);
  b[18] = drawOffset;
  b[19] = hidden;
}
