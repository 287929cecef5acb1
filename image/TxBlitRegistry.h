#pragma once
// The process-wide registries of blit routines that the two drawing entry points dispatch
// through, filled once at start-up by the game. A zero entry draws nothing.
//
// Every routine of a registry has one signature; effects that take no parameter ignore it.
// Pixels are 16-bit RGB565 and pitches count pixels.
#include "TxEffect.h"

#include <cstdint>

// Direct blit of a 16-bit bitmap: destination at the first pixel to write, source at the first
// pixel to read, size, pitches, parameter, and the key pixel skipped in the source (-1 none).
using TxBlitFunc = void (*)(uint16_t* dst, const uint16_t* src, int width, int height, int dstPitch, int srcPitch,
                            int32_t param, int32_t key);

// Run-length blit, unclipped: destination at the image's top-left pixel; the row advance is the
// pitch less the image width (the whole pitch for the zoom).
using TxRleFunc = void (*)(uint16_t* dst, const uint8_t* stream, const uint16_t* palette, int advance, int32_t param);

// Run-length blit, clipped: only image pixels in the visible window are written. The destination
// is the screen pixel of the window's first pixel (image column skipX of row skipY), so that no
// pointer outside the screen is ever formed.
using TxRleClipFunc = void (*)(uint16_t* first, const uint8_t* stream, const uint16_t* palette, int advance, int skipX,
                               int visibleW, int skipY, int visibleH, int32_t param);

struct TxRleFuncPair {
  TxRleFunc unclipped;
  TxRleClipFunc clipped;
};

// Screen-effect worker: first pixel of the rectangle, screen pitch in bytes, size, then
// darken (level, -), tint (colour, level) or waves (offset table as a pointer word, count).
using TxScreenWorker = void (*)(uint16_t* first, int pitchBytes, int width, int height, intptr_t a, intptr_t b);

// The front ends the game calls after testing the slot for null.
using TxScreenDarkenFn = void (*)(int x, int y, int width, int height, int level);
using TxScreenTintFn = void (*)(int x, int y, int width, int height, int32_t colour, int level);
using TxScreenWaveFn = void (*)(int x, int y, int width, int height, const int8_t* offsets, int count, int flag);

// Slot 15 stays empty: the bitmap entry point composes the outline from effects 11 and 0.
extern TxBlitFunc TxEffectFuncs[kTxEffectCount];
extern TxRleFuncPair TxEffectRleFuncs[kTxEffectCount];
extern TxScreenWorker TxScreenEffectFuncs[kTxScreenEffectCount];
extern TxScreenDarkenFn TxScreenDarkenFunc;
extern TxScreenTintFn TxScreenTintFunc;
// Shared by screen effects 2 and 3: the last one registered stays.
extern TxScreenWaveFn TxScreenWaveFunc;

// Effect 0 to 14 or 16 to 18; any other number, 15 included, is ignored.
void TxSetEffectFunc(int effect, TxBlitFunc routine);
// Effect 0 to 18; other numbers are ignored.
void TxSetEffectRleFuncs(int effect, TxRleFunc unclipped, TxRleClipFunc clipped);
// Index 0 to 3: the worker, and the front end when it is of the index's kind (darken for 0,
// tint for 1, wave for 2 and 3). Other indices are ignored.
void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenDarkenFn frontEnd);
void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenTintFn frontEnd);
void TxSetScreenEffectFuncs(int index, TxScreenWorker worker, TxScreenWaveFn frontEnd);

// Test support: every registry empty and the blend table freed, as before the first set-up.
void TxResetRegistriesForTest();
