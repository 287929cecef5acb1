#pragma once
// Drawing effects shared by the game, the framework and the image library, and the screen
// effects that work on a rectangle of the screen.

enum TxEffect : int {
  TX_EFFECT_NORMAL = 0,
  TX_EFFECT_ALPHA = 1,
  TX_EFFECT_ADD = 2,
  TX_EFFECT_3 = 3,
  TX_EFFECT_DISTORT = 4,
  TX_EFFECT_SHADOW = 5,
  TX_EFFECT_LIGHTEN = 6,
  TX_EFFECT_7 = 7,
  TX_EFFECT_8 = 8,
  TX_EFFECT_INVERT = 9,
  TX_EFFECT_GRAY = 10,
  TX_EFFECT_SOLID = 11,
  TX_EFFECT_TINT = 12,
  TX_EFFECT_ADDCOLOR = 13,
  TX_EFFECT_MULTIPLY = 14,
  TX_EFFECT_OUTLINE = 15,
  TX_EFFECT_ZOOM = 16,
  TX_EFFECT_FLIP = 17,
  TX_EFFECT_BLEND = 18,
};

constexpr int kTxEffectCount = 19;

enum TxScreenEffect : int {
  TX_SCREEN_DARKEN = 0,
  TX_SCREEN_TINT = 1,
  TX_SCREEN_WAVE_ROWS = 2,
  TX_SCREEN_WAVE_COLUMNS = 3,
};

constexpr int kTxScreenEffectCount = 4;
