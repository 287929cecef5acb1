#pragma once
// The after-image trail of a fast move: squares stepping back from a point against the
// direction of motion.
#include <cstdint>

// count squares filled in colour through the framework's drawing object, square i (1 to count)
// centred count - i steps back from (x, y) against direction (four-way, 0 up to 3 left), a step
// being (width x dx / count, height x dy / count). Each is 15 pixels, or with shrink
// 15 x i / count (at least 1), so the trail thins toward its tail. Nothing is drawn for a count
// below 1, a direction outside 0 to 3 or without the framework's drawing object.
void DrawMotionTrail(int x, int y, int width, int height, int direction, int count, uint32_t colour, bool shrink);
