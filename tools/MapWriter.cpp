/*
 * Collects a map in memory and serialises it into little-endian bytes on request. The adding and
 * setting methods check their input before they store it, so a refused value throws
 * std::invalid_argument and leaves the map as it was. Build relies on those checks and narrows the
 * stored fields with bare casts. The constructor fixes the grid size and layer count, while areas,
 * objects and NPCs are appended and come out in call order. Build changes nothing, so a map can be
 * extended and built again.
 */
#include "MapWriter.h"

#include <stdexcept>
#include <string>

namespace drovane::tools {

namespace {

// Inclusive cap on width times height for one layer: 4096 x 4096 is 16,777,216 and passes, 4097 x
// 4096 throws.
constexpr int64_t kMaxGridTiles = int64_t{1} << 24;

// Both bounds are inclusive. With low 0 and high -1, as for an empty list, whatever is passed gets
// refused.
int64_t Check(int64_t v, int64_t low, int64_t high, const char* what) {
  if (v < low || v > high) throw std::invalid_argument(std::string("map field out of range: ") + what);
  return v;
}
uint8_t U8(int64_t v, const char* what) { return static_cast<uint8_t>(Check(v, 0, 0xFF, what)); }
uint16_t U16(int64_t v, const char* what) { return static_cast<uint16_t>(Check(v, 0, 0xFFFF, what)); }
uint32_t U32(int64_t v, const char* what) { return static_cast<uint32_t>(Check(v, 0, 0xFFFFFFFFll, what)); }
int16_t I16(int64_t v, const char* what) { return static_cast<int16_t>(Check(v, -0x8000, 0x7FFF, what)); }
int32_t I32(int64_t v, const char* what) {
  return static_cast<int32_t>(Check(v, -0x80000000ll, 0x7FFFFFFFll, what));
}

void Put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Called for the exceptions alone: the narrowed results are dropped, since MapArea keeps its
// 64-bit fields until Build casts them. A field without a check here would lose its high bits
// silently in that cast.
void CheckArea(const MapArea& a) {
  U8(a.x, "area x");
  U8(a.y, "area y");
  U8(a.w, "area w");
  U8(a.h, "area h");
  I16(a.target, "area target");
  U8(a.facing, "area facing");
  U8(a.closed, "area closed");
  U8(a.arrivalX, "area arrival x");
  U8(a.arrivalY, "area arrival y");
}

void CheckObject(const MapObject& o) {
  U16(o.id, "object id");
  U8(o.action, "object action");
  U8(o.spare, "object spare");
  U8(o.tileX, "object tile x");
  U8(o.tileY, "object tile y");
  U8(o.subX, "object sub x");
  U8(o.subY, "object sub y");
  I32(o.kind, "object kind");
  U32(o.parameter, "object parameter");
  U8(o.drawOffset, "object draw offset");
  U8(o.shadow, "object shadow");
  U8(o.hidden, "object hidden");
}

void CheckNpc(const MapNpc& n) {
  U16(n.sprite, "npc sprite");
  U8(n.facing, "npc facing");
  U8(n.spare, "npc spare");
  U8(n.tileX, "npc tile x");
  U8(n.tileY, "npc tile y");
  U32(n.npcFlag, "npc flag");
  U32(n.coolDown, "npc cool-down");
  U16(n.charId, "npc character");
  U16(n.spare2, "npc spare 2");
  U8(n.drawOffset, "npc draw offset");
  U8(n.hidden, "npc hidden");
}

// The order and widths of these calls are the record layout. They add up to 2 + 6 + 4 + 4 + 3 = 19
// bytes, which has to match kObjectBytes, and the fields must have passed CheckObject.
void PutObject(std::vector<uint8_t>& out, const MapObject& o) {
  Put16(out, static_cast<uint16_t>(o.id));
  Put8(out, static_cast<uint8_t>(o.action));
  Put8(out, static_cast<uint8_t>(o.spare));
  Put8(out, static_cast<uint8_t>(o.tileX));
  Put8(out, static_cast<uint8_t>(o.tileY));
  Put8(out, static_cast<uint8_t>(o.subX));
  Put8(out, static_cast<uint8_t>(o.subY));
  Put32(out, static_cast<uint32_t>(static_cast<int32_t>(o.kind)));
  Put32(out, static_cast<uint32_t>(o.parameter));
  Put8(out, static_cast<uint8_t>(o.drawOffset));
  Put8(out, static_cast<uint8_t>(o.shadow));
  Put8(out, static_cast<uint8_t>(o.hidden));
}

// Adds up to 2 + 4 + 4 + 4 + 2 + 2 + 2 = 20 bytes, the value of kNpcBytes.
void PutNpc(std::vector<uint8_t>& out, const MapNpc& n) {
  Put16(out, static_cast<uint16_t>(n.sprite));
  Put8(out, static_cast<uint8_t>(n.facing));
  Put8(out, static_cast<uint8_t>(n.spare));
  Put8(out, static_cast<uint8_t>(n.tileX));
  Put8(out, static_cast<uint8_t>(n.tileY));
  Put32(out, static_cast<uint32_t>(n.npcFlag));
  Put32(out, static_cast<uint32_t>(n.coolDown));
  Put16(out, static_cast<uint16_t>(n.charId));
  Put16(out, static_cast<uint16_t>(n.spare2));
  Put8(out, static_cast<uint8_t>(n.drawOffset));
  Put8(out, static_cast<uint8_t>(n.hidden));
}

}  // namespace

MapWriter::MapWriter(int64_t width, int64_t height, int64_t tileset, int64_t layers)
    : width_(U32(width, "width")), height_(U32(height, "height")), tileset_(U32(tileset, "tileset")) {
  // Refuses a negative count before the cast to size_t below, and one that Build could not write
  // in 32 bits. Zero layers are accepted.
  U32(layers, "layer count");
  if (int64_t{width_} * height_ > kMaxGridTiles) throw std::invalid_argument("map grid too large");
  layers_.resize(static_cast<size_t>(layers));
  for (Layer& l : layers_) l.tiles.assign(size_t{width_} * height_, 0);
}

MapWriter& MapWriter::SetWord0(int64_t word) {
  word0_ = U32(word, "word 0");
  return *this;
}

MapWriter& MapWriter::AddArea(const MapArea& area) {
  CheckArea(area);
  areas_.push_back(area);
  return *this;
}

// The reference stays valid while items are added, because layers_ is not resized after
// construction. In a map of no layers any index throws.
MapWriter::Layer& MapWriter::LayerAt(int64_t layer) {
  Check(layer, 0, static_cast<int64_t>(layers_.size()) - 1, "layer");
  return layers_[static_cast<size_t>(layer)];
}

// Tiles are stored row by row: with a width of 10, x 3 and y 2 land at 2 * 10 + 3 = 23. Image 5
// with attribute 2 becomes the word 0x0205. x has its own check because x 10 in row 0 would
// otherwise reach the first tile of row 1.
MapWriter& MapWriter::SetTile(int64_t layer, int64_t x, int64_t y, int64_t imagePlusOne, int64_t attribute) {
  Layer& l = LayerAt(layer);
  Check(x, 0, int64_t{width_} - 1, "tile x");
  Check(y, 0, int64_t{height_} - 1, "tile y");
  l.tiles[static_cast<size_t>(y * width_ + x)] =
      static_cast<uint16_t>(U8(imagePlusOne, "tile image") | (U8(attribute, "tile attribute") << 8));
  return *this;
}

MapWriter& MapWriter::FillLayer(int64_t layer, int64_t imagePlusOne, int64_t attribute) {
  Layer& l = LayerAt(layer);
  const auto word =
      static_cast<uint16_t>(U8(imagePlusOne, "tile image") | (U8(attribute, "tile attribute") << 8));
  l.tiles.assign(l.tiles.size(), word);
  return *this;
}

MapWriter& MapWriter::AddObject(int64_t layer, const MapObject& object) {
  Layer& l = LayerAt(layer);
  CheckObject(object);
  l.objects.push_back(object);
  return *this;
}

MapWriter& MapWriter::AddNpc(int64_t layer, const MapNpc& npc) {
  Layer& l = LayerAt(layer);
  CheckNpc(npc);
  l.npcs.push_back(npc);
  return *this;
}

// Shares CheckObject and PutObject with AddObject and Build, so the bytes equal those of the same
// object inside a built map.
std::vector<uint8_t> MapWriter::ObjectRecord(const MapObject& object) {
  CheckObject(object);
  std::vector<uint8_t> out;
  PutObject(out, object);
  return out;
}

std::vector<uint8_t> MapWriter::NpcRecord(const MapNpc& npc) {
  CheckNpc(npc);
  std::vector<uint8_t> out;
  PutNpc(out, npc);
  return out;
}

// Has to follow Build's layout; the 8 is the two counts that open a layer. A bare 2 x 2 map of one
// layer gives 24 + 8 + 2 * 4 = 40.
size_t MapWriter::Size() const {
  size_t size = kHeaderBytes + kAreaBytes * areas_.size();
  for (const Layer& l : layers_) {
    size += 8 + 2 * l.tiles.size() + kObjectBytes * l.objects.size() + kNpcBytes * l.npcs.size();
  }
  return size;
}

std::vector<uint8_t> MapWriter::Build() const {
  std::vector<uint8_t> out;
  out.reserve(Size());
  Put32(out, word0_);
  Put32(out, static_cast<uint32_t>(layers_.size()));
  Put32(out, width_);
  Put32(out, height_);
  Put32(out, tileset_);
  Put32(out, static_cast<uint32_t>(areas_.size()));
  for (const MapArea& a : areas_) {
    Put8(out, static_cast<uint8_t>(a.x));
    Put8(out, static_cast<uint8_t>(a.y));
    Put8(out, static_cast<uint8_t>(a.w));
    Put8(out, static_cast<uint8_t>(a.h));
    Put16(out, static_cast<uint16_t>(a.target));
    Put8(out, static_cast<uint8_t>(a.facing));
    Put8(out, static_cast<uint8_t>(a.closed));
    Put8(out, static_cast<uint8_t>(a.arrivalX));
    Put8(out, static_cast<uint8_t>(a.arrivalY));
  }
  for (const Layer& l : layers_) {
    // Both counts come before the tiles, whose number is not stored in the layer: it follows from
    // the width and height in the header.
    Put32(out, static_cast<uint32_t>(l.objects.size()));
    Put32(out, static_cast<uint32_t>(l.npcs.size()));
    for (uint16_t t : l.tiles) Put16(out, t);
    for (const MapObject& o : l.objects) PutObject(out, o);
    for (const MapNpc& n : l.npcs) PutNpc(out, n);
  }
  return out;
}

}  // namespace drovane::tools
