/*
 * Pins down the binary map format from three sides: exact offsets in a small map, total sizes over
 * several shapes, and single records read back by the game's own record readers. A file is a
 * 24-byte header, 10-byte areas, then each layer with its two counts, its tiles, its 19-byte
 * objects and its 20-byte NPCs. The range tests put one value at a time outside its field, so each
 * throw has a single cause.
 */
#include "MapWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"

namespace {

using drovane::tools::MapArea;
using drovane::tools::MapNpc;
using drovane::tools::MapObject;
using drovane::tools::MapWriter;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is made unsigned before its shift, because a byte of 0x80 or more moved up by 24
  // would reach the sign bit of an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(MapWriter, WritesHeaderAreasAndLayersInFileOrder) {
  // The nine values take ten bytes, as the fifth, -2, is a signed 16-bit field and the others are
  // single bytes.
  MapArea area{1, 2, 3, 4, -2, 1, 0, 7, 8};
  MapObject object{};
  object.id = 0x0102;
  object.tileX = 5;
  object.kind = -1;
  object.parameter = 0xA0B0C0D0;
  object.hidden = 1;
  MapNpc npc{};
  npc.sprite = 159;
  npc.npcFlag = 1;
  npc.charId = 0x0304;
  npc.hidden = 9;
  // The arguments are width, height, tileset and layer count. The calls may mix areas, tiles and
  // records, since Build puts them in file order.
  const std::vector<uint8_t> b = MapWriter(2, 1, 7, 3)
                                     .SetWord0(0x11223344)
                                     .AddArea(area)
                                     .SetTile(0, 1, 0, 3, 0x81)
                                     .AddObject(1, object)
                                     .AddNpc(2, npc)
                                     .Build();
  // Two tiles of two bytes and two 4-byte counts make a layer 12 bytes, so the file has 24 + 10 +
  // 36 + 19 + 20 = 109. An ASSERT, because the reads below index up to the last byte.
  ASSERT_EQ(b.size(), 24u + 10 + 3 * (8 + 4) + 19 + 20);
  EXPECT_EQ(Le32(b, 0), 0x11223344u);
  // The header words after word 0 are layer count, width, height, tileset and area count.
  EXPECT_EQ(Le32(b, 4), 3u);
  EXPECT_EQ(Le32(b, 8), 2u);
  EXPECT_EQ(Le32(b, 12), 1u);
  EXPECT_EQ(Le32(b, 16), 7u);
  EXPECT_EQ(Le32(b, 20), 1u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 24, b.begin() + 34),
            (std::vector<uint8_t>{1, 2, 3, 4, 0xFE, 0xFF, 1, 0, 7, 8}));
  // Layer 0: no records, tile 1 = 0x8103.
  EXPECT_EQ(Le32(b, 34), 0u);
  EXPECT_EQ(Le32(b, 38), 0u);
  // Tile 0 was never set and stays zero. In tile 1 the index 3 is the low byte and the attribute
  // 0x81 the high one.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 42, b.begin() + 46), (std::vector<uint8_t>{0, 0, 0x03, 0x81}));
  // Layer 1: one object after its tiles.
  EXPECT_EQ(Le32(b, 46), 1u);
  EXPECT_EQ(Le32(b, 50), 0u);
  // Layer 1 starts at 46, and its 8 bytes of counts and 4 of tiles put the object at 58.
  const size_t o = 58;
  EXPECT_EQ(b[o], 0x02);
  EXPECT_EQ(b[o + 1], 0x01);
  EXPECT_EQ(b[o + 4], 5);
  // The kind is a signed word, so -1 fills all four bytes.
  EXPECT_EQ(Le32(b, o + 8), 0xFFFFFFFFu);
  EXPECT_EQ(Le32(b, o + 12), 0xA0B0C0D0u);
  EXPECT_EQ(b[o + 18], 1);
  // Layer 2: one NPC.
  const size_t l2 = o + 19;
  EXPECT_EQ(Le32(b, l2), 0u);
  EXPECT_EQ(Le32(b, l2 + 4), 1u);
  // The object ends at 77, where layer 2 starts, so the NPC is at 89 and its 20 bytes end the file
  // at 109.
  const size_t n = l2 + 12;
  EXPECT_EQ(b[n], 159);
  // The flag word follows six bytes of smaller fields without padding, so it is not aligned to
  // four.
  EXPECT_EQ(Le32(b, n + 6), 1u);
  EXPECT_EQ(b[n + 14], 0x04);
  EXPECT_EQ(b[n + 15], 0x03);
  EXPECT_EQ(b[n + 19], 9);
}

TEST(MapWriter, SizeIsHeaderAreasAndEveryLayer) {
  struct Case {
    int64_t w, h, layers, areas, objects, npcs;
  };
  // The shapes include no layers at all and a width of 0, where each layer still costs its 8 bytes
  // of counts: 24 + 2 * 8 = 40.
  for (const Case c : {Case{12, 10, 3, 2, 1, 1}, Case{1, 1, 0, 0, 0, 0}, Case{3, 2, 5, 4, 2, 3}, Case{0, 7, 2, 0, 0, 0}}) {
    MapWriter writer(c.w, c.h, 1, c.layers);
    for (int64_t i = 0; i < c.areas; ++i) writer.AddArea({});
    // Records are dealt out over the layers in turn. With no layers there are no records either,
    // so the remainder by zero is never taken.
    for (int64_t i = 0; i < c.objects; ++i) writer.AddObject(i % c.layers, {});
    for (int64_t i = 0; i < c.npcs; ++i) writer.AddNpc(i % c.layers, {});
    const size_t expected = 24 + 10 * c.areas + (8 + 2 * c.w * c.h) * c.layers + 19 * c.objects + 20 * c.npcs;
    // Size must agree with the formula before Build is called, and Build must then produce just as
    // many bytes.
    EXPECT_EQ(writer.Size(), expected);
    EXPECT_EQ(writer.Build().size(), expected);
  }
  // A literal total guards against a mistake shared with the formula: 24 + 20 + 3 * 248 + 19 + 20
  // = 827, with the layer count left at its default of three.
  EXPECT_EQ(MapWriter(12, 10, 1).AddArea({}).AddArea({}).AddObject(0, {}).AddNpc(0, {}).Build().size(), 827u);
}

TEST(MapWriter, RefusesValuesOutsideTheirField) {
  auto throws = [](const std::function<void()>& f) {
    EXPECT_THROW(f(), std::invalid_argument);
  };
  throws([] { MapWriter(-1, 1, 1); });
  // 2^32 is the first value that no longer fits an unsigned 32-bit word.
  throws([] { MapWriter(1, int64_t{1} << 32, 1); });
  throws([] { MapWriter(1, 1, -1); });
  throws([] { MapWriter(1, 1, 1, -1); });
  throws([] { MapWriter(1, 1, 1).SetWord0(int64_t{1} << 32); });
  throws([] { MapWriter(1, 1, 1).AddArea({256, 0, 0, 0, 0, 0, 0, 0, 0}); });
  // 0x8000 is 32768, one above the signed 16-bit range, and the next line's -32769 is one below
  // it.
  throws([] { MapWriter(1, 1, 1).AddArea({0, 0, 0, 0, 0x8000, 0, 0, 0, 0}); });
  throws([] { MapWriter(1, 1, 1).AddArea({0, 0, 0, 0, -0x8001, 0, 0, 0, 0}); });
  // Layers are numbered from 0, so 3 is the first one outside the default three; likewise column 1
  // is outside a map one tile wide.
  throws([] { MapWriter(1, 1, 1).SetTile(3, 0, 0, 1, 0); });
  throws([] { MapWriter(1, 1, 1).SetTile(0, 1, 0, 1, 0); });
  throws([] { MapWriter(1, 1, 1).SetTile(0, 0, 0, 256, 0); });
  throws([] { MapWriter(1, 1, 1).SetTile(0, 0, 0, 0, -1); });
  throws([] { MapWriter(1, 1, 1).FillLayer(0, 0, 256); });
  MapObject object{};
  object.id = 0x10000;
  throws([&] { MapWriter(1, 1, 1).AddObject(0, object); });
  // Cleared before each new case, so the earlier bad field cannot be what causes the throw.
  object = {};
  object.kind = int64_t{1} << 31;
  throws([&] { MapWriter(1, 1, 1).AddObject(0, object); });
  object = {};
  object.tileY = 256;
  throws([&] { MapWriter(1, 1, 1).AddObject(0, object); });
  MapNpc npc{};
  // The flag is taken as an unsigned word, so -1 is refused although 0xFFFFFFFF, the same 32 bits,
  // is accepted.
  npc.npcFlag = -1;
  throws([&] { MapWriter(1, 1, 1).AddNpc(0, npc); });
  npc = {};
  npc.charId = 0x10000;
  throws([&] { MapWriter(1, 1, 1).AddNpc(0, npc); });
  throws([] { MapWriter(1, 1, 1).AddNpc(3, {}); });
  // What the game refuses is still written: the field holds it.
  npc = {};
  npc.sprite = 160;
  object = {};
  object.id = 102;
  object.kind = -(int64_t{1} << 31);
  // Two layers are asked for because the object goes to layer 1. The kind -2^31 is the lowest
  // signed word, and the area's -1 is allowed in its signed field.
  EXPECT_NO_THROW(MapWriter(256, 1, 1, 2).AddArea({0, 0, 0, 0, -1, 0, 0, 0, 0}).AddNpc(0, npc).AddObject(1, object));
}

// The single records are the bytes the map file holds, and the game reads every field back from
// where the writer put it (each field a value of its own, so a swap or a shift shows).
TEST(MapWriter, RecordsAreTheFilesBytesAndReadBackFieldByField) {
  MapObject object{};
  object.id = 0x0165;
  object.action = 2;
  object.spare = 3;
  object.tileX = 4;
  object.tileY = 5;
  object.subX = 6;
  object.subY = 7;
  object.kind = -2;
  object.parameter = 0x89ABCDEF;
  object.drawOffset = 8;
  object.shadow = 9;
  object.hidden = 10;
  MapNpc npc{};
  npc.sprite = 0x0123;
  npc.facing = 2;
  npc.spare = 3;
  npc.tileX = 4;
  npc.tileY = 5;
  npc.npcFlag = 0xFFFFFFFF;  // negative as a signed word: a monster
  npc.coolDown = 0x01020304;
  npc.charId = 0x0A0B;
  npc.spare2 = 0x0C0D;
  npc.drawOffset = 14;
  npc.hidden = 15;
  const std::vector<uint8_t> o = MapWriter::ObjectRecord(object);
  const std::vector<uint8_t> n = MapWriter::NpcRecord(npc);
  // The lengths are checked against the readers' own constants first, since Read gets only a
  // pointer and could not notice a short record.
  ASSERT_EQ(o.size(), size_t{DvMapObjectRecord::kBytes});
  ASSERT_EQ(n.size(), size_t{DvMapNpcRecord::kBytes});
  // With a single layer its records end the file, the object first and the NPC behind it, so both
  // are found by counting back 19 + 20 = 39 bytes from the end.
  const std::vector<uint8_t> file = MapWriter(1, 1, 1, 1).AddObject(0, object).AddNpc(0, npc).Build();
  const auto records = file.end() - static_cast<std::ptrdiff_t>(o.size() + n.size());
  EXPECT_TRUE(std::equal(o.begin(), o.end(), records));
  EXPECT_TRUE(std::equal(n.begin(), n.end(), records + static_cast<std::ptrdiff_t>(o.size())));

  const DvMapObjectRecord ro = DvMapObjectRecord::Read(o.data());
  EXPECT_EQ(ro.id, 0x0165);
  EXPECT_EQ(ro.action, 2);
  EXPECT_EQ(ro.unused3, 3);
  EXPECT_EQ(ro.tileX, 4);
  EXPECT_EQ(ro.tileY, 5);
  EXPECT_EQ(ro.subX, 6);
  EXPECT_EQ(ro.subY, 7);
  EXPECT_EQ(ro.kind, -2);
  EXPECT_EQ(ro.parameter, 0x89ABCDEFu);
  EXPECT_EQ(ro.drawOffset, 8);
  EXPECT_EQ(ro.shadow, 9);
  EXPECT_EQ(ro.hidden, 10);
  // Some names differ between the two sides: coolDown is read as turretCoolDown, spare as unused3
  // and spare2 as unused14.
  const DvMapNpcRecord rn = DvMapNpcRecord::Read(n.data());
  EXPECT_EQ(rn.sprite, 0x0123);
  EXPECT_EQ(rn.facing, 2);
  EXPECT_EQ(rn.unused3, 3);
  EXPECT_EQ(rn.tileX, 4);
  EXPECT_EQ(rn.tileY, 5);
  // The writer was given 0xFFFFFFFF; seen as a signed word the same bits are -1.
  EXPECT_EQ(static_cast<int32_t>(rn.npcFlag), -1);
  EXPECT_EQ(rn.turretCoolDown, 0x01020304u);
  EXPECT_EQ(rn.charId, 0x0A0B);
  EXPECT_EQ(rn.unused14, 0x0C0D);
  EXPECT_EQ(rn.drawOffset, 14);
  EXPECT_EQ(rn.hidden, 15);

  // A field outside its width is refused as a map would refuse it.
  object.subY = 256;
  // Only subY is out of range here, as the same object was written without a throw above.
  EXPECT_THROW(MapWriter::ObjectRecord(object), std::invalid_argument);
  npc.charId = -1;
  EXPECT_THROW(MapWriter::NpcRecord(npc), std::invalid_argument);
}

}  // namespace
