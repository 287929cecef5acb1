/*
 * Keeps a validated copy of the dialogue file and hands out its strings by index. Parse checks the
 * offset table once, so GetText can follow an offset without testing it again. Load frees the file
 * bytes after parsing, and a refused file leaves no texts.
 */
#include "CScriptTexts.h"

#include "DvScriptVariables.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsMemory.h"

#include <new>

namespace {

constexpr const char kUnit[] = "DvGameScript";

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

CScriptTexts::~CScriptTexts() { Clear(); }

void CScriptTexts::Clear() {
  delete[] buffer_;
  buffer_ = nullptr;
  length_ = 0;
  count_ = 0;
}

bool CScriptTexts::Load(const char* name) {
  Clear();
  int32_t size = 0;
  uint8_t* bytes = KsLoadDataAuto(name, &size);
  if (!bytes) return false;
  const bool parsed = Parse(bytes, size);
  FreeFileBuffer(bytes);
  return parsed;
}

bool CScriptTexts::Parse(const uint8_t* bytes, int32_t length) {
  Clear();
  if (!KsAssertData(kUnit, __LINE__, bytes && length >= 4, kKsWrongParameter)) return false;
  // Held in 64 bits so that the table size below cannot overflow. Two texts put the first possible
  // string at 4 + 4 * 2 = 12.
  const int64_t count = ReadLe32(bytes);
  const int64_t textsAt = 4 + 4 * count;
  if (!KsAssertData(kUnit, __LINE__, textsAt <= length, kKsWrongParameter)) return false;
  // Every text must end inside the file: its offset may not pass the last 0 byte.
  int64_t lastZero = -1;
  // Searching from the back finds one bound for the whole table: an offset at or before the last 0
  // byte has an end inside the file.
  for (int64_t i = length - 1; i >= textsAt; --i) {
    if (bytes[i] == 0) {
      lastZero = i;
      break;
    }
  }
  for (int64_t i = 0; i < count; ++i) {
    const int64_t offset = ReadLe32(bytes + 4 + 4 * i);
    if (!KsAssertData(kUnit, __LINE__, offset >= textsAt && offset < length && offset <= lastZero, kKsWrongParameter))
      return false;
  }
  uint8_t* copy = new (std::nothrow) uint8_t[length];
  if (!copy) {
    KS_ASSERT_IN(kUnit, false, kKsNotEnoughMemory);
    return false;
  }
  MemCopy(copy, bytes, static_cast<size_t>(length));
  buffer_ = copy;
  length_ = length;
  count_ = static_cast<int32_t>(count);
  return true;
}

const char* CScriptTexts::GetText(int32_t index) {
  char* out = ScriptVariables.text;
  // Emptied first, so a refused index returns "". The result points into the shared buffer and is
  // overwritten by the next fetch.
  out[0] = 0;
  if (!KsAssertData(kUnit, __LINE__, buffer_ && index >= 0 && index < count_, kKsOutOfArrayIndex)) return out;
  const uint8_t* text = buffer_ + ReadLe32(buffer_ + 4 + 4 * static_cast<int64_t>(index));
  int32_t n = 0;
  // A two-byte character that would not fit whole is left out with the rest.
  while (text[n]) {
    // A lead byte directly before the end counts as one byte, so the walk cannot step over the
    // terminator.
    const int32_t width = text[n] >= 0x80 && text[n + 1] ? 2 : 1;
    if (n + width > DvScriptVariables::kTextSize - 1) break;
    n += width;
  }
  MemCopy(out, text, static_cast<size_t>(n));
  out[n] = 0;
  return out;
}
