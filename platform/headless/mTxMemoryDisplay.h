#pragma once
// The display of the native build: it presents into memory. Present copies the back surface to
// the front surface and sends the window 0x1114 through the OS driver, as the GDI display does;
// the first parameter is the front surface's address in place of a device context.
#include "mTxDisplay.h"

#include <cstdint>

class mTxMemoryDisplay : public mTxDisplay {
 public:
  static mTxMemoryDisplay* Make();

  const char* GetClassName() const override { return "mTxMemoryDisplay"; }
  bool IsKindOf(const char* name) const override;
  // False without window or surfaces.
  bool Present() override;

  int32_t PresentCount() const { return presents_; }

 protected:
  mTxMemoryDisplay() { presentMode_ = 1; }

 private:
  int32_t presents_ = 0;
};
