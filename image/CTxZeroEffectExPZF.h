#pragma once
// The frame section of every sprite set of the system.
#include "CTxPZF.h"

class CTxZeroEffectExPZF : public CTxPZF {
 public:
  CTxZeroEffectExPZF() = default;
  ~CTxZeroEffectExPZF() override;
  CTxPZxParserBase* GetParser() override;
};
