#pragma once
// Base of a loaded resource of a resource group.

class CKsResourceBase {
 public:
  CKsResourceBase() = default;
  virtual ~CKsResourceBase() = default;
  CKsResourceBase(const CKsResourceBase&) = delete;
  CKsResourceBase& operator=(const CKsResourceBase&) = delete;

  // False when the file does not load.
  virtual bool Load(const char* name, bool keepAniFrameLists) = 0;
};
