/*
 * Checks, mirrors and flips run-length images held as 16-bit little-endian words. A word ends a
 * row, ends the image, skips pixels or announces a literal whose pixels follow at one byte each.
 * Mirroring and flipping reorder whole runs or rows, so the size stays the same.
 */
#include "TxZeroStream.h"

#include "TxBytes.h"

#include <cstring>
#include <new>

bool TxValidateZeroStream(const uint8_t* stream, uint32_t size, uint16_t width, uint16_t height) {
  if (!stream) return false;
  uint32_t at = 0;
  uint32_t rows = 0;
  uint32_t filled = 0;
  while (size - at >= 2) {
    const uint16_t word = TxLe16(stream + at);
    at += 2;
    if (word == kTxZeroImageEnd) return rows == height && filled == 0 && at == size;
    if (word == kTxZeroRowEnd) {
      if (filled != width || ++rows > height) return false;
      filled = 0;
      continue;
    }
    uint32_t pixels = word;
    if (word & kTxZeroLiteral) {
      pixels = word - kTxZeroLiteral;
      // Comparing with the bytes left keeps at from passing size, so the unsigned size - at in the
      // loop cannot wrap.
      if (pixels > size - at) return false;
      at += pixels;
    }
    filled += pixels;
    if (filled > width) return false;
  }
  return false;
}

namespace {

// The bytes a run takes: 7 for a literal of 5 pixels, 2 for a skip of whatever length.
uint32_t RunLength(uint16_t word) { return (word & kTxZeroLiteral) ? 2u + (word - kTxZeroLiteral) : 2u; }

}  // namespace

// The search for a row's end has no size check, so the stream must be well formed. If the row
// buffer cannot be allocated, the stream stays as it is.
void TxMirrorZeroStream(uint8_t* stream, uint32_t size) {
  uint8_t* row = new (std::nothrow) uint8_t[size ? size : 1];
  if (!row) return;
  uint32_t rowStart = 0;
  while (rowStart + 2 <= size && TxLe16(stream + rowStart) != kTxZeroImageEnd) {
    uint32_t rowEnd = rowStart;
    while (TxLe16(stream + rowEnd) != kTxZeroRowEnd) rowEnd += RunLength(TxLe16(stream + rowEnd));
    const uint32_t rowLength = rowEnd - rowStart;
    // Each run lands as far from the row's end as it lay from its start.
    for (uint32_t at = rowStart; at < rowEnd;) {
      const uint16_t word = TxLe16(stream + at);
      const uint32_t length = RunLength(word);
      // In a row of a 2-byte skip and a 7-byte literal, the skip moves to offset 7 and the literal
      // to 0.
      uint8_t* out = row + (rowLength - (at - rowStart) - length);
      TxPutLe16(out, word);
      // The run's word stays in front and only its pixel bytes are reversed.
      for (uint32_t i = 2; i < length; ++i) out[i] = stream[at + length + 1 - i];
      at += length;
    }
    std::memcpy(stream + rowStart, row, rowLength);
    rowStart = rowEnd + 2;
  }
  delete[] row;
}

bool TxFlipZeroStream(uint8_t* stream, uint32_t size, uint8_t* work, uint32_t workSize) {
  // The work buffer must be larger than the stream, not just equal; on false the stream is
  // unchanged.
  if (!work || size >= workSize || size < 2) return false;
  const uint32_t body = size - 2;
  uint32_t rowStart = 0;
  uint32_t at = 0;
  while (at < body) {
    const uint16_t word = TxLe16(stream + at);
    at += word == kTxZeroRowEnd ? 2u : RunLength(word);
    if (word == kTxZeroRowEnd) {
      // Row [rowStart, at) lands as far from the end as it lay from the start.
      const uint32_t length = at - rowStart;
      // With rows of 6 and 10 bytes, body is 16: the first row goes to offset 10, the second to 0.
      std::memcpy(work + (body - rowStart - length), stream + rowStart, length);
      rowStart = at;
    }
  }
  TxPutLe16(work + body, kTxZeroImageEnd);
  std::memcpy(stream, work, size);
  return true;
}
