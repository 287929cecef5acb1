#pragma once
// The drawing tests' screen: the framework started on the headless platform with the test
// application, the graphics singleton over its graphics block, resources that can be added at
// any time, and a bitmap font of solid glyphs (ASCII 4 x 6, Hangul 8 x 6) so that every
// character shows as a block.
#include "CKsGraphics.h"
#include "HeadlessOs.h"
#include "MCGraphics.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TcxGraphics;

namespace wipi {

// The stand-in with a resource library whose files can be put while the platform runs.
class LiveResourceOs : public HeadlessOs {
 public:
  using HeadlessOs::HeadlessOs;

  // The library's file at a data path ("menu/Title.gui"), replacing earlier bytes.
  void Put(const std::string& path, const std::vector<uint8_t>& bytes);

  uintptr_t LoadResourceLibrary(const WString& path, OsError* error) override;
  void FreeResourceLibrary(uintptr_t module) override;
  int32_t FindResource(uintptr_t module, const WString& name, const WString& type) override;
  uint32_t ResourceSize(uintptr_t module, int32_t resource) override;
  const void* ResourceData(uintptr_t module, int32_t resource) override;

 private:
  static constexpr uintptr_t kModule = 0x5A0000;
  std::map<std::pair<std::string, std::string>, size_t> index_;
  std::vector<std::string> files_;
};

class UiTest : public PlatformTest {
 protected:
  static constexpr uint16_t kBackground = 0x0000;
  static constexpr int kAsciiW = 4;
  static constexpr int kHangulW = 8;
  static constexpr int kGlyphH = 6;
  // Glyph height plus the font's line gap of 3.
  static constexpr int kLineStep = kGlyphH + 3;

  void SetUp() override;
  void TearDown() override;

  LiveResourceOs& live() { return *live_; }
  TcxGraphics& Block();
  // The solid fonts as resources and the graphics singleton's font made from them.
  void LoadFont();
  // The effects the drawing here uses: the normal and translucent blits and the darkening.
  void RegisterEffects();

  // A pixel of the frame buffer, in screen rows (the top offset included).
  uint16_t Pixel(int x, int y) const;
  void Fill(uint16_t pixel);
  bool Lit(int x, int y) const { return Pixel(x, y) != kBackground; }
  // The runs of non-background pixels of a row, as [first, last] columns.
  std::vector<std::pair<int, int>> Runs(int y) const;
  // Rows of '#' (non-background) and '.' of a block of the screen.
  std::vector<std::string> Picture(int x, int y, int w, int h) const;
  // Whether any pixel outside the rectangle differs from the background.
  bool LitOutside(int x, int y, int w, int h) const;
  std::vector<uint16_t> Snapshot() const;

  static uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(MC_grpGetPixelFromRGB(r, g, b)); }

  LiveResourceOs* live_ = nullptr;
  MC_GrpFrameBuffer* screen = nullptr;
  std::unique_ptr<CKsGraphics> graphics;
};

}  // namespace wipi
