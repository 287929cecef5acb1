#pragma once
// Colour conversion for the renderer: values of the graphics API to red, green and blue bytes.
#include "mTxObject.h"
#include "mTxTypes.h"

#include <cstdint>

class mTxTransColor : public mTxObject {
 public:
  static mTxTransColor* Make();

  const char* GetClassName() const override { return "mTxTransColor"; }
  bool IsKindOf(const char* name) const override;

  // A value above 0xFFFF holds red, green and blue in bytes 0, 1 and 2; any other value is an
  // RGB565 pixel. The alpha byte is left as it is.
  static void ToRGB(uint32_t value, mTxRGBA* out);

 protected:
  mTxTransColor() = default;
};
