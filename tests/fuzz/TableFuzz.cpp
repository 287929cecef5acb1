// libFuzzer entry point for the spreadsheet and text tables: every input is loaded as both kinds,
// from memory and through ".zt1" containers of the resource library and the data folder, and
// held against a reading of its own header: a table loads exactly when its header words and
// length agree, a loaded table answers the cells and strings of its own bytes and refuses every
// index outside its counts, a refused one behaves as empty, and no load changes the data folder.
#include "CKsDataTable.h"
#include "CKsStringTable.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KstWriter.h"
#include "KxlWriter.h"
#include "MCKernel.h"
#include "Zt1Writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cells and strings looked at per input: enough for every seed, bounded for long inputs.
constexpr int kMaxRows = 200;
constexpr int kMaxColumns = 64;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Width(uint8_t type) {
  if (type <= 1) return 1;
  if (type <= 3) return 2;
  if (type == 4) return 4;
  return type >= 11 ? type - 10u : 0;
}

// A copy in a buffer of the platform's allocation, as the readers hand out.
uint8_t* Copy(const uint8_t* data, size_t size) {
  auto* b = static_cast<uint8_t*>(MC_knlCalloc(static_cast<uint32_t>(size ? size : 1)));
  if (size) std::memcpy(b, data, size);
  return b;
}

// The load's answer by the header alone.
int32_t KxlVerdict(const uint8_t* d, size_t size) {
  if (size < 10) return CKsDataTable::kErrorLength;
  if (std::memcmp(d, "KXL", 3) != 0) return CKsDataTable::kErrorMagic;
  const uint16_t rowSize = Le16(d + 4), columns = Le16(d + 6), rows = Le16(d + 8);
  if (10ull + columns + uint64_t{rows} * rowSize != size) return CKsDataTable::kErrorLength;
  if (d[3] != 1) return CKsDataTable::kErrorVersion;
  uint64_t width = 0;
  for (int c = 0; c < columns; ++c) width += Width(d[10 + c]);
  return width == rowSize ? CKsDataTable::kOk : CKsDataTable::kErrorLength;
}

void CheckEmptyTable(CKsDataTable& t) {
  FUZZ_CHECK(t.GetBuffer() == nullptr);
  FUZZ_CHECK(t.GetInt(0, 0) == 0 && t.GetLastError() == CKsDataTable::kErrorIndex);
  FUZZ_CHECK(t.GetPtr(0, 0) == nullptr && t.GetLastError() == CKsDataTable::kErrorIndex);
}

// Every looked-at cell against the bytes, and the four edges outside the table.
void CheckKxl(CKsDataTable& t, const uint8_t* d) {
  const uint16_t rowSize = Le16(d + 4), columns = Le16(d + 6), rows = Le16(d + 8);
  FUZZ_CHECK(t.GetBuffer() != nullptr);
  FUZZ_CHECK(t.GetRowCount() == rows && t.GetColumnCount() == columns);
  std::vector<uint32_t> offsets(columns);
  for (uint32_t c = 0, at = 0; c < columns; at += Width(d[10 + c]), ++c) offsets[c] = at;
  for (int r = 0; r < std::min<int>(rows, kMaxRows); ++r) {
    for (int c = 0; c < std::min<int>(columns, kMaxColumns); ++c) {
      const uint8_t type = d[10 + c];
      const uint8_t* cell = d + 10 + columns + static_cast<size_t>(r) * rowSize + offsets[c];
      const int32_t value = t.GetInt(c, r);
      const char* text = t.GetPtr(c, r);
      if (type >= 11) {
        const size_t w = type - 10u;
        FUZZ_CHECK(value == 0 && text != nullptr);
        const size_t len = strnlen(text, w + 1);
        FUZZ_CHECK(len <= w);
        FUZZ_CHECK(std::memcmp(text, cell, len) == 0 && (len == w || cell[len] == 0));
        continue;
      }
      FUZZ_CHECK(text == nullptr && t.GetLastError() == CKsDataTable::kErrorCellType);
      int32_t want = 0;
      switch (type) {
        case 0: want = static_cast<int8_t>(cell[0]); break;
        case 1: want = cell[0]; break;
        case 2: want = static_cast<int16_t>(Le16(cell)); break;
        case 3: want = Le16(cell); break;
        case 4: want = static_cast<int32_t>(Le16(cell) | uint32_t{Le16(cell + 2)} << 16); break;
        default: break;
      }
      FUZZ_CHECK(value == want);
    }
  }
  const int edges[4][2] = {{-1, 0}, {0, -1}, {columns, 0}, {0, rows}};
  for (const auto& e : edges) {
    FUZZ_CHECK(t.GetInt(e[0], e[1]) == 0 && t.GetLastError() == CKsDataTable::kErrorIndex);
    FUZZ_CHECK(t.GetPtr(e[0], e[1]) == nullptr && t.GetLastError() == CKsDataTable::kErrorIndex);
  }
}

// Whether the text table loads: a whole header, and every offset inside the strings.
bool KstLoads(const uint8_t* d, size_t size) {
  if (size < 7 || std::memcmp(d, "KST", 3) != 0 || d[3] != 1) return false;
  const uint16_t n = Le16(d + 4);
  const size_t stringsAt = 6 + 2 * (size_t{n} + 1);
  if (stringsAt > size) return false;
  for (size_t i = 0; i <= n; ++i) {
    const uint16_t at = Le16(d + 6 + 2 * i);
    if (at < stringsAt || at > size) return false;
  }
  return true;
}

void CheckKst(CKsStringTable& t, const uint8_t* d, size_t size, bool loads) {
  if (!loads) {
    FUZZ_CHECK(t.GetBuffer() == nullptr && t.GetCount() == 0);
    FUZZ_CHECK(t.GetString(0) == nullptr && t.GetLastError() == CKsStringTable::kErrorIndex);
    return;
  }
  const uint16_t n = Le16(d + 4);
  FUZZ_CHECK(t.GetBuffer() != nullptr && t.GetCount() == n);
  const char* begin = reinterpret_cast<const char*>(t.GetBuffer());
  for (int i = 0; i <= std::min<int>(n, kMaxRows); ++i) {
    const char* s = t.GetString(i);
    const size_t at = Le16(d + 6 + 2 * i);
    FUZZ_CHECK(s == begin + at);
    // The string ends inside the table's bytes or on the zero behind them.
    const size_t len = strnlen(s, size - at + 1);
    FUZZ_CHECK(at + len <= size);
    FUZZ_CHECK(std::memcmp(s, d + at, len) == 0);
  }
  FUZZ_CHECK(t.GetString(n + 1) == nullptr && t.GetLastError() == CKsStringTable::kErrorIndex);
  FUZZ_CHECK(t.GetString(-1) == nullptr && t.GetLastError() == CKsStringTable::kErrorIndex);
}

void TryKxl(const uint8_t* d, size_t size) {
  const int32_t verdict = KxlVerdict(d, size);
  CKsDataTable t;
  FUZZ_CHECK(t.Load(Copy(d, size), static_cast<int32_t>(size)) == verdict);
  if (verdict != CKsDataTable::kOk) {
    FUZZ_CHECK(t.GetLastError() == verdict);
    CheckEmptyTable(t);
    return;
  }
  CheckKxl(t, d);
  // A loaded table keeps its content and leaves a new buffer with the caller.
  static const uint8_t other[] = {'K', 'X', 'L', 1, 1, 0, 1, 0, 1, 0, 0, 7};
  uint8_t* second = Copy(other, sizeof other);
  FUZZ_CHECK(t.Load(second, sizeof other) == 0);
  MC_knlFree(second);
  CheckKxl(t, d);
  t.Release();
  CheckEmptyTable(t);
}

void TryKst(const uint8_t* d, size_t size) {
  const bool loads = KstLoads(d, size);
  CKsStringTable t;
  FUZZ_CHECK(t.Load(Copy(d, size), static_cast<int32_t>(size)) == 0);
  CheckKst(t, d, size, loads);
}

// The same bytes through the ".zt1" readers: from a stored container in the resource library
// and from a deflated one in the data folder, which is tried first.
void TryFiles(wipi::SpriteSetPlatform& platform, const uint8_t* d, size_t size) {
  const std::vector<uint8_t> raw(d, d + size);
  const std::vector<uint8_t> stored = drovane::tools::MakeZt1Stored(raw);
  platform.os().Put("data/FuzzTable.zt1", stored);
  wipi::WriteFile(platform.DataDir() / "data/FuzzTable.zt1", wipi::Bytes(d, 0));
  const std::vector<uint8_t> deflated = drovane::tools::MakeZt1(raw);
  wipi::WriteFile(platform.DataDir() / "data/FuzzFile.zt1", std::string(deflated.begin(), deflated.end()));
  const wipi::FolderFiles before = wipi::ReadFolder(platform.DataDir());
  const int32_t verdict = KxlVerdict(d, size);
  const bool loads = KstLoads(d, size);

  // An empty file in the data folder does not inflate: the resource is read instead.
  for (const char* name : {"data/FuzzTable.zt1", "data/FuzzFile.zt1"}) {
    CKsDataTable t;
    FUZZ_CHECK(t.LoadFile(name, true) == verdict);
    if (verdict == CKsDataTable::kOk) CheckKxl(t, d);
    else CheckEmptyTable(t);
    CKsStringTable s;
    FUZZ_CHECK(s.LoadFile(name, true) == 0);
    CheckKst(s, d, size, loads);
  }
  CKsDataTable missing;
  FUZZ_CHECK(missing.LoadFile("data/Missing.zt1", true) == CKsDataTable::kErrorLength);
  FUZZ_CHECK(wipi::ReadFolder(platform.DataDir()) == before);
}

}  // namespace

// Spreadsheet tables of every column type and text tables, plain (the containers are made per
// input).
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  using namespace drovane::tools;
  std::vector<std::vector<uint8_t>> seeds;
  KxlWriter mixed({0, 3, 14});
  mixed.AddRow({int64_t{-1}, int64_t{65535}, std::string("abcd")}).AddRow({int64_t{5}, int64_t{7}, std::string("")});
  seeds.push_back(mixed.Build());
  KxlWriter all({1, 2, 4, 11, 20, 255});
  for (int r = 0; r < 3; ++r) {
    all.AddRow({int64_t{r}, int64_t{-300 * r}, int64_t{-70000 * r}, std::string("x"), std::string("ten chars!"),
                std::string(r == 0 ? "" : "\xB0\xA1 long text cell")});
  }
  seeds.push_back(all.Build());
  seeds.push_back(KxlWriter({4}).Build());
  seeds.push_back(KstWriter({"", "first", "\xB0\xA1\xB0\xA2 two-byte", "!C!cFFFFFFcolour"}).Build());
  seeds.push_back(KstWriter({"only"}).Build());
  seeds.push_back(KstWriter().Build());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(false);
  TryKxl(data, size);
  TryKst(data, size);
  // A stored block holds at most 65,535 bytes.
  if (size <= 0xFFFF) TryFiles(platform, data, size);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
