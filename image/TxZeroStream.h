#pragma once
// The run-length stream of a "zero" image: little-endian 16-bit words, row after row. A word
// below 0x8000 skips that many pixels; 0x8000 + n is followed by n palette-index bytes (so words
// need not be aligned); 0xFFFE ends a row and 0xFFFF the image.
#include <cstdint>

constexpr uint16_t kTxZeroRowEnd = 0xFFFE;
constexpr uint16_t kTxZeroImageEnd = 0xFFFF;
constexpr uint16_t kTxZeroLiteral = 0x8000;

// True when the stream is exactly height rows whose skips and pixels add up to width, each
// closed by a row end, followed by one image end that is the stream's last word. Drawing,
// mirroring and flipping trust a stream that passed.
bool TxValidateZeroStream(const uint8_t* stream, uint32_t size, uint16_t width, uint16_t height);

// Mirrors a valid stream in place: the runs of each row in reverse order, the index bytes of
// each pixel run reversed.
void TxMirrorZeroStream(uint8_t* stream, uint32_t size);

// Flips a valid stream vertically through work, which must be larger than the stream; false
// (the stream untouched) when it is not.
bool TxFlipZeroStream(uint8_t* stream, uint32_t size, uint8_t* work, uint32_t workSize);
