#pragma once
// The colours the renderer draws with: the line colour for points, lines and outlines, the fill
// colour for spans and filled shapes.
#include "mTxObject.h"
#include "mTxTypes.h"

class mTxFont;

class mTxGrpContext : public mTxObject {
 public:
  // Null when the context or its font cannot be had.
  static mTxGrpContext* Make();

  const char* GetClassName() const override { return "mTxGrpContext"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxFont* GetFont() const { return font_; }
  virtual void SetFont(mTxFont* font);
  virtual bool GetFlag() const { return flag_ != 0; }
  virtual void SetFlag(bool on) { flag_ = on ? 1 : 0; }
  virtual void FlagOn() { SetFlag(true); }
  virtual void FlagOff() { SetFlag(false); }

  mTxRGBA lineColor{0, 0, 0, 255};
  mTxRGBA fillColor{0, 0, 0, 255};
  mTxRGBA thirdColor{0, 0, 0, 255};
  mTxRGBA keyColor{255, 0, 255, 255};

 protected:
  mTxGrpContext() = default;
  ~mTxGrpContext() override;

 private:
  uint8_t flag_ = 1;
  mTxFont* font_ = nullptr;
};
