/*
 * Ties a section parser to its source and turns raw bytes into item positions and inflated blocks.
 * Attach comes first and supplies the stream; ReadMagic then finds the section, and the item calls
 * work from tablePosition, which the derived parser sets. Detach undoes Attach and runs before
 * each new one and on destruction.
 */
#include "CTxPZxParserBase.h"

#include "CTxPZxResource.h"
#include "CTxPZxStream.h"
#include "PlatformHooks.h"
#include "TxBytes.h"

#include <cstring>
#include <new>

CTxPZxParserBase::~CTxPZxParserBase() { Detach(); }

bool CTxPZxParserBase::ReadHeader() {
  if (!stream || !stream->IsOpen()) return false;
  stream->Seek(0, 0);
  return true;
}

void CTxPZxParserBase::Reset() {
  if (stream) stream->Seek(0, 0);
}

void CTxPZxParserBase::Attach(CTxPZxResource* source, bool ownStream) {
  Detach();
  if (!source) return;
  resource = source;
  resource->AddRef();
  if (ownStream && source->stream) {
    auto* own = new (std::nothrow) CTxPZxStream;
    if (own) {
      // The own stream is a borrowed one. If it cannot be allocated, stream stays null and
      // ReadHeader answers false.
      own->Borrow(*source->stream);
      stream = own;
      ownsStream = 1;
    }
  } else {
    stream = source->stream;
  }
  tablePosition = 0;
}

void CTxPZxParserBase::Detach() {
  // The source's stream may be shared, so it is rewound for the next parser while the reference
  // still keeps the source alive.
  if (resource && resource->stream) resource->stream->Seek(0, 0);
  TxRelease(resource);
  if (ownsStream) delete stream;
  stream = nullptr;
  ownsStream = 0;
}

bool CTxPZxParserBase::SeekTable() { return stream && stream->SeekSet(tablePosition); }

bool CTxPZxParserBase::ReadItemOffset(uint16_t index, uint32_t count, uint32_t limit, uint32_t* offset) {
  if (!stream || index >= count) return false;
  // Entries are 4 bytes each: with the table at 7, entry 3 is read at 19.
  if (!stream->SeekSet(tablePosition + 4u * index) || !stream->ReadU32(offset)) return false;
  if (limit) return *offset < limit;
  return true;
}

int32_t CTxPZxParserBase::SeekToItem(uint16_t index, uint32_t count) {
  uint32_t offset = 0;
  if (!ReadItemOffset(index, count, 0, &offset)) return -1;
  // The offset is returned as a signed value with -1 for failure, so one above 0x7FFFFFFF cannot
  // be represented and is refused.
  if (offset > 0x7FFFFFFFu || !stream->SeekSet(offset)) return -1;
  return static_cast<int32_t>(offset);
}

bool CTxPZxParserBase::CheckHeader(const uint8_t* magic, CTxPZxStream* stream, int section, const char* classMagic,
                                   uint8_t version) {
  if (std::memcmp(magic, classMagic, 3) == 0 && magic[3] == version) return true;
  if (std::memcmp(magic, "PZX", 3) != 0 || magic[3] != 0x01) return false;
  uint8_t table[12] = {};
  // A short read leaves the offsets at 0, which the bound below refuses.
  stream->ReadExact(table, sizeof table);
  // The table follows the 4 magic bytes, so section 1 takes table bytes 4 to 7, which are file
  // bytes 8 to 11.
  const uint32_t offset = TxLe32(table + 4 * section);
  if (offset < kContainerHeadSize) return false;
  return stream->SeekSet(offset);
}

bool CTxPZxParserBase::ReadMagic(int section, const char* classMagic) {
  uint8_t magic[4];
  if (!stream->ReadExact(magic, 4)) return false;
  return CheckHeader(magic, stream, section, classMagic, expectedVersion);
}

uint8_t* CTxPZxParserBase::ReadCompressedBlock(uint32_t* size) {
  *size = 0;
  uint32_t inflated = 0, stored = 0;
  if (!stream || !stream->ReadU32(&inflated) || !stream->ReadU32(&stored)) return nullptr;
  // Both sizes are checked before anything is allocated, so a damaged size cannot ask for a huge
  // array.
  if (inflated == 0 || inflated > kMaxUnpackedSize || stored == 0 || stored > stream->Remaining()) return nullptr;
  uint8_t* copy = nullptr;
  // A memory stream lends its bytes in place; a file stream needs the temporary copy, which is
  // freed after inflating. Deleting it is harmless when it stayed null.
  const uint8_t* packed = stream->IsMemory() ? stream->Map(stored) : nullptr;
  if (!packed) {
    copy = new (std::nothrow) uint8_t[stored];
    if (!copy || !stream->ReadExact(copy, stored)) {
      delete[] copy;
      return nullptr;
    }
    packed = copy;
  }
  auto* block = new (std::nothrow) uint8_t[inflated];
  uint32_t length = inflated;
  const bool ok = block && WipiUncompress(block, &length, packed, stored) == 0;
  delete[] copy;
  if (!ok) {
    delete[] block;
    return nullptr;
  }
  // Items are bounded by what the stream really gave, not by the size it announced.
  *size = length;
  return block;
}
