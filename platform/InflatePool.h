#pragma once
// The static pool that zlib's memory hooks allocate from while WipiUncompress runs. Exposed so
// the bump allocator's rules can be checked directly; the rest of the system only calls
// WipiUncompress and UnpackData.
#include <cstdint>

namespace wipi {

constexpr uint32_t kInflatePoolSize = 55296;

// Forgets every block: the top goes back to the pool's start.
void InflatePoolReset();
// zlib's allocation hook: items x size bytes at the top, or null when the block would not end
// strictly before the pool's end. The top moves either way.
void* InflatePoolAlloc(void* opaque, unsigned items, unsigned size);
// zlib's free hook: gives back only the most recent block; others wait for the next reset.
void InflatePoolFree(void* opaque, void* block);

}  // namespace wipi
