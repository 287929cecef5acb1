/*
 * Makes the palette parser on first request and resets it before the base closes; the count comes
 * from the parser once its header is read.
 */
#include "CTxMPL.h"

#include "CTxMPLParser.h"

#include <new>

CTxMPL::~CTxMPL() { Close(); }

CTxPZxParserBase* CTxMPL::GetParser() {
  if (!parser) parser = new (std::nothrow) CTxMPLParser;
  return parser;
}

CTxMPLParser* CTxMPL::Parser() const { return static_cast<CTxMPLParser*>(parser); }

void CTxMPL::Close() {
  if (parser) parser->Reset();
  CTxPZxBase::Close();
}

int CTxMPL::GetCount() {
  const CTxMPLParser* p = Parser();
  if (!p || !p->headerRead) return 0;
  return p->HasPalettes() ? p->paletteCount : p->idCount;
}
