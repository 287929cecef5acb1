#pragma once
// The base of everything that stands on the map: identity, sprite set and play state, the
// position in tiles and pixels, the action and facing, a life countdown, a tint and the
// occupancy marks in layer 0 of the map. The object manager owns every object and calls Update
// and Draw once per frame.
#include "CTxPZxAniState.h"
#include "CUID.h"
#include "DvObjectId.h"

#include <cstdint>

class CKsPzxResource;
class CTxPZxAni;
class CTxPZxFrame;
struct TxRect16;

class CDvObject : public CUID {
 public:
  static constexpr int kTileSize = 16;
  static constexpr int kTileShift = 4;
  static constexpr uint8_t kHeroMark = 0x40;
  static constexpr uint8_t kObjectMark = 0x80;
  static constexpr uint8_t kNoMoveDirection = 255;
  static constexpr int kDirectionCount = 4;

  // One tile's step in each direction (0 up, 1 right, 2 down, 3 left).
  static constexpr int kStepX[kDirectionCount] = {0, 1, 0, -1};
  static constexpr int kStepY[kDirectionCount] = {-1, 0, 1, 0};
  // 2, 3, 0, 1; -1 stays -1.
  static int OppositeDirection(int direction);
  static bool IsDirection(int direction) { return direction >= 0 && direction < kDirectionCount; }

  explicit CDvObject(int32_t tableRow = -1);
  // Frees the play state and an owned animation.
  ~CDvObject() override;
  CDvObject(const CDvObject&) = delete;
  CDvObject& operator=(const CDvObject&) = delete;

  // Slots 1 to 16.
  virtual bool IsAlive() { return life != 0; }
  virtual void Kill() { life = 0; }
  virtual bool DoLoad() { return true; }
  virtual void Reset() {}
  virtual void Process() {}
  virtual void DrawAt(int screenX, int screenY) = 0;
  // Where the anchor lies inside its tile.
  virtual int GetTileOffsetX() { return 8; }
  virtual int GetTileOffsetY() { return 8; }
  // -1 takes the current action or direction. Fighters (hero, NPC, monster, boss) keep four
  // facings per action; -1 when the action, or a fighter's facing, is missing.
  virtual int GetAniIndex(int action = -1, int direction = -1);
  // Starts action facing direction (-1: the current facing). The same action and facing again
  // leave a running or looping animation alone, unless forced; a one-shot that has played out
  // starts over. False when refused or when the sprite set has no such animation.
  virtual bool SetAction(int action, int direction = -1, bool loop = true, bool force = false);
  virtual void LoadSprite() {}
  virtual void Setup(const void* record, int32_t extra) {
    (void)record;
    (void)extra;
  }
  virtual void Stand(int direction, bool flag, bool mark, int x, int y);
  // One step of step pixels (below 1: the object's own step per axis) plus the step extras
  // along second (-1: direction). A step without a y step but with a y extra raises the body.
  virtual void Move(int direction, int second, int step, int extraStep, bool flag);
  virtual bool Interact() { return false; }
  // Sets (only while active) or clears the object's occupancy bit on a tile; -1 the current.
  virtual void MarkTile(bool on, int x = -1, int y = -1);

  // Counts life down (unless the world is held and no script runs), runs Process and places
  // the object on the screen. Objects without a row or inactive are skipped, except after-images
  // and line effects.
  void Update();
  // DrawAt at the pixel position less the camera, shaken with the map.
  void Draw();
  // A row, visible and on the screen.
  bool IsDrawable();
  // The current frame's rectangle, grown on each side, meets the screen.
  bool IsOnScreen(int growX, int growY);
  bool IsActive() const { return tableRow != -1 && active; }

  void SetTileX(int x);
  void SetTileY(int y);
  // With pixels, the pixel position follows onto the tile's anchor.
  void SetTile(int x, int y, bool withPixels);
  // x in the low byte, y in the high byte.
  void SetTilePacked(uint16_t packed, bool withPixels);
  // value + pixel adjust; with snap value's tile start + pixel adjust + anchor offset. With
  // updateTile the tile follows the pixel.
  void SetPixelX(int value, bool updateTile, bool snap);
  void SetPixelY(int value, bool updateTile, bool snap);
  void SetPixelPos(int x, int y, bool updateTile, bool snap);
  // -1: the current tile.
  bool IsAtTileCenter(int tileX = -1, int tileY = -1);
  // A step along direction shortened or lengthened so that it ends on a tile anchor.
  int ClampStepToTile(int direction, int step);

  void SetTint(uint8_t mode, uint32_t colour) {
    tintMode = mode;
    tintColour = colour;
  }
  void SetActiveVisible(bool isActive, bool isVisible) {
    active = isActive;
    visible = isVisible;
  }
  // The current action again, facing direction.
  bool SetDirectionAction(int direction);
  int TileToScreenX(int tile = -1) const;
  int TileToScreenY(int tile = -1) const;
  // OR (only while active) or clear bits in the attribute byte of a layer-0 tile.
  void SetTileFlagOn(int x, int y, uint8_t bits);
  void SetTileFlagOff(int x, int y, uint8_t bits);

  // The bound animation: the own one, else the sprite set's entry at the animation index.
  CTxPZxAni* BoundAnimation() const;
  // The play state's entry, the entry count; 0 without an animation.
  int GetAnimFrame() const;
  int GetAniFrameTotal() const;
  bool IsAnimFinished() const;
  bool IsAnimLooping() const;
  bool IsAnimStopped() const;
  // Minus the top of the current frame: how far the sprite reaches above the anchor.
  int GetSpriteTop() const;
  // The current frame's bounds at the pixel position; false (and nothing written) without one.
  bool GetFrameRect(TxRect16* out) const;
  uint8_t MarkBit() const { return id.type == DvObjHero ? kHeroMark : kObjectMark; }

  DvObjectId id;
  CTxPZxAni* ownAnimation = nullptr;
  int32_t aniIndex = -1;
  CTxPZxAniState* playState = nullptr;
  int32_t tableRow = -1;
  int32_t spriteId = -1;
  uint8_t active = 1;
  uint8_t visible = 1;
  // Set when an action starts and when the animation moves to another frame; hits are tested
  // only then.
  uint8_t frameAdvanced = 0;
  uint8_t targetTileX = 0;
  uint8_t targetTileY = 0;
  uint8_t prevTileX = 0;
  uint8_t prevTileY = 0;
  uint8_t tileX = 0;
  uint8_t tileY = 0;
  // -1 unlimited, 0 over.
  int16_t life = -1;
  int16_t pixelX = 0;
  int16_t pixelY = 0;
  int16_t screenX = 0;
  int16_t screenY = 0;
  int16_t pixelAdjustX = 0;
  int16_t pixelAdjustY = 0;
  uint8_t height = 0;
  uint8_t lightLevel = 0;
  uint8_t stepX = 0;
  uint8_t stepY = 0;
  int8_t stepExtraX = 0;
  int8_t stepExtraY = 0;
  int16_t action = -1;
  int16_t prevAction = -1;
  int8_t direction = -1;
  int8_t prevDirection = -1;
  uint8_t moveDirection = kNoMoveDirection;
  uint8_t tintMode = 0;
  uint32_t tintColour = 0;
  CKsPzxResource* resource = nullptr;

 protected:
  // Back to the start values; the table row stays.
  void ClearState();
  // Binds the animation of the current action and facing and plays it from its start.
  bool StartAnimation(bool loop);

 private:
  // The bound animation's frame at the play state's entry.
  CTxPZxFrame* CurrentFrame() const;
  void SetTileXY(int x, int y);
};
