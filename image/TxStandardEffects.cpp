/*
 * Fills the effect registry with the library's drawing routines. One table pairs each effect
 * number with its direct, run-length and clipped run-length routine, and a loop registers them;
 * the screen effects follow, each as a worker with its front end.
 */
#include "TxStandardEffects.h"

#include "TxBlitDirect.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxScreenEffects.h"

void TxRegisterStandardEffects() {
  const struct {
    int effect;
    TxBlitFunc direct;
    TxRleFunc rle;
    TxRleClipFunc clip;
  } kEffects[] = {
      {0, TxBlitNormal, TxRleNormal, TxRleNormalClip},       {1, TxBlitAlpha, TxRleAlpha, TxRleAlphaClip},
      {2, TxBlitAdd, TxRleAdd, TxRleAddClip},                {4, TxBlitDistort, TxRleDistort, TxRleDistortClip},
      {5, TxBlitShadow, TxRleShadow, TxRleShadowClip},       {6, TxBlitLighten, TxRleLighten, TxRleLightenClip},
      {9, TxBlitInvert, TxRleInvert, TxRleInvertClip},       {10, TxBlitGray, TxRleGray, TxRleGrayClip},
      {11, TxBlitSolid, TxRleSolid, TxRleSolidClip},         {12, TxBlitTint, TxRleTint, TxRleTintClip},
      {13, TxBlitAddColor, TxRleAddColor, TxRleAddColorClip}, {14, TxBlitMultiply, TxRleMultiply, TxRleMultiplyClip},
      {16, TxBlitZoom, TxRleZoom, TxRleZoomClip},            {18, TxBlitBlend, TxRleBlend, TxRleBlendClip},
      // The bitmap path composes the outline from effects 11 and 0.
      {15, nullptr, TxRleOutline, TxRleOutlineClip},
  };
  for (const auto& e : kEffects) {
    // A null direct routine is not registered, so whatever the registry holds for effect 15 in
    // that form is left alone.
    if (e.direct) TxSetEffectFunc(e.effect, e.direct);
    TxSetEffectRleFuncs(e.effect, e.rle, e.clip);
  }
  // The front ends look their worker up at each call and return without drawing when the entry is
  // null, so registration has to come before their use.
  TxSetScreenEffectFuncs(0, TxScreenDarkenBlit, TxScreenDarken);
  TxSetScreenEffectFuncs(1, TxScreenTintBlit, TxScreenTint);
  TxSetScreenEffectFuncs(2, TxScreenWaveRowsBlit, TxScreenWave);
  TxSetScreenEffectFuncs(3, TxScreenWaveColumnsBlit, TxScreenWaveColumns);
}
