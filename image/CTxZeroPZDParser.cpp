/*
 * Reads a run-length image section in two stages. ReadHeader takes the sub-header and global
 * palette from the source and, for a compressed section, replaces the stream with one over the
 * inflated body. ReadImage then seeks through the item table in whichever stream is current, reads
 * or inflates one image and hands it out only after TxValidateZeroStream accepts it.
 */
#include "CTxZeroPZDParser.h"

#include "CTxPZxStream.h"
#include "CTxPalette16.h"
#include "PlatformHooks.h"
#include "TxBytes.h"
#include "TxZeroStream.h"

#include <new>

namespace {

constexpr uint32_t kImageHeaderSize = 16;

}  // namespace

CTxZeroPZDParser::CTxZeroPZDParser() { expectedType = kTypePlain; }

CTxZeroPZDParser::~CTxZeroPZDParser() {
  CTxPalette16::FreeColours(globalPalette);
  FreeBody();
}

bool CTxZeroPZDParser::ReadSubHeader(bool checkMagic) {
  if (CTxPZDParser::ReadSubHeader(checkMagic)) return true;
  // The expected type is 7, so type 8 is let through here, by the type found in subHeader, after
  // the base has refused it.
  if (subHeader.type != kTypeCompressed) return false;
  state |= kBodyCompressed;
  return true;
}

bool CTxZeroPZDParser::ReadPalette(uint16_t** colours, int* n) {
  uint8_t stored = 0;
  if (!stream->ReadU8(&stored)) return false;
  // A count byte of 0 stands for 256 colours, as everywhere a palette count is one byte.
  *n = stored ? stored : CTxPalette16::kEntries;
  uint8_t bytes[2 * CTxPalette16::kEntries];
  // A count of 16 reads 32 bytes; the largest, 256, reads 512 and fills the buffer exactly.
  if (!stream->ReadExact(bytes, 2u * static_cast<uint32_t>(*n))) return false;
  *colours = CTxPalette16::NewColours(nullptr, 0);
  if (!*colours) return false;
  for (int c = 0; c < *n; ++c) (*colours)[c] = TxLe16(bytes + 2 * c);
  return true;
}

bool CTxZeroPZDParser::ReadHeader() {
  if (!CTxPZxParserBase::ReadHeader()) return false;
  // A header already read is kept; reading on from the current position would take other data for
  // a header.
  if (state & kHeaderRead) return true;
  if (!ReadSubHeader(true)) return false;
  if (HasGlobalPalette()) {
    int n = 0;
    // An earlier call may have read the palette and then failed on the body, so its array is freed
    // before another is read.
    CTxPalette16::FreeColours(globalPalette);
    globalPalette = nullptr;
    if (!ReadPalette(&globalPalette, &n)) return false;
    globalCount = static_cast<uint8_t>(n);
    state |= kGlobalPaletteOwned;
  }
  if (state & kBodyCompressed) {
    body = ReadCompressedBlock(&bodySize);
    auto* bodyStream = body ? new (std::nothrow) CTxPZxStream : nullptr;
    if (!bodyStream || !bodyStream->Open(body, CTxPZxStream::kMemory | bodySize)) {
      delete bodyStream;
      // The stream has not been replaced yet, so dropping the body leaves no stream reading from
      // it.
      FreeBody();
      return false;
    }
    // From here the parser reads the inflated body, not the source.
    if (ownsStream) delete stream;
    stream = bodyStream;
    ownsStream = 1;
  }
  // Taken after the change of stream, so in a compressed section the position counts within the
  // inflated body.
  tablePosition = static_cast<uint32_t>(stream->Tell());
  state |= kHeaderRead;
  return true;
}

void CTxZeroPZDParser::FreeBody() {
  delete[] body;
  body = nullptr;
  bodySize = 0;
}

void CTxZeroPZDParser::Reset() {
  CTxPZxParserBase::Reset();
  CTxPalette16::FreeColours(globalPalette);
  globalPalette = nullptr;
  globalCount = 0;
  if (body && ownsStream) {
    // The stream is the one over the body, which goes with it.
    delete stream;
    stream = nullptr;
    ownsStream = 0;
  }
  FreeBody();
  // With kHeaderRead cleared, ReadImage refuses every index until ReadHeader has succeeded again.
  state = 0;
}

uint8_t* CTxZeroPZDParser::ReadImage(int i, TxZeroImageInfo* info) {
  if (!(state & kHeaderRead) || !info || i < 0 || i >= subHeader.count) return nullptr;
  *info = TxZeroImageInfo{};
  if (SeekToItem(static_cast<uint16_t>(i), subHeader.count) < 0) return nullptr;
  uint16_t* own = nullptr;
  int ownCount = 0;
  // Without a global palette each image record starts with its own, ahead of the 16-byte header.
  if (!HasGlobalPalette() && !ReadPalette(&own, &ownCount)) {
    CTxPalette16::FreeColours(own);
    return nullptr;
  }
  uint8_t head[kImageHeaderSize] = {};
  uint8_t* data = nullptr;
  bool ok = stream->ReadExact(head, kImageHeaderSize);
  const uint16_t width = TxLe16(head);
  const uint16_t height = TxLe16(head + 2);
  // The raw size comes before the stored size (".zt1" has them the other way round).
  const uint32_t raw = TxLe32(head + 8);
  const uint32_t stored = TxLe32(head + 12);
  ok = ok && width <= kMaxSide && height <= kMaxSide && raw >= 2;
  // A stored size of 0 marks data that is not compressed: raw bytes follow as they are. Checking
  // them against what remains in the stream keeps a wrong size from causing a huge allocation.
  if (ok && stored == 0) {
    ok = raw <= stream->Remaining();
    data = ok ? new (std::nothrow) uint8_t[raw] : nullptr;
    ok = data && stream->ReadExact(data, raw);
  } else if (ok) {
    // The stream can bound only the packed size, so the unpacked size has a fixed limit of its
    // own.
    ok = stored <= stream->Remaining() && raw <= kMaxUnpackedSize;
    uint8_t* packed = ok ? new (std::nothrow) uint8_t[stored] : nullptr;
    data = ok ? new (std::nothrow) uint8_t[raw] : nullptr;
    // Passed in as the room in data, then compared with raw, so an image that inflates to fewer
    // bytes than its header states is refused.
    uint32_t length = raw;
    ok = packed && data && stream->ReadExact(packed, stored) && WipiUncompress(data, &length, packed, stored) == 0 &&
         length == raw;
    delete[] packed;
  }
  if (!ok || !TxValidateZeroStream(data, raw, width, height)) {
    delete[] data;
    CTxPalette16::FreeColours(own);
    return nullptr;
  }
  // The palette, like the returned data, now belongs to the caller; with a global palette it is
  // null and its count 0.
  info->palette = own;
  info->paletteCount = static_cast<uint16_t>(ownCount);
  info->paletteOwned = own ? 1 : 0;
  info->format = head[4];
  info->width = width;
  info->height = height;
  info->size = raw;
  return data;
}
