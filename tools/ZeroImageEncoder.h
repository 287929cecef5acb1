#pragma once
// The run-length ("zero") image stream of 8-bit palette indices, for tests and the data pack:
// little-endian words, a skip below 0x8000, 0x8000 + n followed by n index bytes, 0xFFFE at the
// end of every row and 0xFFFF after the last.
#include <cstdint>
#include <span>
#include <vector>

namespace drovane::tools {

// A pixel that is not drawn; any other pixel is a palette index 0 to 255.
constexpr int kTransparent = -1;

// The stream of a width x height image given row after row. Runs are maximal (a literal run is
// split only past 0x7FFD pixels) and every row's skips and pixels add up to the width, trailing
// transparency included. Throws std::invalid_argument for sizes above 0x7FFF, a pixel count
// that is not width x height, or a value outside -1 to 255.
std::vector<uint8_t> EncodeZeroImage(int width, int height, std::span<const int> pixels);

// The pixels of a stream, for checks; throws std::invalid_argument when the stream is not
// exactly height rows of width pixels closed by one image end.
std::vector<int> DecodeZeroImage(std::span<const uint8_t> stream, int width, int height);

}  // namespace drovane::tools
