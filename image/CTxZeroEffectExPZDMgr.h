#pragma once
// The image manager the system makes: run-length sections (type 0x47, version 2) whose images
// the layers of zero-effect-ex frames ask for with their codes.
#include "CTxEffectPZDMgr.h"

class CTxZeroEffectExPZDMgr : public CTxEffectPZDMgr {
 public:
  static constexpr uint8_t kType = 0x47;
  static constexpr uint8_t kVersion = 2;

  CTxZeroEffectExPZDMgr();
  ~CTxZeroEffectExPZDMgr() override;

 protected:
  CTxPZD* NewSection() override;
};

// The factory handed to the sprite-set manager; null when out of memory.
CTxPZDMgr* TxCreateZeroEffectExPZDMgr();
