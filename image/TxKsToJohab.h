#pragma once
// KS X 1001 (two-byte, row in the high byte) to the Johab code the Hangul font composes from.
#include <cstdint>

// Syllables (rows 0xB0 to 0xC8) and compatibility jamo (0xA4A1 to 0xA4D3) by the published
// mapping; full-width digits 0xA3B0 to 0xA3B8 and 0xA8CD to 0xA8D6 as symbol codes 0xFC00 | n;
// -1 (not drawable) for any other column of rows 0xA3, 0xA4, 0xA8 and the syllable rows; any
// other row unchanged.
int TxKsToJohab(uint16_t code);
