#pragma once
// The light map: one brightness level (in 32nds) per 2 x 2-pixel cell of the picture, filled
// with an ambient level, brightened by copies of a light-spot table stamped around light
// sources, and applied to the finished frame buffer.
#include <cstdint>

struct MC_GrpFrameBuffer;

class CTxLightMap {
 public:
  CTxLightMap() = default;
  ~CTxLightMap() { Release(); }
  CTxLightMap(const CTxLightMap&) = delete;
  CTxLightMap& operator=(const CTxLightMap&) = delete;

  // A new map of the set width and height when both are set, otherwise of half the app's frame
  // buffer below its top offset (160 x 120 cells for 320 x 240). The spot table of spotBytes
  // bytes is used where it lies; a spot width or height of 0 means the map's. False, with no map,
  // without a frame buffer to size it from, when memory runs out, or for a spot table that is
  // null or smaller than spot width x spot height.
  bool Init(const uint8_t* spotTable, int32_t spotBytes, int spotW, int spotH);
  // Level 0 switches the map off; otherwise the ambient brightness + 1 (0 to 32 from the owner).
  void SetLevel(uint8_t value) { level = value; }
  // Fills the map with level - 1.
  void Clear();
  // Stamps the spot centred on picture point (x, y): each covered cell keeps the larger of its
  // level and the spot's level less dim.
  void AddLight(int x, int y, int dim);
  // Scales every pixel below the top offset by its cell's level clamped to 0 to 32; the app's
  // frame buffer when frameBuffer is null.
  void Apply(MC_GrpFrameBuffer* frameBuffer);
  // Frees the map, and the spot table when owned.
  void Release();

  int8_t* map = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t spotOwned = 0;
  const uint8_t* spot = nullptr;
  int32_t spotWidth = 0;
  int32_t spotHeight = 0;
  uint8_t level = 0;
};
