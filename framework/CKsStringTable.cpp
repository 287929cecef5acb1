#include "CKsStringTable.h"

#include "KsFile.h"
#include "MCKernel.h"

#include <cstring>

namespace {

constexpr int32_t kMinLength = 7;
constexpr int32_t kOffsetsAt = 6;
constexpr uint8_t kVersion = 1;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Every offset must point into the strings: not into the header or the offset table (which must
// itself fit the file) and not past the end, where the one added zero byte is.
bool OffsetsValid(const uint8_t* file, int32_t length, uint16_t count) {
  const int64_t stringsAt = kOffsetsAt + 2 * (int64_t{count} + 1);
  if (stringsAt > length) return false;
  for (int32_t i = 0; i <= count; ++i) {
    const uint16_t offset = Le16(file + kOffsetsAt + 2 * i);
    if (offset < stringsAt || offset > length) return false;
  }
  return true;
}

}  // namespace

CKsStringTable::~CKsStringTable() { Release(); }

void CKsStringTable::Release() {
  if (buffer_) FreeFileBuffer(buffer_);
  buffer_ = nullptr;
  count_ = 0;
  lastError_ = 0;
}

int32_t CKsStringTable::Load(uint8_t* buffer, int32_t length) {
  if (buffer_) return 0;
  if (!buffer) return 0;
  const bool valid = length >= kMinLength && std::memcmp(buffer, "KST", 3) == 0 && buffer[3] == kVersion &&
                     OffsetsValid(buffer, length, Le16(buffer + 4));
  // The copy carries one zero byte behind the file, so the end offset reads as an empty text
  // and a last string without its terminator still ends inside the buffer.
  auto* copy = valid ? static_cast<uint8_t*>(MC_knlCalloc(static_cast<uint32_t>(length) + 1)) : nullptr;
  if (copy) std::memcpy(copy, buffer, static_cast<size_t>(length));
  FreeFileBuffer(buffer);
  if (!copy) {
    count_ = 0;
    lastError_ = 0;
    return 0;
  }
  buffer_ = copy;
  count_ = Le16(copy + 4);
  lastError_ = 0;
  return 0;
}

int32_t CKsStringTable::LoadFile(const char* name, bool tryDataFolder) {
  if (buffer_) return 0;
  int32_t size = 0;
  uint8_t* bytes = KsLoadDataAuto(name, &size, tryDataFolder);
  if (bytes) Load(bytes, size);
  return 0;
}

const char* CKsStringTable::GetString(int i) {
  if (!buffer_ || i < 0 || i > count_) {
    lastError_ = kErrorIndex;
    return nullptr;
  }
  return reinterpret_cast<const char*>(buffer_ + Le16(buffer_ + kOffsetsAt + 2 * i));
}
