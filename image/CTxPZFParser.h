#pragma once
// Base of the frame-section parsers ("PZF", section 1 of a container).
#include "CTxPZxTableParser.h"

#include <cstdint>

class CTxPZxFrame;

class CTxPZFParser : public CTxPZxTableParser {
 public:
  CTxPZFParser();

  // Frame i, its layers' image indices written to indexList (CTxPZF::kIndexCapacity entries);
  // none in the base.
  virtual CTxPZxFrame* ReadFrame(int i, uint16_t* indexList);

  int BoxLayout() const { return type >> 4; }
};
