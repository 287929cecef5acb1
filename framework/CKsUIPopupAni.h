#pragma once
// Popup object of kind 8: an animation of a sprite set, kept playing in a loop while the popup
// shows.
#include "CKsUIPopupObj.h"
#include "CTxPZxAniState.h"

#include <cstdint>

class CTxPZxAni;

class CKsUIPopupAni : public CKsUIPopupObj {
 public:
  // Holds one reference on the animation (which may be null); the play state is the part's own,
  // since the animation is shared.
  CKsUIPopupAni(int px, int py, int pw, int ph, CTxPZxAni* animation, uint32_t borderColour, uint32_t fillColour);
  ~CKsUIPopupAni() override;

  // One step of the animation, then its current frame.
  void Draw(int dx, int dy, int radius) override;

  CTxPZxAni* ani;
  CTxPZxAniState state = kTxFreshAniState;
};
