/*
 * Runs a splash on one frame counter that Init resets, Update advances and Draw reads to choose
 * the fade step and the moment of the hook.
 */
#include "CKsLogo.h"

#include "CKsGraphics.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "KsPzxLoaders.h"
#include "TxEffect.h"

CKsLogo::~CKsLogo() { TxRelease(spriteSet); }

void CKsLogo::Init(const char* spriteSetName, int32_t nextStateValue) {
  counter = 0;
  nextState = nextStateValue;
  TxRelease(spriteSet);
  spriteSet = LoadTbxPzx(spriteSetName, true, false);
}

bool CKsLogo::Update() {
  // Counts 1 to 50 return true and 51 returns false, without calling OnUpdate.
  if (++counter > kFrames) return false;
  OnUpdate();
  return true;
}

void CKsLogo::Draw() {
  CKsGraphics* g = CKsGraphics::Instance();
  if (!g) return;
  // The platform's fill reaches one column past the width.
  g->FillRect(0, 0, g->ScreenWidth() - 1, g->ScreenHeight(), 0xFFFF);
  // The hook depends on the counter alone, so it runs even when no logo could be loaded.
  if (counter == kShownFrame) OnLogoShown();
  CTxPZFMgr* frames = spriteSet ? spriteSet->frames : nullptr;
  CTxPZxFrame* logo = frames && frames->cache && frames->cacheCount > 0 ? frames->cache[0] : nullptr;
  if (!logo) return;
  const int x = g->ScreenWidth() / 2;
  const int y = g->ScreenHeight() / 2;
  // Counts 1 to 4 pass 3, 6, 9 and 12 as the alpha argument; from 5 on the logo is drawn normally.
  if (counter < kFadeFrames) logo->Draw(x, y, TX_EFFECT_ALPHA, counter * 3, 0);
  else logo->Draw(x, y, TX_EFFECT_NORMAL, 0, 0);
}
