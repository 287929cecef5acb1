#pragma once
// The one current field map: its ".map" file with the tile layers and portal areas, the
// questions about tiles, the objects the file places, the per-map flags of the save slot and
// the change from one map to the next (area entry, arrival and return points, warps).
#include "CKsArray.h"
#include "CKsSingleton.h"
#include "CMapSaveData.h"
#include "DvMapArea.h"
#include "tagCLOUDINFO.h"

#include <cstdint>

class CDvLayer;
class CTxPZxMgr;
struct MC_GrpFrameBuffer;

// XlsMap column 1.
enum DvMapKind : int32_t {
  kDvMapField = 0,
  kDvMapTown = 1,
  kDvMapDungeon = 2,
  kDvMapBossDungeon = 3,
  kDvMapSpecial = 4,
};

class CDvMap : public CKsSingleton<CDvMap>, public CMapSaveData {
 public:
  static constexpr int32_t kTileSize = 16;
  static constexpr int32_t kLayersUsed = 3;
  static constexpr int32_t kMaxSide = 255;
  static constexpr int32_t kHeaderBytes = 24;
  // Maps from this number use tileset 100 and count as kind 4.
  static constexpr int32_t kHighMap = 100;
  static constexpr int32_t kSpecialTileset = 100;
  static constexpr int32_t kOpeningMap = 73;
  static constexpr int32_t kNoAutoSaveMap = 93;
  static constexpr int32_t kShakeSteps = 7;
  static constexpr int32_t kWeatherChance = 33;
  static constexpr int32_t kFreeTileTries = 128;

  CDvMap();
  // Frees the map, both tilesets and the clouds.
  ~CDvMap() override;

  // --- loading ---
  // map -1 loads the current one (which any other number becomes). False, nothing kept and
  // every tile reading 0x01, when the file is missing or refused; false, nothing changed, for a
  // number outside 0-139.
  bool LoadMap(int32_t map, bool showProgress);
  // The whole "map/%03d.map" from the data folder, else the packed resources; null (size 0)
  // when neither has it.
  static uint8_t* ReadMapFile(int32_t map, int32_t* size);
  // Parses the current map's file.
  bool ReadMap();
  // Parses a map file's bytes as the current map (ReadMap without the reading); the file's
  // bytes stay the caller's.
  bool ParseMap(const uint8_t* data, int32_t size);
  // Whether the bytes form a map file this game reads: at least three layers, sides 1 to 255,
  // the length exactly what the counts give, records and areas inside the map, object ids,
  // NPC sprites and area targets in range. A refusal is logged (KsAssertData).
  static bool CheckMapFile(const uint8_t* data, int64_t size);
  // Every map object and NPC of the layer, created by the object manager in drawLayer.
  void CreateLayerObjects(const CDvLayer* layer, int32_t drawLayer);
  // For maps below 100: the file's tileset, loaded when no tileset or another one is held.
  void LoadTileset();
  // Tileset 100 ("map/100.pzx") into the second set, unless it is held already; whether it is.
  bool LoadSpecialTileset();
  // Minimap, clouds, layers, areas, world map, shake; weather pictures that nothing holds.
  void FreeMap();
  bool IsLoaded() const { return layerCount_ > 0; }

  // --- moving between maps ---
  // Leaves the current map for the pending next map; false when that does not load.
  bool ChangeMap();
  // The area at the tile, when it lets the hero through: true when a map change was started.
  bool EnterArea(int32_t x, int32_t y);
  // The boss dungeon's question answered: YES starts the change. Either answer releases the
  // world.
  void AnswerBossEntry(bool yes);
  void StartTransition();
  // The pending move; facing -1 keeps the hero's. False (nothing changed) for a map outside
  // 0-139 or a tile outside 0-255.
  bool SetNextMap(int32_t map, int32_t x, int32_t y, int32_t facing);
  // The hero is placed on the arrival point: a change started without a transition (a warp, the
  // revive out of a boss dungeon) must take the pending tile itself.
  void TakePendingArrival() {
    arrivalX = nextX;
    arrivalY = nextY;
  }
  // 2 started, 4 not allowed here, 5 no saved town, 6 already there.
  int32_t WarpToSavedPoint();
  int32_t WarpToHomeTown();
  void UpdatePortalStates();
  bool RunEnterScript();
  bool RunMapEntryScript();
  void PlayMapBgm();

  // --- map table questions ---
  // Visited towns other than the current map and 11, in number order, at most capacity of
  // them; the count written.
  int32_t GetVisitedTowns(uint8_t* out, int32_t capacity) const;
  // map 0: the current one. Kinds 0 and 2, or kind 3.
  bool CheckMapKind(int32_t map) const;
  bool IsSnowMap(int32_t map) const;
  // XlsMap column 1; 4 for maps from 100.
  int32_t GetMapType(int32_t map) const;
  static bool IsHighNumberedMap(int32_t map) { return map >= kHighMap; }
  // map 0: the current one.
  bool IsVisited(int32_t map) const;
  bool IsBossDefeated(int32_t map) const;
  // The XlsMap column of the map, 0 without the table or the row.
  static int32_t MapColumn(int32_t column, int32_t map);

  // --- tiles ---
  // 0x01 outside the map or for a layer it lacks.
  uint8_t GetTileAttr(int32_t x, int32_t y, int32_t layer) const;
  // The whole word; 0x0100 (a wall with no picture) outside.
  uint16_t GetTileWord(int32_t x, int32_t y, int32_t layer) const;
  uint8_t GetAttrInDir(int32_t direction, int32_t x, int32_t y, int32_t steps) const;
  // x in the low byte, y in the high byte.
  uint16_t GetTileInDir(int32_t direction, int32_t x, int32_t y, int32_t steps) const;
  bool IsOutOfBounds(int32_t direction, int32_t x, int32_t y) const;
  bool InMap(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The direction to step in, sliding along walls with tries side probes; -1 when none.
  int32_t FindPassableDir(int32_t direction, int32_t x, int32_t y, int32_t facing, int32_t tries) const;
  // A free tile within radius of the packed centre; the centre after 128 misses.
  uint16_t FindFreeTileNear(uint16_t centre, int32_t radius) const;
  // The first area (file order) that contains the tile, or none.
  const DvMapArea* FindArea(int32_t x, int32_t y) const;
  // OR or clear bits of a layer-0 attribute; tiles outside the map write nothing.
  void SetTileFlagOn(int32_t x, int32_t y, uint8_t bits);
  void SetTileFlagOff(int32_t x, int32_t y, uint8_t bits);
  bool HasLayers() const { return layerCount_ > 0 && layers_ != nullptr; }

  // --- areas and the view ---
  int32_t AreaCount() const { return areaCount_; }
  // Area i, or none outside the list.
  const DvMapArea* Area(int32_t i) const;
  // Area i's closed byte; an index outside the list is asserted and refused.
  bool SetAreaClosed(int32_t i, bool closed);
  // -1 outside the list.
  int32_t AreaClosed(int32_t i) const;
  // The screen shakes for the given frames.
  void SetShake(int32_t frames) { shake_ = frames; }
  int32_t Shake() const { return shake_; }
  // The shake offset of (countdown mod 7).
  int32_t GetShakeOffsetX() const;
  int32_t GetShakeOffsetY() const;
  static int32_t ShakeOffsetX(int32_t countdown);
  static int32_t ShakeOffsetY(int32_t countdown);
  int32_t CameraX() const { return cameraX_; }
  int32_t CameraY() const { return cameraY_; }

  // --- the view ---
  static constexpr int32_t kCloudPictures = 3;
  static constexpr int32_t kCursorStep = 3;
  // Clouds, the camera on what it follows, the shake (every frame).
  void Update();
  // The whole map picture with the objects between its layers; full draws down to the view's
  // bottom instead of 32 rows above it.
  void Draw(bool fullHeight);
  // The camera so that the pixel is centred, kept inside the map (two rows past its bottom).
  void SetCamera(int32_t px, int32_t py);
  void SetCameraX(int32_t px);
  void SetCameraY(int32_t py);
  int32_t FirstColumn() const { return firstColumn_; }
  int32_t FirstRow() const { return firstRow_; }
  // A tile layer with the tile (firstColumn, firstRow) at (x, y).
  void DrawTileLayer(int32_t layer, int32_t x, int32_t y, int32_t firstColumn, int32_t firstRow, bool fullHeight);
  void ClearPastMapEdges(int32_t left, int32_t top, bool fullHeight);
  // Particles for rain (1), snow (2) and sparks (5); any other kind switches them off.
  void SetWeather(int32_t kind);
  // "BGEffect" for lightning, "Cloud" for clear outdoor maps.
  void LoadAmbientImage();
  // Both pictures, unless their entries are held.
  void FreeAmbientImages();
  // Whether this map has drifting clouds: clear weather outdoors below 100.
  bool HasClouds() const;
  void SpawnClouds();
  void MoveClouds();
  void DrawClouds();
  void FreeClouds();
  int32_t CloudCount() const { return clouds_.Count(); }
  // Cloud i, or none.
  const tagCLOUDINFO* Cloud(int32_t i) const;
  int32_t CloudsMade() const { return cloudsMade_; }
  // One step of the animated tiles of tilesets 1, 3, 7 and 8.
  void AnimateTileset();
  // The pictures of images e..e + n - 1 of the tileset rotated by one; nothing when they pass
  // the tileset.
  void MoveAniFrameEntry(int32_t e, int32_t n);
  void DrawPortalMarkers();
  // One pixel a tile: walls black, water and the second ground blue-grey, the rest grey.
  void BuildMinimap();
  void FreeMinimap();
  const MC_GrpFrameBuffer* Minimap() const { return minimap_; }
  bool IsMinimapShown() const;
  void DrawMinimap();

  // --- the world map ---
  // "map/worldmap.pzx" and its town grid; a grid that is not exactly one byte a pixel of image 0
  // is refused (every look-up then answers 0).
  void LoadWorldMap();
  void FreeWorldMap();
  const CTxPZxMgr* WorldMap() const { return worldMap_; }
  bool HasTownGrid() const { return townGrid_ != nullptr; }
  // The town whose marker the cursor starts on: the current map for fields and towns, else
  // XlsMap column 14 (0: the current map, the previous one from 100).
  int32_t CursorTown() const;
  void SetWorldMapCursorToTown();
  // 3 pixels in direction d within image 0; whether the cursor moved.
  bool MoveWorldMapCursor(int32_t direction);
  // The town byte under the cursor, 0 without one.
  int32_t GetWorldMapTown() const;
  int32_t TownAt(int32_t x, int32_t y) const;
  int32_t CursorX() const { return cursorX_; }
  int32_t CursorY() const { return cursorY_; }
  bool CursorStill() const { return cursorStill_ != 0; }
  // The title above the world map: the visited town's name under the cursor, else VALDRIS.
  void FormatWorldMapTitle(char* out, int32_t size) const;
  // x, y -1: the view's centre.
  void DrawWorldMap(int32_t x, int32_t y);
  // (x, y): image 0's top-left corner on the screen.
  void DrawSavedTownMarker(int32_t x, int32_t y);
  void DrawQuestMarker(int32_t x, int32_t y, int32_t quest);
  // The centre of town n's marker in image 0's pixels; false for a town without a marker.
  bool TownMarkerCentre(int32_t town, int32_t* x, int32_t* y) const;

  // --- what the file and table gave ---
  int32_t Word0() const { return word0_; }
  int32_t LayerCount() const { return layerCount_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t TilesetNumber() const { return tilesetNumber_; }
  // The number of the tileset held in the first set (0: none).
  int32_t LoadedTileset() const { return loadedTileset_; }
  CTxPZxMgr* Tileset() const { return tileset_; }
  CTxPZxMgr* SpecialTileset() const { return specialTileset_; }
  int32_t Darkness() const { return darkness_; }
  int32_t Weather() const { return weather_; }
  int32_t CloudLimit() const { return cloudLimit_; }
  const CDvLayer* Layer(int32_t i) const;
  const DvMapArea& LastArea() const { return lastArea_; }
  int32_t TintMode() const { return tintMode_; }
  void SetTintMode(int32_t mode) { tintMode_ = mode; }

  // The pending move.
  int16_t nextMap = 0;      // 0: back to the previous map
  int8_t nextFacing = -1;   // -1 keeps the hero's facing
  uint8_t nextSpare = 0;
  uint8_t nextX = 0;        // 255, 255: next to the warp NPC
  uint8_t nextY = 0;

 private:
  bool Fail();
  // Copies the area (and its target) into the pending move.
  void TakeArea(const DvMapArea& area);
  bool AreaQuestOpen(int32_t target) const;
  void StartWarpScript();

  MC_GrpFrameBuffer* minimap_ = nullptr;
  int32_t loadedTileset_ = 0;
  CTxPZxMgr* tileset_ = nullptr;
  CTxPZxMgr* specialTileset_ = nullptr;
  int32_t word0_ = 0;
  int32_t layerCount_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t tilesetNumber_ = 0;
  int32_t darkness_ = 0;
  int32_t weather_ = 0;
  CDvLayer* layers_ = nullptr;
  uint8_t firstColumn_ = 0;
  uint8_t firstRow_ = 0;
  int16_t cameraX_ = 0;
  int16_t cameraY_ = 0;
  CKsArray<tagCLOUDINFO*> clouds_;
  int32_t cloudLimit_ = 0;
  int32_t cloudsMade_ = 0;
  int32_t shake_ = 0;
  int32_t areaCount_ = 0;
  DvMapArea* areas_ = nullptr;
  DvMapArea lastArea_;
  CTxPZxMgr* worldMap_ = nullptr;
  uint8_t* townGrid_ = nullptr;
  int16_t cursorX_ = 0;
  int16_t cursorY_ = 0;
  uint8_t cursorStill_ = 1;
  int32_t tintMode_ = 0;
  // The view's own counters: tile animation steps and frames since the cursor last moved.
  int32_t tileFrame_ = 0;
  int32_t cursorBlink_ = 0;
};
