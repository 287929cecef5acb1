#pragma once
// Writers of the ".zt1" container {packed size, unpacked size, zlib stream}, little-endian, for
// tests and the sample data pack.
#include <cstdint>
#include <span>
#include <vector>

namespace drovane::tools {

// The container with the data deflated at the best compression.
std::vector<uint8_t> MakeZt1(std::span<const uint8_t> raw);

// The container whose stream is one stored block, so the data sit as they are at offset 15 and
// the unpacked-size word equals the total length less 19. A stored block holds at most 65,535
// bytes; longer data throw std::length_error.
std::vector<uint8_t> MakeZt1Stored(std::span<const uint8_t> raw);

}  // namespace drovane::tools
