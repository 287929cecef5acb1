/*
 * Reads a section's header once and keeps its type, item count, table position and any inflated
 * block until Reset.
 */
#include "CTxPZxTableParser.h"

#include "CTxPZxStream.h"

CTxPZxTableParser::CTxPZxTableParser(int section, const char* magic) : section_(section), magic_(magic) {
  expectedVersion = 1;
}

CTxPZxTableParser::~CTxPZxTableParser() { FreeBlock(); }

void CTxPZxTableParser::FreeBlock() {
  delete[] block;
  block = nullptr;
  blockSize = 0;
}

bool CTxPZxTableParser::ReadHeader() {
  if (!CTxPZxParserBase::ReadHeader()) return false;
  // A repeated call only rewinds the stream and keeps what was parsed.
  if (headerRead) return true;
  if (!ReadMagic(section_, magic_)) return false;
  if (!stream->ReadU8(&type) || !stream->ReadU16(&count) || count == 0) {
    count = 0;
    return false;
  }
  tablePosition = static_cast<uint32_t>(stream->Tell());
  // The packed block starts right behind the table: 10 items put it 40 bytes after tablePosition.
  if (IsCompressed() && stream->SeekSet(tablePosition + 4u * count)) block = ReadCompressedBlock(&blockSize);
  headerRead = 1;
  return true;
}

void CTxPZxTableParser::Reset() {
  CTxPZxParserBase::Reset();
  FreeBlock();
  headerRead = 0;
}
