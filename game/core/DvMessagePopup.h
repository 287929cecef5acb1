#pragma once
// The game's message popups over the UI manager's message boxes: dimmed screen, style 2, black
// inside and a (222, 222, 222) border. Each answers false when the box could not be pushed, and
// plays its sound (when it is 0 or more) only when the box opened.

// kind: the UI manager's box kind; width and height -1 measure from the text. The sixth
// argument is not read. With closeFirst the top popup closes before.
bool ShowMessagePopup(int kind, const char* text, int sound, int width, int height, int unused, bool closeFirst);
// An OK box 150 wide, its height measured.
bool ShowMessagePopupDefault(const char* text, int sound);
// The box at (x, y).
bool ShowMessagePopupAt(int x, int y, int kind, const char* text, int sound, int width, int height, int unused,
                        bool closeFirst);
