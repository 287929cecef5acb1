#pragma once
// One entry of a resource group: its resource, once loaded, and the marks that hold it.
#include <cstdint>

class CKsPzxResource;

class CKsPzxResourceInfo {
 public:
  static constexpr uint8_t kHoldMark = 0x01;  // nothing in the system sets it
  static constexpr uint8_t kKeep = 0x02;      // the keep flag of the loading request
  static constexpr uint8_t kMapMark = 0x04;   // used by the current map; does not hold it

  CKsPzxResourceInfo() = default;
  virtual ~CKsPzxResourceInfo();
  CKsPzxResourceInfo(const CKsPzxResourceInfo&) = delete;
  CKsPzxResourceInfo& operator=(const CKsPzxResourceInfo&) = delete;

  bool IsHeld() const { return (flags & (kHoldMark | kKeep)) != 0; }
  // An entry that is not held loses its resource, so the next request loads it again; true
  // when it did.
  bool Free();

  CKsPzxResource* resource = nullptr;  // owned
  uint8_t flags = 0;
};
