#pragma once
// One layer of a map file: its tile words (image + 1 in the low byte, attribute in the high
// byte) and the map objects and NPCs it places, each in its own heap block.
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"

#include <cstdint>

class CLayerData {
 public:
  CLayerData() = default;
  virtual ~CLayerData();
  CLayerData(const CLayerData&) = delete;
  CLayerData& operator=(const CLayerData&) = delete;

  // Reads the two counts, tileCount tile words and the records from data at offset; the offset
  // after the layer, or -1 (nothing kept) when the layer does not fit in size bytes or memory
  // runs out. The "Obj/" and "char/" entries the records name are marked as used by the map.
  int64_t Load(int32_t layer, int32_t tileCount, const uint8_t* data, int64_t size, int64_t offset);
  void Free();

  int32_t objectCount = 0;
  int32_t npcCount = 0;
  int32_t tileCount = 0;
  uint16_t* tiles = nullptr;
  DvMapObjectRecord* objects = nullptr;
  DvMapNpcRecord* npcs = nullptr;
};
