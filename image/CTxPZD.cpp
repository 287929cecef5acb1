/*
 * Ties an image section to its parser: Prepare reads the header through the base, and the count
 * stays 0 until the parser's state says that header was read.
 */
#include "CTxPZD.h"

#include "CTxPZDParser.h"

CTxPZD::~CTxPZD() { CTxPZD::Close(); }

CTxPZDParser* CTxPZD::Parser() const { return static_cast<CTxPZDParser*>(parser); }

bool CTxPZD::Prepare() {
  if (!CTxPZxBase::Prepare()) return false;
  type = Parser()->expectedType;
  return true;
}

void CTxPZD::Close() {
  // Reset must come first, because the base's Close deletes the parser.
  if (parser) parser->Reset();
  CTxPZxBase::Close();
}

bool CTxPZD::IsPrepared() const {
  const CTxPZDParser* p = Parser();
  return p && (p->state & CTxPZDParser::kHeaderRead);
}

int CTxPZD::GetCount() {
  const CTxPZDParser* p = Parser();
  return p && (p->state & CTxPZDParser::kHeaderRead) ? p->subHeader.count : 0;
}

CTxPZxBitmap* CTxPZD::GetBitmap(int, const uint8_t*, int) { return nullptr; }
