/*
 * Makes the section's parser at the first GetParser and returns that one afterwards; a failed
 * allocation is tried again at the next call.
 */
#include "CTxZeroEffectExPZF.h"

#include "CTxZeroEffectExPZFParser.h"

#include <new>

CTxZeroEffectExPZF::~CTxZeroEffectExPZF() = default;

CTxPZxParserBase* CTxZeroEffectExPZF::GetParser() {
  if (!parser) parser = new (std::nothrow) CTxZeroEffectExPZFParser;
  return parser;
}
