#pragma once
// The font record a graphics context carries. The system draws all its text with the image
// library's bitmap fonts, so the record is only kept, never used for drawing.
#include "mTxObject.h"
#include "mTxTypes.h"

#include <cstdint>

// The leading words of a system text-metrics record.
struct mTxTextMetrics {
  int32_t height;
  int32_t ascent;
  int32_t descent;
  int32_t internalLeading;
  int32_t externalLeading;
  int32_t aveCharWidth;
  int32_t maxCharWidth;
};

class mTxFont : public mTxObject {
 public:
  static mTxFont* Make();

  const char* GetClassName() const override { return "mTxFont"; }
  bool IsKindOf(const char* name) const override;

  // 0 plain, 1 outline, 2 shadow.
  virtual int32_t GetTextEffect() const { return textEffect_; }
  virtual void SetTextEffect(int32_t effect) { textEffect_ = effect; }
  virtual int32_t GetBackgroundMode() const { return backgroundMode_; }
  virtual void SetBackgroundMode(int32_t mode) { backgroundMode_ = mode; }
  // Copies the record into the font; 10001 for null.
  virtual bool SetTextMetrics(const mTxTextMetrics* metrics);

  mTxRGBA textColor{0, 0, 0, 255};
  mTxRGBA secondColor{0, 0, 0, 255};
  mTxRGBA outlineColor{0, 0, 0, 255};
  mTxRGBA shadowColor{0, 0, 0, 255};
  const mTxTextMetrics& TextMetrics() const { return metrics_; }

 protected:
  mTxFont() = default;

 private:
  int32_t textEffect_ = 0;
  int32_t backgroundMode_ = 2;
  mTxTextMetrics metrics_{};
};
