#pragma once
// An animation section: the parser, the frame-index list of the animation read last and, when
// the loader asks for it, a kept copy of every animation's list for later re-binding.
#include "CTxPZxBase.h"

#include <cstdint>

class CTxPZAParser;
class CTxPZxAni;

class CTxPZA : public CTxPZxBase {
 public:
  static constexpr int kIndexCapacity = 100;

  CTxPZA() = default;
  ~CTxPZA() override;

  CTxPZxParserBase* GetParser() override;
  // The base's Prepare, the index list and, keeping lists, one slot per animation.
  bool Prepare() override;
  // Resets the parser and frees the list; the kept lists stay until the object goes.
  void Close() override;
  int GetType() override { return 2; }
  int GetCount() override;
  // Animation i; keeping lists, its frame indices replace kept list i.
  virtual CTxPZxAni* ReadAni(int i);
  // Entry k of the index list; 0 (and a debug line) for k outside it.
  int GetFrameIndex(int k);
  // Entry j of kept list i; -1 when lists are not kept or (i, j) lies outside them.
  int GetAniFrameIndex(int i, int j);

  CTxPZAParser* Parser() const;
  bool IsPrepared() const;

  uint16_t* indexList = nullptr;
  int indexCapacity = kIndexCapacity;
  uint8_t keepLists = 0;
  int keptCount = 0;
  uint16_t** keptLists = nullptr;
  uint8_t* keptLengths = nullptr;

 private:
  void FreeKeptLists();
};
