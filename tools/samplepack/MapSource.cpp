/*
 * Builds a tools::MapWriter from a text map in two passes. The first keeps the size, tileset and
 * legend, checks and stores layer rows as text, and only remembers area, object and npc lines. The
 * second makes the writer, which takes the number of layers at construction, fills in the tiles
 * through the legend and then adds the records. So a record may stand before its layer in the
 * source, while the size and the legend characters must come before the layer that uses them.
 */
#include "MapSource.h"

#include <array>
#include <string>
#include <vector>

namespace drovane::samplepack {

namespace {

// What one legend character stands for; set tells a character given as 0 0 from one never given.
struct Tile {
  bool set = false;
  int64_t image = 0;
  int64_t attribute = 0;
};

}  // namespace

tools::MapWriter MapSource::Read(const std::filesystem::path& file) { return Parse(SourceText::Read(file)); }

tools::MapWriter MapSource::Parse(const SourceText& source) {
  const std::vector<SourceLine>& lines = source.Lines();
  int64_t width = -1, height = -1, tileset = 0;
  std::array<Tile, 256> legend{};
  std::vector<std::vector<std::string>> layers;
  // Points into the lines owned by source, which stay unchanged for the whole of Parse.
  std::vector<const SourceLine*> records;
  for (size_t i = 0; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    const std::string& op = source.Word(line, 0);
    if (op == "size") {
      source.ExpectWords(line, 3);
      width = source.Int(line, 1, 1, 255);
      height = source.Int(line, 2, 1, 255);
    } else if (op == "tileset") {
      source.ExpectWords(line, 2);
      tileset = source.Int(line, 1, 0, 0xFFFFFFFFll);
    } else if (op == "legend") {
      source.ExpectWords(line, 4);
      const std::string& c = source.Word(line, 1);
      // The length is in bytes, so a character of several UTF-8 bytes is refused. A "#" has to be
      // quoted here, since alone it would start a comment.
      if (c.size() != 1) source.Fail(line, "a legend names one character");
      Tile& t = legend[static_cast<uint8_t>(c[0])];
      t.set = true;
      t.image = source.Int(line, 2, 0, 255);
      t.attribute = source.Int(line, 3, 0, 255);
    } else if (op == "layer") {
      source.ExpectWords(line, 1);
      if (height < 0) source.Fail(line, "a layer before the size");
      std::vector<std::string> rows;
      for (int64_t r = 0; r < height; ++r) {
        // Steps the outer loop's own index over the rows: with the layer at index 5 and height 2
        // it takes 6 and 7, and the loop goes on at 8.
        if (++i >= lines.size()) source.Fail(line, "the layer lacks rows");
        const SourceLine& row = lines[i];
        source.ExpectWords(row, 1);
        const std::string& text = source.Word(row, 0);
        if (static_cast<int64_t>(text.size()) != width) source.Fail(row, "a row of another width");
        for (char c : text) {
          if (!legend[static_cast<uint8_t>(c)].set) source.Fail(row, std::string("no legend for '") + c + "'");
        }
        rows.push_back(text);
      }
      layers.push_back(rows);
    } else if (op == "area" || op == "object" || op == "npc") {
      records.push_back(&line);
    } else {
      source.Fail(line, "unknown statement \"" + op + "\"");
    }
  }
  if (width < 0) throw SourceError(source.Name() + ": no size");

  tools::MapWriter map(width, height, tileset, static_cast<int64_t>(layers.size()));
  for (size_t l = 0; l < layers.size(); ++l) {
    for (int64_t y = 0; y < height; ++y) {
      for (int64_t x = 0; x < width; ++x) {
        // The legend's values are read only now, so a character given again later in the source
        // takes its last meaning in all layers.
        const Tile& t = legend[static_cast<uint8_t>(layers[l][static_cast<size_t>(y)][static_cast<size_t>(x)])];
        map.SetTile(static_cast<int64_t>(l), x, y, t.image, t.attribute);
      }
    }
  }
  // With no layers this is -1, so the range 0 to -1 refuses whatever layer number an object or npc
  // names.
  const int64_t lastLayer = static_cast<int64_t>(layers.size()) - 1;
  for (const SourceLine* record : records) {
    const SourceLine& line = *record;
    const std::string& op = source.Word(line, 0);
    auto v = [&](size_t k, int64_t low, int64_t high) { return source.Int(line, k, low, high); };
    if (op == "area") {
      source.ExpectWords(line, 9);
      // The seventh field is fixed at 0 and not read, so words 7 and 8 fill the eighth and ninth.
      map.AddArea({v(1, 0, 255), v(2, 0, 255), v(3, 0, 255), v(4, 0, 255), v(5, -0x8000, 0x7FFF), v(6, 0, 255), 0,
                   v(7, 0, 255), v(8, 0, 255)});
    } else if (op == "object") {
      source.ExpectWords(line, 13);
      tools::MapObject o;
      const int64_t layer = v(1, 0, lastLayer);
      o.id = v(2, 0, 0xFFFF);
      o.action = v(3, 0, 255);
      o.tileX = v(4, 0, 255);
      o.tileY = v(5, 0, 255);
      o.subX = v(6, 0, 255);
      o.subY = v(7, 0, 255);
      o.kind = v(8, -0x80000000ll, 0x7FFFFFFF);
      o.parameter = v(9, 0, 0xFFFFFFFFll);
      o.drawOffset = v(10, 0, 255);
      o.shadow = v(11, 0, 255);
      o.hidden = v(12, 0, 255);
      map.AddObject(layer, o);
    } else {
      source.ExpectWords(line, 11);
      tools::MapNpc n;
      const int64_t layer = v(1, 0, lastLayer);
      n.sprite = v(2, 0, 0xFFFF);
      n.facing = v(3, 0, 255);
      n.tileX = v(4, 0, 255);
      n.tileY = v(5, 0, 255);
      n.npcFlag = v(6, 0, 0xFFFFFFFFll);
      n.coolDown = v(7, 0, 0xFFFFFFFFll);
      n.charId = v(8, 0, 0xFFFF);
      n.drawOffset = v(9, 0, 255);
      n.hidden = v(10, 0, 255);
      map.AddNpc(layer, n);
    }
  }
  return map;
}

}  // namespace drovane::samplepack
