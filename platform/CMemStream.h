#pragma once
// The in-memory stream behind the MP3 source filter: bounded reads of a block the caller keeps
// alive, delivered at most at a rate in bytes per millisecond since the stream was made. Read by
// the graph's streaming threads, so every operation holds the stream's lock.
#include <cstdint>
#include <mutex>

class CMemStream {
 public:
  // The stream interface's answers: S_OK and S_FALSE.
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kFalse = 1;
  // Delivery as fast as the reader asks.
  static constexpr uint32_t kNoWait = 0xFFFFFFFFu;

  using Clock = uint32_t (*)();

  // A rate of 0 is taken as 1 byte per millisecond.
  CMemStream(const uint8_t* data, uint64_t length, uint32_t rate, Clock clock);

  // kFalse for a position below 0 or past the length; the length itself is accepted.
  int32_t SetPointer(int64_t position);
  // Reads up to count bytes from the position, never past the length; waits until the bytes
  // are due at the rate. kOk, with the count read in *read.
  int32_t Read(uint8_t* buffer, uint32_t count, bool align, uint32_t* read);
  // The length; *available (when given) is the part due by now.
  int64_t Size(int64_t* available = nullptr);
  uint32_t Alignment() const { return 1; }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  int64_t Position();

 private:
  std::recursive_mutex lock_;
  const uint8_t* data_;
  uint64_t length_;
  uint64_t position_ = 0;
  uint32_t rate_;
  Clock clock_;
  uint32_t created_;
};
