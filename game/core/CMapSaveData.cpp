/*
 * Copies the map record to and from its fixed byte layout and guards access to the flags by map
 * number. Encode and Decode must agree on every position. Both carry the unused bytes, so a block
 * that is read and written back stays the same.
 */
#include "CMapSaveData.h"

#include <cstring>

namespace {
// The flags follow the twelve single bytes: 12 + 140 = 152, the whole of kBytes.
constexpr int kFlagsAt = 12;
}  // namespace

void CMapSaveData::ClearSaveData() { *this = CMapSaveData(); }

void CMapSaveData::Encode(uint8_t* b) const {
  b[0] = currentMap;
  b[1] = previousMap;
  b[2] = returnX;
  b[3] = returnY;
  b[4] = arrivalX;
  b[5] = arrivalY;
  b[6] = unused6[0];
  b[7] = unused6[1];
  b[8] = savedX;
  b[9] = savedY;
  b[10] = savedTown;
  b[11] = unused11;
  std::memcpy(b + kFlagsAt, mapFlags, sizeof mapFlags);
}

bool CMapSaveData::Decode(const uint8_t* b, int32_t size) {
  if (!b || size != kBytes) return false;
  currentMap = b[0];
  previousMap = b[1];
  returnX = b[2];
  returnY = b[3];
  arrivalX = b[4];
  arrivalY = b[5];
  unused6[0] = b[6];
  unused6[1] = b[7];
  savedX = b[8];
  savedY = b[9];
  savedTown = b[10];
  unused11 = b[11];
  std::memcpy(mapFlags, b + kFlagsAt, sizeof mapFlags);
  return true;
}

uint8_t CMapSaveData::GetMapFlag(int32_t map) const { return IsFlaggedMap(map) ? mapFlags[map] : 0; }

void CMapSaveData::SetMapFlag(int32_t map, uint8_t bits) {
  if (IsFlaggedMap(map)) mapFlags[map] |= bits;
}

void CMapSaveData::ClearMapFlag(int32_t map, uint8_t bits) {
  if (IsFlaggedMap(map)) mapFlags[map] &= static_cast<uint8_t>(~bits);
}
