#pragma once
// A map object placed by a map file (19 bytes): which object, where, its kind and parameter.
#include <cstdint>

struct DvMapObjectRecord {
  static constexpr int32_t kBytes = 19;
  // Entries of the "Obj/" resource group.
  static constexpr int32_t kIdCount = 102;

  uint16_t id = 0;  // row of the object table, entry of "Obj/"
  uint8_t action = 0;
  uint8_t unused3 = 0;
  uint8_t tileX = 0;
  uint8_t tileY = 0;
  uint8_t subX = 0;  // pixels within the tile
  uint8_t subY = 0;
  int32_t kind = 0;
  uint32_t parameter = 0;
  uint8_t drawOffset = 0;
  uint8_t shadow = 0;
  uint8_t hidden = 0;

  static DvMapObjectRecord Read(const uint8_t* bytes);
  void Write(uint8_t* bytes) const;
};
