#pragma once
// Writer of ".map" files for tests and the sample data pack: the header, the portal areas and
// any number of layers, each with its tile words (image + 1, attribute) and its map-object and
// NPC records. It writes what it is given: layer counts, sizes and ids the game refuses are
// written too, so tests can make such files.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drovane::tools {

struct MapArea {
  int64_t x = 0, y = 0, w = 0, h = 0;  // u8 each; the area covers x..x+w, y..y+h
  int64_t target = 0;                   // i16; 0 back to the previous map
  int64_t facing = 0;                   // u8
  int64_t closed = 0;                   // u8
  int64_t arrivalX = 0, arrivalY = 0;   // u8 each
};

struct MapObject {
  int64_t id = 0;      // u16
  int64_t action = 0;  // u8
  int64_t spare = 0;   // u8
  int64_t tileX = 0, tileY = 0, subX = 0, subY = 0;  // u8 each
  int64_t kind = 0;       // i32
  int64_t parameter = 0;  // u32
  int64_t drawOffset = 0, shadow = 0, hidden = 0;  // u8 each
};

struct MapNpc {
  int64_t sprite = 0;  // u16
  int64_t facing = 0;  // u8
  int64_t spare = 0;   // u8
  int64_t tileX = 0, tileY = 0;  // u8 each
  int64_t npcFlag = 0;   // u32
  int64_t coolDown = 0;  // u32
  int64_t charId = 0;    // u16
  int64_t spare2 = 0;    // u16
  int64_t drawOffset = 0, hidden = 0;  // u8 each
};

class MapWriter {
 public:
  static constexpr size_t kHeaderBytes = 24;
  static constexpr size_t kAreaBytes = 10;
  static constexpr size_t kObjectBytes = 19;
  static constexpr size_t kNpcBytes = 20;

  // layers layers of width x height tile words, all 0. Throws std::invalid_argument for a
  // value outside u32 or a grid too large to hold.
  MapWriter(int64_t width, int64_t height, int64_t tileset, int64_t layers = 3);

  MapWriter& SetWord0(int64_t word);
  MapWriter& AddArea(const MapArea& area);
  // The word of a tile: image + 1 in the low byte (0 no tile), attribute in the high byte.
  // Throws std::invalid_argument for a layer or tile outside the grid or a byte outside u8.
  MapWriter& SetTile(int64_t layer, int64_t x, int64_t y, int64_t imagePlusOne, int64_t attribute);
  MapWriter& FillLayer(int64_t layer, int64_t imagePlusOne, int64_t attribute);
  MapWriter& AddObject(int64_t layer, const MapObject& object);
  MapWriter& AddNpc(int64_t layer, const MapNpc& npc);

  // One record as the file holds it (19 and 20 bytes), for tests that hand a record to an object
  // without a map. Throws std::invalid_argument as AddObject and AddNpc do.
  static std::vector<uint8_t> ObjectRecord(const MapObject& object);
  static std::vector<uint8_t> NpcRecord(const MapNpc& npc);

  size_t LayerCount() const { return layers_.size(); }
  // 24 + 10A + the sum over the layers of (8 + 2WH + 19M + 20N).
  size_t Size() const;
  std::vector<uint8_t> Build() const;

 private:
  struct Layer {
    std::vector<uint16_t> tiles;
    std::vector<MapObject> objects;
    std::vector<MapNpc> npcs;
  };
  Layer& LayerAt(int64_t layer);

  uint32_t word0_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t tileset_ = 0;
  std::vector<MapArea> areas_;
  std::vector<Layer> layers_;
};

}  // namespace drovane::tools
