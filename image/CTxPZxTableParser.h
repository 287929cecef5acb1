#pragma once
// Base of the frame and animation parsers: the sub-header (type, count) of a section that is a
// table of item records and, when compressed, the inflated block of those records.
#include "CTxPZxParserBase.h"

#include <cstdint>

class CTxPZxTableParser : public CTxPZxParserBase {
 public:
  // The section's index in a container and its magic; expectedVersion starts at 1.
  CTxPZxTableParser(int section, const char* magic);
  ~CTxPZxTableParser() override;

  // Magic (or container), type and count, the item table and, when compressed, the block
  // behind it. False for a wrong magic or version or a count of 0; a block that does not
  // inflate leaves the parser without one, and the header still counts as read.
  bool ReadHeader() override;
  void Reset() override;

  bool IsCompressed() const { return (type & 0x0F) != 0; }

  uint8_t type = 0;
  uint16_t count = 0;
  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  uint8_t headerRead = 0;

 protected:
  void FreeBlock();

 private:
  int section_;
  const char* magic_;
};
