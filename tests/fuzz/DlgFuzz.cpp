// libFuzzer entry point for "output.dlg": every input is read as the dialogue texts and every
// text is fetched, from index 0 to one past the last. A file is taken exactly when its offset
// table fits and every offset lies past the table and inside the bytes with a 0 at or after it;
// a fetched text is the string at its offset, cut at 1,023 bytes (a two-byte character that
// would not fit whole left out), and an index past the texts gives "". A refused file gives no
// texts. Nothing shuts the platform down.
#include "CScriptTexts.h"
#include "DlgWriter.h"
#include "DvScriptVariables.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool Acceptable(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  const uint64_t count = Le32(data);
  const uint64_t table = 4 + 4 * count;
  if (table > size) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t offset = Le32(data + 4 + 4 * i);
    if (offset < table || offset >= size) return false;
    if (!std::memchr(data + offset, 0, size - offset)) return false;
  }
  return true;
}

// The fetch by its own rule: whole characters up to 1,023 bytes.
std::string Expected(const uint8_t* text) {
  size_t n = 0;
  while (text[n]) {
    const size_t width = text[n] >= 0x80 && text[n + 1] ? 2 : 1;
    if (n + width > 1023) break;
    n += width;
  }
  return std::string(reinterpret_cast<const char*>(text), n);
}

}  // namespace

// Files the writer makes: none, short and long texts, Korean characters, and an empty text.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  using drovane::tools::DlgWriter;
  DlgWriter none;
  DlgWriter some;
  some.Add("A");
  some.Add("BC");
  some.Add("");
  some.Add("\xB0\xA1\xB0\xA2 and #c1 codes");
  DlgWriter longest;
  longest.Add(std::string(1021, 'x') + "\xB0\xA1");
  longest.Add("end");
  return {none.Build(), some.Build(), longest.Build()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(true);
  CScriptTexts texts;
  const bool parsed = texts.Parse(data, static_cast<int32_t>(size));
  FUZZ_CHECK(parsed == Acceptable(data, size));
  FUZZ_CHECK(texts.Loaded() == parsed);
  const int32_t count = parsed ? static_cast<int32_t>(Le32(data)) : 0;
  FUZZ_CHECK(texts.Count() == count);
  for (int32_t i = 0; i <= count + 1; ++i) {
    const char* text = texts.GetText(i);
    FUZZ_CHECK(text == ScriptVariables.text);
    const size_t length = std::strlen(text);
    FUZZ_CHECK(length <= 1023);
    if (i < count) FUZZ_CHECK(std::string(text, length) == Expected(data + Le32(data + 4 + 4 * static_cast<size_t>(i))));
    else FUZZ_CHECK(length == 0);
  }
  FUZZ_CHECK(!wipi::FuzzEnsureUp(platform));
  return 0;
}
