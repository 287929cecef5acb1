/*
 * Loads the current field map, answers tile and portal questions about it, and carries the hero
 * from one map to the next. LoadMap reads the file through ReadMap and ParseMap, then places the
 * objects, applies the palettes and sets the portals. A move has two halves: EnterArea or a warp
 * fills the pending next* fields, and ChangeMap later frees the old map and loads the one they
 * name. StartTransition sits between them for area moves and must run after the pending fields are
 * set, since it copies the arrival tile from them. Tilesets outlive a single map, while layers,
 * areas and minimap go with it.
 */
#include "CDvMap.h"

#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvLayer.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxReference.h"
#include "DvGameUtil.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsPzxLoaders.h"
#include "KsRandom.h"
#include "MCGraphics.h"
#include "PlatformHooks.h"
#include "TxApplyMplPalette.h"
#include "TxBytes.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char kUnit[] = "DvMap";
// Direction steps: 0 up, 1 right, 2 down, 3 left, with y growing downwards. Adding 1 or 3 modulo 4
// turns to a side, which FindPassableDir relies on.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Indexed by the shake countdown modulo 7. Entry 0 is no offset, so a countdown of 0 leaves the
// view still.
constexpr int8_t kShakeX[CDvMap::kShakeSteps] = {0, -1, 1, -2, 2, 0, 0};
constexpr int8_t kShakeY[CDvMap::kShakeSteps] = {0, -3, 3, -4, 4, -2, 2};

// XlsMap columns.
constexpr int kColName = 0;
constexpr int kColKind = 1;
constexpr int kColPalette = 2;
constexpr int kColDarkness = 3;
constexpr int kColWeather = 4;
constexpr int kColQuestHigh = 5;
constexpr int kColQuestLow = 6;
// Rule 1 opens a map by day (hours 4 to 19), rule 2 by night; other values set no limit.
constexpr int kColTimeRule = 7;
constexpr int kColEntryHigh = 8;
constexpr int kColEntryLow = 9;

constexpr int kScriptQuestRefused = 3;
constexpr int kScriptTimeRefused = 4;
constexpr int kSoundAsk = 15;
constexpr int kSoundSpecial = 36;
constexpr int kBossQuestionText = 79;
constexpr int kBossQuestionWidth = 150;
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr int32_t kNoticeFrames = 40;
constexpr int kLoadingSteps = 5;
constexpr int kHomeX = 10;
constexpr int kHomeY = 10;
constexpr int kFacingDown = 2;
constexpr int32_t kMaxClouds = 16;
constexpr int32_t kCloudTilesEach = 400;

bool ValidDirection(int32_t d) { return d >= 0 && d < 4; }

// Logs the refusal under the caller's line number and returns false, so a check can refuse in one
// statement.
bool Refuse(int line, const char* message) {
  KsAssertData(kUnit, line, false, message);
  return false;
}

CKsPzxResourceMgr* ResourceGroup(int group) {
  CDvResourceMgr* res = CDvResourceMgr::Instance();
  return res ? res->Group(group) : nullptr;
}

// ReadMap runs this for the character and object groups before any of the new map's objects are
// created, so no mark set earlier carries over.
void ClearMapMarks(int group) {
  CKsPzxResourceMgr* mgr = ResourceGroup(group);
  if (!mgr) return;
  for (int i = 0; i < mgr->Count(); ++i) {
    if (CKsPzxResourceInfo* info = mgr->Entry(i)) info->flags &= static_cast<uint8_t>(~CKsPzxResourceInfo::kMapMark);
  }
}

// Without a clock the hour is the one the game clock starts at.
int32_t Hour() {
  const CDvTimeMgr* clock = CDvTimeMgr::Instance();
  return clock ? clock->Hour() : CDvTimeMgr::kStartMinute / 60;
}

// UpdatePortalStates spells out the same hours for itself; a change to the day's limits has to be
// made in both places.
bool IsDay() {
  const int32_t h = Hour();
  return h >= 4 && h <= 19;
}

// The hero's alignment decides between the two quest columns; without a hero it counts as 50.
bool AlignmentBelow50() {
  const CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
  const int32_t a = hero ? hero->GetAlignment() : 50;
  // An alignment of exactly 50 is not below: 50 < 50 fails, so it uses the high columns, while 49
  // < 51 uses the low ones.
  return a < 100 - a;
}

bool WorldScriptRunning() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

bool InPrologue() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsPrologue();
}

bool StartCommonScript(int n) {
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  return scripts && scripts->StartCommonScript(n);
}

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

void ClearKeys() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

// Callback of the boss question. kNothing passes through without an answer; button 0 is YES, and
// every other result counts as NO.
int BossAnswer(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  if (CDvMap* map = CDvMap::Instance()) map->AnswerBossEntry(result == (CKsUIPopupUI::kButtonChosen | 0));
  return result;
}

}  // namespace

CDvMap::CDvMap() = default;

// FreeMap leaves both tilesets loaded for the next map, so they have to be released here.
CDvMap::~CDvMap() {
  FreeMap();
  TxRelease(tileset_);
  TxRelease(specialTileset_);
  tileset_ = nullptr;
  specialTileset_ = nullptr;
  for (int32_t i = 0; i < clouds_.Count(); ++i) delete *clouds_.At(i);
}

// ---------------------------------------------------------------------------------------------
// Loading

int32_t CDvMap::MapColumn(int32_t column, int32_t map) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
  return table ? table->GetInt(column, map) : 0;
}

// The buffer belongs to the caller, who gives it back with FreeFileBuffer as ReadMap does. size
// may be null.
uint8_t* CDvMap::ReadMapFile(int32_t map, int32_t* size) {
  char name[32];
  WipiFormat(name, sizeof name, "map/%03d.map", static_cast<int>(map));
  int32_t n = 0;
  uint8_t* data = KsReadFile(name, false, &n);
  if (!data) {
    n = 0;
    data = KsReadResource(name, false, &n);
  }
  KsAssertData(kUnit, __LINE__, data != nullptr, kKsNullPointer);
  if (size) *size = data ? n : 0;
  return data;
}

// Walks the whole file with a cursor before ParseMap reads a field. The layout is a 24-byte header
// of little-endian words, the area records, then for every layer two counts (objects, NPCs), the
// tile words, the object records and the NPC records.
bool CDvMap::CheckMapFile(const uint8_t* d, int64_t size) {
  if (!d || size < kHeaderBytes) return Refuse(__LINE__, kKsOutOfArrayIndex);
  const uint32_t layers = TxLe32(d + 4);
  const uint32_t w = TxLe32(d + 8);
  const uint32_t h = TxLe32(d + 12);
  const uint32_t areas = TxLe32(d + 20);
  // More than three layers are accepted and loaded, but LoadMap indexes the first three without a
  // test, so fewer must be refused.
  if (layers < kLayersUsed) return Refuse(__LINE__, kKsWrongParameter);
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return Refuse(__LINE__, kKsWrongParameter);
  int64_t at = kHeaderBytes;
  // Multiplied in 64 bits so that a huge count cannot wrap round to a small size and pass.
  if (int64_t{areas} * DvMapArea::kBytes > size - at) return Refuse(__LINE__, kKsOutOfArrayIndex);
  for (uint32_t i = 0; i < areas; ++i, at += DvMapArea::kBytes) {
    const DvMapArea a = DvMapArea::Read(d + at);
    if (a.x >= w || a.y >= h) return Refuse(__LINE__, kKsOutOfArrayIndex);
    if (!IsFlaggedMap(a.target)) return Refuse(__LINE__, kKsWrongParameter);
  }
  // Two bytes a tile: a 20 x 15 map needs 600 bytes in every layer.
  const int64_t tileBytes = 2 * int64_t{w} * h;
  for (uint32_t l = 0; l < layers; ++l) {
    if (size - at < 8) return Refuse(__LINE__, kKsOutOfArrayIndex);
    const uint32_t m = TxLe32(d + at);
    const uint32_t n = TxLe32(d + at + 4);
    at += 8;
    const int64_t need = tileBytes + int64_t{m} * DvMapObjectRecord::kBytes + int64_t{n} * DvMapNpcRecord::kBytes;
    // Tiles and both record lists are measured together, so the two loops below can read their
    // records without testing the remaining size.
    if (need > size - at) return Refuse(__LINE__, kKsOutOfArrayIndex);
    at += tileBytes;
    for (uint32_t i = 0; i < m; ++i, at += DvMapObjectRecord::kBytes) {
      const DvMapObjectRecord r = DvMapObjectRecord::Read(d + at);
      if (r.id >= DvMapObjectRecord::kIdCount) return Refuse(__LINE__, kKsOutOfArrayIndex);
      if (r.tileX >= w || r.tileY >= h) return Refuse(__LINE__, kKsOutOfArrayIndex);
    }
    for (uint32_t i = 0; i < n; ++i, at += DvMapNpcRecord::kBytes) {
      const DvMapNpcRecord r = DvMapNpcRecord::Read(d + at);
      if (r.sprite >= DvMapNpcRecord::kSpriteCount) return Refuse(__LINE__, kKsOutOfArrayIndex);
      if (r.tileX >= w || r.tileY >= h) return Refuse(__LINE__, kKsOutOfArrayIndex);
    }
  }
  // Leftover bytes are refused as well, since they mean the counts and the content disagree.
  if (at != size) return Refuse(__LINE__, kKsWrongParameter);
  return true;
}

// Drops whatever was parsed so far, so a failed load ends with no layers and IsLoaded false
// instead of a half-built map.
bool CDvMap::Fail() {
  FreeMap();
  return false;
}

bool CDvMap::ReadMap() {
  ClearMapMarks(DvResChar);
  ClearMapMarks(DvResObj);
  darkness_ = MapColumn(kColDarkness, currentMap);
  int32_t weather = MapColumn(kColWeather, currentMap);
  // Kinds 1 and 2 appear on about a third of the loads: rolls 1 to 33 keep them, 34 to 100 clear
  // the weather. Other kinds are not rolled.
  if ((weather == 1 || weather == 2) && Random(100) + 1 > kWeatherChance) weather = 0;
  SetWeather(weather);

  int32_t size = 0;
  uint8_t* data = ReadMapFile(currentMap, &size);
  if (!data) return Fail();
  const bool parsed = ParseMap(data, size);
  FreeFileBuffer(data);
  return parsed;
}

// Needs currentMap set beforehand, because LoadTileset decides by its number. The old map is freed
// before the new bytes are checked, so a refusal leaves no map at all, not the previous one.
bool CDvMap::ParseMap(const uint8_t* data, int32_t size) {
  FreeMap();
  if (!CheckMapFile(data, size)) return Fail();
  word0_ = static_cast<int32_t>(TxLe32(data));
  const int32_t layers = static_cast<int32_t>(TxLe32(data + 4));
  width_ = static_cast<int32_t>(TxLe32(data + 8));
  height_ = static_cast<int32_t>(TxLe32(data + 12));
  tilesetNumber_ = static_cast<int32_t>(TxLe32(data + 16));
  const int32_t areas = static_cast<int32_t>(TxLe32(data + 20));
  // One cloud for every 400 tiles plus two, at most 16: a 40 x 40 map gives 1600 / 400 + 2 = 6,
  // and 100 x 100 would give 27 and is cut to 16.
  cloudLimit_ = std::min(kMaxClouds, width_ * height_ / kCloudTilesEach + 2);

  LoadTileset();

  if (areas > 0) {
    areas_ = new (std::nothrow) DvMapArea[static_cast<size_t>(areas)];
    if (!areas_) return Fail();
    for (int32_t i = 0; i < areas; ++i) areas_[i] = DvMapArea::Read(data + kHeaderBytes + DvMapArea::kBytes * i);
  }
  // This count and layerCount_ are set after their arrays exist, so the bounds tests elsewhere
  // never let an index through to a missing array.
  areaCount_ = areas;

  layers_ = new (std::nothrow) CDvLayer[static_cast<size_t>(layers)];
  if (!layers_) return Fail();
  layerCount_ = layers;
  int64_t at = kHeaderBytes + int64_t{DvMapArea::kBytes} * areas;
  for (int32_t l = 0; l < layers; ++l) {
    // Load returns the offset at which the next layer starts, or a negative value when it fails.
    at = layers_[l].Load(l, width_ * height_, data, size, at);
    if (at < 0) return Fail();
  }
  return true;
}

void CDvMap::LoadTileset() {
  // Maps from 100 draw with the special set and leave this one held.
  if (IsHighNumberedMap(currentMap)) return;
  // The set held is the one last loaded, whatever maps came between: a map from 100 does not
  // touch it, so the number it was loaded for decides.
  if (tileset_ && loadedTileset_ != tilesetNumber_) {
    TxRelease(tileset_);
    tileset_ = nullptr;
    loadedTileset_ = 0;
  }
  if (tileset_) return;
  char name[32];
  WipiFormat(name, sizeof name, "map/%03d.pzx", static_cast<int>(tilesetNumber_));
  // A missing tileset leaves the tiles undrawn; the loader would assert.
  if (KsResourceExists(name, nullptr)) tileset_ = LoadTbxPzx(name, true, false);
  // The number is recorded only after a successful load, so a tileset that was missing is tried
  // again on the next map.
  if (tileset_) loadedTileset_ = tilesetNumber_;
}

bool CDvMap::LoadSpecialTileset() {
  if (!specialTileset_) {
    char name[32];
    WipiFormat(name, sizeof name, "map/%03d.pzx", static_cast<int>(kSpecialTileset));
    if (KsResourceExists(name, nullptr)) specialTileset_ = LoadTbxPzx(name, true, false);
  }
  return specialTileset_ != nullptr;
}

// Objects are given the draw layer; NPC records are handed over without it.
void CDvMap::CreateLayerObjects(const CDvLayer* layer, int32_t drawLayer) {
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (!layer || !objects) return;
  for (int32_t i = 0; i < layer->objectCount; ++i) objects->CreateMapObject(drawLayer, layer->objects[i]);
  for (int32_t i = 0; i < layer->npcCount; ++i) objects->CreateNpcFromRecord(layer->npcs[i]);
}

// The file must be read before objects can be placed, and the areas must exist before the portal
// states are worked out. When ReadMap fails, currentMap already holds the new number although no
// map is loaded.
bool CDvMap::LoadMap(int32_t map, bool showProgress) {
  if (map != -1) {
    // A number the flags cannot hold is refused before anything changes.
    if (!KsAssertData(kUnit, __LINE__, IsFlaggedMap(map), kKsWrongParameter)) return false;
    currentMap = static_cast<uint8_t>(map);
  }
  if (CDvStrMgr* strings = CDvStrMgr::Instance()) strings->UnloadAll();
  CDvGraphics* graphics = CDvGraphics::Instance();
  const CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance();
  // A running cross-fade, which StartTransition picks for maps of kind 4, suppresses the loading
  // screen so that it does not draw over the effect.
  const bool show = showProgress && graphics && !(effects && effects->Kind() == CDvScreenEffMgr::kCrossFade);
  if (show) {
    if (CKsGraphics* g = graphics->Graphics()) {
      g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight(), 0);
      // The load runs to its end inside this call, so the cleared screen is flushed here by hand.
      if (g->graphics && g->graphics->frameBuffer) {
        MC_grpFlushLcd(0, g->graphics->frameBuffer, 0, g->TopOffset(), g->ScreenWidth(), g->ScreenHeight());
      }
    }
    graphics->ShowLoadingTip();
  }
  // Progress runs from 0 to 5: 1 once the file is parsed, 2 to 4 after the three layers, 5 after
  // the palettes.
  auto step = [&](int n) {
    if (show) graphics->DrawLoadingBox(n, kLoadingSteps, "Data Loading", true);
  };
  step(0);
  if (!ReadMap()) return false;
  step(1);
  // Layers past the third are kept in memory, but their objects and NPCs are not created.
  for (int32_t l = 0; l < kLayersUsed; ++l) {
    CreateLayerObjects(&layers_[l], l);
    step(l + 2);
  }

  BuildMinimap();
  const int32_t palette = MapColumn(kColPalette, currentMap);
  const bool high = IsHighNumberedMap(currentMap);
  char name[32];
  // All high maps share one palette file: map 105 takes "map/100.mpl", while a map below 100 with
  // tileset 3 takes "map/003.mpl".
  WipiFormat(name, sizeof name, "map/%03d.mpl", static_cast<int>(high ? kSpecialTileset : tilesetNumber_));
  CTxPZxMgr* set = high ? specialTileset_ : tileset_;
  if (set && set->images && KsResourceExists(name, nullptr)) {
    TxApplyMplPalette(name, CTxPZxMgr::kModePackedPzx, set->images, palette);
  }
  // The map's palette number also recolours the object pictures, each from its own file. Entries
  // without a loaded resource or without such a file are skipped.
  if (CKsPzxResourceMgr* objs = ResourceGroup(DvResObj)) {
    for (int i = 0; i < objs->Count(); ++i) {
      CKsPzxResourceInfo* info = objs->Entry(i);
      if (!info || !info->resource) continue;
      WipiFormat(name, sizeof name, "obj/%03d.mpl", i);
      if (KsResourceExists(name, nullptr)) info->resource->SetPalette(palette, name);
    }
  }
  step(5);
  LoadAmbientImage();
  UpdatePortalStates();
  return true;
}

// Works on an empty or half-built map too, because every pointer is null until its array exists
// and is reset here; Fail, ParseMap and ChangeMap may therefore call it one after another. The
// pending move and the tilesets are left as they are.
void CDvMap::FreeMap() {
  FreeMinimap();
  FreeClouds();
  delete[] layers_;
  layers_ = nullptr;
  layerCount_ = 0;
  width_ = height_ = 0;
  delete[] areas_;
  areas_ = nullptr;
  areaCount_ = 0;
  FreeWorldMap();
  shake_ = 0;
  FreeAmbientImages();
}

// ---------------------------------------------------------------------------------------------
// Moving between maps

bool CDvMap::AreaQuestOpen(int32_t target) const {
  // A quest number of 0 or less means no condition. Otherwise the quest must have reached state 1,
  // and without a quest manager it counts as not started.
  const int32_t q = MapColumn(AlignmentBelow50() ? kColQuestLow : kColQuestHigh, target);
  if (q <= 0) return true;
  const CDvQuestMgr* quests = CDvQuestMgr::Instance();
  const int8_t state = quests ? quests->GetQuestState(q) : CDvQuestMgr::kNotStarted;
  return state >= 1;
}

// Refreshes every area's closed byte from the quest and the hour. At hour 20 a rule 1 area closes
// and a rule 2 area opens. A defeated boss is not considered here; EnterArea tests that itself.
void CDvMap::UpdatePortalStates() {
  const int32_t hour = Hour();
  for (int32_t i = 0; i < areaCount_; ++i) {
    DvMapArea& a = areas_[i];
    bool closed = false;
    if (!AreaQuestOpen(a.target)) {
      closed = true;
    } else {
      const int32_t rule = MapColumn(kColTimeRule, a.target);
      if (rule == 1) closed = hour < 4 || hour >= 20;
      else if (rule == 2) closed = hour >= 4 && hour <= 19;
    }
    a.closed = closed ? 1 : 0;
  }
}

// Only records the move; nothing is loaded or faded until later.
void CDvMap::TakeArea(const DvMapArea& area) {
  lastArea_ = area;
  nextMap = area.target;
  nextFacing = static_cast<int8_t>(area.facing);
  nextSpare = area.closed;
  nextX = area.arrivalX;
  nextY = area.arrivalY;
}

// The tests run from general to special: return areas skip them all, then come quest, time of day,
// map kind and, for boss dungeons, whether the boss is already beaten. Quest and time are tested
// afresh here instead of reading the closed byte, so an hour that has passed since the last update
// counts.
bool CDvMap::EnterArea(int32_t x, int32_t y) {
  const DvMapArea* found = FindArea(x, y);
  if (!found) return false;
  const DvMapArea area = *found;
  // Target 0 means back to where the hero came from; StartTransition fills in the previous map and
  // the return tile.
  if (area.target == 0) {
    TakeArea(area);
    StartTransition();
    return true;
  }
  if (!AreaQuestOpen(area.target)) {
    StartCommonScript(kScriptQuestRefused);
    return false;
  }
  const int32_t rule = MapColumn(kColTimeRule, area.target);
  if ((rule == 1 && !IsDay()) || (rule == 2 && IsDay())) {
    StartCommonScript(kScriptTimeRefused);
    return false;
  }
  if (GetMapType(area.target) != kDvMapBossDungeon) {
    TakeArea(area);
    StartTransition();
    return true;
  }
  if (IsBossDefeated(area.target)) {
    StartCommonScript(kScriptQuestRefused);
    return false;
  }
  CDvGameState* state = CDvGameState::Current();
  if (state) {
    state->AutoSave(true);
    if (area.target == kNoAutoSaveMap) state->SetSaveAllowed(false);
  }
  PlaySound(kSoundAsk);
  TakeArea(area);
  // The world stays held while the question is open; AnswerBossEntry releases it.
  if (state) state->HoldWorld();
  // Drops the keys pressed so far, so that the step onto the area does not also answer the box.
  ClearKeys();
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) {
    static const char* const kButtons[2] = {"!CYES", "!CNO"};
    const char* text = GetSysString(kBossQuestionText);
    if (ui->MessageBoxAuto(CKsUIMgr::kBoxYesNo, kBossQuestionWidth, -1, true, text ? text : "", 2, 0, 0xFFDEDEDE, 0,
                           nullptr, kButtons) >= 0) {
      // The box just opened is the top popup, so the answer handler is hooked to that one.
      if (CKsUIPopupUI* popup = ui->GetTopPopup()) popup->callback = &BossAnswer;
    }
  }
  // False although the area was found: the change starts later, and only if the answer is YES.
  return false;
}

// On NO the world is merely released; the pending move taken by EnterArea stays set.
void CDvMap::AnswerBossEntry(bool yes) {
  if (yes) StartTransition();
  if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
}

// Prepares the change and starts the fade and sounds; loading is left to ChangeMap. The pending
// move must already be filled in.
void CDvMap::StartTransition() {
  // This must come before TakePendingArrival, which would otherwise copy the area's own tile
  // instead of the return point.
  if (nextMap == 0) {
    nextMap = previousMap;
    nextX = returnX;
    nextY = returnY;
  }
  const int32_t destination = nextMap != 0 ? nextMap : currentMap;
  const int32_t kind = GetMapType(destination);
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  // The arrival point always takes the pending one; a stale revive point would be kept
  // otherwise. Into a dungeon the tile behind the hero is remembered to come back to.
  TakePendingArrival();
  const CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr;
  // The return point is written only when leaving a map below 100, so going on from one map of 100
  // or more to another keeps the first one. The tile behind the hero is used because his own lies
  // at the entrance: walking up at (12, 5) stores (12, 6).
  if (hero && !IsHighNumberedMap(currentMap) && (kind == kDvMapBossDungeon || kind == kDvMapSpecial)) {
    const int back = CDvObject::OppositeDirection(hero->direction);
    if (CDvObject::IsDirection(back)) {
      returnX = static_cast<uint8_t>(hero->tileX + CDvObject::kStepX[back]);
      returnY = static_cast<uint8_t>(hero->tileY + CDvObject::kStepY[back]);
    }
  }
  if (objects) objects->SetMapChangePending(1);
  if (CKsSound* sound = CKsSound::Instance()) sound->StopBgm();
  // Played both on the way into a special map and on the way out of one.
  if (kind == kDvMapSpecial || IsHighNumberedMap(currentMap)) PlaySound(kSoundSpecial);
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) {
    effects->Start(kind == kDvMapSpecial ? CDvScreenEffMgr::kCrossFade : CDvScreenEffMgr::kFadeFromBlack, 0);
  }
}

bool CDvMap::SetNextMap(int32_t map, int32_t x, int32_t y, int32_t facing) {
  if (!KsAssertData(kUnit, __LINE__, IsFlaggedMap(map), kKsWrongParameter)) return false;
  if (!KsAssertData(kUnit, __LINE__, x >= 0 && x <= 255 && y >= 0 && y <= 255, kKsWrongParameter)) return false;
  nextMap = static_cast<int16_t>(map);
  nextX = static_cast<uint8_t>(x);
  nextY = static_cast<uint8_t>(y);
  // A facing outside 0 to 3 is not refused but stored as -1.
  nextFacing = static_cast<int8_t>(facing >= 0 && facing < 4 ? facing : -1);
  return true;
}

// Once FreeMap has run there is no way back: if the load fails, the game is left without a map.
bool CDvMap::ChangeMap() {
  const int32_t destination = nextMap != 0 ? nextMap : previousMap;
  // Must follow the choice of destination and precede LoadMap, which overwrites currentMap. Going
  // back from map 12 to map 7 picks 7 first and then remembers 12.
  previousMap = currentMap;
  FreeMap();
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  if (objects) objects->ClearGrid();
  if (!LoadMap(destination, true)) return false;
  if (CDvPlayer* hero = objects ? objects->GetPlayer() : nullptr) hero->ApplyStatusEffects();
  // Arriving on a map from 100 costs no game time.
  if (!IsHighNumberedMap(currentMap)) {
    if (CDvTimeMgr* clock = CDvTimeMgr::Instance()) clock->AdvanceRandom(1);
  }
  const bool prologue = InPrologue();
  if (!prologue) {
    // The quest's entry script has first claim, then the map's own; the map's music starts only
    // when neither ran. This has to come before the visited flag is set below, because
    // RunEnterScript uses that flag to recognise a first visit.
    if (!RunMapEntryScript() && !RunEnterScript()) PlayMapBgm();
    if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->OnObjectiveEvent(3, currentMap);
    SetMapFlag(currentMap, kDvMapVisited);
  }
  if (objects) objects->ClearGrid();
  if (!prologue) {
    CDvXlsMgr* xls = CDvXlsMgr::Instance();
    CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
    const char* name = table ? table->GetPtr(kColName, currentMap) : nullptr;
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(name ? name : "", kNoticeYellow, kNoticeFrames);
  }
  ClearKeys();
  return true;
}

// The hero's alignment picks the quest column; true only if that quest can start and its script
// really began.
bool CDvMap::RunMapEntryScript() {
  const int32_t quest = MapColumn(AlignmentBelow50() ? kColEntryLow : kColEntryHigh, currentMap);
  if (quest <= 0) return false;
  const CDvQuestMgr* quests = CDvQuestMgr::Instance();
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  if (!quests || !scripts || !quests->CanStartQuest(quest)) return false;
  return scripts->StartQuestScript(quest, 1) != 0;
}

// Script 2 belongs to the first visit, script 1 to later ones. If a map has no script 2 to start,
// the first visit falls back to script 1. In a boss dungeon a script that is already running is
// not interrupted.
bool CDvMap::RunEnterScript() {
  if (GetMapType(currentMap) == kDvMapBossDungeon && WorldScriptRunning()) return false;
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  if (!scripts) return false;
  if (!IsVisited(currentMap) && scripts->StartMapScript(currentMap, 2)) return true;
  return scripts->StartMapScript(currentMap, 1);
}

void CDvMap::PlayMapBgm() {
  if (InPrologue()) return;
  CKsSound* sound = CKsSound::Instance();
  if (!sound) return;
  // Rain replaces the track of the map's kind. On the quirk models the call returns without
  // touching the music.
  if (weather_ == 1) {
    if (!KsIsBgmQuirkModel()) sound->Play(103, -1, true);
    return;
  }
  static constexpr int kTracks[4] = {100, 101, 102, 105};
  const int32_t kind = GetMapType(currentMap);
  // Special maps (kind 4) are silent. The test also keeps an unexpected table value from indexing
  // past the four tracks.
  if (kind < 0 || kind > 3) {
    sound->StopBgm();
    return;
  }
  // The sound manager leaves music alone that already plays the track.
  sound->Play(kTracks[kind], -1, true);
}

// The target must be set with SetNextMap first. Scripts 5 and 6 are equally likely: rolls 1 to 50
// give 5, 51 to 100 give 6.
void CDvMap::StartWarpScript() {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->CloseMenu();
  StartCommonScript(Random(100) + 1 < 51 ? 5 : 6);
}

int32_t CDvMap::WarpToSavedPoint() {
  const int32_t kind = GetMapType(currentMap);
  // The place is judged before the saved town, so 4 takes precedence over 5 and 6.
  if (IsHighNumberedMap(currentMap) || kind == kDvMapBossDungeon || kind == kDvMapSpecial) return 4;
  if (savedTown == 0) return 5;
  if (savedTown == currentMap) return 6;
  SetNextMap(savedTown, savedX, savedY, kFacingDown);
  StartWarpScript();
  return 2;
}

// Makes none of the tests of WarpToSavedPoint, so it starts from any kind of map.
int32_t CDvMap::WarpToHomeTown() {
  SetNextMap(kHomeTown, kHomeX, kHomeY, kFacingDown);
  StartWarpScript();
  return 2;
}

// ---------------------------------------------------------------------------------------------
// Map table questions

int32_t CDvMap::GetVisitedTowns(uint8_t* out, int32_t capacity) const {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsMap) : nullptr;
  if (!table || !out) return 0;
  // Bounded by the table's rows and by the flags, whichever ends first. Counting starts at 1
  // because map 0 stands for the current map in the questions below.
  const int32_t last = std::min(table->GetRowCount() - 1, kMapFlagCount - 1);
  int32_t count = 0;
  for (int32_t m = 1; m <= last && count < capacity; ++m) {
    if (m == kHomeTown || m == currentMap) continue;
    if (table->GetInt(kColKind, m) != kDvMapTown || !(GetMapFlag(m) & kDvMapVisited)) continue;
    out[count++] = static_cast<uint8_t>(m);
  }
  return count;
}

// The number decides before the table does, so the kind column is not read for maps from 100.
int32_t CDvMap::GetMapType(int32_t map) const {
  if (map == 0) map = currentMap;
  if (IsHighNumberedMap(map)) return kDvMapSpecial;
  return MapColumn(kColKind, map);
}

bool CDvMap::CheckMapKind(int32_t map) const {
  const int32_t kind = GetMapType(map);
  return kind == kDvMapField || kind == kDvMapDungeon || kind == kDvMapBossDungeon;
}

// Asks the table, not the weather in force: a snow map still counts as one when the roll in
// ReadMap cleared its snow.
bool CDvMap::IsSnowMap(int32_t map) const { return MapColumn(kColWeather, map == 0 ? currentMap : map) == 2; }

bool CDvMap::IsVisited(int32_t map) const { return (GetMapFlag(map == 0 ? currentMap : map) & kDvMapVisited) != 0; }

bool CDvMap::IsBossDefeated(int32_t map) const {
  return (GetMapFlag(map == 0 ? currentMap : map) & kDvMapBossDefeated) != 0;
}

// ---------------------------------------------------------------------------------------------
// Tiles

uint16_t CDvMap::GetTileWord(int32_t x, int32_t y, int32_t layer) const {
  // The attribute is the high byte and tiles are stored row by row. Answering with the outside
  // attribute makes the map's edge look like a wall, so callers need no bounds test of their own.
  if (layer < 0 || layer >= layerCount_ || !layers_ || !InMap(x, y)) return uint16_t{kDvTileOutside} << 8;
  return layers_[layer].tiles[y * width_ + x];
}

uint8_t CDvMap::GetTileAttr(int32_t x, int32_t y, int32_t layer) const {
  return static_cast<uint8_t>(GetTileWord(x, y, layer) >> 8);
}

uint8_t CDvMap::GetAttrInDir(int32_t d, int32_t x, int32_t y, int32_t steps) const {
  if (!ValidDirection(d)) return kDvTileOutside;
  return GetTileAttr(x + kDx[d] * steps, y + kDy[d] * steps, 0);
}

// Coordinates wrap at 8 bits and are not checked: one step left from x = 0 gives 255. A bad
// direction returns the starting tile.
uint16_t CDvMap::GetTileInDir(int32_t d, int32_t x, int32_t y, int32_t steps) const {
  if (ValidDirection(d)) {
    x += kDx[d] * steps;
    y += kDy[d] * steps;
  }
  return static_cast<uint16_t>((x & 0xFF) | ((y & 0xFF) << 8));
}

bool CDvMap::IsOutOfBounds(int32_t d, int32_t x, int32_t y) const {
  if (!ValidDirection(d)) return true;
  return !InMap(x + kDx[d], y + kDy[d]);
}

// Takes the straight way if it is free. Otherwise two probes walk sideways, and the first to find
// an opening ahead names the side to go. Heading up at (5, 5) against a wall, the left probe
// stands on (4, 5) and looks at (4, 4); if both are free the answer is 3. The left is tried first
// in each round, so it wins ties.
int32_t CDvMap::FindPassableDir(int32_t d, int32_t x, int32_t y, int32_t, int32_t tries) const {
  if (!ValidDirection(d)) return -1;
  if (!IsTileBlocked(GetAttrInDir(d, x, y, 1))) return d;
  const int32_t side[2] = {(d + 3) % 4, (d + 1) % 4};
  int32_t px[2] = {x, x};
  int32_t py[2] = {y, y};
  bool alive[2] = {true, true};
  for (int32_t step = 0; step < tries; ++step) {
    for (int p = 0; p < 2; ++p) {
      if (!alive[p]) continue;
      px[p] += kDx[side[p]];
      py[p] += kDy[side[p]];
      if (IsTileBlocked(GetTileAttr(px[p], py[p], 0))) {
        // A probe that hits a wall is out for good, since the hero could not walk past that tile
        // either.
        alive[p] = false;
        continue;
      }
      if (!IsTileBlocked(GetAttrInDir(d, px[p], py[p], 1))) return side[p];
    }
  }
  return -1;
}

uint16_t CDvMap::FindFreeTileNear(uint16_t centre, int32_t r) const {
  const int32_t cx = centre & 0xFF;
  const int32_t cy = centre >> 8;
  for (int32_t i = 0; i < kFreeTileTries; ++i) {
    // Draws from -r to +r around the centre. A negative result wraps to a large value, such as -2
    // to 254, which InMap turns down on all but the widest maps.
    const int32_t x = static_cast<uint8_t>(cx - r + Random(2 * r + 1));
    const int32_t y = static_cast<uint8_t>(cy - r + Random(2 * r + 1));
    if (InMap(x, y) && !IsTileBlocked(GetTileAttr(x, y, 0))) return static_cast<uint16_t>(x | (y << 8));
  }
  // The centre is returned untested, so it may itself be blocked.
  return centre;
}

const DvMapArea* CDvMap::FindArea(int32_t x, int32_t y) const {
  for (int32_t i = 0; i < areaCount_; ++i) {
    if (areas_[i].Contains(x, y)) return &areas_[i];
  }
  return nullptr;
}

// Changes the loaded layer only, so the bits are lost when the map is loaded again.
void CDvMap::SetTileFlagOn(int32_t x, int32_t y, uint8_t bits) {
  if (!HasLayers() || !InMap(x, y)) return;
  layers_[0].tiles[y * width_ + x] |= static_cast<uint16_t>(bits << 8);
}

void CDvMap::SetTileFlagOff(int32_t x, int32_t y, uint8_t bits) {
  if (!HasLayers() || !InMap(x, y)) return;
  // Clears attribute bits and keeps the low byte: bits 0x02 give the mask 0xFDFF, turning 0x0312
  // into 0x0112.
  layers_[0].tiles[y * width_ + x] &= static_cast<uint16_t>(~(bits << 8));
}

// ---------------------------------------------------------------------------------------------
// Areas and the view

const CDvLayer* CDvMap::Layer(int32_t i) const { return i >= 0 && i < layerCount_ && layers_ ? &layers_[i] : nullptr; }

const DvMapArea* CDvMap::Area(int32_t i) const { return i >= 0 && i < areaCount_ ? &areas_[i] : nullptr; }

// The byte set here lasts until UpdatePortalStates next recomputes it, and EnterArea does not
// consult it.
bool CDvMap::SetAreaClosed(int32_t i, bool closed) {
  const bool inside = i >= 0 && i < areaCount_;
  KS_ASSERT_IN(kUnit, inside, kKsOutOfArrayIndex);
  if (!inside) return false;
  areas_[i].closed = closed ? 1 : 0;
  return true;
}

int32_t CDvMap::AreaClosed(int32_t i) const { return i >= 0 && i < areaCount_ ? areas_[i].closed : -1; }

int32_t CDvMap::ShakeOffsetX(int32_t countdown) {
  // The second modulo brings negative countdowns into range: -1 becomes 6. A countdown of 8 gives
  // entry 1, an offset of (-1, -3).
  const int32_t i = ((countdown % kShakeSteps) + kShakeSteps) % kShakeSteps;
  return kShakeX[i];
}

int32_t CDvMap::ShakeOffsetY(int32_t countdown) {
  const int32_t i = ((countdown % kShakeSteps) + kShakeSteps) % kShakeSteps;
  return kShakeY[i];
}

int32_t CDvMap::GetShakeOffsetX() const { return ShakeOffsetX(shake_); }

int32_t CDvMap::GetShakeOffsetY() const { return ShakeOffsetY(shake_); }
