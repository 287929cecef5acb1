#pragma once
// Free helpers shared by the game's objects and screens: whole-number percentages, random
// ranges, distances, directions, rectangle and tile-attribute tests, name checks, system texts
// and the menu sounds.
#include <cstdint>

class CDvPlayer;
class CKsUIData;
struct KsRect;

// Directions: 0 up, 1 right, 2 down, 3 left; the eight-way set runs clockwise from 0 up
// (1 up-right, 2 right, ... 7 up-left).
inline constexpr int kDvNoDirection = -1;
inline constexpr int kDvNoDirectionRange = 255;

// a x b / 100 truncated toward zero; 0 when a or b is 0. With keepSign a non-zero product that
// truncates to 0 gives +1 or -1.
int32_t PercentOf(int32_t a, int32_t b, bool keepSign);
// a x 100 / b truncated; 0 when b is 0.
int32_t PercentRatio(int32_t a, int32_t b);
// a to b inclusive.
int32_t RandomRange(int32_t a, int32_t b);
// Tuning value n of combat, drops, gold and the fairy: column 0 of row n of the balance table;
// 0 without the table or the row.
int32_t Balance(int n);

int32_t DvAbs(int32_t v);
// max(|x1 - x2|, |y1 - y2|).
int32_t ChebyshevDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Bounds included on every side.
bool PointInRect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool PointInBox(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height);
// True when (x, y) already is (tx, ty); otherwise moves each coordinate that differs by its step
// toward the target and answers false.
bool StepToward(int32_t& x, int32_t& y, int32_t tx, int32_t ty, int32_t sx, int32_t sy);

// Tests of a tile's attribute byte (the high byte of its layer-0 word).
bool IsTileWater(uint8_t attr);        // 0x02
bool IsTileGround2(uint8_t attr);      // 0x04
bool IsTileFootprint(uint8_t attr);    // 0x08
bool IsTileHeroHere(uint8_t attr);     // 0x40: figures may stand inside an object
bool IsTileObjectHere(uint8_t attr);   // 0x80
bool IsTileOccupied(uint8_t attr);     // 0x40 or 0x80

// dx, dy = target less origin. -1 for (0, 0); a tie of |dx| and |dy| is a coin toss between the
// horizontal and the vertical answer; otherwise the longer axis decides.
int Direction4(int32_t dx, int32_t dy);
// -1 when range is not -1 and the tiles lie further apart than range; else Direction4 of the delta.
int DirectionToward(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int32_t range);
// dx, dy = origin less target. 255 on a tie without allowDiagonal, or for range > 0 when
// |dx| + |dy| is 0 or above range; otherwise the horizontal sign decides first.
int Direction4Range(int32_t dx, int32_t dy, int32_t range, bool allowDiagonal);
// dx, dy = target less origin; the same 255 rules, then one of the eight directions.
int Direction8Range(int32_t dx, int32_t dy, int32_t range, bool allowDiagonal);

// Non-empty, and only ASCII letters and digits or two-byte Hangul (lead 0xB0..0xC8, trail
// 0x41..0xFE).
bool IsValidName(const char* text);
// Entry n of the popup text table; null when there is no text manager or no such entry.
const char* GetSysString(int n);
// The key maps' cursor feedback: 1 (moved) plays sound 18, 2 (selected) sound 17.
void PlayMenuSound(int event);
// The hero of the object manager; null without one.
CDvPlayer* DvHero();
// The in-game state holds the world still (menus, popups, scripts).
bool DvWorldHeld();
// The in-game menus' layout (UI slot 2); null when it is not loaded.
CKsUIData* DvMenuLayout();
// An item's rectangle on a layout page; the indices are counted first, since a bad one would end
// the game in GetItemRect. False without a page or for bad indices.
bool DvItemRect(CKsUIData* page, int group, int item, KsRect* rect);
// The origin on this screen of the 240 x 320 page the menus are laid out for.
void MenuPageOrigin(int* x, int* y);
// Selects the host's touch-overlay layout by its command text (null clears the overlay); the
// host reads the text during the send only.
void SendOverlayCommand(const char* command);
