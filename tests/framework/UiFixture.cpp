/*
 * Gives the user interface tests a running application, an in-memory resource library and helpers
 * that read or fill the screen's 16-bit pixels. Set-up swaps in the resource driver before the
 * application starts, and tear-down undoes the global registrations before destroying it. Tests
 * add files with Put at any time, because lookups go to the live index.
 */
#include "UiFixture.h"

#include "BftFontWriter.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CletEntry.h"
#include "PlatformState.h"
#include "RecordingApp.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxScreenEffects.h"

namespace wipi {

namespace {

// Changes ASCII letters only. FindResource passes both type and name through it, so a lookup does
// not depend on the caller's case.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

drovane::tools::Glyph Solid(int w, int h) {
  return drovane::tools::Glyph{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)};
}

}  // namespace

// Replacing a file keeps its slot, so a resource number already handed out stays valid, but a data
// pointer obtained earlier does not. For a new file the index must be noted before the push, while
// the size still equals the coming slot.
void LiveResourceOs::Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  const auto id = ResourceIdForPath(path);
  std::string data(bytes.begin(), bytes.end());
  auto it = index_.find(id);
  if (it != index_.end()) {
    files_[it->second] = std::move(data);
    return;
  }
  index_[id] = files_.size();
  files_.push_back(std::move(data));
}

uintptr_t LiveResourceOs::LoadResourceLibrary(const WString&, OsError* error) {
  if (error) *error = OsError::None;
  return kModule;
}

void LiveResourceOs::FreeResourceLibrary(uintptr_t) {}

// Resource numbers are the slot plus one, since 0 means not found: the first file is number 1.
// ResourceSize and ResourceData subtract the one again.
int32_t LiveResourceOs::FindResource(uintptr_t module, const WString& name, const WString& type) {
  if (module != kModule) return 0;
  auto it = index_.find({Upper(Narrow(type)), Upper(Narrow(name))});
  return it == index_.end() ? 0 : static_cast<int32_t>(it->second) + 1;
}

uint32_t LiveResourceOs::ResourceSize(uintptr_t module, int32_t resource) {
  if (module != kModule || resource < 1 || static_cast<size_t>(resource) > files_.size()) return 0;
  return static_cast<uint32_t>(files_[static_cast<size_t>(resource) - 1].size());
}

const void* LiveResourceOs::ResourceData(uintptr_t module, int32_t resource) {
  if (module != kModule || resource < 1 || static_cast<size_t>(resource) > files_.size()) return nullptr;
  return files_[static_cast<size_t>(resource) - 1].data();
}

void UiTest::SetUp() {
  PlatformTest::SetUp();
  auto os2 = std::make_unique<LiveResourceOs>(temp_.path());
  live_ = os2.get();
  // The new driver is installed before the assignment to os destroys the old one, so the platform
  // never holds a pointer to a dead driver. The raw pointer live_ stays usable because os takes
  // ownership of the same object.
  SetOsDriver(live_);
  ResetPlatformForTest();
  os = std::move(os2);
  window = os->AddWindow();
  RecordingApp::last = nullptr;
  RecordingApp::failCreate = false;
  Start();
  ASSERT_EQ(startClet(6, args), 1);
  screen = MC_grpGetScreenFrameBuffer(0);
  // The Windows build's display needs a real host window.
  if (!screen) GTEST_SKIP() << "no screen frame buffer without a display";
  graphics = std::make_unique<CKsGraphics>();
  Fill(kBackground);
}

// The effect tables are global and would leak into the next test if not emptied. The application
// is destroyed only if one exists, because this also runs after a failed or skipped set-up.
void UiTest::TearDown() {
  graphics.reset();
  for (auto& pair : TxEffectRleFuncs) pair = {};
  for (auto& worker : TxScreenEffectFuncs) worker = nullptr;
  TxScreenDarkenFunc = nullptr;
  if (GetApp()) destroyClet();
  PlatformTest::TearDown();
}

TcxGraphics& UiTest::Block() { return *GetAppGraphics(); }

void UiTest::LoadFont() {
  using namespace drovane::tools;
  HangulFont hangul;
  hangul.type = 1;
  hangul.width = kHangulW;
  hangul.height = kGlyphH;
  hangul.initialSets = 12;
  hangul.vowelSets = 7;
  hangul.finalSets = 4;
  // Twelve sets of 19 initials, seven of 21 vowels and four of 27 finals make 228 + 147 + 108 =
  // 483 glyphs. All are solid, so drawn text appears as filled blocks that are easy to measure.
  hangul.glyphs.assign(12 * 19 + 7 * 21 + 4 * 27, Solid(kHangulW, kGlyphH));
  live().Put("font/h.ft2", MakeHangulFont(hangul));
  live().Put("font/a.ft2", MakeGlyphFont(kAsciiW, kGlyphH, std::vector<Glyph>(94, Solid(kAsciiW, kGlyphH))));
  ASSERT_TRUE(graphics->InitFont("font/h.ft2", "font/a.ft2", nullptr));
}

void UiTest::RegisterEffects() {
  // Each slot takes the plain routine first and the clipping one second. TearDown empties these
  // slots again.
  TxSetEffectRleFuncs(0, TxRleNormal, TxRleNormalClip);
  TxSetEffectRleFuncs(1, TxRleAlpha, TxRleAlphaClip);
  TxSetScreenEffectFuncs(0, TxScreenDarkenBlit, TxScreenDarken);
}

// Rows are stepped in bytes, because a line may be longer than its visible pixels. The coordinates
// are not checked and must lie on the screen.
uint16_t UiTest::Pixel(int x, int y) const {
  const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                      static_cast<ptrdiff_t>(y) * screen->bytesPerLine);
  return row[x];
}

void UiTest::Fill(uint16_t pixel) {
  for (int y = 0; y < screen->height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) +
                                            static_cast<ptrdiff_t>(y) * screen->bytesPerLine);
    for (int x = 0; x < screen->width; ++x) row[x] = pixel;
  }
}

// Both ends of a run are inclusive: lit pixels at 3, 4, 5 and 9 give {3, 5} and {9, 9}.
std::vector<std::pair<int, int>> UiTest::Runs(int y) const {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < screen->width; ++x) {
    if (!Lit(x, y)) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

std::vector<std::string> UiTest::Picture(int x, int y, int w, int h) const {
  std::vector<std::string> rows;
  for (int r = y; r < y + h; ++r) {
    std::string row;
    for (int c = x; c < x + w; ++c) row.push_back(Lit(c, r) ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

bool UiTest::LitOutside(int x, int y, int w, int h) const {
  for (int r = 0; r < screen->height; ++r) {
    for (int c = 0; c < screen->width; ++c) {
      // The right and bottom edges are exclusive, so a lit pixel at x + w already counts as
      // outside.
      const bool inside = c >= x && c < x + w && r >= y && r < y + h;
      if (!inside && Lit(c, r)) return true;
    }
  }
  return false;
}

// Pixels are stored row by row without any line padding, so (x, y) is at y * width + x and two
// snapshots can be compared directly.
std::vector<uint16_t> UiTest::Snapshot() const {
  std::vector<uint16_t> pixels;
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) pixels.push_back(Pixel(x, y));
  }
  return pixels;
}

}  // namespace wipi
