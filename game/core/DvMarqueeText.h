#pragma once
// Text that scrolls inside a box when it does not fit (item names, notices).
#include <cstdint>

// Draws with the game's current bitmap font in colour at (x, y). A text at least boxWidth - 10
// wide is clipped to (x, y, boxWidth - 10, its height) and drawn scroll pixels further left.
// The text's width; 0, drawing nothing, without a text or a font.
int DrawMarqueeText(const char* text, int x, int y, int boxWidth, uint32_t colour, int scroll);
