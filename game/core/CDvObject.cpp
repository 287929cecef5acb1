/*
 * Holds the state and per-frame behaviour shared by map objects: tile and pixel position, action
 * and facing, play state, life and occupancy marks. SetAction stores the action, lets LoadSprite
 * supply the images and then binds an animation through StartAnimation; the queries below read it
 * back through BoundAnimation. Animations may be shared between objects, so the play position
 * lives in this object's own playState, which has to be detached before the binding changes or the
 * object goes. Pixel setters can carry the tile along, and Update and Draw turn pixels into screen
 * coordinates by subtracting the camera.
 */
#include "CDvObject.h"

#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxReference.h"
#include "KsAssert.h"
#include "TxRect16.h"

#include <cstring>
#include <new>

namespace {

constexpr const char kSource[] = "DvObject";

// Hands the condition back, so a caller can report a failure and refuse the work in one
// expression.
bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

// Relies on hero, NPC, monster and boss having the lowest type numbers, with boss the highest of
// them.
bool IsFighter(uint8_t type) { return type <= DvObjBoss; }

// These two kinds skip the row, active and visibility tests of Update and Draw.
bool DrawsAlways(uint8_t type) { return type == DvObjAfterImage || type == DvObjLineEffect; }

// Life and statuses stand still while the world is held, unless a script runs.
bool TimeStands() {
  // Without a game state, time runs.
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsWorldHeld() && !state->IsScriptRunning();
}

// Without a map the camera sits at 0, 0 and screen positions equal pixel positions.
void Camera(int* x, int* y) {
  *x = 0;
  *y = 0;
  if (const CDvMap* map = CDvMap::Instance()) {
    *x = map->CameraX();
    *y = map->CameraY();
  }
}

}  // namespace

int CDvObject::OppositeDirection(int direction) {
  if (!IsDirection(direction)) return -1;
  // Two quarter turns: 3 gives 5 % 4 = 1.
  return (direction + 2) % kDirectionCount;
}

CDvObject::CDvObject(int32_t row) : tableRow(row) {
  // The allocation may fail and leave null, which is why later uses of playState test it.
  playState = new (std::nothrow) CTxPZxAniState{};
  Check(playState != nullptr, kKsNullPointer);
  ClearState();
}

CDvObject::~CDvObject() {
  // A shared animation must not keep a state that goes with this object.
  if (CTxPZxAni* ani = BoundAnimation(); ani && ani->state == playState) ani->SetState(nullptr);
  // Detaching came first because BoundAnimation reads ownAnimation and the comparison needs
  // playState.
  TxRelease(ownAnimation);
  delete playState;
}

void CDvObject::ClearState() {
  // Must run before aniIndex and resource are reset below: they are how BoundAnimation finds the
  // shared animation that still points at this state.
  if (CTxPZxAni* ani = BoundAnimation(); ani && ani->state == playState) ani->SetState(nullptr);
  TxRelease(ownAnimation);
  id = DvObjectId{};
  aniIndex = -1;
  // Reset in place; the allocation is kept for the object's whole lifetime.
  if (playState) *playState = CTxPZxAniState{};
  spriteId = -1;
  active = 1;
  visible = 1;
  frameAdvanced = 0;
  targetTileX = targetTileY = 0;
  prevTileX = prevTileY = 0;
  tileX = tileY = 0;
  life = -1;
  pixelX = pixelY = 0;
  screenX = screenY = 0;
  pixelAdjustX = pixelAdjustY = 0;
  height = 0;
  lightLevel = 0;
  stepX = stepY = 0;
  stepExtraX = stepExtraY = 0;
  action = prevAction = -1;
  direction = prevDirection = -1;
  moveDirection = kNoMoveDirection;
  tintMode = 0;
  tintColour = 0;
  resource = nullptr;
}

// Fighters store four facings in a row per action, so action 5 facing 3 is entry 5 * 4 + 3 = 23.
// Other types have one entry per action and ignore the facing.
int CDvObject::GetAniIndex(int act, int dir) {
  if (act == -1) act = action;
  if (dir == -1) dir = direction;
  if (act < 0) return -1;
  if (!IsFighter(id.type)) return act;
  if (!IsDirection(dir)) return -1;
  return act * kDirectionCount + dir;
}

bool CDvObject::SetAction(int act, int dir, bool loop, bool force) {
  if (dir == -1) dir = direction;
  if (!Check(act >= 0, kKsWrongResult)) return false;
  if (!Check(IsDirection(dir), kKsOutOfArrayIndex)) return false;
  // Without a bound animation both queries answer true, so an action whose images were missing is
  // tried again on the next call.
  if (!force && act == action && dir == direction && !(IsAnimFinished() && IsAnimStopped())) return false;
  prevDirection = direction;
  prevAction = action;
  action = static_cast<int16_t>(act);
  direction = static_cast<int8_t>(dir);
  frameAdvanced = 1;
  // Has to come before StartAnimation, which looks the animation up in resource. The new action
  // and facing stay set even if that look-up fails.
  LoadSprite();
  return StartAnimation(loop);
}

bool CDvObject::StartAnimation(bool loop) {
  // The previous animation may be shared: it lets this object's state go.
  if (CTxPZxAni* old = BoundAnimation(); old && old->state == playState) old->SetState(nullptr);
  // Recomputed only after the old animation has been released, because BoundAnimation uses the old
  // index to find it.
  aniIndex = GetAniIndex(-1, -1);
  CTxPZxAni* ani = ownAnimation;
  if (!ani) {
    const CTxPZAMgr* anis = resource && resource->set ? resource->set->anis : nullptr;
    if (!anis || !anis->cache) return false;
    if (!Check(aniIndex >= 0 && aniIndex < anis->cacheCount, kKsOutOfArrayIndex)) return false;
    ani = anis->cache[aniIndex];
    if (!ani) return false;
  }
  if (!Check(playState != nullptr, kKsNullPointer)) return false;
  // Cleared before it is bound, so entry and flags of the previous action do not carry over.
  std::memset(playState, 0, sizeof *playState);
  ani->SetState(playState);
  ani->Stop(true);
  ani->Play(loop);
  return true;
}

// The base version only marks the tile; facing and flag are left to overrides.
void CDvObject::Stand(int, bool, bool mark, int x, int y) { MarkTile(mark, x, y); }

void CDvObject::Move(int dir, int second, int step, int, bool) {
  const int way = second == -1 ? dir : second;
  if (!Check(IsDirection(way), kKsOutOfArrayIndex)) return;
  int sx = step, sy = step;
  if (step < 1) {
    sx = stepX;
    sy = stepY;
  }
  moveDirection = static_cast<uint8_t>(way);
  // With step 0, stepX 2, stepExtraX 1 and direction 3 the x offset is -1 * (2 + 1) = -3. For up
  // and down the factor is 0.
  SetPixelX(pixelX + kStepX[way] * (sx + stepExtraX), true, false);
  // Without a y step the y extra lifts the body (a jump) instead of moving it.
  if (sy == 0 && stepExtraY != 0) {
    // Reached only when the object's own steps are used, as a step of 1 or more makes sy non-zero.
    // A negative extra lowers the body again.
    height = static_cast<uint8_t>(height + stepExtraY);
    return;
  }
  SetPixelY(pixelY + kStepY[way] * (sy + stepExtraY), true, false);
}

void CDvObject::MarkTile(bool on, int x, int y) {
  if (x == -1) x = tileX;
  if (y == -1) y = tileY;
  if (on) SetTileFlagOn(x, y, MarkBit());
  else SetTileFlagOff(x, y, MarkBit());
}

void CDvObject::Update() {
  if (!DrawsAlways(id.type) && !IsActive()) return;
  // Life -1 (unlimited) and 0 (over) are left alone. A life of 1 reaches 0 before Process runs, so
  // Process already sees the object as dead.
  if (life > 0 && !TimeStands()) --life;
  Process();
  int cameraX = 0, cameraY = 0;
  Camera(&cameraX, &cameraY);
  // Taken after Process, so movement of this frame is included; Draw computes it again with the
  // shake added.
  screenX = static_cast<int16_t>(pixelX - cameraX);
  screenY = static_cast<int16_t>(pixelY - cameraY);
}

void CDvObject::Draw() {
  if (!DrawsAlways(id.type) && !IsDrawable()) return;
  int cameraX = 0, cameraY = 0;
  Camera(&cameraX, &cameraY);
  int shakeX = 0, shakeY = 0;
  if (const CDvMap* map = CDvMap::Instance()) {
    shakeX = map->GetShakeOffsetX();
    shakeY = map->GetShakeOffsetY();
  }
  screenX = static_cast<int16_t>(pixelX - cameraX + shakeX);
  screenY = static_cast<int16_t>(pixelY - cameraY + shakeY);
  DrawAt(screenX, screenY);
}

bool CDvObject::IsDrawable() {
  if (tableRow == -1 || !visible) return false;
  int grow = 0, growY = 0;
  if (lightLevel) {
    const CDvGraphics* graphics = CDvGraphics::Instance();
    // The light map is drawn at any ambient level but 0, except at quality 0 above level 1.
    const bool lightMapOn =
        graphics && graphics->Ambient() != 0 && (graphics->Ambient() == 1 || graphics->Quality() != 0);
    if (lightMapOn) {
      // The light spot reaches beyond the sprite, so a lit object just outside the screen must
      // still be drawn.
      grow = CDvGraphics::kLightSpotWidth;
      growY = CDvGraphics::kLightSpotHeight;
    }
  }
  return IsOnScreen(grow, growY);
}

bool CDvObject::IsOnScreen(int growX, int growY) {
  const CKsGraphics* graphics = CKsGraphics::Instance();
  if (!graphics) return false;
  // Without a frame GetFrameRect writes nothing, and the object is tested as an empty rectangle at
  // its pixel position.
  TxRect16 rect{pixelX, pixelY, 0, 0};
  GetFrameRect(&rect);
  int cameraX = 0, cameraY = 0;
  Camera(&cameraX, &cameraY);
  return graphics->IsRectVisible(rect.x - growX - cameraX, rect.y - growY - cameraY, rect.width + 2 * growX,
                                 rect.height + 2 * growY);
}

// The previous tile is kept per axis and changes only when that axis does: going from (3, 5) to
// (4, 5) sets prevTileX to 3 and leaves prevTileY as it was.
void CDvObject::SetTileXY(int x, int y) {
  if (x != tileX) {
    prevTileX = tileX;
    tileX = static_cast<uint8_t>(x);
  }
  if (y != tileY) {
    prevTileY = tileY;
    tileY = static_cast<uint8_t>(y);
  }
}

void CDvObject::SetTileX(int x) { SetTileXY(x, tileY); }

void CDvObject::SetTileY(int y) { SetTileXY(tileX, y); }

void CDvObject::SetTile(int x, int y, bool withPixels) {
  SetTileXY(x, y);
  // The tile is already set, so the pixels are snapped without updating it again. Tile 3 starts at
  // 48 and, with offset 8 and no adjust, lands on 56.
  if (withPixels) SetPixelPos(x * kTileSize, y * kTileSize, false, true);
}

// 0x0503 is tile x 3, y 5.
void CDvObject::SetTilePacked(uint16_t packed, bool withPixels) { SetTile(packed & 0xFF, packed >> 8, withPixels); }

void CDvObject::SetPixelX(int value, bool updateTile, bool snap) {
  // The mask drops the position inside the tile: 55 becomes 48, and with offset 8 and no adjust
  // 56.
  if (snap) value = (value & ~(kTileSize - 1)) + pixelAdjustX + GetTileOffsetX();
  else value += pixelAdjustX;
  pixelX = static_cast<int16_t>(value);
  // Derived from the adjusted pixel. The mask wraps it to a byte, so pixel -1 gives tile 255.
  if (updateTile) SetTileX((pixelX >> kTileShift) & 0xFF);
}

void CDvObject::SetPixelY(int value, bool updateTile, bool snap) {
  if (snap) value = (value & ~(kTileSize - 1)) + pixelAdjustY + GetTileOffsetY();
  else value += pixelAdjustY;
  pixelY = static_cast<int16_t>(value);
  if (updateTile) SetTileY((pixelY >> kTileShift) & 0xFF);
}

void CDvObject::SetPixelPos(int x, int y, bool updateTile, bool snap) {
  SetPixelX(x, updateTile, snap);
  SetPixelY(y, updateTile, snap);
}

// Compares with the plain anchor, without the pixel adjust, and needs an exact match on both axes.
bool CDvObject::IsAtTileCenter(int x, int y) {
  if (x == -1) x = tileX;
  if (y == -1) y = tileY;
  return pixelX == x * kTileSize + GetTileOffsetX() && pixelY == y * kTileSize + GetTileOffsetY();
}

int CDvObject::ClampStepToTile(int dir, int step) {
  if (!Check(IsDirection(dir), kKsOutOfArrayIndex)) return 0;
  // One of the two is 0 for a valid direction, so the sum is the sign of travel, 1 or -1.
  const int sign = kStepX[dir] + kStepY[dir];
  const bool horizontal = kStepX[dir] != 0;
  const int c = (horizontal ? pixelX : pixelY) + sign * step;
  const int anchor = (c & ~(kTileSize - 1)) + (horizontal ? GetTileOffsetX() : GetTileOffsetY());
  // Steps shorter than a tile pass unchanged if they end in the anchor's tile. From pixelX 56
  // going right by 20, c is 76 and the anchor 72, so the result is 20 + (72 - 76) = 16.
  if (c == anchor || ((c >> kTileShift) == (anchor >> kTileShift) && step < kTileSize)) return step;
  // Moved on or back by the distance to the anchor, so that the step ends on it.
  return step + sign * (anchor - c);
}

// Keeps the current loop mode. Before a first action the stored -1 makes SetAction refuse.
bool CDvObject::SetDirectionAction(int dir) { return SetAction(action, dir, IsAnimLooping()); }

// Gives the tile's left edge, not its anchor.
int CDvObject::TileToScreenX(int tile) const {
  if (tile == -1) tile = tileX;
  int cameraX = 0, cameraY = 0;
  Camera(&cameraX, &cameraY);
  return tile * kTileSize - cameraX;
}

int CDvObject::TileToScreenY(int tile) const {
  if (tile == -1) tile = tileY;
  int cameraX = 0, cameraY = 0;
  Camera(&cameraX, &cameraY);
  return tile * kTileSize - cameraY;
}

void CDvObject::SetTileFlagOn(int x, int y, uint8_t bits) {
  CDvMap* map = CDvMap::Instance();
  if (!active || !map || !map->HasLayers()) return;
  map->SetTileFlagOn(x, y, bits);
}

// Unlike setting, clearing works for an inactive object too, so one that has just been switched
// off can still take its mark away.
void CDvObject::SetTileFlagOff(int x, int y, uint8_t bits) {
  CDvMap* map = CDvMap::Instance();
  if (!map || !map->HasLayers()) return;
  map->SetTileFlagOff(x, y, bits);
}

CTxPZxAni* CDvObject::BoundAnimation() const {
  if (ownAnimation) return ownAnimation;
  const CTxPZAMgr* anis = resource && resource->set ? resource->set->anis : nullptr;
  if (!anis || !anis->cache || aniIndex < 0 || aniIndex >= anis->cacheCount) return nullptr;
  return anis->cache[aniIndex];
}

int CDvObject::GetAnimFrame() const {
  return BoundAnimation() && playState ? playState->current : 0;
}

int CDvObject::GetAniFrameTotal() const {
  const CTxPZxAni* ani = BoundAnimation();
  return ani ? ani->entryCount : 0;
}

// No animation counts as finished, which together with IsAnimStopped lets SetAction start the same
// action again.
bool CDvObject::IsAnimFinished() const {
  if (!BoundAnimation() || !playState) return true;
  return (playState->flags & CTxPZxAniState::kAtEnd) != 0;
}

bool CDvObject::IsAnimLooping() const {
  if (action == -1 || !BoundAnimation() || !playState) return true;
  return (playState->flags & CTxPZxAniState::kLooping) != 0;
}

bool CDvObject::IsAnimStopped() const {
  if (action == -1 || !BoundAnimation() || !playState) return true;
  return (playState->flags & CTxPZxAniState::kStopped) != 0;
}

CTxPZxFrame* CDvObject::CurrentFrame() const {
  const CTxPZxAni* ani = BoundAnimation();
  if (!ani || !ani->entries || !playState || playState->current >= ani->entryCount) return nullptr;
  return ani->entries[playState->current].frame;
}

int CDvObject::GetSpriteTop() const {
  const CTxPZxFrame* frame = CurrentFrame();
  // Frame tops are relative to the anchor: a top of -30 gives a reach of 30.
  return frame ? -frame->top : 0;
}

bool CDvObject::GetFrameRect(TxRect16* out) const {
  const CTxPZxFrame* frame = CurrentFrame();
  if (!frame || !out) return false;
  *out = TxRect16{static_cast<int16_t>(frame->left + pixelX), static_cast<int16_t>(frame->top + pixelY),
                  frame->width, frame->height};
  return true;
}
