#pragma once
// The frame manager the system makes: zero-effect-ex frame sections whose layers ask the image
// manager for images with their codes.
#include "CTxPZFMgr.h"

class CTxZeroEffectExPZFMgr : public CTxPZFMgr {
 public:
  CTxZeroEffectExPZFMgr() = default;
  ~CTxZeroEffectExPZFMgr() override;

 protected:
  CTxPZF* NewSection() override;
};

// The factory handed to the sprite-set manager; null when out of memory.
CTxPZFMgr* TxCreateZeroEffectExPZFMgr();
