/*
 * Maps key codes to indices with a switch and back with a table. The two are not exact inverses:
 * '5' gives index 16, which leads back to KS_KEY_SELECT, not to '5'.
 */
#include "KsKeyCode.h"

namespace {

// Codes of indices 0 to 26; 24 has no key.
constexpr int kCodeOfIndex[] = {
    KS_KEY_0,     KS_KEY_1,     KS_KEY_UP,    KS_KEY_3,     KS_KEY_LEFT,  KS_KEY_SELECT, KS_KEY_RIGHT,
    KS_KEY_7,     KS_KEY_DOWN,  KS_KEY_9,     KS_KEY_STAR,  KS_KEY_HASH,  KS_KEY_UP,     KS_KEY_DOWN,
    KS_KEY_LEFT,  KS_KEY_RIGHT, KS_KEY_SELECT, KS_KEY_SOFT1, KS_KEY_SOFT2, KS_KEY_SOFT3, KS_KEY_FUNC1,
    KS_KEY_FUNC2, KS_KEY_FUNC3, KS_KEY_BACK,  KS_KEY_NONE,  KS_KEY_FUNC4, KS_KEY_FUNC5,
};
// Taken from the table, so the range check in KsKeyIndexToCode follows its length.
constexpr int kIndexCount = static_cast<int>(sizeof kCodeOfIndex / sizeof kCodeOfIndex[0]);

}  // namespace

// Indices 2, 4, 5, 6 and 8 are never returned, although the table accepts them: '2' gives 12,
// while both 2 and 12 lead back to KS_KEY_UP.
int KsKeyCodeToIndex(int code) {
  switch (code) {
    case KS_KEY_0: return 0;
    case KS_KEY_1: return 1;
    case KS_KEY_3: return 3;
    case KS_KEY_7: return 7;
    case KS_KEY_9: return 9;
    case KS_KEY_STAR: return KS_KEYIDX_STAR;
    case KS_KEY_HASH: return KS_KEYIDX_HASH;
    case KS_KEY_UP:
    case KS_KEY_2: return KS_KEYIDX_UP;
    case KS_KEY_DOWN:
    case KS_KEY_8: return KS_KEYIDX_DOWN;
    case KS_KEY_LEFT:
    case KS_KEY_4: return KS_KEYIDX_LEFT;
    case KS_KEY_RIGHT:
    case KS_KEY_6: return KS_KEYIDX_RIGHT;
    case KS_KEY_SELECT:
    case KS_KEY_5: return KS_KEYIDX_SELECT;
    case KS_KEY_SOFT1: return KS_KEYIDX_SOFT1;
    case KS_KEY_SOFT2: return KS_KEYIDX_SOFT2;
    case KS_KEY_SOFT3: return KS_KEYIDX_SOFT3;
    case KS_KEY_FUNC1: return KS_KEYIDX_FUNC1;
    case KS_KEY_FUNC2: return KS_KEYIDX_FUNC2;
    case KS_KEY_FUNC3: return KS_KEYIDX_FUNC3;
    case KS_KEY_BACK: return KS_KEYIDX_BACK;
    case KS_KEY_FUNC4: return KS_KEYIDX_FUNC4;
    case KS_KEY_FUNC5: return KS_KEYIDX_FUNC5;
    default: return KS_KEYIDX_NONE;
  }
}

int KsKeyIndexToCode(int index) {
  // Index 24 passes this test and gets KS_KEY_NONE from its table entry; the -1 of a code without
  // an index is stopped here.
  if (index < 0 || index >= kIndexCount) return KS_KEY_NONE;
  return kCodeOfIndex[index];
}
