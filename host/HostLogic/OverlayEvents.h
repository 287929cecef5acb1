#pragma once
// The events the overlay's buttons send, straight to the bound handleCletEvent of OverlayHost;
// nothing is sent while the library is not bound.
#include <cstdint>

constexpr int kCletKeyPress = 2;
constexpr int kCletKeyRelease = 3;
constexpr int kCletPointerPress = 23;
constexpr int kCletPointerRelease = 24;

// handleCletEvent(type, code, 0): a key press (2) or release (3) with a phone key code.
void SendCletKey(int type, int code);

// handleCletEvent(type, &record, 0) with the pointer record {x, y, type, key, argument, value};
// the record lives for the call only.
void SendCletPointer(int type, int x, int y, int key, int argument, int value);
