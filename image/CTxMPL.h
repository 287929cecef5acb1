#pragma once
// A ".mpl" palette file as a section object; users read it through its parser.
#include "CTxPZxBase.h"

class CTxMPLParser;

class CTxMPL : public CTxPZxBase {
 public:
  CTxMPL() = default;
  ~CTxMPL() override;

  CTxPZxParserBase* GetParser() override;
  void Close() override;
  int GetType() override { return 4; }
  // Palettes for kinds 2 and 3, listed images otherwise; 0 before the header.
  int GetCount() override;

  // The parser once made, else null.
  CTxMPLParser* Parser() const;
};
