// zlib over a static pool: inflating never touches the process heap.
#include "InflatePool.h"
#include "MCKernel.h"
#include "PlatformHooks.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace wipi {

namespace {

// Holds inflate's state (about 7 KB) and its 32 KB window, on 32-bit and 64-bit builds alike.
alignas(std::max_align_t) unsigned char g_pool[kInflatePoolSize];
// Offsets from the pool's start. The top may run past the end after a failed allocation, so
// 64 bits keep items x size from wrapping.
uint64_t g_top = 0;
uint64_t g_recentStart = 0;
uint64_t g_recentSize = 0;

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

void InflatePoolReset() { g_top = 0; }

void* InflatePoolAlloc(void* /*opaque*/, unsigned items, unsigned size) {
  const uint64_t start = g_top;
  const uint64_t bytes = uint64_t{items} * size;
  g_top = start + bytes;
  g_recentStart = start;
  g_recentSize = bytes;
  // Strictly before the end: a block that would fill the pool to its last byte is refused.
  if (g_top >= kInflatePoolSize) return nullptr;
  return g_pool + start;
}

void InflatePoolFree(void* /*opaque*/, void* block) {
  if (g_recentSize == 0 || g_recentStart >= kInflatePoolSize) return;
  if (block != g_pool + g_recentStart) return;
  g_top -= g_recentSize;
  g_recentSize = 0;
}

}  // namespace wipi

int WipiUncompress(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength) {
  wipi::InflatePoolReset();
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = sourceLength;
  stream.next_out = dest;
  stream.avail_out = *destLength;
  stream.zalloc = wipi::InflatePoolAlloc;
  stream.zfree = wipi::InflatePoolFree;
  stream.opaque = nullptr;
  int result = inflateInit(&stream);
  if (result != Z_OK) return result;
  result = inflate(&stream, Z_FINISH);
  const uLong produced = stream.total_out;
  inflateEnd(&stream);
  if (result == Z_STREAM_END) {
    *destLength = static_cast<uint32_t>(produced);
    return Z_OK;
  }
  // Z_OK means inflate wanted more input or room; a stream asking for a preset dictionary
  // cannot be inflated here and must not read as success (Z_NEED_DICT is positive).
  if (result == Z_OK) return Z_BUF_ERROR;
  if (result == Z_NEED_DICT) return Z_DATA_ERROR;
  return result;
}

void* UnpackData(const void* record, uint32_t recordLength) {
  constexpr uint32_t kHeaderSize = 8;
  if (!record || recordLength < kHeaderSize) return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(record);
  const uint32_t packedSize = wipi::ReadLe32(bytes);
  const uint32_t unpackedSize = wipi::ReadLe32(bytes + 4);
  if (packedSize > recordLength - kHeaderSize) return nullptr;
  if (unpackedSize == 0 || unpackedSize > kMaxUnpackedSize) return nullptr;
  void* block = MC_knlCalloc(unpackedSize);
  if (!block) return nullptr;
  uint32_t length = unpackedSize;
  if (WipiUncompress(static_cast<uint8_t*>(block), &length, bytes + kHeaderSize, packedSize) != Z_OK) {
    MC_knlFree(block);
    return nullptr;
  }
  return block;
}
