// libFuzzer entry point for the world map's town grid: every input is "map/worldmap.zt1" of the
// resource library, under a writer world map of 40 x 30 with markers for towns 1 to 3. The map
// keeps the grid exactly when it unpacks to one byte a pixel of the world picture; then every
// cell answers the grid's byte, otherwise 0. The cursor, put on a town the grid names and
// walked over the world, stays inside it; drawing the world map never shuts the platform down.
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KsFile.h"
#include "SpriteSetWriter.h"
#include "TownGridWriter.h"
#include "ZeroImageEncoder.h"
#include "Zt1Writer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using drovane::tools::TownGridWriter;

constexpr int kWorldW = 40;
constexpr int kWorldH = 30;
constexpr int kMarkers[4][2] = {{0, 0}, {4, 4}, {20, 10}, {30, 20}};

drovane::tools::ZeroImage SolidImage(uint16_t w, uint16_t h, uint16_t colour) {
  drovane::tools::ZeroImage image;
  image.width = w;
  image.height = h;
  image.palette = {0x0000, colour};
  image.stream = drovane::tools::EncodeZeroImage(w, h, std::vector<int>(size_t{w} * h, 1));
  return image;
}

std::vector<uint8_t> WorldMap() {
  drovane::tools::SpriteSet s;
  s.frames.boxLayout = 1;
  s.images.images.push_back(SolidImage(kWorldW, kWorldH, 0x07E0));
  s.frames.frames.push_back({{}, {}, {{0, 0, 0, {}}}});
  for (uint16_t n = 1; n <= 3; ++n) {
    s.images.images.push_back(SolidImage(4, 4, 0xF800));
    s.frames.frames.push_back(
        {{}, {}, {{n, static_cast<int16_t>(kMarkers[n][0]), static_cast<int16_t>(kMarkers[n][1]), {}}}});
  }
  return drovane::tools::MakePzx(s);
}

}  // namespace

// The grid of the three towns, one without towns, one naming towns without markers, and one a
// row short.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  TownGridWriter towns(kWorldW, kWorldH);
  towns.AddTown({2, 2, 8, 8, 1}).AddTown({18, 8, 8, 8, 2}).AddTown({28, 18, 8, 8, 3});
  TownGridWriter strangers(kWorldW, kWorldH);
  strangers.AddTown({0, 0, 40, 15, 200}).AddTown({0, 15, 40, 15, 0});
  TownGridWriter shortGrid(kWorldW, kWorldH - 1);
  shortGrid.AddTown({2, 2, 8, 8, 1});
  return {towns.Build(), TownGridWriter(kWorldW, kWorldH).Build(), strangers.Build(), shortGrid.Build()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  static const bool prepared = [&] {
    platform.os().Put("map/worldmap.pzx", WorldMap());
    platform.os().Put(CDvGraphics::kLightMapName,
                      drovane::tools::MakeZt1(
                          std::vector<uint8_t>(CDvGraphics::kLightSpotWidth * CDvGraphics::kLightSpotHeight, 0)));
    return true;
  }();
  (void)prepared;
  static std::unique_ptr<CDvGraphics> graphics = std::make_unique<CDvGraphics>();
  platform.os().Put("map/worldmap.zt1", std::vector<uint8_t>(data, data + size));

  // The grid as the resource reader unpacks it.
  int32_t unpacked = 0;
  uint8_t* grid = KsReadResource("map/worldmap.zt1", true, &unpacked);
  const bool fits = grid && unpacked == kWorldW * kWorldH;

  CDvMap map;
  map.currentMap = 1;
  map.LoadWorldMap();
  FUZZ_CHECK(map.WorldMap() != nullptr);
  FUZZ_CHECK(map.HasTownGrid() == fits);
  for (int y = -1; y <= kWorldH; ++y) {
    for (int x = -1; x <= kWorldW; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < kWorldW && y < kWorldH;
      FUZZ_CHECK(map.TownAt(x, y) == (fits && inside ? grid[y * kWorldW + x] : 0));
    }
  }
  // On the town of the grid's first byte (one without a marker too), then over every row.
  map.currentMap = static_cast<uint8_t>(fits ? grid[0] % 140 : 2);
  map.previousMap = 2;
  map.SetWorldMapCursorToTown();
  FUZZ_CHECK(map.CursorX() >= 0 && map.CursorX() < kWorldW && map.CursorY() >= 0 && map.CursorY() < kWorldH);
  for (int row = 0; row <= kWorldH / CDvMap::kCursorStep; ++row) {
    const int d = row % 2 ? 3 : 1;
    while (map.MoveWorldMapCursor(d)) {
      FUZZ_CHECK(map.CursorX() >= 0 && map.CursorX() < kWorldW);
      FUZZ_CHECK(map.GetWorldMapTown() == map.TownAt(map.CursorX(), map.CursorY()));
    }
    map.MoveWorldMapCursor(2);
    map.DrawWorldMap(-1, -1);
  }
  FUZZ_CHECK(map.CursorY() == kWorldH - 1);
  FreeFileBuffer(grid);
  // A refusal is logged, never a shutdown.
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
