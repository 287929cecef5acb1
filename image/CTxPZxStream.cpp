/*
 * Offers one read, write and seek interface over a memory block, whose position is kept here, or a
 * platform file, whose position the platform keeps. Open or Borrow sets the kind and the other
 * calls branch on it; with kind 0, reads and writes give 0. Seek answers differently for the two
 * kinds, and SeekSet turns both into a plain success or failure. A memory block is not freed here,
 * so its owner must keep it alive while the stream is used.
 */
#include "CTxPZxStream.h"

#include "MCFileSystem.h"
#include "MCKernel.h"

#include <cstring>

namespace {

int32_t FileHandleOf(uintptr_t handle) { return static_cast<int32_t>(static_cast<intptr_t>(handle)); }

}  // namespace

CTxPZxStream::~CTxPZxStream() { Close(); }

bool CTxPZxStream::Open(const void* source, uint32_t newMode) {
  const uint32_t newKind = newMode & kKindMask;
  if (newKind != kMemory && newKind != kFile) return false;
  // Only a file this stream opened itself is closed; a borrowed handle belongs to the other
  // stream. An unknown kind has already returned, leaving the current source untouched.
  if (kind == kFile && !borrowed) Close();
  borrowed = 0;
  if (newKind == kMemory) {
    block.base = static_cast<uint8_t*>(const_cast<void*>(source));
    block.position = 0;
    block.size = newMode & kMaxBlockSize;
    handle = reinterpret_cast<uintptr_t>(&block);
  } else {
    int32_t openMode = static_cast<int32_t>(newMode & 0xFFFF);
    // Only the low 16 bits are the platform's mode, so 0x20000000 alone opens for reading.
    if (openMode == 0) openMode = MC_FILE_OPEN_RDONLY;
    const int32_t file = MC_fsOpen(static_cast<const char*>(source), openMode, 1);
    // Every negative answer is an error, not only -1 and -12: a stored negative handle would
    // pass as an open file.
    if (file < 0) {
      kind = 0;
      handle = 0;
      return false;
    }
    handle = static_cast<uintptr_t>(static_cast<intptr_t>(file));
  }
  kind = newKind;
  mode = newMode;
  return true;
}

bool CTxPZxStream::Borrow(const CTxPZxStream& other) {
  if (kind == kFile && !borrowed) Close();
  kind = other.kind;
  mode = other.mode;
  borrowed = 1;
  if (kind == kMemory) {
    // Copying the block record shares the bytes but separates the positions. The handle must then
    // point at this object's record, not at the other's.
    block = other.block;
    handle = reinterpret_cast<uintptr_t>(&block);
  } else {
    // Both streams now move one platform position, so a seek or read through either affects the
    // other.
    handle = other.handle;
  }
  return true;
}

void CTxPZxStream::Close() {
  if (!borrowed && kind == kFile && FileHandleOf(handle) >= 0) MC_fsClose(FileHandleOf(handle));
  kind = 0;
  handle = 0;
}

int32_t CTxPZxStream::Read(void* buffer, int32_t count) {
  if (kind == kMemory) {
    // The position stays at or below the size, so the subtraction cannot wrap, while adding count
    // to the position might. With 10 bytes left, a request for 12 gives 0 and moves nothing.
    if (count <= 0 || !buffer || static_cast<uint32_t>(count) > block.size - block.position) return 0;
    std::memcpy(buffer, block.base + block.position, static_cast<size_t>(count));
    block.position += static_cast<uint32_t>(count);
    return count;
  }
  if (kind == kFile) return MC_fsRead(FileHandleOf(handle), buffer, count);
  return 0;
}

int32_t CTxPZxStream::Write(const void* buffer, int32_t count) {
  if (kind == kMemory) {
    // Writing overwrites bytes inside the block and cannot make it grow; streams borrowed from the
    // same block see the change.
    if (count <= 0 || !buffer || static_cast<uint32_t>(count) > block.size - block.position) return 0;
    std::memcpy(block.base + block.position, buffer, static_cast<size_t>(count));
    block.position += static_cast<uint32_t>(count);
    return count;
  }
  if (kind == kFile) return MC_fsWrite(FileHandleOf(handle), buffer, count);
  return 0;
}

int32_t CTxPZxStream::Seek(int32_t whence, int32_t offset) {
  if (kind == kFile) return MC_fsSeek(FileHandleOf(handle), offset, whence);
  if (kind != kMemory) return 1;
  const int64_t size = block.size;
  int64_t target = -1;
  switch (whence) {
    case 0:
      target = offset;
      break;
    case 1:
      // This answers the position instead of a status, and works at the very end too, which the
      // bound below would refuse.
      if (offset == 0) return static_cast<int32_t>(block.position);
      target = int64_t{block.position} + offset;
      break;
    case 2:
      // The end itself cannot be reached, and a block of the largest size counts as unbounded.
      if (offset >= 0 || -int64_t{offset} >= size || block.size == kMaxBlockSize) return 1;
      target = size + offset;
      break;
    default:
      return 1;
  }
  if (target < 0 || target >= size) return 1;
  block.position = static_cast<uint32_t>(target);
  return 0;
}

uint8_t* CTxPZxStream::Map(uint32_t count) {
  if (kind != kMemory || count > block.size - block.position) return nullptr;
  // The pointer leads into the block itself, so it lives as long as the block and must not be
  // deleted by the caller.
  uint8_t* at = block.base + block.position;
  block.position += count;
  return at;
}

bool CTxPZxStream::SeekSet(uint32_t position) {
  if (kind == kMemory) {
    // Seek cannot reach the end itself, but an empty record may start there.
    if (position == block.size) {
      block.position = position;
      return true;
    }
    // A position above 0x7FFFFFFF turns negative in the cast and Seek refuses it.
    return Seek(0, static_cast<int32_t>(position)) == 0;
  }
  if (kind != kFile || position > 0x7FFFFFFFu) return false;
  // The platform answers the new position, so success is a match with the requested one, not 0.
  return Seek(0, static_cast<int32_t>(position)) == static_cast<int32_t>(position);
}

uint32_t CTxPZxStream::Remaining() {
  if (kind == kMemory) return block.size - block.position;
  if (kind != kFile) return 0;
  const int32_t file = FileHandleOf(handle);
  const int32_t here = MC_fsSeek(file, 0, MC_FILE_SEEK_CUR);
  if (here < 0) return 0;
  // The size is found by seeking to the end, so the old position must be restored before the next
  // read.
  const int32_t end = MC_fsSeek(file, 0, MC_FILE_SEEK_END);
  MC_fsSeek(file, here, MC_FILE_SEEK_SET);
  return end > here ? static_cast<uint32_t>(end - here) : 0;
}

bool CTxPZxStream::ReadExact(void* buffer, uint32_t count) {
  if (count == 0) return true;
  if (count > 0x7FFFFFFFu) return false;
  // A partial read counts as failure, and the integer readers below then leave their output
  // unchanged.
  return Read(buffer, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

bool CTxPZxStream::ReadU8(uint8_t* value) { return ReadExact(value, 1); }

bool CTxPZxStream::ReadU16(uint16_t* value) {
  // Values are stored low byte first: 0x34, 0x12 gives 0x1234. Building them from bytes works on
  // any host byte order.
  uint8_t b[2];
  if (!ReadExact(b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

bool CTxPZxStream::ReadI16(int16_t* value) {
  uint16_t raw = 0;
  if (!ReadU16(&raw)) return false;
  *value = static_cast<int16_t>(raw);
  return true;
}

bool CTxPZxStream::ReadU32(uint32_t* value) {
  uint8_t b[4];
  if (!ReadExact(b, 4)) return false;
  *value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return true;
}
