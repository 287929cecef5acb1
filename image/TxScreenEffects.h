#pragma once
// Screen effects: darken, tint and the row and column waves work in place on a rectangle of the
// application's frame buffer. The workers have the TxScreenWorker signature; the front ends take
// screen coordinates and are what the game calls.
#include <cstdint>

// Every pixel becomes level/16 of itself (level 0 blackens).
void TxScreenDarkenBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t level, intptr_t unused);
// Every pixel becomes (15 - level)/16 of itself plus (level + 1)/16 of the colour.
void TxScreenTintBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t colour, intptr_t level);
// Row i takes offsets[(h - 1 - i) mod count]: its pixels come from that many places to the right
// in the frame buffer's memory (left for a negative offset).
void TxScreenWaveRowsBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t offsets, intptr_t count);
// Column j takes offsets[(w - 1 - j) mod count]: its pixels come from that many rows further
// down (up for a negative offset).
// Both waves leave a pixel as it is where its source lies outside the frame buffer.
void TxScreenWaveColumnsBlit(uint16_t* first, int pitchBytes, int w, int h, intptr_t offsets, intptr_t count);

// Nothing for a level of 16 or more (as an unsigned number), without the worker or without a
// frame buffer. The rectangle is clipped, moved by the top offset and cut to the screen.
void TxScreenDarken(int x, int y, int w, int h, int level);
void TxScreenTint(int x, int y, int w, int h, int32_t colour, int level);
// Flag 0 the row wave, any other the column wave; the rectangle is cut to the screen only (no
// clip rectangle, no top offset). Nothing without offsets.
void TxScreenWave(int x, int y, int w, int h, const int8_t* offsets, int count, int flag);
void TxScreenWaveColumns(int x, int y, int w, int h, const int8_t* offsets, int count, int flag);
