#pragma once
// Parser of run-length image sections: the global palette and, for type 8, the inflated body
// that holds the item table and the image records.
#include "CTxPZDParser.h"

#include <cstdint>

class CTxPZxStream;

class CTxZeroPZDParser : public CTxPZDParser {
 public:
  static constexpr uint8_t kTypePlain = 7;
  static constexpr uint8_t kTypeCompressed = 8;
  // Sizes are read back as signed 16-bit values; a larger one could not be drawn.
  static constexpr uint16_t kMaxSide = 0x7FFF;

  CTxZeroPZDParser();
  ~CTxZeroPZDParser() override;

  // Type 8 is accepted beside the expected type and marks the body compressed.
  bool ReadSubHeader(bool checkMagic) override;
  // The sub-header, the global palette and, compressed, the inflated body, which the parser
  // reads from then on. False for a wrong magic, version or type, a palette or block that runs
  // out, or a body that does not inflate.
  bool ReadHeader() override;
  void Reset() override;
  // Image i's validated run-length stream in a new array, its own palette in info; none when
  // the record runs out, does not inflate or is not a valid stream of its size.
  uint8_t* ReadImage(int i, TxZeroImageInfo* info) override;

  bool HasGlobalPalette() const { return subHeader.flags != 0; }

  uint16_t* globalPalette = nullptr;  // 256 entries
  uint8_t globalCount = 0;            // 0 meaning 256
  uint8_t* body = nullptr;
  uint32_t bodySize = 0;

 private:
  bool ReadPalette(uint16_t** colours, int* n);
  void FreeBody();
};
