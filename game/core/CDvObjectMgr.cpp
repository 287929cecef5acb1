/*
 * Owns the map's objects in layers and handles their creation, updating, drawing, look-up, attacks
 * and deletion. The typed creators funnel into CreateAt, which constructs, places and sets up an
 * object before Insert hands it to a layer. Tile look-ups and most attack shapes read a grid that
 * covers only the visible screen, so they find just what MarkObjectOnGrid has entered since
 * ClearGrid. Update runs the hero first, then the layers, and carries out a pending map change
 * only when the walk is over. An object must leave its layer before DeleteObject clears the
 * remaining pointers to it and frees it.
 */
#include "CDvObjectMgr.h"

#include "CDvAfterBlur.h"
#include "CDvBoss.h"
#include "CDvCharacter.h"
#include "CDvEffectObject.h"
#include "CDvFairyObject.h"
#include "CDvFieldItemObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvLineEffect.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvMob.h"
#include "CDvNPC.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsSound.h"
#include "DvGameUtil.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "KsAssert.h"
#include "KsRandom.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

constexpr const char kSource[] = "DvObjectMgr";
constexpr int kTileSize = CDvObject::kTileSize;
constexpr int kTileShift = CDvObject::kTileShift;

// Reach in tiles of every attack shape.
constexpr int32_t kShapeReach[CDvObjectMgr::kShapeCount] = {
    0, 4, 1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 4, 6, 7, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5,
    6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 20, 20, 0};

// Shapes 2 to 4 as (across, ahead) offsets from each tile of the facing edge.
struct Offset {
  int across, ahead;
};
constexpr Offset kShape2[] = {{0, 1}, {-1, 0}, {1, 0}};
constexpr Offset kShape3[] = {{0, 1}, {-1, 1}, {1, 1}, {0, 2}};
constexpr Offset kShape4[] = {{0, 1}, {-1, 1}, {1, 1}, {0, 2}, {0, 3}};
// Shapes 5 to 14: the rectangle ahead, (across, ahead).
constexpr Offset kRectangles[] = {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {5, 4}, {5, 6}, {5, 7}};

// First shape number of each family. ApplyAttackArea compares against them in ascending order, so
// the values must keep rising.
constexpr int kFirstRectangle = 5;
constexpr int kFirstCross = 15;
constexpr int kFirstSquare = 20;
constexpr int kFirstHalfSquare = 31;
constexpr int kFirstAimed = 41;
constexpr int kLastAimed = 46;
// Lies above kLastAimed and so covers the screen; HitTile also lets it hit the hero and monsters
// whoever the attacker is.
constexpr int kScreenHeroAndMonsters = 48;

// The random drop of a level band: (band x 2) + (second roll < 51).
constexpr int32_t kRandomDrops[] = {586, 552, 587, 552, 588, 553, 589, 553, 590, 554, 591, 554};
// Bands 0 to 5 use two entries each, which makes 11 the highest index into the table.
constexpr int32_t kLastDropBand = 5;
constexpr int32_t kDropHeight = 32;

// Monster rows of good and evil variants, and the sprites of their evil forms.
constexpr int32_t kVariantFirst = 56;
constexpr int32_t kVariantLast = 72;
constexpr int32_t kVariantSprites[] = {25, 25, 25, 27, 27, 27, 26, 26, 26};

// Sprites that the opening scene loads, and those left for the scenes of maps of kind 3.
constexpr int32_t kSceneSprites[] = {25, 26};
constexpr int32_t kBossSceneSprites[] = {20, 22};

constexpr int32_t kBalanceSpawnLimit = 38;
constexpr int kNpcColumnService = 3;
constexpr int32_t kServiceTownTravel = 6;
constexpr int kCharColumnKind = 1;
constexpr int kCharColumnSize = 3;
constexpr int kItemColumnType = 6;
constexpr int kMapColumnKind = 1;
constexpr int32_t kSoundPickUp = 20;
constexpr int kSmallHitKind = 3;
constexpr int8_t kNumberRise = CDvNumberObject::kStartRise;
constexpr uint8_t kNumberLife = CDvNumberObject::kDamageLife;
constexpr int kHomeRadius = 4;
constexpr int kArrivalRadius = 4;
// An arrival tile with this value on both axes means: beside the warp NPC.
constexpr uint8_t kNearWarpNpc = 255;
constexpr int16_t kMarkLifeUnlimited = INT16_MAX;

bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

// Depends on the four character types having the lowest type numbers.
bool IsCharacter(const CDvObject* o) { return o && o->id.type <= DvObjBoss; }

// Pass the same kind twice to test for a single one. The type is checked first because only map
// objects carry a kind.
bool IsMapObjectOfKind(const CDvObject* o, int32_t a, int32_t b) {
  if (!o || o->id.type != DvObjMapObject) return false;
  const int32_t kind = static_cast<const CDvMapObject*>(o)->kind;
  return kind == a || kind == b;
}

// Items, effects, after-images and beams are deleted once they are over.
bool IsTransient(uint8_t type) {
  return type == DvObjFieldItem || type == DvObjEffect || type == DvObjAfterImage || type == DvObjLineEffect;
}

CKsDataTable* Table(int t) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  return xls ? xls->Get(t) : nullptr;
}

// A missing table or a negative row reads as 0.
int32_t Column(int t, int column, int32_t row) {
  CKsDataTable* table = Table(t);
  return table && row >= 0 ? table->GetInt(column, row) : 0;
}

// Rows 1 and up that the table holds.
bool RowInTable(int t, int32_t row) {
  const CKsDataTable* table = Table(t);
  return table && row >= 1 && row < table->GetRowCount();
}

CDvGameState* State() { return CDvGameState::Current(); }

int32_t CurrentMap() {
  const CDvMap* map = CDvMap::Instance();
  return map ? map->currentMap : CMapSaveData::kNoMap;
}

// Without a loaded map no tile counts as off the map, so creation is not refused then.
bool OffMap(int32_t x, int32_t y) {
  const CDvMap* map = CDvMap::Instance();
  return map && map->IsLoaded() && !map->InMap(x, y);
}

// Tile (3, 5) packs to 0x0503; each coordinate keeps only its low byte.
uint16_t PackTile(int32_t x, int32_t y) { return static_cast<uint16_t>((x & 0xFF) | (y & 0xFF) << 8); }

// Inside the map (inside 0-255 without one).
void KeepInMap(int32_t* x, int32_t* y) {
  const CDvMap* map = CDvMap::Instance();
  const int32_t w = map && map->IsLoaded() ? map->Width() : 256;
  const int32_t h = map && map->IsLoaded() ? map->Height() : 256;
  *x = std::clamp(*x, 0, w - 1);
  *y = std::clamp(*y, 0, h - 1);
}

template <size_t N>
bool OneOf(const int32_t (&list)[N], int32_t v) {
  return std::find(std::begin(list), std::end(list), v) != std::end(list);
}

// Whether a new object loads its images at once: never the hero; in the opening scene only its
// two figures; on map 73 outside it nothing; elsewhere all but two figures, which only the
// scenes of maps of kind 3 show.
bool LoadsNow(uint8_t type, int32_t sprite) {
  if (type == DvObjHero) return false;
  const bool character = type <= DvObjBoss;
  const CDvGameState* state = State();
  if (state && state->IsPrologue()) return !character || OneOf(kSceneSprites, sprite);
  const int32_t map = CurrentMap();
  // The opening scene has returned above, so this line applies to the opening map outside that
  // scene.
  if (map == CDvMap::kOpeningMap) return false;
  if (character && CDvMap::MapColumn(kMapColumnKind, map) != kDvMapBossDungeon && OneOf(kBossSceneSprites, sprite))
    return false;
  return true;
}

// Only builds the object; CreateAt fills in position, id and record data. After-images and beams
// take fixed arguments instead of the row.
CDvObject* Construct(uint8_t type, int32_t row) {
  switch (type) {
    case DvObjHero: return new (std::nothrow) CDvPlayer(row);
    case DvObjNPC: return new (std::nothrow) CDvNPC(DvObjNPC, row);
    case DvObjMonster: return new (std::nothrow) CDvMob(row);
    case DvObjBoss: return new (std::nothrow) CDvBoss(row);
    case DvObjMapObject: return new (std::nothrow) CDvMapObject(row);
    case DvObjFieldItem: return new (std::nothrow) CDvFieldItemObject(row);
    case DvObjEffect: return new (std::nothrow) CDvEffectObject(row);
    case DvObjFairy: return new (std::nothrow) CDvFairyObject(row);
    case DvObjAfterImage: return new (std::nothrow) CDvAfterBlur(nullptr, 1);
    case DvObjLineEffect: return new (std::nothrow) CDvLineEffect(1);
    default: return nullptr;
  }
}

void PlaySound(int32_t sound) {
  if (CKsSound* sounds = CKsSound::Instance()) sounds->Play(sound, -1, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

CDvObjectMgr::CDvObjectMgr() { InitGrid(); }

// Owns compares addresses without following them, so it can be asked about an object that is
// already gone. The pointers must be dropped before ClearAll, whose deletions call into player_.
CDvObjectMgr::~CDvObjectMgr() {
  // A hero or fairy the caller keeps may be gone by now: only owned ones are told.
  if (!Owns(player_)) player_ = nullptr;
  if (!Owns(fairy_)) fairy_ = nullptr;
  ClearAll(true);
  delete[] grid_;
}

void CDvObjectMgr::InitGrid() {
  spawnedMonsters_ = 0;
  std::fill(std::begin(created_), std::end(created_), 0);
  std::fill(std::begin(layerEnabled_), std::end(layerEnabled_), uint8_t{1});
  // The visible screen, one cell a tile, with a column to spare for a camera between tiles.
  const CKsGraphics* graphics = CKsGraphics::Instance();
  const int32_t width = graphics ? graphics->ScreenWidth() : 320;
  const int32_t height = graphics ? graphics->ScreenHeight() : 240;
  delete[] grid_;
  // A screen 320 wide gives 335 / 16 + 1 = 21 columns; 240 high gives 223 / 16 + 1 = 14 rows.
  gridColumns_ = std::max(0, (width + 15) / kTileSize + 1);
  gridRows_ = std::max(0, (height - 17) / kTileSize + 1);
  grid_ = new (std::nothrow) GridCell[static_cast<size_t>(gridColumns_) * static_cast<size_t>(gridRows_)];
  // Zero sizes keep the loops over the grid empty when the allocation failed.
  if (!Check(grid_ != nullptr, kKsNotEnoughMemory)) gridColumns_ = gridRows_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Creation

CDvObject* CDvObjectMgr::CreateObject(DvObjectId id, int32_t row, uint32_t pixel, const void* record,
                                      bool addToLayer) {
  // x is in the low half and y in the high half, both signed: 0xFFF00020 is x 32, y -16.
  return CreateAt(id, row, static_cast<int16_t>(pixel & 0xFFFF), static_cast<int16_t>(pixel >> 16), record,
                  addToLayer);
}

// The steps build on one another: construct, choose the sprite, load, assign the id, place, set
// up, insert. Null comes back for an unknown type, a bad layer when inserting, or a failed
// allocation.
CDvObject* CDvObjectMgr::CreateAt(DvObjectId id, int32_t row, int32_t x, int32_t y, const void* record,
                                  bool addToLayer) {
  if (id.type >= kTypeCount) return nullptr;
  if (addToLayer && !KsAssertData(kSource, __LINE__, id.layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  CDvObject* o = Construct(id.type, row);
  if (!Check(o != nullptr, kKsNotEnoughMemory)) return nullptr;
  const bool character = id.type <= DvObjBoss;
  if (character) {
    auto* c = static_cast<CDvCharacter*>(o);
    c->spawnTile = PackTile(x >> kTileShift, y >> kTileShift);
  }
  // The sprite: effects and the fairy play their row, everyone else the record's first word.
  int32_t sprite = 0;
  if (id.type == DvObjEffect || id.type == DvObjFairy) sprite = row;
  else if (record) sprite = *static_cast<const uint16_t*>(record);
  if (character && !KsAssertData(kSource, __LINE__, sprite < DvMapNpcRecord::kSpriteCount, kKsOutOfArrayIndex))
    sprite = -1;
  if (id.type == DvObjMapObject &&
      !KsAssertData(kSource, __LINE__, sprite < DvMapObjectRecord::kIdCount, kKsOutOfArrayIndex))
    sprite = -1;
  // A map object keeps the sprite from its construction and is only overwritten with -1 when the
  // record's id is out of range.
  if (id.type != DvObjMapObject || sprite == -1) o->spriteId = sprite;
  // A map object loaded its set when it was made.
  if (id.type != DvObjMapObject && sprite != -1 && LoadsNow(id.type, sprite)) o->DoLoad();
  // Assigned after DoLoad, which therefore runs before the requested layer and uid are in place.
  o->id = id;
  // Characters are snapped to the anchor of their tile; everything else keeps the exact pixel.
  o->SetPixelPos(x, y, true, character);
  // Provisional: Insert replaces it with the position in the layer. It lasts only for objects that
  // are not added to one.
  if (id.uid == DvObjectId::kAssignUid) o->id.uid = static_cast<uint16_t>(GetTypeCount(id.type));
  // Comes after SetPixelPos, so the character already stands on its tile.
  if (character && id.type != DvObjHero) static_cast<CDvNPC*>(o)->UpdateMoveTarget(-1, -1, kHomeRadius);
  if (id.type != DvObjHero) o->Setup(record, 1);
  if (id.type == DvObjNPC) {
    if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->UpdateNpcMark(static_cast<CDvNPC*>(o));
  }
  // The layer takes ownership only if Insert succeeds; otherwise the object is freed here. With
  // addToLayer false the caller gets an object that no layer holds.
  if (addToLayer && !Insert(o, id.layer)) {
    delete o;
    return nullptr;
  }
  return o;
}

bool CDvObjectMgr::Insert(CDvObject* o, int32_t layer) {
  if (!o || !KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return false;
  // Taken before Append, so it is the index the new object gets and becomes its uid.
  const int32_t index = layers_[layer].Count();
  if (!layers_[layer].Append(o)) return false;
  o->id.layer = static_cast<uint8_t>(layer);
  o->id.uid = static_cast<uint16_t>(index);
  // Counts creations, not living objects; removing one does not lower it.
  if (o->id.type < kTypeCount) ++created_[o->id.type];
  return true;
}

CDvPlayer* CDvObjectMgr::CreatePlayer(int32_t tileX, int32_t tileY, int32_t row) {
  // A hero of the manager's own goes; one the caller keeps is left to it.
  if (player_ && Owns(player_)) {
    CDvPlayer* old = player_;
    for (int32_t l = 0; l < kLayerCount; ++l) {
      const int32_t i = IndexOf(l, old);
      // DropReferences does not touch the layer lists, so the old hero must be taken out before it
      // is deleted, or the layer would keep a pointer to freed memory.
      if (i >= 0) layers_[l].RemoveAt(i);
    }
    DeleteObject(old);
  }
  const DvObjectId id{DvObjHero, 1, DvObjectId::kHeroUid};
  // The start of the tile is enough here because CreateAt snaps characters to the anchor. If
  // creation fails, player_ becomes null.
  player_ = static_cast<CDvPlayer*>(CreateAt(id, row, tileX * kTileSize, tileY * kTileSize, nullptr, true));
  return player_;
}

CDvObject* CDvObjectMgr::CreateMapObject(int32_t layer, const DvMapObjectRecord& record) {
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  if (!KsAssertData(kSource, __LINE__, !OffMap(record.tileX, record.tileY), kKsWrongParameter)) return nullptr;
  const DvObjectId id{DvObjMapObject, static_cast<uint8_t>(layer), DvObjectId::kAssignUid};
  // The record gives a tile plus a pixel offset within it: tile 4 with subX 5 is pixel 69. Map
  // objects are not snapped, so the offset survives.
  return CreateAt(id, record.id, record.tileX * kTileSize + record.subX, record.tileY * kTileSize + record.subY,
                  &record, true);
}

CDvObject* CDvObjectMgr::CreateNpcFromRecord(const DvMapNpcRecord& record) { return MakeNpc(record); }

CDvObject* CDvObjectMgr::MakeNpc(const DvMapNpcRecord& record) {
  if (!KsAssertData(kSource, __LINE__, !OffMap(record.tileX, record.tileY), kKsWrongParameter)) return nullptr;
  // A copy, because the variant swap below changes row and sprite while the caller's record is
  // const.
  DvMapNpcRecord r = record;
  const bool npc = static_cast<int32_t>(r.npcFlag) > 0;
  int32_t row = r.charId;
  // The flag decides which table charId refers to, so the range check must use the same one.
  if (!KsAssertData(kSource, __LINE__, RowInTable(npc ? XlsNPC : XlsChar, row), kKsOutOfArrayIndex)) return nullptr;
  uint8_t type = DvObjNPC;
  if (!npc) {
    const CDvPlayer* hero = player_;
    // A hero with alignment below 50 meets the other variant: row 56 becomes 55 with sprite index
    // (55 - 55) / 2 = 0, and row 72 becomes 71 with index 16 / 2 = 8, the last entry. Without a
    // hero the record stays as it is.
    if (row >= kVariantFirst && row <= kVariantLast && hero && hero->GetAlignment() < 50) {
      --row;
      r.charId = static_cast<uint16_t>(row);
      r.sprite = static_cast<uint16_t>(kVariantSprites[(row - (kVariantFirst - 1)) / 2]);
    }
    const int32_t kind = Column(XlsChar, kCharColumnKind, row);
    // Uses the row after the swap, so the variant's own kind decides between monster and boss.
    type = kind == 6 || kind == CDvCharacter::kBossKind ? DvObjBoss : DvObjMonster;
  }
  const DvObjectId id{type, 1, DvObjectId::kAssignUid};
  CDvObject* o = CreateAt(id, row, r.tileX * kTileSize, r.tileY * kTileSize, &r, true);
  if (!o) return nullptr;
  // Outdoors the figures carry a light by their size.
  const int32_t map = CurrentMap();
  const bool lit = map < CDvMap::kHighMap && CDvMap::MapColumn(kMapColumnKind, map) < kDvMapDungeon;
  const int32_t size = npc ? 0 : std::clamp(Column(XlsChar, kCharColumnSize, row), 0, 2);
  // NPCs and size 0 get 16, size 1 gets 20 and size 2 gets 24. On unlit maps the level is 0, and
  // IsDrawable then adds no margin for a light spot.
  o->lightLevel = static_cast<uint8_t>(lit ? size * 4 + 16 : 0);
  return o;
}

CDvObject* CDvObjectMgr::CreateFieldItem(int32_t tileX, int32_t tileY, int32_t itemId, int32_t height) {
  if (!KsAssertData(kSource, __LINE__, itemId >= 0, kKsWrongParameter)) return nullptr;
  const DvObjectId id{DvObjFieldItem, 0, DvObjectId::kAssignUid};
  // The 8 puts the item in the middle of its tile, since CreateAt snaps only characters. The item
  // id travels as the table row.
  CDvObject* o = CreateAt(id, itemId, tileX * kTileSize + 8, tileY * kTileSize + 8, nullptr, true);
  // Height is stored in a byte, so it is limited to 0 to 255 instead of wrapping.
  if (o) o->height = static_cast<uint8_t>(std::clamp(height, 0, 255));
  return o;
}

CDvFairyObject* CDvObjectMgr::CreateFairy(int32_t x, int32_t y, int32_t row, int32_t layer) {
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  const DvObjectId id{DvObjFairy, static_cast<uint8_t>(layer), DvObjectId::kAssignUid};
  auto* fairy = static_cast<CDvFairyObject*>(CreateAt(id, row, x, y, nullptr, true));
  if (!fairy) return nullptr;
  // The hero is the default owner, null if there is none; CreateFairyOnObject replaces it
  // afterwards. fairy_ remembers the latest fairy made.
  fairy->owner = player_;
  fairy_ = fairy;
  return fairy;
}

CDvFairyObject* CDvObjectMgr::CreateFairyOnObject(CDvCharacter* owner, int32_t dx, int32_t dy, int32_t row,
                                                  int32_t layer) {
  if (!owner) return nullptr;
  // The offset counts only for the starting position.
  CDvFairyObject* fairy = CreateFairy(owner->pixelX + dx, owner->pixelY + dy, row, layer);
  if (fairy) fairy->owner = owner;
  return fairy;
}

CDvObject* CDvObjectMgr::CreateEffect(int32_t x, int32_t y, int32_t effectSet, int32_t action, int32_t height,
                                      int32_t layer, bool loop, int32_t life) {
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  const DvObjectId id{DvObjEffect, static_cast<uint8_t>(layer), DvObjectId::kAssignUid};
  CDvObject* o = CreateAt(id, effectSet, x, y, nullptr, true);
  if (!o) return nullptr;
  o->height = static_cast<uint8_t>(std::clamp(height, 0, 255));
  // -1 stays unlimited. A life of 0 is accepted too, and the next walk of the layer then removes
  // the effect.
  o->life = static_cast<int16_t>(std::clamp(life, -1, static_cast<int32_t>(INT16_MAX)));
  // A new object has no facing yet and SetAction refuses -1, so facing 0 is passed explicitly; a
  // negative action is raised to 0 for the same reason. Forcing skips the test for an unchanged
  // action.
  o->SetAction(std::max(0, action), 0, loop, true);
  return o;
}

CDvObject* CDvObjectMgr::CreateEffectOnObject(CDvObject* owner, int32_t dx, int32_t dy, int32_t dz,
                                              int32_t effectSet, int32_t action, int32_t layer, bool loop,
                                              int32_t life, int32_t heightMode) {
  if (!owner) return nullptr;
  auto* e = static_cast<CDvEffectObject*>(
      CreateEffect(owner->pixelX, owner->pixelY, effectSet, action, owner->height + dz, layer, loop, life));
  if (!e) return nullptr;
  // The pixel adjust holds the offset from the owner.
  e->pixelAdjustX = static_cast<int16_t>(dx);
  e->pixelAdjustY = static_cast<int16_t>(dy);
  // CreateEffect placed the effect while its adjust was still 0. Placing it again now adds dx and
  // dy: an owner at x 100 with dx -6 puts it at 94.
  e->SetPixelPos(owner->pixelX, owner->pixelY, true, false);
  e->SetOwner(owner);
  e->heightMode = heightMode;
  return e;
}

CDvObject* CDvObjectMgr::CreateAfterBlur(CDvObject* owner, int32_t dx, int32_t dy, int32_t layer, int32_t life) {
  if (!owner) return nullptr;
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  const DvObjectId id{DvObjAfterImage, static_cast<uint8_t>(layer), DvObjectId::kAssignUid};
  constexpr int32_t kAfterImageSet = 5;
  auto* blur =
      static_cast<CDvAfterBlur*>(CreateAt(id, kAfterImageSet, owner->pixelX + dx, owner->pixelY + dy, nullptr, true));
  if (!blur) return nullptr;
  // At least 1, since an after-image with life 0 counts as dead and would be removed by the next
  // walk of its layer.
  const int16_t frames = static_cast<int16_t>(std::clamp(life, 1, static_cast<int32_t>(INT16_MAX)));
  blur->owner = owner;
  blur->initialLife = frames;
  blur->life = frames;
  return blur;
}

CDvObject* CDvObjectMgr::CreateLineEffect(int32_t x, int32_t y, int32_t angle, int32_t length, int32_t speed,
                                          int32_t width, uint32_t colour, int32_t layer) {
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return nullptr;
  const DvObjectId id{DvObjLineEffect, static_cast<uint8_t>(layer), DvObjectId::kAssignUid};
  auto* line = static_cast<CDvLineEffect*>(CreateAt(id, -1, x, y, nullptr, true));
  if (!line) return nullptr;
  // A beam that does not move lasts one frame instead of dividing by its speed.
  const int32_t frames = speed < 1 ? 1 : std::clamp(length / speed, 1, static_cast<int32_t>(INT16_MAX));
  line->Setup(angle, speed, width, colour);
  line->SetLife(static_cast<int16_t>(frames));
  return line;
}

CDvObject* CDvObjectMgr::SpawnMonster(int32_t row, uint16_t tile, int32_t radius) {
  // The counter only rises until ClearAll or InitGrid resets it, so a monster's death does not
  // make room for another.
  if (spawnedMonsters_ >= Balance(kBalanceSpawnLimit)) return nullptr;
  DvMapNpcRecord r{};
  r.sprite = static_cast<uint16_t>(std::clamp(row, 0, DvMapNpcRecord::kSpriteCount - 1));
  r.facing = 2;
  r.tileX = static_cast<uint8_t>(tile & 0xFF);
  r.tileY = static_cast<uint8_t>(tile >> 8);
  // npcFlag stays 0 from the initialisation, so MakeNpc looks this row up in the character table.
  r.charId = static_cast<uint16_t>(std::clamp(row, 0, 0xFFFF));
  CDvObject* o = MakeNpc(r);
  if (!o || !IsCharacter(o) || o->id.type == DvObjNPC) return o;
  auto* mob = static_cast<CDvNPC*>(o);
  // Clears the occupancy bit on the creation tile before the monster is moved away from it.
  mob->MarkTile(false);
  mob->UpdateMoveTarget(r.tileX, r.tileY, radius);
  const int dir = CDvObject::IsDirection(mob->direction) ? mob->direction : 2;
  // homeTile is read after UpdateMoveTarget, with x in the low byte and y in the high byte.
  mob->WarpTo(mob->homeTile & 0xFF, mob->homeTile >> 8, dir);
  ++spawnedMonsters_;
  return o;
}

CDvObject* CDvObjectMgr::DropRandomItem(int32_t tileX, int32_t tileY) {
  const int32_t level = player_ ? player_->level : 0;
  const int32_t roll = Random(100) + 1;
  // Levels past 99 would read past the table.
  const int32_t band = roll < 51 ? std::min(level / 20 + 1, kLastDropBand) : 0;
  const int32_t second = Random(100) + 1;
  const int32_t item = kRandomDrops[(second < 51 ? 1 : 0) + band * 2];
  CDvObject* o = CreateFieldItem(tileX, tileY, item, kDropHeight);
  // Marked at once, because FindFieldItemUnderPlayer consults the grid before it searches the
  // layers.
  if (o) MarkObjectOnGrid(o);
  return o;
}

// ---------------------------------------------------------------------------------------------
// The screen grid

CDvObjectMgr::GridCell* CDvObjectMgr::CellAt(int32_t x, int32_t y) {
  return const_cast<GridCell*>(static_cast<const CDvObjectMgr*>(this)->Cell(x, y));
}

// Translates a map tile into a grid cell: with the camera at pixel 100, tile 6 is column 0 and
// tile 10 is column 4. Tiles off the screen give null, which callers treat as an empty tile.
const CDvObjectMgr::GridCell* CDvObjectMgr::Cell(int32_t x, int32_t y) const {
  if (!grid_) return nullptr;
  const CDvMap* map = CDvMap::Instance();
  const int32_t cx = x - (map ? map->CameraX() >> kTileShift : 0);
  const int32_t cy = y - (map ? map->CameraY() >> kTileShift : 0);
  if (cx < 0 || cy < 0 || cx >= gridColumns_ || cy >= gridRows_) return nullptr;
  return &grid_[cy * gridColumns_ + cx];
}

void CDvObjectMgr::ClearGrid() {
  if (grid_) std::fill(grid_, grid_ + gridColumns_ * gridRows_, GridCell{});
}

void CDvObjectMgr::MarkCell(int32_t x, int32_t y, CDvObject* o) {
  GridCell* cell = CellAt(x, y);
  if (!cell) return;
  CDvObject* held = cell->occupant;
  bool replace = true;
  // Decorations and pots never push anyone but the hero out of a cell; a switch under a block
  // stays where the block is drawn over it.
  if (held && held != o && IsMapObjectOfKind(o, kMapObjDecoration, kMapObjBreakable) && held->id.type != DvObjHero)
    replace = false;
  if (held && (cell->types & 4) && IsMapObjectOfKind(held, kMapObjSwitch, kMapObjSwitch)) replace = false;
  // Apart from the cases above, the object marked last holds the cell, so the order of marking
  // matters.
  if (replace) cell->occupant = o;
  // The type number itself is OR-ed in, even when the occupant stays. Bits of several objects can
  // mix, so a matching mask is a hint rather than proof of a certain type.
  cell->types |= o->id.type;
}

void CDvObjectMgr::MarkObjectOnGrid(CDvObject* o) {
  if (!o) return;
  if (!IsCharacter(o)) {
    MarkCell(o->tileX, o->tileY, o);
    return;
  }
  const auto* c = static_cast<const CDvCharacter*>(o);
  const int width = c->FootprintWidth();
  // Width 3 at tileX 10 covers 9 to 11, width 2 covers 10 and 11. Rows run downwards from tileY.
  // ApplyAttackArea computes the footprint the same way, and the two must agree.
  const int left = c->tileX - (width - 1) / 2;
  for (int dy = 0; dy < c->FootprintHeight(); ++dy) {
    for (int dx = 0; dx < width; ++dx) MarkCell(left + dx, c->tileY + dy, o);
  }
}

bool CDvObjectMgr::TestTileFlags(int32_t x, int32_t y, uint32_t mask) {
  const GridCell* cell = Cell(x, y);
  return cell && (cell->types & mask) != 0;
}

// Answers from the grid, so a tile off the screen or not marked gives null even if an object
// stands there.
CDvObject* CDvObjectMgr::GetObjectAtTile(int32_t x, int32_t y) {
  const GridCell* cell = Cell(x, y);
  return cell ? cell->occupant : nullptr;
}

CDvMapObject* CDvObjectMgr::GetSwitchAt(int32_t x, int32_t y) {
  CDvObject* o = GetObjectAtTile(x, y);
  return IsMapObjectOfKind(o, kMapObjSwitch, kMapObjSwitch) ? static_cast<CDvMapObject*>(o) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Look-ups

int32_t CDvObjectMgr::LayerSize(int32_t layer) const {
  return layer >= 0 && layer < kLayerCount ? layers_[layer].Count() : 0;
}

CDvObject* CDvObjectMgr::LayerObject(int32_t layer, int32_t i) const {
  // A bad layer has size 0, so this one test covers both arguments.
  if (i < 0 || i >= LayerSize(layer)) return nullptr;
  return *layers_[layer].At(i);
}

int32_t CDvObjectMgr::IndexOf(int32_t layer, const CDvObject* o) const {
  for (int32_t i = 0; i < LayerSize(layer); ++i) {
    if (*layers_[layer].At(i) == o) return i;
  }
  return -1;
}

bool CDvObjectMgr::Owns(const CDvObject* o) const {
  if (!o) return false;
  for (int32_t l = 0; l < kLayerCount; ++l) {
    if (IndexOf(l, o) >= 0) return true;
  }
  return false;
}

CDvObject* CDvObjectMgr::FindObject(uint32_t packedId) {
  const DvObjectId id = DvObjectId::FromWord(packedId);
  // The hero's uid is answered straight from player_, because the hero may be kept by the caller
  // and stand in no layer.
  if (id.uid == DvObjectId::kHeroUid) return player_;
  if (id.layer >= kLayerCount) return nullptr;
  for (int32_t i = 0; i < layers_[id.layer].Count(); ++i) {
    CDvObject* o = *layers_[id.layer].At(i);
    if (o->id.uid == id.uid) return o;
  }
  return nullptr;
}

// Searches the layers rather than the grid, so items off the screen are found too. With several on
// one tile the first living one is returned.
CDvObject* CDvObjectMgr::FindFieldItemAt(int32_t x, int32_t y) {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      CDvObject* o = *layers_[l].At(i);
      if (o->id.type == DvObjFieldItem && o->tileX == x && o->tileY == y && o->IsAlive()) return o;
    }
  }
  return nullptr;
}

CDvObject* CDvObjectMgr::FindFieldItemUnderPlayer() {
  if (!player_) return nullptr;
  // A cheap test that avoids walking the layers when nothing fitting is marked here; the search
  // below confirms that an item is really there.
  if (!TestTileFlags(player_->tileX, player_->tileY, DvObjFieldItem)) return nullptr;
  return FindFieldItemAt(player_->tileX, player_->tileY);
}

CDvNPC* CDvObjectMgr::FindWarpNpc() {
  for (int32_t i = 0; i < layers_[1].Count(); ++i) {
    CDvObject* o = *layers_[1].At(i);
    if (o->id.type == DvObjNPC && Column(XlsNPC, kNpcColumnService, o->tableRow) == kServiceTownTravel)
      return static_cast<CDvNPC*>(o);
  }
  return nullptr;
}

bool CDvObjectMgr::GetWarpNpcSpot(uint16_t* tile) {
  const CDvNPC* npc = FindWarpNpc();
  if (!npc) return false;
  // Two tiles right of the NPC and two above it, then pulled into the map: an NPC at (10, 1) gives
  // (12, -1) and finally (12, 0).
  int32_t x = npc->tileX + 2;
  int32_t y = npc->tileY - 2;
  KeepInMap(&x, &y);
  if (tile) *tile = PackTile(x, y);
  return true;
}

int32_t CDvObjectMgr::CountLiveMobs() {
  int32_t n = 0;
  for (int32_t i = 0; i < layers_[1].Count(); ++i) {
    CDvObject* o = *layers_[1].At(i);
    // Bosses are not counted.
    if (o->id.type == DvObjMonster && o->IsAlive()) ++n;
  }
  return n;
}

bool CDvObjectMgr::AllMapObjectsMatch(int32_t switchId) {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      const CDvObject* o = *layers_[l].At(i);
      // The first object that disagrees decides. Without map objects the answer is true.
      if (o->id.type == DvObjMapObject && !static_cast<const CDvMapObject*>(o)->CheckSwitch(switchId)) return false;
    }
  }
  return true;
}

int32_t CDvObjectMgr::GetTypeCount(int32_t type) const {
  if (type < 0 || type >= kTypeCount) return 0;
  // The four character types share one running number: after one hero, two NPCs and three monsters
  // the next character gets 6.
  if (type <= DvObjBoss) return created_[0] + created_[1] + created_[2] + created_[3];
  return created_[type];
}

// Null means that the camera stays put, or that there is neither a target nor a hero.
CDvObject* CDvObjectMgr::GetCameraTarget() const {
  if (cameraFixed_) return nullptr;
  return cameraTarget_ ? cameraTarget_ : player_;
}

// ---------------------------------------------------------------------------------------------
// Group operations

void CDvObjectMgr::ForEachOfType(int32_t type, bool on) {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      CDvObject* o = *layers_[l].At(i);
      if (o->id.type != type) continue;
      // Must come before MarkTile: setting a mark is ignored for an inactive object, so switching
      // on would otherwise leave the tile unmarked.
      o->SetActiveVisible(on, on);
      o->MarkTile(on);
    }
  }
}

void CDvObjectMgr::ResetMonsterStates() {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      CDvObject* o = *layers_[l].At(i);
      // Hidden or inactive monsters are passed over and keep their state.
      if ((o->id.type == DvObjMonster || o->id.type == DvObjBoss) && o->active && o->visible)
        static_cast<CDvCharacter*>(o)->Revive();
    }
  }
}

void CDvObjectMgr::UpdateNpcQuestStates() {
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  if (!quests) return;
  for (int32_t i = 0; i < layers_[1].Count(); ++i) {
    CDvObject* o = *layers_[1].At(i);
    if (o->id.type == DvObjNPC) quests->UpdateNpcMark(static_cast<CDvNPC*>(o));
  }
}

void CDvObjectMgr::DrawNpcMarkers() {
  for (int32_t i = 0; i < layers_[1].Count(); ++i) {
    CDvObject* o = *layers_[1].At(i);
    if (o->id.type == DvObjNPC) static_cast<CDvNPC*>(o)->DrawQuestMarkOnMap();
  }
}

bool CDvObjectMgr::RemoveEffect(CDvObject* owner, int32_t statusSlot) {
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      CDvObject* o = *layers_[l].At(i);
      if (o->id.type != DvObjEffect || !o->IsAlive()) continue;
      auto* e = static_cast<CDvEffectObject*>(o);
      // A null owner matches effects of any owner. Only the first match is ended.
      if (e->statusSlot != statusSlot || (owner && e->owner != owner)) continue;
      // Freed by the next update: the caller may be walking the layers.
      e->visible = 0;
      e->Kill();
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void CDvObjectMgr::Update() {
  // The hero goes first and also while a modal tab is open; everything else, a pending map change
  // included, waits until the tab closes.
  if (player_) player_->Update();
  const CDvGameUI* ui = CDvGameUI::Instance();
  if (ui && ui->IsTabModal()) return;
  for (int32_t l = 0; l < kLayerCount; ++l) {
    CKsArray<CDvObject*>& layer = layers_[l];
    // The count is read again every step: objects come and go while the layer is walked.
    for (int32_t i = 0; i < layer.Count();) {
      CDvObject* o = *layer.At(i);
      // Already updated above; a second call would run its life and Process twice in one frame.
      if (o != player_) o->Update();
      // The update may have shifted or removed o. If it moved, the walk goes on from its new
      // place; if it is gone, the walk restarts at 0 and o must not be touched again.
      if (i >= layer.Count() || *layer.At(i) != o) {
        i = IndexOf(l, o);
        if (i < 0) {
          i = 0;
          continue;
        }
      }
      if (IsTransient(o->id.type) && !o->IsAlive()) {
        // Out of the list before it is freed, since DropReferences walks the layers. The index is
        // not advanced because another object may have moved into this slot.
        layer.RemoveAt(i);
        DeleteObject(o);
        continue;
      }
      ++i;
    }
  }
  // Done after the walk, as it deletes nearly everything the loops above were going through.
  if (mapChangePending_) {
    SendOverlayCommand("changeToEmpty");
    PlacePlayerOnNewMap();
    SendOverlayCommand("changeToGameControl");
    mapChangePending_ = 0;
  }
}

void CDvObjectMgr::PlacePlayerOnNewMap() {
  if (player_) player_->ClearTargetLists();
  // Empties the layers except for the hero and the fairy, before the new map is loaded.
  ClearAll(false);
  CDvMap* map = CDvMap::Instance();
  // If the change fails the layers are already empty and the hero is not moved.
  if (!map || !map->ChangeMap() || !player_) return;
  CDvPlayer* hero = player_;
  hero->prevTileX = hero->prevTileY = 0;
  int32_t x = map->arrivalX;
  int32_t y = map->arrivalY;
  // Only valid after ChangeMap, since the NPC searched for has to belong to the new map.
  if (map->arrivalX == kNearWarpNpc && map->arrivalY == kNearWarpNpc) {
    uint16_t spot = 0;
    // Without a warp NPC the hero arrives near the middle of the map.
    if (!GetWarpNpcSpot(&spot)) {
      // On a map of 40 by 30 tiles the search starts at (20, 15).
      spot = map->FindFreeTileNear(PackTile(map->Width() / 2, map->Height() / 2), kArrivalRadius);
    }
    x = spot & 0xFF;
    y = spot >> 8;
  }
  KeepInMap(&x, &y);
  // The facing asked for by the map wins, then the hero's own, then 2 (down).
  const int dir = CDvObject::IsDirection(map->nextFacing) ? map->nextFacing
                  : CDvObject::IsDirection(hero->direction) ? hero->direction
                                                             : 2;
  hero->WarpTo(x, y, dir);
  // Passes mark as true so that the hero's occupancy is entered on the new map.
  hero->Stand(dir, true, true, x, y);
  if (fairy_) fairy_->SetPixelPos(hero->pixelX, hero->pixelY, true, false);
}

void CDvObjectMgr::SortLayer(int32_t layer) {
  const int32_t n = layers_[layer].Count();
  // Also keeps At(0) from being asked of an empty layer.
  if (n < 2) return;
  CDvObject** first = layers_[layer].At(0);
  const CDvPlayer* hero = player_;
  // The hero counts one pixel lower: it is drawn after everyone on its row.
  auto key = [hero](const CDvObject* o) { return o->pixelY + (o == hero ? 1 : 0); };
  // Sorts by depth, then from left to right. The layer itself is rearranged, so an object's index
  // need not match the uid from Insert any more.
  std::sort(first, first + n, [&key](const CDvObject* a, const CDvObject* b) {
    const int ya = key(a), yb = key(b);
    return ya != yb ? ya < yb : a->pixelX < b->pixelX;
  });
}

void CDvObjectMgr::DrawLayer(int32_t layer) {
  if (!IsLayerEnabled(layer)) return;
  // Sorted on each draw, because objects in this layer move between frames.
  if (layer == 1) SortLayer(layer);
  for (int32_t i = 0; i < layers_[layer].Count(); ++i) (*layers_[layer].At(i))->Draw();
  if (layer != 1) return;
  for (CDvNumberObject& n : numbers_) n.Draw();
  // Advanced after drawing, so a fresh number is shown once at its starting values. While layer 1
  // is disabled the numbers neither show nor age.
  for (CDvNumberObject& n : numbers_) n.Update();
}

// ---------------------------------------------------------------------------------------------
// Attacks

int32_t CDvObjectMgr::ShapeReach(int shape) {
  return shape >= 0 && shape < kShapeCount ? kShapeReach[shape] : 0;
}

int32_t CDvObjectMgr::ApplyAttack(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst) {
  if (!Check(attacker != nullptr, kKsNullPointer)) return 0;
  if (!Check(shape >= 0 && shape < kShapeCount, kKsOutOfArrayIndex)) return 0;
  // HitTile refuses anyone already listed, so entries left from an earlier attack would block new
  // hits. The list is emptied even for an attacker type that is turned away next.
  for (CDvCharacter*& t : attacker->targets) t = nullptr;
  const uint8_t type = attacker->id.type;
  if (type != DvObjHero && type != DvObjMonster && type != DvObjBoss) return 0;
  return ApplyAttackArea(shape, attacker, direction, stopAtFirst);
}

// Does not empty the target list itself; called directly, it adds to the targets already there and
// counts only the new ones.
int32_t CDvObjectMgr::ApplyAttackArea(int32_t shape, CDvCharacter* attacker, int32_t direction, bool stopAtFirst) {
  if (!attacker || shape < 0 || shape >= kShapeCount) return 0;
  const int dir = CDvObject::IsDirection(direction) ? direction : 0;
  // Ahead and to the right of the facing.
  const int fx = CDvObject::kStepX[dir], fy = CDvObject::kStepY[dir];
  // Right is the facing turned by a quarter: up (0, -1) gives (1, 0), and right (1, 0) gives (0,
  // 1), which is down on the map.
  const int rx = -fy, ry = fx;
  const int width = attacker->FootprintWidth();
  const int height = attacker->FootprintHeight();
  const int left = attacker->tileX - (width - 1) / 2;
  const int top = attacker->tileY;
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  int32_t hits = 0;
  bool done = false;
  // Tiles left of or above the map are skipped. After the first hit with stopAtFirst the remaining
  // calls return at once, so the loops need no exit of their own.
  auto visit = [&](int x, int y) {
    if (done || x < 0 || y < 0) return;
    if (HitTile(x, y, shape, attacker)) {
      ++hits;
      if (stopAtFirst) done = true;
    }
  };
  auto rect = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) visit(x, y);
  };
  // The edge of the footprint facing the direction: from one end to the other, left to right
  // as seen from the attacker.
  const int edgeLength = dir == 0 || dir == 2 ? width : height;
  auto edgeStart = [&](int* x, int* y) {
    switch (dir) {
      case 0: *x = left, *y = top; break;
      case 1: *x = right, *y = top; break;
      case 2: *x = right, *y = bottom; break;
      default: *x = left, *y = bottom; break;
    }
  };
  auto offsets = [&](const Offset* list, size_t n) {
    int ex = 0, ey = 0;
    edgeStart(&ex, &ey);
    // Neighbouring edge tiles can reach the same tile. That does no harm, as HitTile counts a
    // target once.
    for (int e = 0; e < edgeLength; ++e, ex += rx, ey += ry) {
      for (size_t k = 0; k < n; ++k) {
        const Offset& o = list[k];
        visit(ex + o.across * rx + o.ahead * fx, ey + o.across * ry + o.ahead * fy);
      }
    }
  };
  if (shape <= 1) {
    // The tile does not matter: the hero or the attacker is the target.
    visit(attacker->tileX, attacker->tileY);
  } else if (shape == 2) {
    // An attacker of one tile at (10, 10) facing right reaches (11, 10) ahead and (10, 9) and (10,
    // 11) at its sides.
    offsets(kShape2, std::size(kShape2));
  } else if (shape == 3) {
    offsets(kShape3, std::size(kShape3));
  } else if (shape == 4) {
    offsets(kShape4, std::size(kShape4));
  } else if (shape < kFirstCross) {
    // Shape 9 is index 4, three across and two ahead, so side is 1 and an attacker of one tile
    // covers six tiles. A wider edge widens the rectangle by the same amount.
    const Offset r = kRectangles[shape - kFirstRectangle];
    const int side = (r.across - 1) / 2;
    int ex = 0, ey = 0;
    edgeStart(&ex, &ey);
    // Works outwards row by row, so stopAtFirst picks a target in the nearest occupied row.
    for (int k = 1; k <= r.ahead; ++k) {
      for (int a = -side; a < edgeLength + side; ++a) visit(ex + a * rx + k * fx, ey + a * ry + k * fy);
    }
  } else if (shape < kFirstSquare) {
    const int reach = shape - (kFirstCross - 1);
    for (int y = top - reach; y <= bottom + reach; ++y) {
      for (int x = left - reach; x <= right + reach; ++x) {
        // Keeps the rows and columns that pass through the footprint. Shape 16 has reach 2 and
        // covers nine tiles for an attacker of one tile, its own included.
        if ((x >= left && x <= right) || (y >= top && y <= bottom)) visit(x, y);
      }
    }
  } else if (shape < kFirstHalfSquare) {
    // Shape 20 is the footprint alone; shape 22 adds two tiles on each side, 5 by 5 for an
    // attacker of one tile.
    const int reach = shape - kFirstSquare;
    rect(left - reach, top - reach, right + reach, bottom + reach);
  } else if (shape < kFirstAimed) {
    const int reach = shape - (kFirstHalfSquare - 1);
    int x0 = left - reach, y0 = top - reach, x1 = right + reach, y1 = bottom + reach;
    // The side behind the attacker is cut at the footprint's far edge. Shape 33 facing up covers 7
    // by 4 tiles for an attacker of one tile: its own row and three above it.
    if (dir == 0) y1 = bottom;
    else if (dir == 1) x0 = left;
    else if (dir == 2) y0 = top;
    else x1 = right;
    rect(x0, y0, x1, y1);
  } else if (shape <= kLastAimed) {
    // The hero's tile at the first use stays the centre for the rest of the attack.
    if (attacker->rememberedTargetX < 0 && player_) {
      attacker->rememberedTargetX = player_->tileX;
      attacker->rememberedTargetY = player_->tileY;
    }
    // Negative values mean that no tile is remembered, which here happens only without a hero; the
    // attacker's own tile then serves as centre.
    const int cx = attacker->rememberedTargetX >= 0 ? attacker->rememberedTargetX : attacker->tileX;
    const int cy = attacker->rememberedTargetY >= 0 ? attacker->rememberedTargetY : attacker->tileY;
    // Shape 41 hits the remembered tile alone, shape 43 a 5 by 5 square around it.
    const int reach = shape - kFirstAimed;
    rect(cx - reach, cy - reach, cx + reach, cy + reach);
  } else {
    const CDvMap* map = CDvMap::Instance();
    const int x0 = map ? map->CameraX() >> kTileShift : 0;
    const int y0 = map ? map->CameraY() >> kTileShift : 0;
    // Covers exactly the area of the grid. If the grid could not be allocated its size is 0 and no
    // tile is visited.
    rect(x0, y0, x0 + gridColumns_ - 1, y0 + gridRows_ - 1);
  }
  return hits;
}

bool CDvObjectMgr::HitTile(int32_t x, int32_t y, int32_t shape, CDvCharacter* attacker) {
  CDvObject* found = nullptr;
  if (shape == 1) found = player_;
  else if (shape == 0) found = attacker;
  else found = GetObjectAtTile(x, y);
  // A figure standing inside a decoration or pot is hit through it.
  if (player_ && IsMapObjectOfKind(found, kMapObjDecoration, kMapObjBreakable) && player_->tileX == x &&
      player_->tileY == y) {
    const CDvMap* map = CDvMap::Instance();
    // MarkCell lets a decoration or pot take the cell from the hero, so the hero's own mark in map
    // layer 0 is consulted to find it again.
    if (map && IsTileHeroHere(map->GetTileAttr(x, y, 0))) found = player_;
  }
  if (!IsCharacter(found) || !found->IsAlive()) return false;
  auto* target = static_cast<CDvCharacter*>(found);
  const uint8_t type = target->id.type;
  const bool monster = type == DvObjMonster || type == DvObjBoss;
  if (shape == kScreenHeroAndMonsters) {
    if (type != DvObjHero && !monster) return false;
  } else if (attacker->id.type == DvObjHero) {
    // For the hero, shape 1 accepts only the hero; the other shapes that reach this test accept
    // only monsters and bosses, so NPCs are spared.
    if (shape == 1 ? type != DvObjHero : !monster) return false;
  } else if (type != DvObjHero) {
    // Other attackers hit nobody but the hero here, so monsters do not hurt one another.
    return false;
  }
  // A large target fills several cells; this makes it count once per attack.
  if (attacker->IsTarget(target)) return false;
  attacker->AddTarget(target);
  // Asks again instead of assuming success: if AddTarget did not take the target in, it is not a
  // hit.
  return attacker->IsTarget(target);
}

bool CDvObjectMgr::PickUpItem() {
  auto* field = static_cast<CDvFieldItemObject*>(FindFieldItemUnderPlayer());
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!field || !items) return false;
  // A copy, so the wear rolled below is not written to the item on the ground; if the bag refuses
  // it, the next attempt rolls again.
  CDvItem item = field->item;
  const int32_t type = CDvItem::ItemColumn(kItemColumnType, item.id);
  // Types 1 to 4 keep the durability they have. Others get Random(41) + 30 percent of their
  // maximum.
  if (type < 1 || type > 4) {
    const int32_t worn = PercentOf(item.maxDurability, Random(41) + 30, true);
    item.durability = static_cast<uint8_t>(std::clamp<int32_t>(worn, 0, item.maxDurability));
  }
  // On failure the item stays on the ground and can be picked up later.
  if (items->AddItem(item, 1, false, true) < 0) return false;
  PlaySound(kSoundPickUp);
  // Only marks it as dead; the next walk in Update takes it from its layer and frees it.
  field->Kill();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers and marks

int32_t CDvObjectMgr::AddNumber(uint8_t digitSet, int32_t x, int32_t y, uint32_t value, uint8_t critical) {
  for (int32_t i = 0; i < kNumberCount; ++i) {
    if (numbers_[i].InUse()) continue;
    numbers_[i].Set(static_cast<int8_t>(i), digitSet, static_cast<uint16_t>(x), static_cast<uint16_t>(y), value,
                    critical, kNumberRise, kNumberLife);
    return i;
  }
  // With all slots busy the number is dropped; running ones are not replaced.
  return -1;
}

void CDvObjectMgr::AddDamageNumber(CDvCharacter* who, int32_t value, bool critical, int sizeStep) {
  if (!who) return;
  // A bigger number pops like a critical one.
  const uint8_t pop = static_cast<uint8_t>(critical || sizeStep > 0 ? std::max(1, sizeStep) : 0);
  // Starts at the top of the sprite. The hero's numbers use digit set 1, everyone else's set 0,
  // and negative values show as 0.
  AddNumber(who->id.type == DvObjHero ? 1 : 0, who->pixelX, who->pixelY - who->GetSpriteTop(),
            static_cast<uint32_t>(std::max(0, value)), pop);
}

void CDvObjectMgr::SpawnSmallHitEffect(CDvCharacter* who) {
  // Half the sprite's reach above the anchor puts the effect at about the middle of the body.
  if (who) who->SpawnSkillEffect(who->pixelX, who->pixelY - who->GetSpriteTop() / 2, kSmallHitKind);
}

void CDvObjectMgr::ShowStatusMark(CDvCharacter* who, int slot, int kind) {
  if (!who || slot < 0 || slot >= CDvCharacter::kStatusSlotCount) return;
  // Ends the slot's earlier mark first, so that a renewed status does not stack two marks.
  RemoveEffect(who, slot);
  const CDvCharStatus& status = who->status[slot];
  // A status without a duration gets the largest life the field can hold; it still counts down
  // like other effects.
  const int32_t life = status.Duration() > 0 ? status.Duration() : kMarkLifeUnlimited;
  auto* e = static_cast<CDvEffectObject*>(CreateEffectOnObject(who, 0, 0, 0, CDvEffectObject::kSetStatus, kind,
                                                               who->id.layer < kLayerCount ? who->id.layer : 1,
                                                               true, life, CDvEffectObject::kOverHead));
  if (!e) return;
  // RemoveEffect finds the mark again by this slot and the owner, so it must be set for the mark
  // to be removable.
  e->statusSlot = slot;
  who->status[slot].SetMark(static_cast<int8_t>(kind));
}

void CDvObjectMgr::RemoveStatusMark(CDvCharacter* who, int slot) {
  if (who) RemoveEffect(who, slot);
}

// ---------------------------------------------------------------------------------------------
// Deleting

void CDvObjectMgr::DropReferences(const CDvObject* gone) {
  auto forget = [gone](CDvObject* o) {
    switch (o->id.type) {
      case DvObjEffect:
        if (static_cast<CDvEffectObject*>(o)->owner == gone) static_cast<CDvEffectObject*>(o)->DropOwner();
        break;
      case DvObjAfterImage:
        if (static_cast<CDvAfterBlur*>(o)->owner == gone) static_cast<CDvAfterBlur*>(o)->DropOwner();
        break;
      case DvObjFairy:
        if (static_cast<CDvFairyObject*>(o)->owner == gone) static_cast<CDvFairyObject*>(o)->owner = nullptr;
        break;
      default:
        // Target lists belong to characters only, so the type is checked before the cast.
        if (IsCharacter(o)) {
          auto* c = static_cast<CDvCharacter*>(o);
          for (int i = 0; i < CDvCharacter::kTargetCapacity; ++i) {
            if (c->targets[i] == gone) c->targets[i] = nullptr;
            if (c->subTargets[i] == gone) c->subTargets[i] = nullptr;
          }
          if (c->currentTarget == gone) c->currentTarget = nullptr;
        }
        break;
    }
  };
  for (int32_t l = 0; l < kLayerCount; ++l) {
    for (int32_t i = 0; i < layers_[l].Count(); ++i) {
      CDvObject* o = *layers_[l].At(i);
      if (o != gone) forget(o);
    }
  }
  // The hero may be kept outside the layers and is then missed by the loop above. If it is in one,
  // the second pass finds nothing left to clear.
  if (player_ && player_ != gone) {
    forget(player_);
    player_->Forget(gone);
  }
  if (grid_) {
    for (int32_t i = 0; i < gridColumns_ * gridRows_; ++i) {
      // Grid cells outlive the object until the next ClearGrid, and attacks read occupants from
      // them.
      if (grid_[i].occupant == gone) grid_[i].occupant = nullptr;
    }
  }
  if (cameraTarget_ == gone) cameraTarget_ = nullptr;
  if (fairy_ == gone) fairy_ = nullptr;
  if (player_ == gone) player_ = nullptr;
}

// Expects an object that is already out of its layer; a pointer left there would be followed by
// the next walk.
void CDvObjectMgr::DeleteObject(CDvObject* o) {
  if (!o) return;
  DropReferences(o);
  delete o;
}

void CDvObjectMgr::ClearLayer(int32_t layer, bool all) {
  if (!KsAssertData(kSource, __LINE__, layer >= 0 && layer < kLayerCount, kKsOutOfArrayIndex)) return;
  CKsArray<CDvObject*>& list = layers_[layer];
  const int32_t n = list.Count();
  if (n == 0) return;
  // The objects are moved to a separate list first, because DropReferences walks the layers during
  // each deletion and must not meet an object that is already freed. If this allocation fails the
  // layer is left as it was.
  CDvObject** taken = new (std::nothrow) CDvObject*[static_cast<size_t>(n)];
  if (!Check(taken != nullptr, kKsNotEnoughMemory)) return;
  for (int32_t i = 0; i < n; ++i) taken[i] = *list.At(i);
  while (list.Count() > 0) list.RemoveAt(list.Count() - 1);
  CDvObject* hero = nullptr;
  CDvObject* fairy = nullptr;
  if (!all) {
    for (int32_t i = 0; i < n; ++i) {
      if (taken[i] == player_) hero = taken[i];
      else if (taken[i] == fairy_) fairy = taken[i];
    }
    // Put back before the deletions start, so the kept hero and fairy are in the layer when
    // DropReferences walks it.
    if (hero) list.Append(hero);
    if (fairy) list.Append(fairy);
  }
  for (int32_t i = 0; i < n; ++i) {
    // With all set, both locals are null and the hero and fairy are deleted too; DropReferences
    // then clears player_ and fairy_.
    if (taken[i] != hero && taken[i] != fairy) DeleteObject(taken[i]);
  }
  delete[] taken;
}

void CDvObjectMgr::ClearAll(bool all) {
  for (int32_t l = 0; l < kLayerCount; ++l) ClearLayer(l, all);
  for (CDvNumberObject& n : numbers_) n.Clear();
  // Gives the next map its full allowance for SpawnMonster.
  spawnedMonsters_ = 0;
  // Numbering starts again at 0 even when the hero and fairy stay; they are not counted anew.
  std::fill(std::begin(created_), std::end(created_), 0);
  // A script's fixed camera belongs to the map it was set on.
  cameraFixed_ = false;
}
