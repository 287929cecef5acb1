// The drawing side of the map: camera, tile layers with the objects between them, shake,
// darkness, tint, weather, clouds, animated tiles, portal markers, minimap and world map.
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxReference.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsPzxLoaders.h"
#include "KsRandom.h"
#include "MCGraphics.h"
#include "PlatformHooks.h"
#include "TxDraw.h"
#include "TxScreenEffects.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char kUnit[] = "DvMapView";

// Entries of the dynamic/ group.
constexpr int kBgEffectEntry = 3;
constexpr int kCloudEntry = 4;

constexpr int kColName = 0;
constexpr int kColTown = 14;
constexpr int kColQuestTown = 24;
constexpr int kColQuestTownStarted = 25;

constexpr int kEffectNormal = 0;
constexpr int kEffectTranslucent = 1;
constexpr int kEffectShadow = 5;
constexpr int kEffectGrey = 10;
constexpr int kEffectTint = 12;
constexpr int kEffectOutline = 15;
constexpr int kCloudShade = 3;
constexpr int kMinimapAlpha = 10;

constexpr int kDarkenLevel = 6;
constexpr int kTintLevel = 8;
// Pixel rows at the bottom that get no tiles unless the map is drawn full.
constexpr int kHudRows = 32;

// Particle definitions and the frames of the particle set they draw.
constexpr int kRainDef = 4;
constexpr int kSnowDef = 3;
constexpr int kSparkDef = 21;

constexpr int kUiSavedTown = 0;
constexpr int kUiQuestStarted = 1;
constexpr int kUiQuestOpen = 2;
constexpr int kUiCursor = 5;
constexpr int kUiPortalOpen = 6;
constexpr int kUiPortalClosed = 7;

// Pixels a cloud moves in one update, one pair for each of the three drifts. They all lead left
// and down, which is why new clouds come in at the top or right edge.
constexpr int8_t kDriftX[3] = {-1, -1, -2};
constexpr int8_t kDriftY[3] = {2, 1, 1};
// Steps for directions 0 to 3: up, right, down, left.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kAreaGreen = 0xFF75FF00;
constexpr uint32_t kHeroMark = 0xFFFF0054;
constexpr uint32_t kWall = 0xFF000000;
constexpr uint32_t kWater = 0xFF303080;
constexpr uint32_t kGround = 0xFFB6B7B7;
constexpr uint32_t kCursorTown = 0xFF00009F;
constexpr uint32_t kHomeTown = 0xFF009F00;

constexpr char kWorldMapName[] = "map/worldmap.pzx";
constexpr char kTownGridName[] = "map/worldmap.zt1";
constexpr char kWorldTitle[] = "!CVALDRIS";

CKsGraphics* Screen() { return CKsGraphics::Instance(); }

int ScreenWidth() {
  const CKsGraphics* g = Screen();
  return g ? g->ScreenWidth() : 320;
}

// The height below the HUD's reserved top rows.
int ViewHeight() {
  const CKsGraphics* g = Screen();
  return g ? g->ScreenHeight() : 240;
}

// Quality 0 turns off clouds, the palette effect and the background flash.
bool EffectsAllowed() {
  const CDvGraphics* g = CDvGraphics::Instance();
  return g && g->Quality() > 0;
}

int32_t BlinkCounter() {
  const CDvGraphics* g = CDvGraphics::Instance();
  return g && g->appFrameCounter ? *g->appFrameCounter : 0;
}

// Without a clock the hour is that of the starting time, so the callers need no special case.
int32_t Hour() {
  const CDvTimeMgr* clock = CDvTimeMgr::Instance();
  return clock ? clock->Hour() : CDvTimeMgr::kStartMinute / 60;
}

bool ScriptRunning() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

// The HUD's special mode: the opening scene.
bool InPrologue() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsPrologue();
}

CKsPzxResourceMgr* DynamicGroup() {
  CDvResourceMgr* res = CDvResourceMgr::Instance();
  return res ? res->Group(DvResDynamic) : nullptr;
}

// The images of a dynamic/ entry, loaded when asked; none when it does not load.
CTxPZDMgr* DynamicImages(int entry, bool load) {
  CKsPzxResourceMgr* group = DynamicGroup();
  if (!group) return nullptr;
  CKsPzxResource* resource = nullptr;
  CKsPzxResourceInfo* info = group->Entry(entry);
  if (load && info && !info->resource) {
    // A set the library lacks is no picture, not a broken call.
    if (KsResourceExists(group->SpriteSetName(entry), nullptr)) resource = group->GetResource(entry, nullptr, false);
  } else if (info) {
    resource = info->resource;
  }
  return resource && resource->set ? resource->set->images : nullptr;
}

// Image i of a manager with one reference for the caller, or none.
CTxPZxBitmap* ImageOf(CTxPZDMgr* images, int i) {
  if (!images || i < 0 || i >= images->cacheCount) return nullptr;
  return images->GetImage(i, nullptr, 0, 0, 0, 0);
}

// When there is no such image w and h are left as they were, so callers set them to 0 first.
bool ImageSize(CTxPZDMgr* images, int i, int* w, int* h) {
  CTxPZxBitmap* image = ImageOf(images, i);
  if (!image) return false;
  const bool sized = image->GetSize(w, h);
  image->Release();
  return sized;
}

void DrawImage(CTxPZDMgr* images, int i, int x, int y, int effect, int32_t param) {
  if (CTxPZxBitmap* image = ImageOf(images, i)) {
    image->DrawAt(x, y, effect, param, 0);
    image->Release();
  }
}

void DrawUi(int x, int y, int sprite, bool bob) {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->DrawUiSprite(x, y, sprite, bob);
}

const char* MapName(int32_t map) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
  return table ? table->GetPtr(kColName, map) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Camera and frame

void CDvMap::SetCameraX(int32_t px) {
  const int32_t w = ScreenWidth();
  // Centres on px and then holds the view inside the map: 640 pixels of map on a screen of 320
  // give 0 for px 100 and 320 for px 600. On a map narrower than the screen the outer max wins and
  // the camera stays at 0.
  cameraX_ = static_cast<int16_t>(std::max(0, std::min(width_ * kTileSize - w, px - w / 2)));
  // Starts up to one column early: camera 40 gives 25 >> 4 = 1, though column 2 is the first in
  // view. That leaves a tile to show when the shake moves the picture right; DrawTileLayer skips
  // it while it is off screen.
  firstColumn_ = static_cast<uint8_t>(std::max(0, (cameraX_ - 15) >> 4));
}

void CDvMap::SetCameraY(int32_t py) {
  const int32_t h = ViewHeight();
  // Two rows past the bottom edge, so the last rows show above the HUD.
  cameraY_ = static_cast<int16_t>(std::max(0, std::min((height_ + 2) * kTileSize - h, py - h / 2)));
  firstRow_ = static_cast<uint8_t>(std::max(0, (cameraY_ - 15) >> 4));
}

void CDvMap::SetCamera(int32_t px, int32_t py) {
  SetCameraX(px);
  SetCameraY(py);
}

// One tick of the map: clouds first, then the camera follows its target, or stays where it was
// when there is none. The shake runs down outside the prologue only, so during that scene it holds
// until something else changes it.
void CDvMap::Update() {
  MoveClouds();
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (const CDvObject* target = objects ? objects->GetCameraTarget() : nullptr) {
    SetCamera(target->pixelX, target->pixelY);
  }
  if (shake_ > 0 && !InPrologue()) --shake_;
}

// Draws from back to front: ground layers 0 and 1, the skill tint, object layers 0 and 1, tile
// layer 2 over them, object layer 2, then clouds and portal markers. The ambient light is set and
// the object grid cleared first, because objects consult the light and enter themselves in the
// grid while they are drawn.
void CDvMap::Draw(bool full) {
  const int32_t kind = GetMapType(currentMap);
  const bool outdoors = !IsHighNumberedMap(currentMap) && (kind == kDvMapField || kind == kDvMapTown);
  CDvGraphics* graphics = CDvGraphics::Instance();
  if (graphics) {
    // A darkness set on the map wins over the clock; 0 leaves it to the time of day, and that only
    // in fields and towns.
    int32_t dark = darkness_;
    if (dark == 0 && outdoors) {
      const CDvTimeMgr* clock = CDvTimeMgr::Instance();
      dark = clock ? clock->GetDarkness() : 0;
    }
    graphics->SetAmbientLight(dark);
  }
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (objects) objects->ClearGrid();

  // Screen place of the first tile: camera 40 and column 1 give 16 - 40 = -24, so that column is
  // skipped and the next starts at -8.
  const int32_t x = firstColumn_ * kTileSize + GetShakeOffsetX() - cameraX_;
  const int32_t y = firstRow_ * kTileSize + GetShakeOffsetY() - cameraY_;
  ClearPastMapEdges(GetShakeOffsetX() - cameraX_, GetShakeOffsetY() - cameraY_, full);
  DrawTileLayer(0, x, y, firstColumn_, firstRow_, full);
  DrawTileLayer(1, x, y, firstColumn_, firstRow_, full);

  CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
  // Laid over the ground before the objects are drawn, so while a living hero uses a skill the
  // ground changes colour and the figures keep theirs.
  if (hero && hero->IsAlive() && hero->usingSkill) {
    const int w = ScreenWidth();
    const int h = ViewHeight();
    if (tintMode_ == 1) TxScreenDarken(0, 0, w, h, kDarkenLevel);
    else if (tintMode_ == 2) TxScreenTint(0, 0, w, h, static_cast<int32_t>(CKsGraphics::PixelOf(0xFF000080)), kTintLevel);
    else if (tintMode_ == 3) TxScreenTint(0, 0, w, h, static_cast<int32_t>(CKsGraphics::PixelOf(0xFF800000)), kTintLevel);
  }

  if (objects) objects->DrawLayer(0);
  if (weather_ == 3 && EffectsAllowed()) {
    if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) {
      effects->RotatePalette(nullptr, CDvScreenEffMgr::kWaveOffsetCount);
    }
  }
  if (objects) objects->DrawLayer(1);
  DrawTileLayer(2, x, y, firstColumn_, firstRow_, full);
  if (objects) objects->DrawLayer(2);
  DrawClouds();
  DrawPortalMarkers();
  // Comes after the tiles are drawn, so the turned pictures show from the next frame on.
  AnimateTileset();

  if (weather_ == 4) {
    const int32_t hour = Hour();
    // Indoors the flash shows at any hour, outdoors only from hour 4 up to and including 19.
    const bool show = !outdoors || (hour >= 4 && hour <= 19);
    if (show && EffectsAllowed()) DvDrawBgEffectFlash();
  }
}

// The camera may look past the map's last rows (so they show above the HUD), a map may be
// smaller than the screen, and the rows kept for the HUD get no tiles while the HUD's panel is
// narrower than the screen: what no tile covers is cleared, or the talk box and menus drawn there
// before would stay on screen.
void CDvMap::ClearPastMapEdges(int32_t left, int32_t top, bool full) {
  CKsGraphics* g = Screen();
  if (!g) return;
  const int32_t w = ScreenWidth();
  const int32_t h = ViewHeight();
  const int32_t right = left + width_ * kTileSize;
  // Unless drawn full, bottom is at least 32 rows short of the view, so the HUD's strip is cleared
  // each frame even on a large map.
  const int32_t bottom = std::min(top + height_ * kTileSize, h - (full ? 0 : kHudRows));
  if (top > 0) g->FillRect(0, 0, w, top, kBlack);
  if (bottom < h) g->FillRect(0, std::max(0, bottom), w, h - std::max(0, bottom), kBlack);
  // The side strips cover only the rows between the top and bottom strips, so nothing is filled
  // twice. When no map row is in view y1 is not above y0 and there are no sides to clear.
  const int32_t y0 = std::clamp(top, 0, h);
  const int32_t y1 = std::clamp(bottom, 0, h);
  if (y1 <= y0) return;
  if (left > 0) g->FillRect(0, y0, left, y1 - y0, kBlack);
  // A map 160 pixels wide with left at 0 on a screen of 320 clears 160 to 319.
  if (right < w) g->FillRect(std::max(0, right), y0, w - std::max(0, right), y1 - y0, kBlack);
}

void CDvMap::DrawTileLayer(int32_t layer, int32_t x0, int32_t y0, int32_t column0, int32_t row0, bool full) {
  if (layer < 0 || layer >= layerCount_ || !layers_) return;
  // High-numbered maps take their pictures from a tileset of their own.
  CTxPZxMgr* set = IsHighNumberedMap(currentMap) ? specialTileset_ : tileset_;
  CTxPZDMgr* images = set ? set->images : nullptr;
  if (!images) return;
  const uint16_t* tiles = layers_[layer].tiles;
  if (!tiles) return;
  const int32_t bottom = ViewHeight() - (full ? 0 : kHudRows);
  const int32_t right = ScreenWidth();
  for (int32_t y = y0, row = row0; y < bottom && row < height_; y += kTileSize, ++row) {
    if (y <= -kTileSize) continue;
    for (int32_t x = x0, column = column0; x < right && column < width_; x += kTileSize, ++column) {
      if (x <= -kTileSize) continue;
      // Only the low byte names the picture, counted from 1: 0x0105 draws image 4. A low byte of 0
      // is an empty tile, and 255, image 254 here, is skipped as well.
      const int32_t image = (tiles[row * width_ + column] & 0xFF) - 1;
      if (image < 0 || image == 254 || image >= images->cacheCount) continue;
      DrawImage(images, image, x, y, kEffectNormal, 0);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Weather and pictures of the weather

void CDvMap::SetWeather(int32_t kind) {
  weather_ = kind;
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  if (!particles) return;
  particles->RemoveAll();
  particles->visible = 1;
  const CDvResourceMgr* res = CDvResourceMgr::Instance();
  const int cx = ScreenWidth() / 2;
  const int cy = ViewHeight() / 2;
  auto add = [&](int def, int frame) {
    particles->AddEmitter(res ? res->GetParticleDef(def) : nullptr, cx, cy, frame, -1, true, false, false);
  };
  if (kind == 1) {
    add(kRainDef, 8);
  } else if (kind == 2) {
    // Three emitters share one definition and differ only in the frame, so flakes of three looks
    // fall together.
    for (int frame : {9, 10, 11}) add(kSnowDef, frame);
  } else if (kind == 5) {
    add(kSparkDef, 1);
  } else {
    particles->visible = 0;
  }
}

// Clouds belong to plain weather over fields and towns; high-numbered maps never have them,
// whatever their type.
bool CDvMap::HasClouds() const {
  if (weather_ != 0 || IsHighNumberedMap(currentMap)) return false;
  const int32_t kind = GetMapType(currentMap);
  return kind == kDvMapField || kind == kDvMapTown;
}

void CDvMap::LoadAmbientImage() {
  if (weather_ == 4) DynamicImages(kBgEffectEntry, true);
  else if (HasClouds()) DynamicImages(kCloudEntry, true);
}

// Frees both entries without asking the weather, since it may have changed after the picture was
// loaded.
void CDvMap::FreeAmbientImages() {
  CKsPzxResourceMgr* group = DynamicGroup();
  if (!group) return;
  for (int entry : {kBgEffectEntry, kCloudEntry}) {
    if (CKsPzxResourceInfo* info = group->Entry(entry)) info->Free();
  }
}

// ---------------------------------------------------------------------------------------------
// Clouds

const tagCLOUDINFO* CDvMap::Cloud(int32_t i) const {
  if (i < 0 || i >= clouds_.Count()) return nullptr;
  return *clouds_.At(i);
}

// An empty sky is filled to the limit in one go, with clouds scattered over the map. After that
// one call adds at most one cloud, and it enters from an edge.
void CDvMap::SpawnClouds() {
  if (!HasClouds() || width_ <= 0 || height_ <= 0) return;
  CTxPZDMgr* images = DynamicImages(kCloudEntry, true);
  // Without the three pictures there is nothing to measure a cloud by.
  if (!images || images->cacheCount < kCloudPictures) return;
  const int32_t mapW = width_ * kTileSize;
  const int32_t mapH = height_ * kTileSize;
  auto make = [&](bool first) {
    const int32_t picture = Random(kCloudPictures);
    int w = 0, h = 0;
    if (!ImageSize(images, picture, &w, &h)) return false;
    auto* cloud = new (std::nothrow) tagCLOUDINFO{};
    if (!cloud) return false;
    cloud->picture = static_cast<uint32_t>(picture);
    if (first) {
      cloud->x = static_cast<int16_t>(Random(mapW) + w);
      cloud->y = static_cast<int16_t>(Random(mapH) - h);
    } else if (Random(2)) {
      cloud->x = static_cast<int16_t>(Random(mapW) + w);
      // Exactly on the limit MoveClouds still accepts, as is mapW + w below; one pixel further out
      // the new cloud would be removed in the same tick.
      cloud->y = static_cast<int16_t>(-h);
    } else {
      cloud->x = static_cast<int16_t>(mapW + w);
      cloud->y = static_cast<int16_t>(Random(mapH) - h);
    }
    // The list did not take it, so the cloud is still owned here.
    if (!clouds_.Append(cloud)) {
      delete cloud;
      return false;
    }
    // Counts the clouds made so far, not those in the sky; the drift is derived from it.
    ++cloudsMade_;
    return true;
  };
  if (clouds_.Count() == 0) {
    while (clouds_.Count() < cloudLimit_) {
      // A failed cloud must end the loop, or a count that cannot grow would keep it running
      // forever.
      if (!make(true)) return;
    }
  } else if (clouds_.Count() < cloudLimit_) {
    make(false);
  }
}

void CDvMap::MoveClouds() {
  SpawnClouds();
  if (clouds_.Count() == 0) return;
  // If the pictures are gone the sizes stay 0 and a cloud is dropped as soon as it leaves the map
  // itself.
  CTxPZDMgr* images = DynamicImages(kCloudEntry, false);
  const int32_t mapW = width_ * kTileSize;
  const int32_t mapH = height_ * kTileSize;
  // One drift serves the whole sky and changes whenever a cloud is made: after 7 clouds 7 % 3 = 1,
  // so each moves by -1, +1.
  const int drift = cloudsMade_ % 3;
  for (int32_t i = 0; i < clouds_.Count();) {
    tagCLOUDINFO* cloud = *clouds_.At(i);
    int w = 0, h = 0;
    ImageSize(images, static_cast<int>(cloud->picture), &w, &h);
    // Tested before the step, so a cloud may end one step outside and is removed on the next tick.
    // The margin of its own size on each side lets it slide fully out of sight first.
    if (cloud->x >= -w && cloud->x <= mapW + w && cloud->y >= -h && cloud->y <= mapH + h) {
      cloud->x = static_cast<int16_t>(cloud->x + kDriftX[drift]);
      cloud->y = static_cast<int16_t>(cloud->y + kDriftY[drift]);
      ++i;
    } else {
      // The list holds plain pointers, so the cloud is deleted before its entry goes. The index
      // stays, because the next cloud has moved into this place.
      delete cloud;
      clouds_.RemoveAt(i);
    }
  }
}

void CDvMap::DrawClouds() {
  if (!EffectsAllowed() || clouds_.Count() == 0) return;
  CTxPZDMgr* images = DynamicImages(kCloudEntry, false);
  for (int32_t i = 0; i < clouds_.Count(); ++i) {
    const tagCLOUDINFO* cloud = *clouds_.At(i);
    // Clouds live in map pixels, so only the camera is taken off; the shake that moves the tiles
    // leaves them alone.
    DrawImage(images, static_cast<int>(cloud->picture), cloud->x - cameraX_, cloud->y - cameraY_, kEffectShadow,
              kCloudShade);
  }
}

// Also starts the count again, so the next map begins with the first drift.
void CDvMap::FreeClouds() {
  while (clouds_.Count() > 0) {
    delete *clouds_.At(clouds_.Count() - 1);
    clouds_.RemoveAt(clouds_.Count() - 1);
  }
  cloudsMade_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Animated tiles and portal markers

void CDvMap::MoveAniFrameEntry(int32_t e, int32_t n) {
  CTxPZDMgr* images = tileset_ ? tileset_->images : nullptr;
  if (!images || e < 0 || n < 2 || e > images->cacheCount - n) return;
  // Every picture read first: a slot read later would take its own picture back.
  if (!images->LoadImageAll()) return;
  std::rotate(images->cache + e, images->cache + e + 1, images->cache + e + n);
}

// Called once a drawn frame. Where a tileset has two runs they turn two frames apart, not in the
// same frame. A run of 2 turned every 4 frames is back at its start after 8, a run of 3 after 12;
// the 4 pictures of tileset 8, turned every 2 frames, also take 8.
void CDvMap::AnimateTileset() {
  const int32_t step = tileFrame_++;
  switch (tilesetNumber_) {
    case 1:
      if (step % 4 == 0) MoveAniFrameEntry(119, 2);
      else if (step % 4 == 2) MoveAniFrameEntry(125, 2);
      break;
    case 3:
      if (step % 4 == 0) MoveAniFrameEntry(56, 2);
      else if (step % 4 == 2) MoveAniFrameEntry(48, 1);
      break;
    case 7:
      if (step % 4 == 0) MoveAniFrameEntry(66, 3);
      else if (step % 4 == 2) MoveAniFrameEntry(11, 2);
      break;
    case 8:
      if (step % 2 == 0) MoveAniFrameEntry(13, 4);
      break;
    default:
      break;
  }
}

void CDvMap::DrawPortalMarkers() {
  const int32_t lift = IsHighNumberedMap(currentMap) ? 6 : 0;
  for (int32_t i = 0; i < areaCount_; ++i) {
    const DvMapArea& a = areas_[i];
    // Areas leading to a high-numbered map get no marker.
    if (a.target >= kHighMap) continue;
    // Gives the centre of w + 1 tiles starting at a.x: x 5 and w 2 span tiles 5 to 7, pixels 80 to
    // 127, and the sum is 96 + 0 + 8 = 104.
    const int32_t x = (a.x + a.w / 2) * kTileSize + (a.w & 1 ? 8 : 0) + 8 - cameraX_;
    const int32_t y = (a.y + a.h / 2) * kTileSize + (a.h & 1 ? 8 : 0) + 8 - cameraY_ - lift;
    DrawUi(x, y, a.closed ? kUiPortalClosed : kUiPortalOpen, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Minimap

void CDvMap::FreeMinimap() {
  MC_grpDestroyOffScreenFrameBuffer(minimap_);
  minimap_ = nullptr;
}

// Paints one pixel for each tile. The picture is a snapshot: later changes of tile attributes show
// only after another build. The old one is freed first, so after a failure there is none and
// DrawMinimap draws nothing.
void CDvMap::BuildMinimap() {
  FreeMinimap();
  if (!HasLayers() || width_ <= 0 || height_ <= 0) return;
  MC_GrpFrameBuffer* picture = MC_grpCreateOffScreenFrameBuffer(width_, height_);
  if (!picture) return;
  // The rows are written as 16-bit pixels below, so another depth or a smaller buffer would mean
  // writing past its end.
  if (!picture->pixels || picture->bitsPerPixel != 16 || picture->width < width_ || picture->height < height_) {
    MC_grpDestroyOffScreenFrameBuffer(picture);
    return;
  }
  const auto wall = static_cast<uint16_t>(CKsGraphics::PixelOf(kWall));
  const auto water = static_cast<uint16_t>(CKsGraphics::PixelOf(kWater));
  const auto ground = static_cast<uint16_t>(CKsGraphics::PixelOf(kGround));
  for (int32_t y = 0; y < height_; ++y) {
    // Steps by the buffer's own line length, which may be longer than width_ pixels.
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->bytesPerLine);
    for (int32_t x = 0; x < width_; ++x) {
      const uint8_t attr = GetTileAttr(x, y, 0);
      // Wall is tested first and wins on a tile that has several of the bits; water and the second
      // ground kind share one colour.
      row[x] = (attr & kDvTileWall) ? wall : (attr & (kDvTileWater | kDvTileGround2)) ? water : ground;
    }
  }
  minimap_ = picture;
}

// Fields and towns show it except in the prologue, dungeons only while the hero's minimap item
// effect runs, other types never. A running script hides it everywhere.
bool CDvMap::IsMinimapShown() const {
  if (ScriptRunning() || IsHighNumberedMap(currentMap)) return false;
  const int32_t kind = GetMapType(currentMap);
  if (kind == kDvMapField || kind == kDvMapTown) return !InPrologue();
  if (kind != kDvMapDungeon) return false;
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
  return hero && hero->IsItemEffectRunning(CDvPlayer::kEffectMinimap);
}

void CDvMap::DrawMinimap() {
  CKsGraphics* g = Screen();
  if (!g || !minimap_ || !IsMinimapShown()) return;
  g->DrawRect(1, 1, width_ + 1, height_ + 1, kWhite);
  const CDvGraphics* graphics = CDvGraphics::Instance();
  const bool translucent = graphics && graphics->Quality() == 2;
  // The picture starts at 2, 2 inside its frame, so the marks below add 2 to a tile's position.
  TxDrawBitmap(minimap_, 2, 2, width_, height_, 0, 0, translucent ? kEffectTranslucent : kEffectNormal,
               translucent ? kMinimapAlpha : 0, 0);
  for (int32_t i = 0; i < areaCount_; ++i) {
    const DvMapArea& a = areas_[i];
    // An area spans w + 1 tiles, and a border of one pixel on each side makes w + 3, starting one
    // pixel before the tile's own place.
    g->FillRect(a.x + 1, a.y + 1, a.w + 3, a.h + 3, kAreaGreen);
  }
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (objects) objects->DrawNpcMarkers();
  if (const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr) {
    // A hero on tile 10 stands at pixel 12; the two lines make a small cross around it, drawn
    // after the areas and NPCs so it stays on top.
    const int x = hero->tileX + 2;
    const int y = hero->tileY + 2;
    g->DrawLine(x - 1, y, x + 1, y, kHeroMark);
    g->DrawLine(x, y - 1, x, y + 1, kHeroMark);
  }
  g->DrawRect(0, 0, width_ + 3, height_ + 3, kBlack);
}

// ---------------------------------------------------------------------------------------------
// World map

void CDvMap::FreeWorldMap() {
  TxRelease(worldMap_);
  worldMap_ = nullptr;
  FreeFileBuffer(townGrid_);
  townGrid_ = nullptr;
}

// Loads only what is still missing, so a later call can add a grid that failed before. The picture
// has to come first, as the grid is checked against its size.
void CDvMap::LoadWorldMap() {
  if (!worldMap_) {
    for (int attempt = 0; attempt < 2 && !worldMap_; ++attempt) {
      if (attempt == 1) {
        // The second try comes after the string tables are unloaded, which leaves more memory for
        // the picture.
        if (CDvStrMgr* strings = CDvStrMgr::Instance()) strings->UnloadAll();
      }
      if (KsResourceExists(kWorldMapName, nullptr)) worldMap_ = LoadTbxPzx(kWorldMapName, true, false);
    }
  }
  if (townGrid_) return;
  int w = 0, h = 0;
  if (!worldMap_ || !ImageSize(worldMap_->images, 0, &w, &h)) return;
  int32_t size = 0;
  uint8_t* grid = KsReadResource(kTownGridName, true, &size);
  if (!grid) {
    if (CDvStrMgr* strings = CDvStrMgr::Instance()) strings->UnloadAll();
    size = 0;
    grid = KsReadResource(kTownGridName, true, &size);
  }
  // One byte a pixel of the world picture, nothing more or less.
  if (!KsAssertData(kUnit, __LINE__, grid && int64_t{size} == int64_t{w} * h, kKsOutOfArrayIndex)) {
    FreeFileBuffer(grid);
    return;
  }
  townGrid_ = grid;
}

// The grid holds a town number for each pixel, row by row: on a picture 200 wide, point 10, 3 is
// byte 3 * 200 + 10 = 610. 0 means no town and is also the answer off the picture or with nothing
// loaded.
int32_t CDvMap::TownAt(int32_t x, int32_t y) const {
  int w = 0, h = 0;
  if (!townGrid_ || !worldMap_ || !ImageSize(worldMap_->images, 0, &w, &h)) return 0;
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  return townGrid_[y * w + x];
}

int32_t CDvMap::GetWorldMapTown() const { return TownAt(cursorX_, cursorY_); }

// Works in pixels of the world picture, so callers add where that picture is drawn. False, with x
// and y untouched, when the town has no image.
bool CDvMap::TownMarkerCentre(int32_t town, int32_t* x, int32_t* y) const {
  CTxPZDMgr* images = worldMap_ ? worldMap_->images : nullptr;
  int w = 0, h = 0;
  if (town < 1 || !ImageSize(images, town, &w, &h)) return false;
  // Frame n places image n on the world.
  int ox = 0, oy = 0;
  CTxPZFMgr* frames = worldMap_->frames;
  if (frames && town < frames->cacheCount) {
    if (CTxPZxFrame* frame = frames->GetFrame(town, images, 0, 0, 0)) {
      for (int i = 0; i < frame->layerCount; ++i) {
        CTxPZxBitmap* image = frame->layers[i].bitmap;
        // Compared by pointer, which holds because the frame takes its bitmaps from this same
        // image manager. If no layer shows the town's image the first layer's place is used, and
        // without a frame it is 0, 0.
        if (image && image == images->cache[town]) {
          ox = frame->layers[i].x;
          oy = frame->layers[i].y;
          break;
        }
        if (i == 0) {
          ox = frame->layers[0].x;
          oy = frame->layers[0].y;
        }
      }
      frame->Release();
    }
  }
  // A marker 20 wide placed at 50 has its centre at 60.
  if (x) *x = ox + w / 2;
  if (y) *y = oy + h / 2;
  return true;
}

// Finds the town standing for the hero's place: a field or town stands for itself, other maps name
// theirs in the table. Where the table has 0, a high-numbered map falls back on the map before it
// and others on themselves.
int32_t CDvMap::CursorTown() const {
  const int32_t kind = GetMapType(currentMap);
  int32_t town = kind == kDvMapField || kind == kDvMapTown ? currentMap : MapColumn(kColTown, currentMap);
  if (town == 0) town = IsHighNumberedMap(currentMap) ? previousMap : currentMap;
  return town;
}

void CDvMap::SetWorldMapCursorToTown() {
  const int32_t town = CursorTown();
  int x = 0, y = 0;
  const bool marked = TownMarkerCentre(town, &x, &y);
  KsAssertData(kUnit, __LINE__, town >= 1 && marked, kKsWrongResult);
  if (!marked) {
    // No marker to stand on: the middle of the world.
    int w = 0, h = 0;
    ImageSize(worldMap_ ? worldMap_->images : nullptr, 0, &w, &h);
    x = w / 2;
    y = h / 2;
  }
  cursorX_ = static_cast<int16_t>(x);
  cursorY_ = static_cast<int16_t>(y);
  // Starts the blink afresh, so the cursor is visible at once.
  cursorBlink_ = 0;
}

// True only when the cursor really moved. cursorStill_ records the opposite, also for a bad
// direction or a missing picture.
bool CDvMap::MoveWorldMapCursor(int32_t d) {
  int w = 0, h = 0;
  const bool sized = ImageSize(worldMap_ ? worldMap_->images : nullptr, 0, &w, &h);
  if (!sized || d < 0 || d > 3 || w < 1 || h < 1) {
    cursorStill_ = 1;
    return false;
  }
  // A picture 200 wide keeps x within 0 to 199, so TownAt can look the cursor up. A step cut short
  // by the edge still counts as a move if at least one pixel was left.
  const int32_t x = std::clamp(cursorX_ + kDx[d] * kCursorStep, 0, w - 1);
  const int32_t y = std::clamp(cursorY_ + kDy[d] * kCursorStep, 0, h - 1);
  if (x == cursorX_ && y == cursorY_) {
    cursorStill_ = 1;
    return false;
  }
  cursorX_ = static_cast<int16_t>(x);
  cursorY_ = static_cast<int16_t>(y);
  cursorStill_ = 0;
  cursorBlink_ = 0;
  return true;
}

// Names the town under the cursor only once it has been visited; elsewhere the general title
// stands, so the map does not give away unseen places.
void CDvMap::FormatWorldMapTitle(char* out, int32_t size) const {
  if (!out || size < 1) return;
  const int32_t town = GetWorldMapTown();
  const char* name = town > 0 && IsVisited(town) ? MapName(town) : nullptr;
  if (name && *name) WipiFormat(out, static_cast<size_t>(size), "!C%s", name);
  else WipiFormat(out, static_cast<size_t>(size), "%s", kWorldTitle);
}

// Draws in layers: the darkened screen, the world, the town markers, the title box, the
// highlights, the saved-town and quest markers and last the cursor. A negative cx or cy means the
// middle of the screen.
void CDvMap::DrawWorldMap(int32_t cx, int32_t cy) {
  CKsGraphics* g = Screen();
  CTxPZDMgr* images = worldMap_ ? worldMap_->images : nullptr;
  int w = 0, h = 0;
  if (!g || !ImageSize(images, 0, &w, &h)) return;
  const int sw = ScreenWidth();
  const int sh = ViewHeight();
  TxScreenDarken(0, 0, sw, sh, kDarkenLevel);
  if (cx < 0) cx = sw / 2;
  if (cy < 0) cy = sh / 2;
  const int ox = cx - w / 2;
  // The 5 pixels lift the picture a little, and everything placed from oy moves with it.
  const int oy = cy - h / 2 - 5;
  DrawImage(images, 0, ox, oy, kEffectNormal, 0);
  // Turns a marker's centre back into the top left corner that DrawImage wants. False for a town
  // without a marker.
  auto markerAt = [&](int32_t town, int* x, int* y) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    if (!TownMarkerCentre(town, &mx, &my) || !ImageSize(images, town, &mw, &mh)) return false;
    *x = ox + mx - mw / 2;
    *y = oy + my - mh / 2;
    return true;
  };
  // Image 0 is the world itself, so towns start at 1. Places not yet visited are shown in grey.
  for (int32_t town = 1; town < images->cacheCount; ++town) {
    int x = 0, y = 0;
    if (markerAt(town, &x, &y)) DrawImage(images, town, x, y, IsVisited(town) ? kEffectNormal : kEffectGrey, 0);
  }

  char title[64];
  FormatWorldMapTitle(title, sizeof title);
  const bool named = std::strcmp(title, kWorldTitle) != 0;
  // The first two characters are the centring code and take no room: a name of 7 letters gives 6 *
  // 7 + 10 = 52, the width also used for the general title.
  const int boxW = named ? 6 * static_cast<int>(std::strlen(title) - 2) + 10 : 52;
  const int boxH = 16;
  const int boxX = (sw - boxW) / 2;
  const int boxY = 2;
  TxScreenDarken(boxX, boxY, boxW, boxH, kDarkenLevel);
  g->DrawRect(boxX, boxY, boxW, boxH, kWhite);
  KsDrawText(title, boxX, boxY + 3, boxW, -1, 1, 0, 0);

  const int32_t under = GetWorldMapTown();
  const int32_t home = CursorTown();
  auto highlight = [&](int32_t town, uint32_t colour) {
    int x = 0, y = 0;
    if (town < 1 || !markerAt(town, &x, &y)) return;
    const auto pixel = static_cast<int32_t>(CKsGraphics::PixelOf(colour));
    DrawImage(images, town, x, y, kEffectOutline, pixel);
    DrawImage(images, town, x, y, kEffectTint, pixel);
  };
  // The home town comes second, so its colour wins when the cursor rests on it.
  highlight(under, kCursorTown);
  highlight(home, kHomeTown);
  DrawSavedTownMarker(ox, oy);
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->DrawQuestTargetMarker(ox, oy);
  // The cursor blinks off for 8 of every 16 frames since it last moved.
  if ((cursorBlink_ / 8) % 2 == 0) DrawUi(ox + cursorX_, oy + cursorY_, kUiCursor, false);
  // Advanced by drawing, so the blink follows drawn frames; moving the cursor sets it back to 0
  // and keeps it in view.
  ++cursorBlink_;
}

// x and y are the top left corner of the drawn world picture. Without a saved town nothing is
// drawn. The marker hops 2 pixels up for 8 of every 16 application frames.
void CDvMap::DrawSavedTownMarker(int32_t x, int32_t y) {
  int mx = 0, my = 0;
  if (savedTown == 0 || !TownMarkerCentre(savedTown, &mx, &my)) return;
  const int bob = (BlinkCounter() / 8) % 2 ? 2 : 0;
  DrawUi(x + mx, y + my - bob, kUiSavedTown, false);
}

// A quest has two towns in the table, one until it is started and one from state 1 on, each with
// its own sprite. Without a quest manager it counts as not started. A town below 1 has no marker
// centre, so such a quest draws nothing.
void CDvMap::DrawQuestMarker(int32_t x, int32_t y, int32_t quest) {
  const CDvQuestMgr* quests = CDvQuestMgr::Instance();
  const bool started = quests && quests->GetQuestState(quest) >= 1;
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsQUEST) : nullptr;
  if (!table) return;
  const int32_t town = table->GetInt(started ? kColQuestTownStarted : kColQuestTown, quest);
  int mx = 0, my = 0;
  if (!TownMarkerCentre(town, &mx, &my)) return;
  DrawUi(x + mx, y + my, started ? kUiQuestStarted : kUiQuestOpen, false);
}
