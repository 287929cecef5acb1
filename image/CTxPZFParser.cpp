#include "CTxPZFParser.h"

#include "CTxPZxStream.h"

CTxPZFParser::CTxPZFParser() { expectedVersion = 1; }

CTxPZFParser::~CTxPZFParser() { FreeBlock(); }

void CTxPZFParser::FreeBlock() {
  delete[] block;
  block = nullptr;
  blockSize = 0;
}

bool CTxPZFParser::ReadHeader() {
  if (!CTxPZxParserBase::ReadHeader()) return false;
  if (headerRead) return true;
  if (!ReadMagic(1, "PZF")) return false;
  if (!stream->ReadU8(&type) || !stream->ReadU16(&count) || count == 0) {
    count = 0;
    return false;
  }
  tablePosition = static_cast<uint32_t>(stream->Tell());
  if (IsCompressed() && stream->SeekSet(tablePosition + 4u * count)) block = ReadCompressedBlock(&blockSize);
  headerRead = 1;
  return true;
}

void CTxPZFParser::Reset() {
  CTxPZxParserBase::Reset();
  FreeBlock();
  headerRead = 0;
}

CTxPZxFrame* CTxPZFParser::ReadFrame(int, uint16_t*) { return nullptr; }
