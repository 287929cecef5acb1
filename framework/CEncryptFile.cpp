#include "CEncryptFile.h"

#include "KsAssert.h"
#include "KsFile.h"
#include "KsFileReplace.h"
#include "KsMemory.h"
#include "KsRandom.h"
#include "MCFileSystem.h"
#include "MCKernel.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char kUnit[] = "CEncryptFile";
constexpr const char kPendingSuffix[] = ".tmp";
constexpr const char kSizeMismatch[] =
    "CEncryptFile::LoadBegin() 실제 파일크기와 헤더에 저장된 파일크기 불일치!!!\r\n";
constexpr const char kTampered[] = "CEncryptFile::LoadEnd() 불법적인 세이브 파일 조작 적발!!!\r\n";

// Bytes 0 to 7 (length and tick) stay readable; the tick seeds the rest.
constexpr uint32_t kScrambledFrom = 8;

// The container's one constant, shared by the scramble and the checksum. It is part of the file
// format: every existing save depends on it, so it must never change.
//
// Scramble: each byte from offset 8 on, in order, is XORed with kScrambleTable[Random(16)],
// the generator seeded with the container's tick (the same walk unscrambles).
// Checksum: with the generator seeded with the tick, sum = Random(0x8000); then for each byte b
//   sum = (sum << 8) ^ (sum >> 24) ^ b ^ kScrambleTable[b & 15]
// The low nibbles are picked so that x ^ (entry[x] & 15) runs through 0 to 15 once each: every
// byte enters the sum through a one-to-one map, so any single changed byte changes the sum.
constexpr uint8_t kScrambleTable[16] = {
    0xA9, 0x35, 0x6C, 0xD2, 0x1F, 0xE2, 0x76, 0x4B, 0xBD, 0x26, 0xF8, 0x83, 0x51, 0xCE, 0x94, 0x09,
};

constexpr bool LowNibblesPermute() {
  bool seen[16] = {};
  for (int x = 0; x < 16; ++x) {
    const int y = x ^ (kScrambleTable[x] & 15);
    if (seen[y]) return false;
    seen[y] = true;
  }
  return true;
}
static_assert(LowNibblesPermute(), "the checksum needs a one-to-one byte map");

constexpr int kChecksumStartRange = 0x8000;

uint32_t Now() { return static_cast<uint32_t>(MC_knlCurrentTime()); }

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Both walks seed the shared generator with the tick and leave it reseeded from the clock: the
// game's own sequence goes on from a fresh seed after every save and load.
void Scramble(uint8_t* data, uint32_t n, uint32_t tick) {
  SetRandomSeed(tick);
  for (uint32_t i = 0; i < n; ++i) data[i] ^= kScrambleTable[Random(16)];
  SetRandomSeed(Now());
}

uint32_t Checksum(const uint8_t* data, uint32_t n, uint32_t tick) {
  SetRandomSeed(tick);
  auto sum = static_cast<uint32_t>(Random(kChecksumStartRange));
  for (uint32_t i = 0; i < n; ++i) sum = (sum << 8) ^ (sum >> 24) ^ data[i] ^ kScrambleTable[data[i] & 15];
  SetRandomSeed(Now());
  return sum;
}

}  // namespace

CEncryptFile::~CEncryptFile() { FreeBuffer(); }

void CEncryptFile::FreeBuffer() {
  MemFree(buffer_);
  buffer_ = nullptr;
}

void CEncryptFile::SetIdentity(const char* text) {
  std::memset(identity_, 0, sizeof identity_);
  if (text) std::strncpy(identity_, text, kIdentitySize - 1);
}

bool CEncryptFile::SaveBegin(uint32_t payloadLength) {
  FreeBuffer();
  // The whole file goes through one write of a signed 32-bit length.
  if (payloadLength > INT32_MAX - kOverhead) return false;
  totalLength_ = payloadLength + kOverhead;
  buffer_ = static_cast<uint8_t*>(MemAllocZeroed(totalLength_));
  if (!buffer_) return false;
  if (!identity_[0]) MC_knlGetSystemProperty("PHONENUMBER", identity_, kIdentitySize);
  tick_ = Now();
  PutLe32(buffer_, totalLength_);
  PutLe32(buffer_ + 4, tick_);
  std::memcpy(buffer_ + 8, identity_, kIdentitySize);
  cursor_ = kHeaderSize;
  return true;
}

bool CEncryptFile::Write(const void* data, uint32_t n) {
  if (!buffer_ || (n > 0 && !data) || cursor_ > PayloadEnd() || n > PayloadEnd() - cursor_) return false;
  if (n > 0) std::memcpy(buffer_ + cursor_, data, n);
  cursor_ += n;
  return true;
}

bool CEncryptFile::Seal() {
  if (!buffer_) return false;
  // A short payload would put the checksum in the middle of the file: the save is refused
  // rather than written broken over a good one.
  const bool complete = cursor_ == PayloadEnd();
  KS_ASSERT_IN(kUnit, complete, kKsMissOfCalculate);
  if (!complete) {
    FreeBuffer();
    return false;
  }
  checksum_ = Checksum(buffer_, cursor_, tick_);
  PutLe32(buffer_ + cursor_, checksum_);
  cursor_ += 4;
  Scramble(buffer_ + kScrambledFrom, totalLength_ - kScrambledFrom, tick_);
  return true;
}

bool CEncryptFile::SaveEnd(const char* name) {
  if (!name) {
    FreeBuffer();
    return false;
  }
  if (!Seal()) return false;
  // A failed or interrupted write leaves the previous save as it was.
  const bool saved = KsFileReplace(&handle_, buffer_, name, static_cast<int32_t>(totalLength_));
  FreeBuffer();
  return saved;
}

bool CEncryptFile::PendingName(const char* name, char* out, uint32_t size) {
  if (out && size > 0) out[0] = '\0';
  if (!name || !out || std::strlen(name) > kMaxNameLength || size < std::strlen(name) + sizeof kPendingSuffix)
    return false;
  std::strcat(std::strcpy(out, name), kPendingSuffix);
  return true;
}

bool CEncryptFile::SavePending(const char* name) {
  char pending[kMaxNameLength + sizeof kPendingSuffix];
  if (!PendingName(name, pending, sizeof pending)) {
    FreeBuffer();
    return false;
  }
  if (!Seal()) return false;
  // Writes never truncate: a pending file left from before goes first, or its longer tail
  // would stay behind the new bytes.
  KsFileDelete(pending);
  bool saved = MC_fsIsExist(pending, 0) == M_E_NOTFOUND;
  if (saved) saved = KsFileWrite(&handle_, buffer_, pending, static_cast<int32_t>(totalLength_));
  if (!saved) KsFileDelete(pending);
  FreeBuffer();
  return saved;
}

bool CEncryptFile::CommitPending(const char* name) {
  char pending[kMaxNameLength + sizeof kPendingSuffix];
  if (!PendingName(name, pending, sizeof pending)) return false;
  return MC_fsRename(pending, name, 0) == M_E_SUCCESS;
}

bool CEncryptFile::LoadBegin(const char* name) {
  FreeBuffer();
  const int32_t size = KsFileSize(name);
  if (size <= 0) return false;
  const auto length = static_cast<uint32_t>(size);
  buffer_ = static_cast<uint8_t*>(MemAllocZeroed(length));
  if (!buffer_) return false;
  if (!KsFileRead(&handle_, buffer_, name, size)) {
    FreeBuffer();
    return false;
  }
  // Damaged saves are reported without ending the game; the load just fails. A file too short
  // for its length word has no length that could match.
  if (!KsAssertData(kUnit, __LINE__, length >= 4 && Le32(buffer_) == length, kSizeMismatch)) {
    FreeBuffer();
    return false;
  }
  // Smaller than the header and checksum: there is no tick, identity or checksum to read.
  if (length < kOverhead) {
    FreeBuffer();
    return false;
  }
  totalLength_ = length;
  tick_ = Le32(buffer_ + 4);
  Scramble(buffer_ + kScrambledFrom, length - kScrambledFrom, tick_);
  std::memcpy(identity_, buffer_ + 8, kIdentitySize);
  identity_[kIdentitySize - 1] = 0;
  checksum_ = Checksum(buffer_, PayloadEnd(), tick_);
  if (!KsAssertData(kUnit, __LINE__, checksum_ == Le32(buffer_ + PayloadEnd()), kTampered)) {
    KsFileDelete(name);
    FreeBuffer();
    return false;
  }
  cursor_ = kHeaderSize;
  return true;
}

bool CEncryptFile::Read(void* destination, uint32_t n) {
  if (!buffer_ || (n > 0 && !destination) || cursor_ > PayloadEnd() || n > PayloadEnd() - cursor_) return false;
  if (n > 0) std::memcpy(destination, buffer_ + cursor_, n);
  cursor_ += n;
  return true;
}
