#pragma once
// The clip record behind MC_MdaClip. Besides the caller, every device slot that plays the clip
// holds it, so a close notice that arrives after MC_mdaClipFree still finds a live record.
#include "MCMedia.h"

#include <atomic>
#include <cstdint>

struct MC_MdaClip {
  // Read on the device's thread while the GUI thread may clear it.
  std::atomic<MC_MdaClipCallback> callback{nullptr};
  uint8_t type = 0;          // low byte of the type argument; not used by the players
  int32_t size = 0;          // the buffer size given at creation
  uint8_t* data = nullptr;   // the layer's own copy, from the first MC_mdaClipPutData
  int32_t copySize = 0;      // bytes in that copy
  std::atomic<int32_t> holders{1};

  // Calls the callback when there is one.
  void Notify(int32_t event);
  void Retain() { holders.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the record with the last holder; the data copy must be gone by then.
  void Release();
};
