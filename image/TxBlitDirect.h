#pragma once
// The direct blits of 16-bit bitmaps, one per drawing effect (signature TxBlitFunc). Each walks
// the rectangle row by row and skips source pixels equal to the key (-1: none).
#include <cstdint>

void TxBlitNormal(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// p 1 to 15 sixteenths of the source; anything else draws nothing.
void TxBlitAlpha(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// 255 saturating add; 1 to 254 the source scaled by p/256 first; anything else nothing.
void TxBlitAdd(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// The destination shifted left by Random(p + 1) pixels, drawn once per row; reads stay within
// the screen row (a pixel whose source lies past the row's end keeps its value). p 0: nothing.
void TxBlitDistort(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// Levels 0 to 3 of the shadow table; any other level draws nothing.
void TxBlitShadow(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitLighten(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitInvert(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitGray(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitSolid(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitTint(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// A colour of 0 draws nothing.
void TxBlitAddColor(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
void TxBlitMultiply(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// Zoom factor z: above 1 every source pixel a z x z block, below -1 every -z-th pixel of every
// -z-th row, otherwise one to one; blended with the context alpha (0 or above 255: nothing).
void TxBlitZoom(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
// Blend-table modes 0 to 3; another mode, or no table, draws nothing.
void TxBlitBlend(uint16_t* dst, const uint16_t* src, int w, int h, int dp, int sp, int32_t param, int32_t key);
