#pragma once
// Phone key codes as the host sends them, and the key indices 0 to 26 the game polls.
#include <cstdint>

enum KsKeyCode : int32_t {
  KS_KEY_NONE = 0,
  KS_KEY_UP = -1,
  KS_KEY_DOWN = -2,
  KS_KEY_LEFT = -3,
  KS_KEY_RIGHT = -4,
  KS_KEY_SELECT = -5,
  KS_KEY_SOFT1 = -6,
  KS_KEY_SOFT2 = -7,
  KS_KEY_SOFT3 = -8,
  KS_KEY_FUNC1 = -10,
  KS_KEY_FUNC2 = -11,
  KS_KEY_FUNC3 = -12,
  KS_KEY_FUNC4 = -13,
  KS_KEY_FUNC5 = -14,
  KS_KEY_BACK = -16,
  KS_KEY_HASH = '#',
  KS_KEY_STAR = '*',
  KS_KEY_0 = '0',
  KS_KEY_1 = '1',
  KS_KEY_2 = '2',
  KS_KEY_3 = '3',
  KS_KEY_4 = '4',
  KS_KEY_5 = '5',
  KS_KEY_6 = '6',
  KS_KEY_7 = '7',
  KS_KEY_8 = '8',
  KS_KEY_9 = '9',
};

// Key indices; the digits 2, 4, 5, 6 and 8 share those of up, left, select, right and down.
enum KsKeyIndex : int32_t {
  KS_KEYIDX_NONE = -1,
  KS_KEYIDX_STAR = 10,
  KS_KEYIDX_HASH = 11,
  KS_KEYIDX_UP = 12,
  KS_KEYIDX_DOWN = 13,
  KS_KEYIDX_LEFT = 14,
  KS_KEYIDX_RIGHT = 15,
  KS_KEYIDX_SELECT = 16,
  KS_KEYIDX_SOFT1 = 17,
  KS_KEYIDX_SOFT2 = 18,
  KS_KEYIDX_SOFT3 = 19,
  KS_KEYIDX_FUNC1 = 20,
  KS_KEYIDX_FUNC2 = 21,
  KS_KEYIDX_FUNC3 = 22,
  KS_KEYIDX_BACK = 23,
  KS_KEYIDX_FUNC4 = 25,
  KS_KEYIDX_FUNC5 = 26,
};

// The index of a key code; -1 for a code that has none.
int KsKeyCodeToIndex(int code);
// The code of a key index; 0 for 24, negative indices and anything above 26.
int KsKeyIndexToCode(int index);
