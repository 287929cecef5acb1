#pragma once
// Parser of animation sections: the sub-header (type, count) and, when compressed, the inflated
// block of animation records.
#include "CTxPZxParserBase.h"

#include <cstdint>

class CTxPZxAni;

class CTxPZAParser : public CTxPZxParserBase {
 public:
  CTxPZAParser();
  ~CTxPZAParser() override;

  // As the frame parser's, with "PZA" and section 2.
  bool ReadHeader() override;
  void Reset() override;
  // Animation i with its entries' frame indices written to frameIndexList (when given, room for
  // CTxPZxAni::kMaxEntries); none when the record cannot be read or has more entries.
  CTxPZxAni* ReadAni(int i, uint16_t* frameIndexList);

  bool IsCompressed() const { return (type & 0x0F) != 0; }

  uint8_t type = 0;
  uint16_t count = 0;
  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  uint8_t headerRead = 0;

 private:
  void FreeBlock();
};
