/*
 * Sets up the frame table parser; derived parsers supply the actual frame reading.
 */
#include "CTxPZFParser.h"

CTxPZFParser::CTxPZFParser() : CTxPZxTableParser(1, "PZF") {}

CTxPZxFrame* CTxPZFParser::ReadFrame(int, uint16_t*) { return nullptr; }
