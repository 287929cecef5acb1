/*
 * Runs the things a map file places. Setup turns one record into a kind, a parameter and a
 * starting sprite action, and puts marks on the tile of most kinds. Each frame Process steps the
 * animation and DrawAt draws it, adding its spot of light. The hero's action key arrives at
 * Interact, which branches on the kind; most branches end in Open, which sets used and moves on to
 * the next sprite action. The used field is the state the methods share: IsBlocking, CheckSwitch
 * and the guards against a second opening read it. Kept chests and keyed doors also set a flag on
 * the map, which Setup reads to bring them up already open.
 */
#include "CDvMapObject.h"

#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvMapObjectRecord.h"
#include "DvMessagePopup.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "PlatformHooks.h"

#include <cstring>

namespace {

constexpr const char kSource[] = "DvMapObject";

constexpr int kSoundReward = 20;
constexpr int kSoundBreak = 11;
constexpr int kSoundPressed = 23;
constexpr int kPressedParticle = 2;
constexpr int kDoorOpenedText = 108;
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr int32_t kDoorNoticeFrames = 32;
// Balance row of the percent chance that a broken pot drops an item.
constexpr int kBalancePotDrop = 3;

// The night lamp: not drawn by day in towns.
constexpr int32_t kNightLampRow = 27;
// XlsMap columns.
constexpr int kColName = 0;
constexpr int kColKind = 1;
constexpr int kColNorth = 10;
constexpr int kColTown = 14;
constexpr int32_t kTownKind = 1;

// The light spot of an object: its level takes this less the object's level off the spot.
constexpr int kLightDimBase = 31;
constexpr int kHalfTile = 8;
// Map objects keep one facing.
constexpr int kFacing = 0;

// Indexed by direction 0 to 3; the same index added to kColNorth picks the neighbour's column, so
// the order here must match the columns.
constexpr const char* const kDirectionNames[] = {"North", "East", "South", "West"};
constexpr const char kSignTitle[] = "!C!cFFFF00* Landmark *!N";
constexpr int32_t kSignBytes = 384;

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

CDvMap* Map() { return CDvMap::Instance(); }

int32_t CurrentMap() {
  const CDvMap* map = Map();
  return map ? map->currentMap : 0;
}

// Ambient 0 means no light map. Level 1 counts at any quality, other levels only when the quality
// is not 0: ambient 5 at quality 0 adds no lights.
bool LightMapOn(const CDvGraphics& graphics) {
  return graphics.Ambient() != 0 && (graphics.Ambient() == 1 || graphics.Quality() != 0);
}

CKsDataTable* MapTable() {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  return xls ? xls->Get(XlsMap) : nullptr;
}

// The name of a map of the table; none for a row the table lacks.
const char* MapName(int32_t map) {
  CKsDataTable* table = MapTable();
  if (!table || map < 0 || map >= table->GetRowCount()) return nullptr;
  return table->GetPtr(kColName, map);
}

// Adds a line whole or not at all. out must already be terminated, and size counts the terminator:
// 10 characters used plus a line of 5 just fit a buffer of 16.
bool Append(char* out, int32_t size, const char* line) {
  const size_t used = std::strlen(out);
  if (used + std::strlen(line) + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(out + used, line, std::strlen(line) + 1);
  return true;
}

// Closing the signpost's box lets the world go on.
int SignpostClosed(uintptr_t, int result) {
  // No result yet, so the box is still up and the world stays held.
  if (result == CKsUIPopupUI::kNothing) return result;
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
  // The counterpart of the HoldWorld in ShowSignpost.
  if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
  return result;
}

}  // namespace

CDvMapObject::CDvMapObject(int32_t objectId) : CDvObject(objectId) {
  id.type = DvObjMapObject;
  // Must be set before DoLoad, which picks the sprite set by it.
  spriteId = objectId;
  DoLoad();
}

CDvMapObject::~CDvMapObject() = default;

bool CDvMapObject::DoLoad() {
  // The map file names the sprite; one outside the group is a fault of the data.
  if (!KsAssertData(kSource, __LINE__, spriteId >= 0 && spriteId < DvMapObjectRecord::kIdCount, kKsOutOfArrayIndex)) {
    resource = nullptr;
    return false;
  }
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* group = resources ? resources->Group(DvResObj) : nullptr;
  resource = group ? group->GetResource(spriteId, nullptr, true) : nullptr;
  return resource != nullptr;
}

// Hands the action to the sprite set when the set has it and returns what SetAction says.
// Otherwise only the number is kept and the result is false, so Open can still count on from it.
bool CDvMapObject::StartAction(int act, bool loop) {
  const CTxPZAMgr* anis = resource && resource->set ? resource->set->anis : nullptr;
  if (anis && anis->cache &&
      KsAssertData(kSource, __LINE__, act >= 0 && act < anis->cacheCount, kKsOutOfArrayIndex)) {
    return SetAction(act, kFacing, loop, true);
  }
  // Without its picture the object still counts its actions (closed, then open).
  action = static_cast<int16_t>(act);
  direction = kFacing;
  return false;
}

// Order matters here: the record's action starts first, because an object already opened takes the
// one after it, and the hidden case comes last to undo the marks made on the way.
void CDvMapObject::Setup(const void* record, int32_t) {
  if (!KsAssertData(kSource, __LINE__, record != nullptr, kKsNullPointer)) {
    SetActiveVisible(false, false);
    return;
  }
  const auto& r = *static_cast<const DvMapObjectRecord*>(record);
  // A tile off the map is never made; one that got here stays out of the world.
  const CDvMap* map = Map();
  if (map && map->IsLoaded() && !KsAssertData(kSource, __LINE__, map->InMap(r.tileX, r.tileY), kKsWrongParameter)) {
    SetActiveVisible(false, false);
    return;
  }
  pixelAdjustX = subX = r.subX;
  pixelAdjustY = subY = r.subY;
  kind = r.kind;
  parameter = static_cast<int32_t>(r.parameter);
  // An unknown kind stands there and does nothing.
  KsAssertData(kSource, __LINE__, IsKnownKind(), kKsWrongParameter);
  StartAction(r.action, true);
  // Kinds 2 to 8 take marks; plain objects, decorations and floor switches leave the tile
  // unmarked, so a block can be pushed onto a switch.
  if (kind >= kMapObjDoor && kind <= kMapObjSignpost) MarkTile(true);
  const uint8_t flags = map ? map->GetMapFlag(map->currentMap) : 0;
  // The flags belong to the map, not to the single object, so a set flag applies to each object of
  // that kind on it.
  const bool kept = (kind == kMapObjKeptChest && (flags & kDvMapObjectState2)) ||
                    (kind == kMapObjDoor && (flags & kDvMapObjectState8));
  if (kept) {
    used = 1;
    StartAction(action + 1, true);
    // An open door lets the hero through; an opened chest still stands in the way and keeps its
    // mark.
    if (kind == kMapObjDoor) MarkTile(false);
  }
  height = r.drawOffset;
  // A smaller record value gives a higher level: 10 becomes 24 - 10 = 14, while 0 and values from
  // 24 up give no light.
  lightLevel = r.shadow != 0 && r.shadow < kLightBase ? static_cast<uint8_t>(kLightBase - r.shadow) : 0;
  // Animations of more than one entry start at a random one, so equal objects side by side do not
  // move in step.
  if (CTxPZxAni* ani = BoundAnimation(); ani && playState && ani->entryCount > 1) {
    ani->SetState(playState);
    ani->SetFrame(Random(ani->entryCount));
  }
  if (r.hidden) {
    MarkTile(false);
    SetActiveVisible(false, false);
  }
}

void CDvMapObject::Process() {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) {
    frameAdvanced = 0;
    return;
  }
  // Remembered before the update, so frameAdvanced is set only on a tick in which the animation
  // really went to another entry.
  const uint8_t before = playState->current;
  ani->SetState(playState);
  ani->Update();
  frameAdvanced = playState->current != before;
}

void CDvMapObject::DrawAt(int x, int y) {
  // Plain objects and unknown kinds are left off the grid.
  if (IsKnownKind() && kind >= kMapObjDecoration) {
    if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->MarkObjectOnGrid(this);
  }
  // Leaving here skips the light below too, so by day the lamp neither shows nor shines in a town.
  if (tableRow == kNightLampRow && CDvMap::MapColumn(kColKind, CurrentMap()) == kTownKind) {
    const CDvTimeMgr* time = CDvTimeMgr::Instance();
    if (time && time->IsDaytime()) return;
  }
  CDvGraphics* graphics = CDvGraphics::Instance();
  if (graphics && lightLevel && LightMapOn(*graphics)) {
    // The spot sits in the middle of the tile, not raised by height. A record value of 10 gave
    // level 14, so the spot's value is 31 - 14 = 17.
    graphics->AddLight(x + kHalfTile, y + kHalfTile, kLightDimBase - lightLevel);
  }
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  ani->SetState(playState);
  ani->Draw(x, y - height, tintMode, static_cast<int32_t>(CKsGraphics::PixelOf(tintColour)), 0);
}

// Hidden objects let everyone pass. Doors and breakables block until used; other known kinds, an
// opened chest among them, go on blocking, and unknown kinds do not.
bool CDvMapObject::IsBlocking() const {
  if (!visible) return false;
  switch (kind) {
    case kMapObjDecoration:
    case kMapObjSwitch: return false;
    case kMapObjDoor:
    case kMapObjBreakable: return !used;
    default: return IsKnownKind();
  }
}

// Relies on the sprite set keeping the opened picture right after the closed one. It plays once,
// without looping. Callers check used first, or a second call would step past the opened action.
void CDvMapObject::Open(bool clearMarks) {
  used = 1;
  if (clearMarks) MarkTile(false);
  StartAction(action + 1, false);
}

// True means the key press was dealt with, not that the chest opened: with a full bag it returns
// true while used stays 0, so the hero can come back for the reward.
bool CDvMapObject::OpenChest() {
  if (used) return false;
  if (parameter > 0) {
    const int32_t item = CDvItemMgr::GetClassItemId(parameter);
    CDvXlsMgr* xls = CDvXlsMgr::Instance();
    CKsDataTable* items = xls ? xls->Get(XlsItem) : nullptr;
    // A reward the table lacks is left out; the chest still opens.
    const int32_t rows = items ? items->GetRowCount() : 0;
    // Without the item table there is no row count, and then only the lower bound is checked.
    if (KsAssertData(kSource, __LINE__, item >= 0 && (rows == 0 || item < rows), kKsOutOfArrayIndex)) {
      CDvItemMgr* bag = CDvItemMgr::Instance();
      CDvItem reward;
      reward.InitFromTable(item);
      // A full bag keeps the chest closed, the reward inside for later.
      if (!bag || bag->AddItem(reward, 1, false, true) < 0) return true;
      PlaySound(kSoundReward);
    }
  }
  // Reached only once the reward is in the bag or there is none to give; set earlier, the flag
  // would show the chest as open on the next Setup with its reward lost.
  if (kind == kMapObjKeptChest) {
    if (CDvMap* map = Map()) map->SetMapFlag(map->currentMap, kDvMapObjectState2);
  }
  Open(false);
  return true;
}

bool CDvMapObject::Interact() {
  switch (kind) {
    case kMapObjDoor: {
      if (used) return false;
      // A parameter above 0 is the item the door asks for: one is taken from the bag and the map
      // flag keeps the door open later. Without the item the door stays shut and nothing is spent.
      // Other doors just open and set no flag.
      if (parameter > 0) {
        CDvItemMgr* bag = CDvItemMgr::Instance();
        int32_t slot = -1;
        if (!bag || !bag->FindItem(parameter, &slot)) return false;
        bag->RemoveItem(slot, 1);
        if (CDvMap* map = Map()) map->SetMapFlag(map->currentMap, kDvMapObjectState8);
        const char* text = GetSysString(kDoorOpenedText);
        if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(text ? text : "", kNoticeYellow, kDoorNoticeFrames);
      }
      Open(true);
      return true;
    }
    case kMapObjChest:
    case kMapObjKeptChest: return OpenChest();
    case kMapObjBreakable: {
      if (used) return false;
      Open(true);
      // The roll is Random(100) plus 1, so 1 to 100 for a Random of 0 to 99: a balance value of 30
      // drops an item on 30 of 100 rolls, and 0 on none.
      if (Balance(kBalancePotDrop) >= Random(100) + 1) {
        if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->DropRandomItem(tileX, tileY);
      }
      if (CDvPlayer* hero = DvHero()) {
        hero->ResetCombo();
        hero->StartAttackSwing();
      }
      PlaySound(kSoundBreak);
      return true;
    }
    case kMapObjPushable: {
      CDvPlayer* hero = DvHero();
      if (!hero) return false;
      // Only notes the block as held; the moving is done by PushBy.
      hero->heldObject = this;
      return true;
    }
    case kMapObjTrigger: {
      // Works once for each Setup: Open sets used before the script starts, so another key press
      // cannot start it again.
      if (used || parameter < 1) return false;
      Open(false);
      if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->StartMapScript(CurrentMap(), parameter);
      return true;
    }
    case kMapObjSignpost: return ShowSignpost(parameter);
    default: return false;
  }
}

// Writes used for any kind, but particles and sound come only on the change from unpressed to
// pressed, and only for switches and doors with a parameter. Repeating true is therefore silent,
// and so is releasing.
void CDvMapObject::SetPressed(bool pressed) {
  const bool wasPressed = used != 0;
  used = pressed ? 1 : 0;
  if (!pressed || wasPressed) return;
  if (kind != kMapObjSwitch && !(kind == kMapObjDoor && parameter != 0)) return;
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (particles && resources) {
    particles->AddEmitter(resources->GetParticleDef(kPressedParticle), pixelX + kHalfTile, pixelY + kHalfTile, 0, -1,
                          false, false, false);
  }
  PlaySound(kSoundPressed);
}

// Other kinds and other ids answer true, so when a whole list of objects is asked, only an
// unpressed switch of that id says no.
bool CDvMapObject::CheckSwitch(int32_t switchId) const {
  return !(kind == kMapObjSwitch && parameter == switchId && !used);
}

// Only presses, never releases; the switch is returned so that the caller can release it when the
// block moves away.
CDvMapObject* CDvMapObject::PressSwitchBelow() {
  if (kind != kMapObjPushable) return nullptr;
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  CDvMapObject* below = objects ? objects->GetSwitchAt(tileX, tileY) : nullptr;
  if (below == this) return nullptr;
  if (below) below->SetPressed(true);
  return below;
}

bool CDvMapObject::PushBy(bool held, CDvCharacter* character) {
  if (!held) {
    SetPixelPos(tileX * kTileSize, tileY * kTileSize, false, false);
    return true;
  }
  // Still held, but the character stands: nothing moves, and that is no failure.
  if (!character || !IsDirection(character->moveDirection)) return true;
  const int d = character->moveDirection;
  // One tile ahead of the character, as far into its tile as the character is into its own.
  const int x = character->pixelX - character->GetTileOffsetX() + kStepX[d] * kTileSize;
  const int y = character->pixelY - character->GetTileOffsetY() + kStepY[d] * kTileSize;
  const CDvMap* map = Map();
  if (!map) return false;
  // Every tile the block would cover besides its own must be open.
  for (int ty = y >> kTileShift; ty <= (y + kTileSize - 1) >> kTileShift; ++ty) {
    for (int tx = x >> kTileShift; tx <= (x + kTileSize - 1) >> kTileShift; ++tx) {
      if (tx == tileX && ty == tileY) continue;
      if (IsTileBlocked(map->GetTileAttr(tx, ty, 0))) return false;
    }
  }
  const int newX = character->tileX + kStepX[d];
  const int newY = character->tileY + kStepY[d];
  if (newX != tileX || newY != tileY) {
    // The old tile must be unmarked before SetTile changes tileX and tileY, or its mark would stay
    // behind as an unseen obstacle.
    MarkTile(false);
    SetTile(newX, newY, false);
    MarkTile(true);
  }
  SetPixelX(x, false, false);
  SetPixelY(y, false, false);
  return true;
}

bool CDvMapObject::BuildSignpostText(int32_t directions, char* out, int32_t size) {
  if (!out || size < 1) return false;
  out[0] = '\0';
  if (!Append(out, size, kSignTitle)) return false;
  char line[kSignBytes];
  const int32_t map = CurrentMap();
  bool any = false;
  if (directions >= 0 && directions <= kSignAll) {
    // One direction makes a loop of a single pass; kSignAll runs from 0 to 3. East, direction 1,
    // reads column 10 + 1 = 11.
    const int first = directions == kSignAll ? 0 : directions;
    const int last = directions == kSignAll ? 3 : directions;
    for (int i = first; i <= last; ++i) {
      const int32_t target = CDvMap::MapColumn(kColNorth + i, map);
      const char* name = target > 0 ? MapName(target) : nullptr;
      if (!name) continue;
      WipiFormat(line, sizeof line, "!cFFFFFF%s:%s!N", kDirectionNames[i], name);
      // A line that does not fit is left out whole; a shorter one after it may still go in.
      if (Append(out, size, line)) any = true;
    }
  } else if (directions == kSignTown) {
    const int32_t target = CDvMap::MapColumn(kColTown, map);
    const char* name = target > 0 ? MapName(target) : nullptr;
    if (name) {
      WipiFormat(line, sizeof line, "!cFFFFFF%s!N", name);
      if (Append(out, size, line)) any = true;
    }
  }
  // Without a destination the title goes too, so the caller never gets a box with just a heading.
  if (!any) out[0] = '\0';
  return any;
}

bool CDvMapObject::ShowSignpost(int32_t directions) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  // Refuses while another popup is up, so the callback set below lands on the signpost's own box.
  if (!ui || ui->PopupCount() > 0) return false;
  char text[kSignBytes];
  if (!BuildSignpostText(directions, text, sizeof text)) return false;
  if (!ShowMessagePopup(CKsUIMgr::kBoxOk, text, -1, kSignWidth, -1, 0, false)) return false;
  // Held only once the box is up: a box that never opened would never let it go.
  if (CKsUIPopupUI* popup = ui->GetTopPopup()) popup->callback = &SignpostClosed;
  if (CDvGameState* state = CDvGameState::Current()) state->HoldWorld();
  return true;
}
