/*
 * Reads palettes from a stream on demand. ReadHeader takes the type byte, whose high four bits
 * pick the record layout, then a palette count or a list of image ids, and notes the position
 * after them. GetPalette and GetSubPalette need that header; each seeks to one record and copies
 * it into a new entry, which the caller frees with FreeEntry. Reset drops the header, so both
 * return null until ReadHeader has run again.
 */
#include "CTxMPLParser.h"

#include "CTxPZxStream.h"

#include <new>

namespace {

TxMplEntry* NewEntry() {
  auto* entry = new (std::nothrow) TxMplEntry{};
  // Lets FreeEntry free the arrays too; after an early failure they may still be null, which
  // delete[] accepts.
  if (entry) entry->owned = 1;
  return entry;
}

// Bytes per item of a sub-palette, index byte included; 0 for a kind without sub-palettes.
uint32_t ItemSize(int kind) {
  switch (kind) {
    case CTxMPLParser::kKindRgb:
      return 3;
    case CTxMPLParser::kKindRgbIndexed:
      return 4;
    case CTxMPLParser::kKind565:
      return 2;
    case CTxMPLParser::kKind565Indexed:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

CTxMPLParser::~CTxMPLParser() { delete[] ids; }

bool CTxMPLParser::ReadHeader() {
  if (!CTxPZxParserBase::ReadHeader()) return false;
  if (headerRead) return true;
  if (!stream->ReadU8(&type)) return false;
  if (HasPalettes()) {
    if (!stream->ReadU8(&paletteCount)) return false;
  } else {
    if (!stream->ReadU16(&idCount)) return false;
    // Each id takes two bytes, so a count the rest of the stream cannot hold is refused before
    // memory is taken.
    if (2u * idCount > stream->Remaining()) return false;
    ids = new (std::nothrow) uint16_t[idCount ? idCount : 1];
    if (!ids) return false;
    for (uint16_t i = 0; i < idCount; ++i) {
      if (!stream->ReadU16(&ids[i])) return false;
    }
  }
  tablePosition = static_cast<uint32_t>(stream->Tell());
  headerRead = 1;
  return true;
}

void CTxMPLParser::Reset() {
  CTxPZxParserBase::Reset();
  delete[] ids;
  ids = nullptr;
  idCount = 0;
  paletteCount = 0;
  type = 0;
  headerRead = 0;
}

TxMplEntry* CTxMPLParser::GetPalette(int p) {
  if (!headerRead || !HasPalettes() || p < 0 || p >= paletteCount) return nullptr;
  if (SeekToItem(static_cast<uint16_t>(p), paletteCount) < 0) return nullptr;
  uint8_t n = 0;
  if (!stream->ReadU8(&n)) return nullptr;
  // The largest record is thus 256 colours: 768 bytes for kind 2, 512 for kind 3, both within the
  // 16-bit byteSize.
  const int colours = n ? n : 256;
  const uint32_t bytes = static_cast<uint32_t>(colours) * (Kind() == kKindPalettesRgb ? 3u : 2u);
  TxMplEntry* entry = NewEntry();
  if (!entry) return nullptr;
  entry->colours = new (std::nothrow) uint8_t[bytes];
  if (!entry->colours || !stream->ReadExact(entry->colours, bytes)) {
    FreeEntry(entry);
    return nullptr;
  }
  entry->byteSize = static_cast<int16_t>(bytes);
  entry->count = static_cast<int16_t>(colours);
  return entry;
}

TxMplEntry* CTxMPLParser::GetSubPalette(uint16_t id, int s) {
  const uint32_t itemSize = ItemSize(Kind());
  if (!headerRead || HasPalettes() || itemSize == 0 || s < 0) return nullptr;
  int k = -1;
  for (int i = 0; i < idCount; ++i) {
    if (ids[i] == id) {
      k = i;
      break;
    }
  }
  if (k < 0 || SeekToItem(static_cast<uint16_t>(k), idCount) < 0) return nullptr;
  uint8_t m = 0;
  if (!stream->ReadU8(&m)) return nullptr;
  TxMplEntry* entry = NewEntry();
  // One return for two cases: null without memory, or an empty entry with count 0 when s is past
  // the image's last sub-palette.
  if (!entry || s >= m) return entry;
  const uint32_t trailer = HasTrailer() ? kTrailerSize : 0;
  uint8_t n = 0;
  // Sub-palettes differ in length, so the earlier ones are walked over. For kind 1 with a trailer,
  // 16 colours mean a skip of 16 x 4 + 4 = 68 bytes after the count byte.
  for (int t = 0; t < s; ++t) {
    if (!stream->ReadU8(&n) || !stream->SeekSet(static_cast<uint32_t>(stream->Tell()) + n * itemSize + trailer)) {
      FreeEntry(entry);
      return nullptr;
    }
  }
  if (!stream->ReadU8(&n)) {
    FreeEntry(entry);
    return nullptr;
  }
  const bool indexed = Kind() == kKindRgbIndexed || Kind() == kKind565Indexed;
  const uint32_t colourSize = indexed ? itemSize - 1 : itemSize;
  // Here a stored 0 means no colours, not 256 as in GetPalette; the spare byte keeps the size
  // above zero.
  uint8_t* items = new (std::nothrow) uint8_t[n * itemSize + 1];
  entry->colours = new (std::nothrow) uint8_t[n * colourSize + 1];
  if (indexed) entry->indices = new (std::nothrow) uint8_t[n + 1u];
  if (!items || !entry->colours || (indexed && !entry->indices) || !stream->ReadExact(items, n * itemSize)) {
    delete[] items;
    FreeEntry(entry);
    return nullptr;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* item = items + i * itemSize;
    // The index byte leads the item, so stepping past it leaves item at the colour bytes.
    if (indexed) entry->indices[i] = *item++;
    for (uint32_t b = 0; b < colourSize; ++b) entry->colours[i * colourSize + b] = item[b];
  }
  delete[] items;
  entry->byteSize = static_cast<int16_t>(n * colourSize);
  entry->count = n;
  return entry;
}

void CTxMPLParser::FreeEntry(TxMplEntry* entry) {
  if (!entry) return;
  if (entry->owned) {
    delete[] entry->colours;
    delete[] entry->indices;
  }
  delete entry;
}
