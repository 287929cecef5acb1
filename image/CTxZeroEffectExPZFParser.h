#pragma once
// Reads the frames of every sprite set of the system: boxes of the section's layout, then
// layers with attribute codes (101 to 116 carrying four data bytes).
#include "CTxPZFParser.h"

#include <cstdint>

class CTxPZxStream;
struct TxPZxLayer;

class CTxZeroEffectExPZFParser : public CTxPZFParser {
 public:
  CTxZeroEffectExPZFParser() = default;
  ~CTxZeroEffectExPZFParser() override = default;

  // Positions frameStream at frame i's record and reads its layer count and box byte; a new
  // zeroed layer array when indexList is given. Null when the record cannot be reached or has
  // more layers than the index list holds.
  TxPZxLayer* BeginFrame(int i, CTxPZxStream* frameStream, uint8_t* layerCount, uint8_t* boxByte,
                         uint16_t* indexList);
  // The n layer records; each image index goes to indexList. False when a record runs out.
  bool ReadLayers(CTxPZxStream* frameStream, TxPZxLayer* layers, uint8_t n, uint16_t* indexList);
  // Frame i, or none when the section has no such frame, its record runs out or the block of a
  // compressed section is missing.
  CTxPZxFrame* ReadFrame(int i, uint16_t* indexList) override;

 private:
  // The boxes of the section's layout: a new array of 16-bit values and their number.
  bool ReadBoxes(CTxPZxStream* frameStream, uint8_t boxByte, int16_t** values, int* valueCount, uint8_t* kind);
};
