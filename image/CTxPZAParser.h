#pragma once
// Parser of animation sections ("PZA", section 2 of a container).
#include "CTxPZxTableParser.h"

#include <cstdint>

class CTxPZxAni;

class CTxPZAParser : public CTxPZxTableParser {
 public:
  CTxPZAParser();

  // Animation i with its entries' frame indices written to frameIndexList (when given, room for
  // CTxPZxAni::kMaxEntries); none when the record cannot be read or has more entries.
  CTxPZxAni* ReadAni(int i, uint16_t* frameIndexList);
};
