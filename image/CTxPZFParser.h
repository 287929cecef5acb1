#pragma once
// Base of the frame-section parsers: the sub-header (type, count) and, for a compressed
// section, the inflated block of frame records.
#include "CTxPZxParserBase.h"

#include <cstdint>

class CTxPZxFrame;

class CTxPZFParser : public CTxPZxParserBase {
 public:
  CTxPZFParser();
  ~CTxPZFParser() override;

  // Magic (or container), type and count, the item table and, when compressed, the block
  // behind it. False for a wrong magic or version or a count of 0; a block that does not
  // inflate leaves the parser without one, and the header still counts as read.
  bool ReadHeader() override;
  void Reset() override;
  // Frame i, its layers' image indices written to indexList (CTxPZF::kIndexCapacity entries);
  // none in the base.
  virtual CTxPZxFrame* ReadFrame(int i, uint16_t* indexList);

  bool IsCompressed() const { return (type & 0x0F) != 0; }
  int BoxLayout() const { return type >> 4; }

  uint8_t type = 0;
  uint16_t count = 0;
  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  uint8_t headerRead = 0;

 protected:
  void FreeBlock();
};
