/*
 * Plays a shared animation with a play state of its own, attached only for the length of each
 * call.
 */
#include "CKsUIPopupAni.h"

#include "CTxPZxAni.h"

CKsUIPopupAni::CKsUIPopupAni(int px, int py, int pw, int ph, CTxPZxAni* animation, uint32_t borderColour,
                             uint32_t fillColour)
    : CKsUIPopupObj(kAni, px, py, pw, ph, borderColour, fillColour), ani(animation) {
  if (!ani) return;
  ani->AddRef();
  ani->SetState(&state);
  ani->Play(true);
  ani->SetState(nullptr);
}

CKsUIPopupAni::~CKsUIPopupAni() {
  // The state is a member of this part, so the animation must not keep its address.
  if (ani && ani->state == &state) ani->SetState(nullptr);
  TxRelease(ani);
}

void CKsUIPopupAni::Draw(int dx, int dy, int) {
  if (!ani) return;
  ani->SetState(&state);
  if (!(state.flags & CTxPZxAniState::kPlaying)) ani->Play(true);
  ani->Update();
  ani->Draw(x + dx, y + dy, 0, 0, 0);
  ani->SetState(nullptr);
}
