/*
 * Reads and checks the sub-header that image sections share; reading the images is left to derived
 * parsers.
 */
#include "CTxPZDParser.h"

#include "CTxPZxStream.h"

CTxPZDParser::CTxPZDParser() { expectedVersion = 2; }

bool CTxPZDParser::ReadSubHeader(bool checkMagic) {
  if (!stream) return false;
  if (checkMagic && !ReadMagic(0, "PZD")) return false;
  SubHeader read{};
  if (!stream->ReadU8(&read.type) || !stream->ReadU16(&read.count) || !stream->ReadU8(&read.flags)) return false;
  subHeader = read;
  // Only the low four bits count: an expected type of 0x12 accepts a stored 2.
  return subHeader.type == (expectedType & 0x0F);
}

uint8_t* CTxPZDParser::ReadImage(int, TxZeroImageInfo*) { return nullptr; }
