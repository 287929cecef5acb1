#include "Zt1Writer.h"

#include <zlib.h>

#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxStoredBlock = 0xFFFF;

void PutLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutHeader(std::vector<uint8_t>& out, size_t rawSize) {
  PutLe32(out.data(), static_cast<uint32_t>(out.size() - kHeaderSize));
  PutLe32(out.data() + 4, static_cast<uint32_t>(rawSize));
}

}  // namespace

std::vector<uint8_t> MakeZt1(std::span<const uint8_t> raw) {
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(kHeaderSize + packed);
  if (compress2(out.data() + kHeaderSize, &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    throw std::runtime_error("zlib could not deflate the data");
  }
  out.resize(kHeaderSize + packed);
  PutHeader(out, raw.size());
  return out;
}

std::vector<uint8_t> MakeZt1Stored(std::span<const uint8_t> raw) {
  if (raw.size() > kMaxStoredBlock) throw std::length_error("a single stored block holds at most 65535 bytes");
  std::vector<uint8_t> out(kHeaderSize);
  // zlib header: deflate with a 32 KB window, lowest level; 0x7801 is a multiple of 31.
  out.push_back(0x78);
  out.push_back(0x01);
  // The final block, stored: its length and the length's complement.
  out.push_back(0x01);
  PutLe16(out, static_cast<uint32_t>(raw.size()));
  PutLe16(out, static_cast<uint32_t>(~raw.size() & 0xFFFF));
  out.insert(out.end(), raw.begin(), raw.end());
  // The Adler-32 of the data, most significant byte first as the zlib format has it.
  const uLong check = adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(raw.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
  PutHeader(out, raw.size());
  return out;
}

}  // namespace drovane::tools
