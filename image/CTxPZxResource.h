#pragma once
// One named source of sprite-set data, shared by the section parsers of one file: a file of the
// data folder read through a platform file stream, or a packed resource read whole into memory.
#include "CTxReference.h"

#include <cstdint>

class CTxPZxStream;

class CTxPZxResource : public CTxReference {
 public:
  // Bits 24-31 of the mode word.
  static constexpr uint32_t kSourceMask = 0xFF000000u;
  static constexpr uint32_t kSourceFile = 0x10000000u;
  static constexpr uint32_t kSourcePacked = 0x20000000u;

  CTxPZxResource() = default;
  ~CTxPZxResource() override;
  // Closes the source and forgets the name.
  void Clear() override;

  // Keeps the mode and a copy of the name; false when the copy cannot be made.
  bool SetSource(const char* name, uint32_t mode);
  // True at once when open. Opens the named file, or reads the packed resource whole and reads
  // it from memory; false (nothing left open) when either fails.
  bool Open();
  // Frees the stream and the resource's bytes; the name and mode stay for a later Open.
  void Close();

  CTxPZxStream* stream = nullptr;
  uint32_t mode = 0;
  char* name = nullptr;
  uint8_t* wholeFile = nullptr;
  uint8_t isOpen = 0;
};
