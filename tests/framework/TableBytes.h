#pragma once
// Table files for the table tests: hand-made headers for the malformed cases, and buffers the
// tables may take (they free what they own with the platform's allocator).
#include "MCKernel.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace tables {

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A KXL header with the fields as given (checked or not) and the row bytes behind it.
inline std::vector<uint8_t> RawKxl(uint16_t rowSize, std::initializer_list<uint8_t> types, uint16_t rowCount,
                                   std::vector<uint8_t> rows = {}, uint8_t version = 1) {
  std::vector<uint8_t> out = {'K', 'X', 'L', version};
  PutLe16(out, rowSize);
  PutLe16(out, static_cast<uint32_t>(types.size()));
  PutLe16(out, rowCount);
  out.insert(out.end(), types.begin(), types.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// A KST file from its count, offsets and string bytes exactly as given.
inline std::vector<uint8_t> RawKst(uint16_t count, std::initializer_list<uint16_t> offsets,
                                   std::vector<uint8_t> strings, uint8_t version = 1) {
  std::vector<uint8_t> out = {'K', 'S', 'T', version};
  PutLe16(out, count);
  for (uint16_t o : offsets) PutLe16(out, o);
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// A copy the loaders can own.
inline uint8_t* Owned(const std::vector<uint8_t>& bytes) {
  auto* p = static_cast<uint8_t*>(MC_knlCalloc(static_cast<uint32_t>(bytes.size())));
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

inline int32_t Size(const std::vector<uint8_t>& bytes) { return static_cast<int32_t>(bytes.size()); }

}  // namespace tables
