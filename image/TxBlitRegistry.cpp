/*
 * Holds the tables of drawing routines and the setters that fill them. Each setter checks its
 * index before writing, and registering again replaces the earlier entry. The tables start out
 * zeroed, so an effect nobody registered reads as null.
 */
#include "TxBlitRegistry.h"

#include "TxBlendTable.h"
#include "TxLayerAttr.h"

TxBlitFunc TxEffectFuncs[kTxEffectCount] = {};
TxRleFuncPair TxEffectRleFuncs[kTxEffectCount] = {};
TxScreenWorker TxScreenEffectFuncs[kTxScreenEffectCount] = {};
TxScreenDarkenFn TxScreenDarkenFunc = nullptr;
TxScreenTintFn TxScreenTintFunc = nullptr;
TxScreenWaveFn TxScreenWaveFunc = nullptr;

namespace {

// The result tells the setters whether the index was valid, so a front end is never stored for a
// rejected one.
bool StoreWorker(int index, TxScreenWorker worker) {
  if (index < 0 || index >= kTxScreenEffectCount) return false;
  TxScreenEffectFuncs[index] = worker;
  return true;
}

}  // namespace

void TxSetEffectFunc(int effect, TxBlitFunc routine) {
  if (effect < 0 || effect >= kTxEffectCount || effect == TX_EFFECT_OUTLINE) return;
  TxEffectFuncs[effect] = routine;
}

void TxSetEffectRleFuncs(int effect, TxRleFunc unclipped, TxRleClipFunc clipped) {
  if (effect < 0 || effect >= kTxEffectCount) return;
  TxEffectRleFuncs[effect] = {unclipped, clipped};
}

// The type of the front end picks the overload, so a bare nullptr would be ambiguous. The worker
// is stored even when the index is of another kind.
void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenDarkenFn frontEnd) {
  if (StoreWorker(index, worker) && index == TX_SCREEN_DARKEN) TxScreenDarkenFunc = frontEnd;
}

void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenTintFn frontEnd) {
  if (StoreWorker(index, worker) && index == TX_SCREEN_TINT) TxScreenTintFunc = frontEnd;
}

void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenWaveFn frontEnd) {
  if (StoreWorker(index, worker) && (index == TX_SCREEN_WAVE_ROWS || index == TX_SCREEN_WAVE_COLUMNS)) {
    TxScreenWaveFunc = frontEnd;
  }
}

void TxResetRegistriesForTest() {
  for (auto& f : TxEffectFuncs) f = nullptr;
  for (auto& p : TxEffectRleFuncs) p = {};
  for (auto& w : TxScreenEffectFuncs) w = nullptr;
  // The layer attribute table belongs to another unit but is cleared here as well.
  for (auto& f : TxLayerAttrFuncs) f = nullptr;
  TxScreenDarkenFunc = nullptr;
  TxScreenTintFunc = nullptr;
  TxScreenWaveFunc = nullptr;
  TxFreeBlendTable();
}
