#pragma once
// The scrambled save container: the payload wrapped with its length, a tick, an identity and a
// checksum, everything after the first eight bytes scrambled, so that a damaged or hand-edited
// save is recognised (and deleted) when it is loaded.
//
// File (little-endian): total length = payload + 24 (4), tick (4), identity: 11 characters and
// a zero (12), payload, checksum over every byte before it in plain form (4). Bytes from 8 on
// are scrambled.
#include <cstdint>

class CEncryptFile {
 public:
  static constexpr uint32_t kHeaderSize = 20;
  static constexpr uint32_t kOverhead = kHeaderSize + 4;
  static constexpr uint32_t kIdentitySize = 12;

  CEncryptFile() = default;
  ~CEncryptFile();

  CEncryptFile(const CEncryptFile&) = delete;
  CEncryptFile& operator=(const CEncryptFile&) = delete;

  // Clears the identity and copies at most 11 characters of text (null leaves it clear).
  void SetIdentity(const char* text);
  // A zeroed container for a payload of that length with the header written; an empty identity
  // is filled from the "PHONENUMBER" property. False when memory runs out.
  bool SaveBegin(uint32_t payloadLength);
  // False, copying nothing, for bytes past the payload.
  bool Write(const void* data, uint32_t n);
  // Checksums, scrambles and writes the container under the name; false when the payload is not
  // complete or the write fails. The old file of that name is replaced only by a complete new
  // one. The buffer is freed either way.
  bool SaveEnd(const char* name);
  // As SaveEnd, but the container goes whole to the pending file "<name>.tmp" (an older one is
  // deleted first) and the file of that name is left as it is until CommitPending. The buffer
  // is freed either way.
  bool SavePending(const char* name);
  // Moves the pending file over the file of that name in one step; false leaves both as they
  // were.
  static bool CommitPending(const char* name);
  // The pending file's name for a file name; false (and an empty name) for a name too long.
  static bool PendingName(const char* name, char* out, uint32_t size);
  static constexpr uint32_t kMaxNameLength = 120;
  // Reads and checks a container; true with the cursor at the payload. A size that disagrees
  // with the header leaves the file; a wrong checksum deletes it.
  bool LoadBegin(const char* name);
  // False, copying nothing, for a read past the payload.
  bool Read(void* destination, uint32_t n);
  void FreeBuffer();

  uint32_t Tick() const { return tick_; }
  const char* Identity() const { return identity_; }
  uint32_t TotalLength() const { return totalLength_; }
  int32_t LastHandle() const { return handle_; }

 private:
  uint32_t PayloadEnd() const { return totalLength_ - 4; }
  // Checks that the payload is complete, then appends the checksum and scrambles; false (the
  // buffer freed) for a short payload.
  bool Seal();

  int32_t handle_ = 0;
  uint32_t totalLength_ = 0;
  uint32_t tick_ = 0;
  char identity_[kIdentitySize] = {};
  uint32_t checksum_ = 0;
  uint32_t cursor_ = 0;
  uint8_t* buffer_ = nullptr;
};
