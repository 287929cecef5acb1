#include "TxKsToJohab.h"

#include "TxJohabTable.h"

namespace {

constexpr int kNotDrawable = -1;
// An initial code of 31 marks a symbol; the final code less 1 is its glyph.
constexpr int kSymbol = 0xFC00;

}  // namespace

int TxKsToJohab(uint16_t code) {
  const int row = code >> 8, col = code & 0xFF;
  if (row >= 0xB0 && row <= 0xC8) {
    // The table holds the 94 columns 0xA1 to 0xFE of each row.
    if (col < 0xA1 || col > 0xFE) return kNotDrawable;
    return kTxJohabSyllables[row - 0xB0][col - 0xA1];
  }
  switch (row) {
    case 0xA4:
      return col >= 0xA1 && col <= 0xD3 ? kTxJohabJamo[col - 0xA1] : kNotDrawable;
    case 0xA3:
      return col >= 0xB0 && col <= 0xB8 ? kSymbol | (col - 0xA5) : kNotDrawable;
    case 0xA8:
      return col >= 0xCD && col <= 0xD6 ? kSymbol | (col - 0xCC) : kNotDrawable;
    default:
      return code;
  }
}
