#pragma once
// The logo splash: frame 0 of a sprite set on a white screen for 50 frames, faded in over the
// first five, with a hook once the logo is fully shown.
#include <cstdint>

class CTxPZxMgr;

class CKsLogo {
 public:
  // The splash ends when the counter passes this.
  static constexpr int32_t kFrames = 50;
  static constexpr int32_t kFadeFrames = 5;
  // The frame in whose drawing OnLogoShown runs.
  static constexpr int32_t kShownFrame = 19;

  CKsLogo() = default;
  // Deletes the sprite set.
  virtual ~CKsLogo();
  CKsLogo(const CKsLogo&) = delete;
  CKsLogo& operator=(const CKsLogo&) = delete;

  virtual void OnUpdate() {}
  virtual void OnLogoShown() {}

  // Restarts the counter, keeps the value for the owner and loads the sprite set (from the
  // packed resources); a set that does not load leaves the splash without a logo.
  void Init(const char* spriteSetName, int32_t nextStateValue);
  // Counts a frame; false once the splash has ended, else true after OnUpdate.
  bool Update();
  // The white screen and the logo at the centre of the screen below the top offset.
  void Draw();

  int32_t nextState = 0;
  int32_t counter = 0;
  CTxPZxMgr* spriteSet = nullptr;
};
