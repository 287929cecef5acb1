#pragma once
// The byte stream the section parsers read: a memory block or a platform file.
#include <cstdint>

class CTxPZxStream {
 public:
  static constexpr uint32_t kKindMask = 0xF0000000u;
  static constexpr uint32_t kMemory = 0x10000000u;
  static constexpr uint32_t kFile = 0x20000000u;
  // A memory stream carries its block size in the low 28 bits of the mode word.
  static constexpr uint32_t kMaxBlockSize = 0x0FFFFFFFu;

  CTxPZxStream() = default;
  ~CTxPZxStream();
  CTxPZxStream(const CTxPZxStream&) = delete;
  CTxPZxStream& operator=(const CTxPZxStream&) = delete;

  // Memory: source is the block, mode & kMaxBlockSize its size. File: source is the file name,
  // mode & 0xFFFF the platform open mode (0 meaning read). False for any other kind or a file
  // that does not open.
  bool Open(const void* source, uint32_t mode);
  // Reads what other reads: a memory block with a position of its own, or the same platform
  // file and its position. An own open file is closed first.
  bool Borrow(const CTxPZxStream& other);
  void Close();

  // Memory: all count bytes or nothing (0). File: what the platform answers.
  int32_t Read(void* buffer, int32_t count);
  int32_t Write(const void* buffer, int32_t count);
  // Memory: 0 on success, 1 on failure (the position stays); whence 1 with offset 0 answers the
  // position. File: the platform's answer, the new position or a negative error.
  int32_t Seek(int32_t whence, int32_t offset);
  int32_t Tell() { return Seek(1, 0); }
  // The next count bytes of a memory block, advancing past them; null for a file stream or
  // when fewer than count bytes remain.
  uint8_t* Map(uint32_t count);

  // Helpers over the operations above, the same for both kinds.
  bool IsOpen() const { return kind != 0 && (kind == kMemory || static_cast<int32_t>(handle) >= 0); }
  bool IsMemory() const { return kind == kMemory; }
  // Moves to an absolute position that lies inside the stream.
  bool SeekSet(uint32_t position);
  // Bytes between the position and the end; 0 when unknown.
  uint32_t Remaining();
  bool ReadExact(void* buffer, uint32_t count);
  bool ReadU8(uint8_t* value);
  bool ReadU16(uint16_t* value);
  bool ReadI16(int16_t* value);
  bool ReadU32(uint32_t* value);

  // Memory block address, or the platform file handle.
  uintptr_t handle = 0;
  uint32_t kind = 0;
  uint32_t mode = 0;
  uint8_t borrowed = 0;
  struct Block {
    uint8_t* base;
    uint32_t position;
    uint32_t size;
  } block{};
};
