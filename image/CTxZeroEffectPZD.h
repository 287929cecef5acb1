#pragma once
// The image section of every sprite set of the system: applies a frame layer's codes to a new
// run-length image (3 mirror, 4 vertical flip, 5 to 100 a palette variant of the attached
// palette file).
#include "CTxZeroPZD.h"

#include <cstdint>

class CTxPZxZero;

class CTxZeroEffectPZD : public CTxZeroPZD {
 public:
  static constexpr uint32_t kDefaultWorkSize = 2048;
  static constexpr uint8_t kCodeMirror = 3;
  static constexpr uint8_t kCodeFlip = 4;
  static constexpr uint8_t kFirstVariant = 5;
  static constexpr uint8_t kLastVariant = 100;

  CTxZeroEffectPZD() = default;
  ~CTxZeroEffectPZD() override;

  // The run-length section's Prepare, then the flip work buffer.
  bool Prepare() override;
  void Close() override;
  CTxPZxBitmap* GetBitmap(int i, const uint8_t* codes, int codeCount) override;
  // The palette file the variants and SelectPalette read; not owned.
  void SetPaletteFile(CTxMPL* file) override { paletteFile = file; }
  // Palette p of a kind-3 palette file becomes the set's palette; -1 brings the set's own back.
  // A palette the file does not have, or a file of another kind, changes nothing.
  void SelectPalette(int p) override;
  // The flip work buffer's size; a buffer already made is made again at that size.
  void SetWorkBufferSize(uint32_t size);

  CTxMPL* paletteFile = nullptr;
  uint8_t* workBuffer = nullptr;
  uint32_t workSize = kDefaultWorkSize;

 private:
  void ApplyVariant(CTxPZxZero* image, int i, int subPalette);
};
