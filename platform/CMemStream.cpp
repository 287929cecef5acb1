/*
 * Serves a memory block as if it were arriving over time: Read sleeps until its bytes are due and
 * Size reports how much is due now, both counted from the clock value taken at construction.
 * SetPointer and Read share one position that stays between 0 and the length. The lock is
 * recursive, so a thread holding it through Lock can still call them.
 */
#include "CMemStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

CMemStream::CMemStream(const uint8_t* data, uint64_t length, uint32_t rate, Clock clock)
    : data_(data), length_(length), rate_(rate ? rate : 1), clock_(clock), created_(clock()) {}

int32_t CMemStream::SetPointer(int64_t position) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (position < 0 || static_cast<uint64_t>(position) > length_) return kFalse;
  position_ = static_cast<uint64_t>(position);
  return kOk;
}

int32_t CMemStream::Read(uint8_t* buffer, uint32_t count, bool, uint32_t* read) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // The position never passes the length, so this cannot wrap; at the end n is 0 and the answer is
  // still kOk. At rate 16, reading 160 bytes from 1600 waits until 110 ms after creation.
  const uint64_t n = std::min<uint64_t>(count, length_ - position_);
  // The clock is 32-bit milliseconds: the difference stays right across its wrap.
  const uint64_t due = (position_ + n) / rate_;
  while (static_cast<uint32_t>(clock_() - created_) < due) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (n) std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  if (read) *read = static_cast<uint32_t>(n);
  return kOk;
}

int64_t CMemStream::Size(int64_t* available) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (available) {
    // Both factors are 32-bit, so the product fits 64 bits unsigned.
    const uint64_t delivered = uint64_t{static_cast<uint32_t>(clock_() - created_)} * rate_;
    *available = static_cast<int64_t>(std::min(length_, delivered));
  }
  return static_cast<int64_t>(length_);
}

int64_t CMemStream::Position() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return static_cast<int64_t>(position_);
}
