/*
 * Reads one animation record, for which the table header must have been read first. A compressed
 * section is read through a memory stream over the block, any other through the parser's own
 * stream, borrowed after a seek; the loop that follows is the same for both. Frame numbers go to
 * the caller's list, while the entries' frame pointers stay null.
 */
#include "CTxPZAParser.h"

#include "CTxPZxAni.h"
#include "CTxPZxStream.h"

#include <new>

CTxPZAParser::CTxPZAParser() : CTxPZxTableParser(2, "PZA") {}

CTxPZxAni* CTxPZAParser::ReadAni(int i, uint16_t* frameIndexList) {
  if (!headerRead || i < 0 || i >= count) return nullptr;
  CTxPZxStream aniStream;
  if (IsCompressed()) {
    uint32_t offset = 0;
    if (!block || !ReadItemOffset(static_cast<uint16_t>(i), count, blockSize, &offset)) return nullptr;
    if (!aniStream.Open(block, CTxPZxStream::kMemory | blockSize) || !aniStream.SeekSet(offset)) return nullptr;
  } else {
    if (SeekToItem(static_cast<uint16_t>(i), count) < 0) return nullptr;
    aniStream.Borrow(*stream);
  }
  uint8_t n = 0;
  if (!aniStream.ReadU8(&n) || n > CTxPZxAni::kMaxEntries) return nullptr;
  auto* entries = new (std::nothrow) TxPZxAniEntry[n ? n : 1]();
  auto* ani = entries ? new (std::nothrow) CTxPZxAni : nullptr;
  if (!ani) {
    delete[] entries;
    return nullptr;
  }
  // The animation takes the array here, so a failed read below only has to release the animation.
  ani->SetEntries(entries, n);
  for (int j = 0; j < n; ++j) {
    uint16_t frameIndex = 0;
    uint8_t skipped = 0;
    // The length is one byte, so 255 bytes hold the longest tail.
    uint8_t trailing[255];
    if (!aniStream.ReadU16(&frameIndex) || !aniStream.ReadU8(&entries[j].delay) || !aniStream.ReadI16(&entries[j].x) ||
        !aniStream.ReadI16(&entries[j].y) || !aniStream.ReadU8(&skipped) || !aniStream.ReadExact(trailing, skipped)) {
      ani->Release();
      return nullptr;
    }
    if (frameIndexList) frameIndexList[j] = frameIndex;
  }
  return ani;
}
