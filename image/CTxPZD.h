#pragma once
// Base of the image sections: the parser and the type byte the reading manager expects.
#include "CTxPZxBase.h"

#include <cstdint>

class CTxMPL;
class CTxPZDParser;
class CTxPZxBitmap;

class CTxPZD : public CTxPZxBase {
 public:
  CTxPZD() = default;
  ~CTxPZD() override;

  // The base's Prepare, then the expected type copied from the parser.
  bool Prepare() override;
  // Resets and forgets the parser, then the base's Close.
  void Close() override;
  int GetType() override { return 0; }
  // The sub-header's count once prepared.
  int GetCount() override;
  // Image i with the layer codes applied; none in the base.
  virtual CTxPZxBitmap* GetBitmap(int i, const uint8_t* codes, int codeCount);
  virtual void SelectPalette(int) {}
  virtual void SetPaletteFile(CTxMPL*) {}

  CTxPZDParser* Parser() const;
  bool IsPrepared() const;

  uint8_t type = 0;
};
