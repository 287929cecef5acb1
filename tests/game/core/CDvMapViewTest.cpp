// The map's view: camera, shake, minimap picture, clouds and the world map with its town grid.
#include "CDvGraphics.h"
#include "CDvObject.h"
#include "CDvPlayer.h"
#include "CKsEmitter.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CTcxFrame.h"
#include "CTxPZDMgr.h"
#include "CTxPZxMgr.h"
#include "MCGraphics.h"
#include "MapFixture.h"
#include "SpriteSetWriter.h"
#include "TxScreenEffects.h"
#include "TownGridWriter.h"
#include "ZeroImageEncoder.h"
#include "Zt1Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::MapWriter;
using drovane::tools::TownGridWriter;

// Lets a test place a camera target by setting pixelX and pixelY directly. Its drawing does
// nothing, so only the position matters.
class CameraTarget : public CDvObject {
 public:
  void DrawAt(int, int) override {}
};

// Copies by iterator range, so zero bytes inside the packed data do not end the string early.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The HUD's UI sprites as the map asks for them.
class SpriteUi : public RecordingUi {
 public:
  struct Sprite {
    int32_t x, y, n;
    // Needed by the EXPECT_EQ checks that compare whole vectors of sprites, order included.
    bool operator==(const Sprite& o) const { return x == o.x && y == o.y && n == o.n; }
  };
  // Keeps position and number in call order and drops the last argument, so no test can check that
  // flag. The list grows until a test clears it.
  void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool) override { sprites.push_back({x, y, n}); }
  // Picks out the sprites numbered n, in the order they were drawn, so that a test can ignore
  // whatever else the same call draws.
  std::vector<Sprite> Of(int32_t n) const {
    std::vector<Sprite> out;
    for (const Sprite& s : sprites) {
      if (s.n == n) out.push_back(s);
    }
    return out;
  }
  std::vector<Sprite> sprites;
};

// A player whose usingSkill and hp the tint test sets by hand. Like CameraTarget, it draws
// nothing.
class Hero : public CDvPlayer {
 public:
  Hero() : CDvPlayer(0) {}
  void DrawAt(int, int) override {}
};

// A run-length image of one colour.
drovane::tools::ZeroImage SolidImage(uint16_t w, uint16_t h, uint16_t colour) {
  drovane::tools::ZeroImage image;
  image.width = w;
  image.height = h;
  // Every pixel below uses palette index 1, so the picture is wholly the given colour and entry 0
  // only fills the first slot.
  image.palette = {0x0000, colour};
  // The size_t makes the product of two 16-bit sizes unsigned and wide enough. In plain int, 65535
  // x 65535 would overflow.
  image.stream = drovane::tools::EncodeZeroImage(w, h, std::vector<int>(size_t{w} * h, 1));
  return image;
}

// World image 0 of 40 x 30; town n (1 to 3) a 4 x 4 marker that frame n places at kMarkers[n].
constexpr int kWorldW = 40;
constexpr int kWorldH = 30;
// Row 0 is a placeholder that lets a town number index the table directly. The values are top left
// corners. Town 2 at (20, 10) with a 4 x 4 marker therefore has its centre at (22, 12), which the
// cursor tests expect.
constexpr int kMarkers[4][2] = {{0, 0}, {4, 4}, {20, 10}, {30, 20}};
constexpr uint16_t kRed = 0xF800;

std::string WorldMapBytes() {
  drovane::tools::SpriteSet s;
  s.frames.boxLayout = 1;
  s.images.images.push_back(SolidImage(kWorldW, kWorldH, 0x07E0));
  // Frame 0 shows the world image itself at the origin. It must come before the loop so that frame
  // n and image n both end up at index n.
  s.frames.frames.push_back({{}, {}, {{0, 0, 0, {}}}});
  for (uint16_t n = 1; n <= 3; ++n) {
    s.images.images.push_back(SolidImage(4, 4, kRed));
    // The coordinates are ints read with a run-time index, and a braced list does not allow them
    // to narrow implicitly, hence the casts.
    s.frames.frames.push_back({{}, {}, {{n, static_cast<int16_t>(kMarkers[n][0]), static_cast<int16_t>(kMarkers[n][1]), {}}}});
  }
  return Bytes(drovane::tools::MakePzx(s));
}

// Cloud pictures of 16 x 8.
std::string CloudBytes(int pictures) {
  drovane::tools::SpriteSet s;
  s.frames.boxLayout = 1;
  for (int i = 0; i < pictures; ++i) s.images.images.push_back(SolidImage(16, 8, 0x1234));
  return Bytes(drovane::tools::MakePzx(s));
}

// Shared fixture for the view tests. AddResources reads clouds, gridW and gridH, so a derived
// fixture that wants other values must set them before it calls this class's AddResources. Members
// marked as sizes default to a grid that matches the world image.
class MapViewTest : public MapTest {
 protected:
  void AddResources() override {
    // A light map of the full expected size with every byte zero.
    const std::vector<uint8_t> spots = drovane::tools::MakeZt1(
        std::vector<uint8_t>(CDvGraphics::kLightSpotWidth * CDvGraphics::kLightSpotHeight, 0));
    AddResource(CDvGraphics::kLightMapName, Bytes(spots));
    AddResource("map/worldmap.pzx", WorldMapBytes());
    // Tileset 1: image 0 red, image 1 blue, 16 x 16.
    drovane::tools::SpriteSet tiles;
    tiles.frames.boxLayout = 1;
    tiles.images.images = {SolidImage(16, 16, kRed), SolidImage(16, 16, 0x001F)};
    AddResource("map/001.pzx", Bytes(drovane::tools::MakePzx(tiles)));
    // Tileset 8: 17 images, the last four animated.
    drovane::tools::SpriteSet animated;
    animated.frames.boxLayout = 1;
    // Gives each image its own palette colour, i + 1, so no two of the 17 pictures are alike.
    for (uint16_t i = 0; i < 17; ++i) animated.images.images.push_back(SolidImage(16, 16, static_cast<uint16_t>(i + 1)));
    AddResource("map/008.pzx", Bytes(drovane::tools::MakePzx(animated)));
    // A count of 0 leaves the resource out altogether, which is a different case from a set with
    // too few pictures.
    if (clouds > 0) AddResource("dynamic/Cloud.pzx", CloudBytes(clouds));
    TownGridWriter grid(gridW, gridH);
    // Each entry is x, y, width, height and town. The 8 x 8 areas reach 2 pixels past the 4 x 4
    // markers on every side: town 2 covers columns 18 to 25 and rows 8 to 15 around its marker at
    // (20, 10).
    grid.AddTown({2, 2, 8, 8, 1}).AddTown({18, 8, 8, 8, 2}).AddTown({28, 18, 8, 8, 3});
    AddResource("map/worldmap.zt1", Bytes(grid.Build()));
  }
  void SetUp() override {
    MapTest::SetUp();
    graphics = std::make_unique<CDvGraphics>();
    // 1 a field, 2 a town, 3 a dungeon in town 0, 4 a dungeon of town 9 (no marker).
    WriteMapTable({{1, {"Field"}}, {2, {"Harbour", 1}}, {3, {"Cave", 2}}, {4, {"Deep", 2, 0, 0, 0, 0, 0, 0, 0, 0, 9}}});
  }
  void TearDown() override {
    // Teardown runs against the order of SetUp: the map goes while the graphics object still
    // exists, then the graphics, then what the base fixture holds.
    map.reset();
    graphics.reset();
    MapTest::TearDown();
  }
  // Parses a map straight from memory, without the resource lookup that ReadMap makes. A failed
  // ASSERT here returns only from this helper, so the calling test runs on.
  void Load(int number, const MapWriter& writer) {
    // Set before parsing because the map's kind, town and limits are looked up by this number. It
    // is 8 bits wide, so numbers above 255 would wrap.
    map->currentMap = static_cast<uint8_t>(number);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  uint16_t ScreenPixel(int x, int y) const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    const int top = GetAppGraphics()->topOffset;
    // Pixels are 16 bits, so the line length in bytes is halved to step by pixels. topOffset is
    // added so that y counts from the top of the game's own area and not of the frame buffer.
    return static_cast<const uint16_t*>(screen->pixels)[(y + top) * (screen->bytesPerLine / 2) + x];
  }

  // Swaps the fixture's HUD for the recording one on first use and hands back the same object
  // afterwards. The raw pointer stays valid only as long as nobody replaces hud.
  SpriteUi& Sprites() {
    if (!sprites) {
      // Destroys the old HUD before the new one is constructed. Assigning the new one directly
      // would have both alive for a moment.
      hud.reset();
      hud = std::make_unique<SpriteUi>();
      sprites = static_cast<SpriteUi*>(hud.get());
    }
    return *sprites;
  }
  void FillScreen(uint32_t colour) {
    CKsGraphics* g = CKsGraphics::Instance();
    g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight(), colour);
  }

  // Null until Sprites() is called; hud owns the object.
  SpriteUi* sprites = nullptr;
  int clouds = 3;
  int gridW = kWorldW;
  int gridH = kWorldH;
  std::unique_ptr<CDvGraphics> graphics;
};

TEST_F(MapViewTest, CameraCentresTheTargetWithinTheMapAndTwoRowsPastItsBottom) {
  ASSERT_EQ(CKsGraphics::Instance()->ScreenWidth(), 320);
  ASSERT_EQ(CKsGraphics::Instance()->ScreenHeight(), 240);
  struct Case {
    int w, h, px, py, cameraX, cameraY, column, row;
  };
  // A 40 x 30 map is 640 x 480 pixels. The camera is the target less half the screen, held between
  // 0 and 640 - 320 = 320 across and 480 + 32 - 240 = 272 down. The first column and row are one
  // tile before the camera's, never below 0: 140 / 16 = 8 gives 7, and 272 / 16 = 17 gives 16.
  const Case cases[] = {
      {40, 30, 600, 470, 320, 272, 19, 16},  // clamped at the right and two rows past the bottom
      {40, 30, 300, 200, 140, 80, 7, 4},     // centred
      {40, 30, 10, 10, 0, 0, 0, 0},          // clamped at the top left
      {12, 10, 600, 470, 0, 0, 0, 0},        // narrower and lower than the screen
  };
  for (const Case& c : cases) {
    Load(1, MapWriter(c.w, c.h, 1));
    map->SetCamera(c.px, c.py);
    EXPECT_EQ(map->CameraX(), c.cameraX) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    EXPECT_EQ(map->CameraY(), c.cameraY) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
    EXPECT_EQ(map->FirstColumn(), c.column);
    EXPECT_EQ(map->FirstRow(), c.row);
  }
  // Update follows the object manager's camera target.
  Load(1, MapWriter(40, 30, 1));
  CameraTarget target;
  target.pixelX = 600;
  target.pixelY = 470;
  // The same target as in the first case, but this time Update reads it from the object manager
  // instead of being given coordinates.
  objects->SetCameraTarget(&target);
  map->Update();
  EXPECT_EQ(map->CameraX(), 320);
  EXPECT_EQ(map->CameraY(), 272);
  // The target is a local, so the manager must drop its pointer before the test ends.
  objects->SetCameraTarget(nullptr);
}

TEST_F(MapViewTest, TileLayersDrawOnlyInsideTheMapAboveTheHud) {
  MapWriter writer(12, 20, 1);
  // Tile entries count from 1: entry 1 shows image 0 (red) and entry 2 image 1 (blue). With two
  // images in the set, entry 3 is the first one past it.
  writer.FillLayer(0, 1, 0);
  // Layer 2 over layer 0; an entry of 255 or past the tileset draws nothing.
  writer.SetTile(2, 1, 0, 2, 0).SetTile(2, 2, 0, 255, 0).SetTile(2, 3, 0, 3, 0);
  Load(1, writer);
  ASSERT_NE(map->Tileset(), nullptr);
  map->SetCamera(0, 0);
  CKsGraphics* g = CKsGraphics::Instance();
  g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight(), 0);
  map->Draw(false);
  EXPECT_EQ(ScreenPixel(0, 0), kRed);
  EXPECT_EQ(ScreenPixel(16 + 5, 5), 0x001F);
  // The entry of 255 and, one tile on, the entry of 3 leave the red ground of layer 0 visible.
  EXPECT_EQ(ScreenPixel(32 + 5, 5), kRed);
  EXPECT_EQ(ScreenPixel(48 + 5, 5), kRed);
  // Twelve columns of 16 pixels end at x = 191, so 192 is the first pixel outside the map.
  EXPECT_EQ(ScreenPixel(12 * 16 - 1, 100), kRed);
  EXPECT_EQ(ScreenPixel(12 * 16, 100), 0);  // right of the last column
  // Rows stop 32 pixels above the view's bottom unless the full height is asked for.
  EXPECT_EQ(ScreenPixel(5, 240 - 32 - 1), kRed);
  EXPECT_EQ(ScreenPixel(5, 240 - 16), 0);
  // The map is 20 x 16 = 320 pixels high, more than the screen, so with the full height asked for
  // even the last screen row is covered.
  map->Draw(true);
  EXPECT_EQ(ScreenPixel(5, 239), kRed);
}

TEST_F(MapViewTest, WhatNoTileCoversIsClearedSoNothingDrawnThereBeforeStays) {
  // Neither the tile's red nor the cleared 0, so a pixel that Draw never touched fails both
  // checks.
  constexpr uint16_t kSentinel = 0x07E0;
  struct Case {
    const char* name;
    int w, h, px, py;
    bool full;
    int insideX, insideY;    // a pixel of the map
    int outsideX, outsideY;  // a pixel past its edges
  };
  const Case cases[] = {
      {"narrower and lower than the screen: right", 12, 10, 0, 0, true, 12 * 16 - 1, 5, 12 * 16, 5},
      {"narrower and lower than the screen: below", 12, 10, 0, 0, true, 5, 10 * 16 - 1, 5, 10 * 16},
      {"the camera two rows past the bottom", 20, 30, 0, 10000, true, 5, 30 * 16 - 272 - 1, 5, 30 * 16 - 272},
      {"the rows kept for the HUD", 20, 30, 0, 0, false, 5, 240 - 32 - 1, 5, 240 - 32},
  };
  // The third case asks for y = 10000, which the camera holds at 272. The map's 480 rows then end
  // at screen row 480 - 272 = 208. The fourth case ends at the same row because 32 of the 240 rows
  // are kept back.
  for (const Case& c : cases) {
    MapWriter writer(c.w, c.h, 1);
    writer.FillLayer(0, 1, 0);
    Load(1, writer);
    map->SetCamera(c.px, c.py);
    FillScreen(kSentinel);
    map->Draw(c.full);
    EXPECT_EQ(ScreenPixel(c.insideX, c.insideY), kRed) << c.name;
    EXPECT_EQ(ScreenPixel(c.outsideX, c.outsideY), 0) << c.name;
    // The bottom right corner lies outside the drawn map in all four cases, so one check serves
    // them all.
    EXPECT_EQ(ScreenPixel(319, 239), 0) << c.name;
  }
}

TEST_F(MapViewTest, WeatherStartsItsEmittersAtTheScreenCentre) {
  // Nothing hands this manager to the map, yet the emitters started by SetWeather are read from
  // it, so it has to exist before the first call.
  CKsParticleMgr particles;
  struct Case {
    int kind;
    std::vector<int> frames;
    bool visible;
  };
  // All cases share one manager, so each change of weather must also remove the emitters before
  // it: kind 5 has to leave one emitter, not the three of kind 2 plus its own. Kinds 0 and 4 leave
  // none and hide the manager.
  const Case cases[] = {{1, {8}, true}, {2, {9, 10, 11}, true}, {5, {1}, true}, {0, {}, false}, {4, {}, false}};
  for (const Case& c : cases) {
    map->SetWeather(c.kind);
    EXPECT_EQ(map->Weather(), c.kind);
    std::vector<int> frames;
    for (int i = 0; i < particles.EmitterCount(); ++i) {
      const CKsEmitter* e = particles.Emitter(i);
      frames.push_back(e->frameIndex);
      EXPECT_EQ(e->originX, 160);
      EXPECT_EQ(e->originY, 120);
    }
    EXPECT_EQ(frames, c.frames) << "weather " << c.kind;
    EXPECT_EQ(particles.visible != 0, c.visible) << "weather " << c.kind;
  }
}

TEST_F(MapViewTest, ShakeRunsThroughEveryOffsetAndStopsInTheOpeningScene) {
  Load(1, MapWriter(12, 10, 1));
  map->SetShake(7);
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 7; ++i) {
    map->Update();
    seen.emplace_back(map->GetShakeOffsetX(), map->GetShakeOffsetY());
  }
  // Each offset is followed by its opposite, so the picture swings about its place, and the
  // seventh update brings it to rest at (0, 0). An eighth leaves the count at 0 and does not take
  // it below.
  const std::vector<std::pair<int, int>> want = {{0, 2}, {0, -2}, {2, 4}, {-2, -4}, {1, 3}, {-1, -3}, {0, 0}};
  EXPECT_EQ(seen, want);
  map->Update();
  EXPECT_EQ(map->Shake(), 0);
  map->SetShake(5);
  state->SetPrologue(true);
  map->Update();
  // In the opening scene Update does not count the shake down, so the 5 set above is still there.
  EXPECT_EQ(map->Shake(), 5);
}

TEST_F(MapViewTest, MinimapHasAPixelATileByItsAttribute) {
  MapWriter writer(4, 2, 1);
  // The attribute is the last argument. Bit 0x01 gives black and wins over 0x02, as 0x03 below
  // shows. Either or both of 0x02 and 0x04 give blue. The values 0x08, 0x40 and 0 are all grey.
  writer.SetTile(0, 0, 0, 1, 0x01).SetTile(0, 1, 0, 1, 0x02).SetTile(0, 2, 0, 1, 0x04).SetTile(0, 3, 0, 1, 0x08);
  writer.SetTile(0, 0, 1, 1, 0x03).SetTile(0, 1, 1, 1, 0x40).SetTile(0, 2, 1, 1, 0x06).SetTile(0, 3, 1, 1, 0x00);
  // Only layer 0 counts.
  writer.SetTile(1, 3, 1, 1, 0x01);
  Load(1, writer);
  map->BuildMinimap();
  const MC_GrpFrameBuffer* picture = map->Minimap();
  ASSERT_NE(picture, nullptr);
  constexpr uint16_t kBlack = 0x0000, kBlue = 0x3190, kGrey = 0xB5B6;
  const uint16_t want[2][4] = {{kBlack, kBlue, kBlue, kGrey}, {kBlack, kGrey, kBlue, kGrey}};
  for (int y = 0; y < 2; ++y) {
    // Rows are stepped by bytesPerLine, since a line of the buffer may be longer than its four
    // pixels.
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->bytesPerLine);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(row[x], want[y][x]) << x << "," << y;
  }
  // The picture belongs to the loaded map and is released with it.
  map->FreeMap();
  EXPECT_EQ(map->Minimap(), nullptr);
}

TEST_F(MapViewTest, MinimapShowsOutdoorsAndInDungeonsOnlyWithTheItem) {
  Load(1, MapWriter(4, 2, 1));
  EXPECT_TRUE(map->IsMinimapShown());
  // A running script and the opening scene each hide the minimap on their own, so each is switched
  // off again before the next check.
  state->SetScriptRunning(true);
  EXPECT_FALSE(map->IsMinimapShown());
  state->SetScriptRunning(false);
  state->SetPrologue(true);
  EXPECT_FALSE(map->IsMinimapShown());
  state->SetPrologue(false);
  Load(3, MapWriter(4, 2, 1));
  // Map 3 is a dungeon and the test gives the player no item. Map 100 below stays without a
  // minimap too.
  EXPECT_FALSE(map->IsMinimapShown());
  Load(100, MapWriter(4, 2, 1));
  EXPECT_FALSE(map->IsMinimapShown());
}

TEST_F(MapViewTest, CloudsKeepToTheLimitAndAreReplacedOnePerFrame) {
  Load(1, MapWriter(20, 20, 1));
  ASSERT_EQ(map->CloudLimit(), 3);
  // The first update fills the sky to the limit in one go. The limit of one new cloud a frame
  // holds only from then on, which is why made is read after it.
  map->Update();
  EXPECT_EQ(map->CloudCount(), 3);
  EXPECT_EQ(map->CloudsMade(), 3);
  int made = map->CloudsMade();
  bool replaced = false;
  for (int frame = 0; frame < 2000; ++frame) {
    map->Update();
    EXPECT_LE(map->CloudCount(), 3);
    // CloudsMade is a running total, so its growth since the last frame is the number of clouds
    // made in this one.
    EXPECT_LE(map->CloudsMade() - made, 1) << "frame " << frame;
    replaced = replaced || map->CloudsMade() > made;
    made = map->CloudsMade();
    for (int i = 0; i < map->CloudCount(); ++i) {
      const tagCLOUDINFO* c = map->Cloud(i);
      EXPECT_LT(c->picture, 3u);
      // Clouds drift left and down, at most 2 pixels a frame, and leave once past a side.
      EXPECT_GE(c->x, -16 - 2);
      EXPECT_LE(c->x, 20 * 16 + 16);
      EXPECT_LE(c->y, 20 * 16 + 8 + 2);
    }
  }
  // Without this the loop would pass even if no cloud ever left and none was made anew.
  EXPECT_TRUE(replaced);
  map->FreeClouds();
  EXPECT_EQ(map->CloudCount(), 0);
}

TEST_F(MapViewTest, NoCloudsIndoorsInWeatherOrFromMapsOf100) {
  Load(3, MapWriter(20, 20, 1));
  map->Update();
  EXPECT_EQ(map->CloudCount(), 0);
  Load(1, MapWriter(20, 20, 1));
  map->SetWeather(1);
  map->Update();
  EXPECT_EQ(map->CloudCount(), 0);
  Load(100, MapWriter(20, 20, 1));
  // Clears the weather set above so that only the map number can be what keeps the clouds away.
  map->SetWeather(0);
  map->Update();
  EXPECT_EQ(map->CloudCount(), 0);
}

// Without the Cloud set, or with fewer than three pictures, there is nothing to size a cloud by.
class MapViewCloudSetTest : public MapViewTest, public ::testing::WithParamInterface<int> {
 protected:
  void AddResources() override {
    // Must come before the base call, which reads clouds to decide whether and with how many
    // pictures to write the set.
    clouds = GetParam();
    MapViewTest::AddResources();
  }
};

TEST_P(MapViewCloudSetTest, MakesNoCloud) {
  Load(1, MapWriter(20, 20, 1));
  for (int i = 0; i < 3; ++i) map->Update();
  // Drawing with no clouds and no usable set has to work as well.
  map->DrawClouds();
  EXPECT_EQ(map->CloudCount(), 0);
}

// 0 leaves out the Cloud resource and 2 is one picture short of the three needed.
INSTANTIATE_TEST_SUITE_P(Pictures, MapViewCloudSetTest, ::testing::Values(0, 2));

TEST_F(MapViewTest, WorldMapCursorStartsOnTheTownAndClampsAtTheEdges) {
  Load(2, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  ASSERT_NE(map->WorldMap(), nullptr);
  ASSERT_TRUE(map->HasTownGrid());
  map->SetWorldMapCursorToTown();
  EXPECT_EQ(map->CursorX(), 22);
  EXPECT_EQ(map->CursorY(), 12);
  EXPECT_EQ(map->GetWorldMapTown(), 2);
  int moves = 0;
  while (map->MoveWorldMapCursor(3)) ++moves;
  // The stops are 19, 16, 13, 10, 7, 4, 1 and 0. The ninth call cannot move and returns false,
  // which ends the loop and makes CursorStill true.
  EXPECT_EQ(moves, 8);  // 22 in steps of 3, the last one cut at 0
  EXPECT_EQ(map->CursorX(), 0);
  EXPECT_TRUE(map->CursorStill());
  EXPECT_TRUE(map->MoveWorldMapCursor(1));
  EXPECT_FALSE(map->CursorStill());
  // The call in the condition does the moving, so the body stays empty.
  while (map->MoveWorldMapCursor(1)) {
  }
  EXPECT_EQ(map->CursorX(), kWorldW - 1);
  while (map->MoveWorldMapCursor(2)) {
  }
  // From row 12 the steps reach 27, and the next is cut from 30 to 29. The corner (39, 29) lies
  // outside town 3, whose area ends at column 35 and row 25, hence town 0.
  EXPECT_EQ(map->CursorY(), kWorldH - 1);
  EXPECT_EQ(map->GetWorldMapTown(), 0);
  map->FreeWorldMap();
  EXPECT_EQ(map->WorldMap(), nullptr);
  // With the world map freed the lookup must still answer, with 0 for no town.
  EXPECT_EQ(map->GetWorldMapTown(), 0);
}

TEST_F(MapViewTest, CursorTownByMapKind) {
  struct Case {
    int map, previous, town;
  };
  // Fields and towns are their own town; others take column 14, 0 the map itself (the
  // previous map from 100).
  const Case cases[] = {{1, 11, 1}, {2, 11, 2}, {3, 11, 3}, {4, 11, 9}, {100, 2, 2}};
  for (const Case& c : cases) {
    map->currentMap = static_cast<uint8_t>(c.map);
    map->previousMap = static_cast<uint8_t>(c.previous);
    EXPECT_EQ(map->CursorTown(), c.town) << c.map;
  }
}

// A town without a marker image is asserted; the cursor then stands in the world's middle.
TEST_F(MapViewTest, TownWithoutMarkerPutsTheCursorInTheMiddle) {
  Load(4, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  map->SetWorldMapCursorToTown();
  EXPECT_TRUE(Logged());
  EXPECT_EQ(map->CursorX(), kWorldW / 2);
  EXPECT_EQ(map->CursorY(), kWorldH / 2);
  // Map 0 is town 0, below the first town: the same.
  ClearLog();
  // Moves the cursor off the middle first, so finding it there again proves that the second call
  // placed it.
  ASSERT_TRUE(map->MoveWorldMapCursor(0));
  map->currentMap = 0;
  map->previousMap = 0;
  ASSERT_EQ(map->CursorTown(), 0);
  map->SetWorldMapCursorToTown();
  EXPECT_TRUE(Logged());
  EXPECT_EQ(map->CursorX(), kWorldW / 2);
  EXPECT_EQ(map->CursorY(), kWorldH / 2);
}

class MapViewBadGridTest : public MapViewTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void AddResources() override {
    // Set ahead of the base call so that the grid is written with the wrong size while the world
    // image stays 40 x 30.
    gridW = GetParam().first;
    gridH = GetParam().second;
    MapViewTest::AddResources();
  }
};

TEST_P(MapViewBadGridTest, GridNotOfTheWorldImageIsRefused) {
  Load(2, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  EXPECT_NE(map->WorldMap(), nullptr);
  EXPECT_FALSE(map->HasTownGrid());
  EXPECT_TRUE(Logged());
  map->SetWorldMapCursorToTown();
  EXPECT_EQ(map->GetWorldMapTown(), 0);
  // Column 22 crosses town 2 in rows 8 to 15, so y = 10 would give 2 if the grid had been kept.
  for (int y = 0; y < kWorldH; y += 5) EXPECT_EQ(map->TownAt(22, y), 0);
  // The world image is loaded although the grid is not, so drawing must manage without the grid.
  map->DrawWorldMap(-1, -1);
}

// The grid must match in both directions. A grid one row short, one column too wide, one column
// too narrow or ten rows too high is refused alike.
INSTANTIATE_TEST_SUITE_P(Sizes, MapViewBadGridTest,
                         ::testing::Values(std::make_pair(kWorldW, kWorldH - 1), std::make_pair(kWorldW + 1, kWorldH),
                                           std::make_pair(kWorldW - 1, kWorldH), std::make_pair(kWorldW, kWorldH + 10)));

TEST_F(MapViewTest, UnvisitedTownsAreGreyAndUnnamed) {
  Load(2, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  map->SetWorldMapCursorToTown();
  // The cursor on town 3, never visited.
  map->MoveWorldMapCursor(1);
  for (int i = 0; i < 3; ++i) map->MoveWorldMapCursor(1);
  for (int i = 0; i < 3; ++i) map->MoveWorldMapCursor(2);
  ASSERT_EQ(map->GetWorldMapTown(), 3);
  char title[64];
  map->FormatWorldMapTitle(title, sizeof title);
  EXPECT_STREQ(title, "!CVALDRIS");
  map->SetMapFlag(3, kDvMapVisited);
  map->FormatWorldMapTitle(title, sizeof title);
  EXPECT_STREQ(title, "!CCave");

  // Town 1's marker (red) at (140 + 4, 100 + 4): grey until visited.
  map->DrawWorldMap(-1, -1);
  // Pixel (145, 105) lies one pixel inside the marker, which covers 144 to 147 across and 104 to
  // 107 down.
  EXPECT_EQ(ScreenPixel(145, 105), 0x528A);
  map->SetMapFlag(1, kDvMapVisited);
  map->DrawWorldMap(-1, -1);
  EXPECT_EQ(ScreenPixel(145, 105), kRed);
}

TEST_F(MapViewTest, DarknessIsTheMapsOwnOrTheClocksOutdoors) {
  // 5 a field, 6 a town, 7 a dungeon, 8 a dungeon with its own darkness, 100 a field.
  xls->Unload(XlsMap);
  WriteMapTable({{5, {"Field", 0}}, {6, {"Town", 1}}, {7, {"Cave", 2}}, {8, {"Crypt", 2, 0, 7}}, {100, {"High", 0}}});
  struct Case {
    int map;
    int32_t minute;
    int32_t ambient;
  };
  // Midnight is darkness 11 on the clock, six o'clock none.
  const Case cases[] = {{5, 0, 11}, {5, 6 * 60, 0}, {6, 0, 11}, {7, 0, 0}, {8, 0, 7}, {8, 6 * 60, 7}, {100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << " minute " << c.minute);
    WriteMap(c.map, MapWriter(12, 10, 1));
    map->currentMap = static_cast<uint8_t>(c.map);
    // Takes the map through its resource, unlike Load, after the number has been set.
    ASSERT_TRUE(map->ReadMap());
    ASSERT_TRUE(time->SetMinute(c.minute));
    map->Draw(false);
    EXPECT_EQ(graphics->Ambient(), c.ambient);
  }
}

TEST_F(MapViewTest, TheHerosSkillTintsTheScreenByTheTintMode) {
  MapWriter writer(20, 15, 1);
  writer.FillLayer(0, 1, 0);
  Load(1, writer);
  map->SetCamera(0, 0);
  CKsGraphics* g = CKsGraphics::Instance();
  // What each screen effect makes of the red ground.
  auto after = [&](auto effect) {
    FillScreen(0xFFFF0000);
    effect();
    return ScreenPixel(50, 50);
  };
  const uint16_t darkened = after([&] { TxScreenDarken(0, 0, g->ScreenWidth(), g->ScreenHeight(), 6); });
  const uint16_t blue = after([&] {
    TxScreenTint(0, 0, g->ScreenWidth(), g->ScreenHeight(), static_cast<int32_t>(CKsGraphics::PixelOf(0xFF000080)), 8);
  });
  const uint16_t red = after([&] {
    TxScreenTint(0, 0, g->ScreenWidth(), g->ScreenHeight(), static_cast<int32_t>(CKsGraphics::PixelOf(0xFF800000)), 8);
  });
  // If an effect left red as it was, or both tints gave the same pixel, the cases below could not
  // tell the modes apart.
  ASSERT_NE(darkened, kRed);
  ASSERT_NE(blue, red);
  Hero hero;
  objects->SetPlayer(&hero);
  struct Case {
    int32_t mode;
    bool skill;
    int32_t hp;
    uint16_t pixel;
  };
  // A tint needs a mode other than 0, a skill in use and hp above 0. The last two cases take away
  // one condition each from mode 2 and get the plain ground.
  const Case cases[] = {{0, true, 10, kRed},   {1, true, 10, darkened}, {2, true, 10, blue}, {3, true, 10, red},
                        {2, false, 10, kRed}, {2, true, 0, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " skill " << c.skill << " hp " << c.hp);
    map->SetTintMode(c.mode);
    hero.usingSkill = c.skill ? 1 : 0;
    hero.hp = c.hp;
    FillScreen(0);
    map->Draw(false);
    EXPECT_EQ(ScreenPixel(50, 50), c.pixel);
  }
  // The hero is a local, so the manager must let go of it before it is destroyed.
  objects->SetPlayer(nullptr);
}

TEST_F(MapViewTest, PortalMarkersShowOpenOrClosedAreasLeadingBelowMap100) {
  struct Case {
    int map;
    int px, py;
    std::vector<SpriteUi::Sprite> want;
  };
  // Area (2, 3) 1 x 2 open to map 2; (5, 1) 2 x 1 closed to map 3; (8, 8) to map 100.
  const Case cases[] = {
      {1, 0, 0, {{48, 72, 6}, {104, 32, 7}}},
      {100, 0, 0, {{48, 66, 6}, {104, 26, 7}}},
      {1, 600, 470, {{48 - 320, 72 - 272, 6}, {104 - 320, 32 - 272, 7}}},
  };
  // A marker stands 8 pixels right of and below its area's centre. The open area starts at (32,
  // 48) and is 16 x 32, so its centre (40, 64) gives (48, 72). On map 100 it sits 6 pixels higher.
  // Camera offsets are subtracted, and markers off the screen are still issued.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << " camera for " << c.px << "," << c.py);
    MapWriter writer(40, 30, 1);
    drovane::tools::MapArea open;
    open.x = 2;
    open.y = 3;
    open.w = 1;
    open.h = 2;
    open.target = 2;
    drovane::tools::MapArea closed;
    closed.x = 5;
    closed.y = 1;
    closed.w = 2;
    closed.h = 1;
    closed.target = 3;
    // The flag selects sprite 7 in place of 6.
    closed.closed = 1;
    drovane::tools::MapArea high;
    high.x = 8;
    high.y = 8;
    // No marker is expected for this area, since its target is not below 100.
    high.target = 100;
    writer.AddArea(open).AddArea(closed).AddArea(high);
    Load(c.map, writer);
    map->SetCamera(c.px, c.py);
    Sprites().sprites.clear();
    map->DrawPortalMarkers();
    EXPECT_EQ(Sprites().sprites, c.want);
  }
}

TEST_F(MapViewTest, TheSavedTownMarkerBobsWithTheBlinkCounter) {
  Load(2, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  int32_t frame = 0;
  // The graphics object reads the counter through this pointer, so changing frame below changes
  // the blink. It is set back to null at the end because frame is a local.
  graphics->appFrameCounter = &frame;
  struct Case {
    int32_t town, frame;
    std::vector<SpriteUi::Sprite> want;
  };
  // Town 2's marker centre is (22, 12); the marker is 2 pixels up while frame / 8 is odd.
  const Case cases[] = {{2, 0, {{122, 62, 0}}},  {2, 7, {{122, 62, 0}}}, {2, 8, {{122, 60, 0}}},
                        {2, 15, {{122, 60, 0}}}, {2, 16, {{122, 62, 0}}}, {0, 0, {}},
                        {9, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "town " << c.town << " frame " << c.frame);
    map->savedTown = static_cast<uint8_t>(c.town);
    frame = c.frame;
    Sprites().sprites.clear();
    // The arguments are the world image's corner on the screen: 100 + 22 = 122 and 50 + 12 = 62.
    // Town 0 and town 9, which has no marker image, draw nothing.
    map->DrawSavedTownMarker(100, 50);
    EXPECT_EQ(Sprites().sprites, c.want);
  }
  graphics->appFrameCounter = nullptr;
}

TEST_F(MapViewTest, TheCursorBlinksOffHalfOfEverySixteenFramesUntilItMoves) {
  Load(2, MapWriter(12, 10, 1));
  map->LoadWorldMap();
  map->SetWorldMapCursorToTown();
  // The world's corner at (160 - 20, 120 - 15 - 5); the cursor on town 2's centre (22, 12).
  std::vector<bool> shown;
  // Nothing but DrawWorldMap is called between the looks, so each draw itself advances the blink
  // by one frame.
  for (int i = 0; i < 16; ++i) {
    Sprites().sprites.clear();
    map->DrawWorldMap(-1, -1);
    const std::vector<SpriteUi::Sprite> cursor = Sprites().Of(5);
    shown.push_back(!cursor.empty());
    if (!cursor.empty()) {
      // The extra parentheses keep the macro from splitting the braced value at its commas. The
      // position is the corner (140, 100) plus the cursor (22, 12).
      EXPECT_EQ(cursor.front(), (SpriteUi::Sprite{162, 112, 5}));
    }
  }
  EXPECT_EQ(shown, std::vector<bool>({true, true, true, true, true, true, true, true, false, false, false, false, false,
                                      false, false, false}));
  // A move shows it again at once.
  ASSERT_TRUE(map->MoveWorldMapCursor(1));
  Sprites().sprites.clear();
  map->DrawWorldMap(-1, -1);
  // One step right takes the cursor from column 22 to 25, and so the sprite from 162 to 165.
  EXPECT_EQ(Sprites().Of(5), (std::vector<SpriteUi::Sprite>{{165, 112, 5}}));
  // No saved town: no marker 0.
  EXPECT_TRUE(Sprites().Of(0).empty());
}

TEST_F(MapViewTest, AnimatedTilesRotateTheirImagesAndEntriesPastTheTilesetDoNothing) {
  Load(1, MapWriter(12, 10, 8));
  CTxPZxMgr* tileset = map->Tileset();
  ASSERT_NE(tileset, nullptr);
  CTxPZDMgr* images = tileset->images;
  ASSERT_EQ(images->cacheCount, 17);
  // Fills the cache first, so that the pointers copied below are real images and their order can
  // be compared.
  ASSERT_NE(images->LoadImageAll(), nullptr);
  const std::vector<CTxPZxBitmap*> before(images->cache, images->cache + 17);
  // Tileset 8 moves entries 13 to 16 by one on every even call.
  std::vector<CTxPZxBitmap*> want = before;
  // The rotation moves pointers and no pixels: entries 13, 14, 15, 16 become the old 14, 15, 16,
  // 13. The first call counts as even and moves them, the second does nothing and the third moves
  // them again.
  std::rotate(want.begin() + 13, want.begin() + 14, want.end());
  map->AnimateTileset();
  EXPECT_EQ(std::vector<CTxPZxBitmap*>(images->cache, images->cache + 17), want);
  map->AnimateTileset();
  EXPECT_EQ(std::vector<CTxPZxBitmap*>(images->cache, images->cache + 17), want);
  map->AnimateTileset();
  std::rotate(want.begin() + 13, want.begin() + 14, want.end());
  EXPECT_EQ(std::vector<CTxPZxBitmap*>(images->cache, images->cache + 17), want);
  // Entries that reach past the tileset, and a run of one, leave it alone.
  const std::vector<CTxPZxBitmap*> now(images->cache, images->cache + 17);
  // The arguments are the first entry and the length of the run. 15 + 3 = 18 is past the 17
  // entries, 17 is already outside, and -1 lies before the first.
  map->MoveAniFrameEntry(15, 3);
  map->MoveAniFrameEntry(17, 2);
  map->MoveAniFrameEntry(-1, 2);
  map->MoveAniFrameEntry(3, 1);
  EXPECT_EQ(std::vector<CTxPZxBitmap*>(images->cache, images->cache + 17), now);
  // The shortest run that has an effect: two entries change places.
  map->MoveAniFrameEntry(0, 2);
  EXPECT_EQ(images->cache[0], now[1]);
  EXPECT_EQ(images->cache[1], now[0]);
}

}  // namespace
}  // namespace wipi
