#pragma once
// Base of the image-section parsers: the 4-byte sub-header every image section starts with.
#include "CTxPZxParserBase.h"

#include <cstdint>

// What ReadImage tells about the image it read.
struct TxZeroImageInfo {
  uint16_t* palette;     // the image's own colours (256 entries), or null
  uint8_t format;
  uint16_t width;
  uint16_t height;
  uint16_t paletteCount; // 1 to 256
  uint8_t paletteOwned;
  uint32_t size;         // bytes of the run-length stream
};

class CTxPZDParser : public CTxPZxParserBase {
 public:
  static constexpr uint8_t kHeaderRead = 0x01;
  static constexpr uint8_t kGlobalPaletteOwned = 0x02;
  static constexpr uint8_t kBodyCompressed = 0x04;

  CTxPZDParser();
  ~CTxPZDParser() override = default;

  // Magic (or container) when asked, then type, count and flags; whether the type is the one
  // expected (its low four bits).
  virtual bool ReadSubHeader(bool checkMagic);
  // Image i's stream in a new array; none in the base.
  virtual uint8_t* ReadImage(int i, TxZeroImageInfo* info);

  struct SubHeader {
    uint8_t type;
    uint16_t count;
    uint8_t flags;
  } subHeader{};
  uint8_t state = 0;
  uint8_t expectedType = 0;
};
