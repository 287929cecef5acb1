/*
 * Checks the parser that turns a map's text source into the binary map file. The first test builds
 * the same map twice, once from text and once by direct writer calls, and compares the bytes, so
 * it relies on MapWriter for the format itself. The second feeds sources with one mistake each and
 * expects a SourceError.
 */
#include "MapSource.h"
#include "SourceText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using drovane::samplepack::MapSource;
using drovane::samplepack::SourceError;
using drovane::samplepack::SourceText;
using drovane::tools::MapWriter;

// Runs the whole path from text to bytes; errors from either step reach the caller.
std::vector<uint8_t> Built(const std::string& text) {
  return MapSource::Parse(SourceText::Parse("test.txt", text)).Build();
}

TEST(MapSource, GridsLegendsAndRecordsMakeTheFile) {
  const std::vector<uint8_t> bytes = Built(
      "size 3 2\ntileset 4\nlegend . 1 0\nlegend ~ 2 0x02\nlegend - 0 0\n"
      "layer\n.~.\n...\nlayer\n---\n-.-\nlayer\n---\n---\n"
      "area 2 1 0 0 -1 3 4 5\nobject 1 101 2 1 0 3 4 6 40 5 6 1\nnpc 2 159 3 0 1 1 30 77 8 1\n");
  MapWriter expected(3, 2, 4);
  // Layer 0 is all "." (tile 1) except "~" at column 1, row 0, which is tile 2 with attribute 2.
  // Layer 1 has a single "." at column 1, row 1. The "-" cells are zero, as untouched tiles are,
  // so layer 2 needs no call.
  expected.FillLayer(0, 1, 0).SetTile(0, 1, 0, 2, 0x02).SetTile(1, 1, 1, 1, 0);
  // The source line has eight values and the record nine; the seventh is not in the text and is
  // written as 0.
  expected.AddArea({2, 1, 0, 0, -1, 3, 0, 4, 5});
  // The first number of the object line is the layer, the rest follow in field order. Fields left
  // at zero here are tileY, which the text gives as 0, and spare, which it does not give.
  drovane::tools::MapObject o{};
  o.id = 101;
  o.action = 2;
  o.tileX = 1;
  o.subX = 3;
  o.subY = 4;
  o.kind = 6;
  o.parameter = 40;
  o.drawOffset = 5;
  o.shadow = 6;
  o.hidden = 1;
  expected.AddObject(1, o);
  drovane::tools::MapNpc n{};
  n.sprite = 159;
  n.facing = 3;
  n.tileY = 1;
  n.npcFlag = 1;
  n.coolDown = 30;
  n.charId = 77;
  n.drawOffset = 8;
  n.hidden = 1;
  expected.AddNpc(2, n);
  EXPECT_EQ(bytes, expected.Build());
}

TEST(MapSource, RefusesBrokenSources) {
  // The source is stricter than the writer: a side of 256 is refused here, though MapWriter takes
  // that width.
  for (const char* text : {
           "tileset 1\n",                                  // no size
           "layer\n",                                      // a layer before the size
           "size 2 2\nlegend . 1 0\nlayer\n..\n",          // a row missing
           "size 2 1\nlegend . 1 0\nlayer\n...\n",         // a wider row
           "size 2 1\nlegend . 1 0\nlayer\n.x\n",          // no legend for x
           "size 2 1\nlegend .. 1 0\n",                    // two characters
           "size 2 1\nlegend . 256 0\n",                   // past a byte
           "size 256 1\n",                                 // past a side
           "size 1 1\nlegend . 1 0\nlayer\n.\nobject 1 0 0 0 0 0 0 0 0 0 0 0\n",  // no layer 1
           "size 1 1\nlegend . 1 0\nlayer\n.\nnpc 0 0 0 0 0 0 0 0 0\n",            // a value short
           "size 1 1\nlegend . 1 0\nlayer\n.\narea 0 0 0 0 32768 0 0 0\n",         // past i16
           "size 1 1\nwall 0 0\n",                         // unknown statement
       }) {
    // The source text is added to the failure message, since the loop's cases have no names.
    EXPECT_THROW(Built(text), SourceError) << text;
  }
}

}  // namespace
