#pragma once
// Integer math of the framework and the game: whole numbers only, 32-bit products wrap around,
// angles in whole degrees.
#include <cstdint>

// base to the power exponent; an exponent below 0 is asserted and gives 0.
int KsPow(int base, int exponent);
// How often value can be divided by base before it reaches 0 (digits less one for base 10); a
// base of -1, 0 or 1 is asserted and gives 0.
int KsLog(int value, int base);
// start x 16^count plus the hexadecimal digits at text + offset (count below 1 reads one). The
// digits are not validated; reading stops at the text's terminator.
int KsHexToInt(const char* text, int count, int offset, int start);

// Sine and cosine of any whole angle in hundredths (-100 to 100) and in 16-bit scale (-65535 to
// 65535).
int KsSin100(int angle);
int KsCos100(int angle);
int KsSin16(int angle);
int KsCos16(int angle);
