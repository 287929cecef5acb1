#pragma once
// A frame section: the parser and the image-index list of the frame read last.
#include "CTxPZxBase.h"

#include <cstdint>

class CTxPZFParser;
class CTxPZxFrame;

class CTxPZF : public CTxPZxBase {
 public:
  static constexpr int kIndexCapacity = 100;

  CTxPZF() = default;
  ~CTxPZF() override;

  // The base's Prepare, then the index list.
  bool Prepare() override;
  void Close() override;
  int GetType() override { return 1; }
  int GetCount() override;
  // Frame i; the index list then holds the image indices of its layers.
  virtual CTxPZxFrame* ReadFrame(int i);
  // Entry k of the index list; 0 (and a debug line) for k outside the list.
  int GetImageIndex(int k);

  CTxPZFParser* Parser() const;
  bool IsPrepared() const;

  uint16_t* indexList = nullptr;
  int indexCapacity = kIndexCapacity;
};
