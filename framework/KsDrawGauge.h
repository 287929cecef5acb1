#pragma once
// The bevelled gauge bar of the HUD and the menus.
#include <cstdint>

// A bar at (x, y), h rows high and w x percent / 100 columns wide (percent held to 0 to 100),
// filled in the colour (the colour rule of CKsGraphics) under a raised bevel of that colour on
// its own edges. Nothing when the bar is less than a pixel wide or high, or without graphics.
void KsDrawGauge(int x, int y, int w, int h, int percent, uint32_t colour);
