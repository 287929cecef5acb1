#pragma once
// One loaded sprite set: the image, frame and animation managers of a ".pzx" container (or of
// a single-section file). The set is closed after loading; the items stay in the caches.
#include "CTxReference.h"

#include <cstdint>

class CTxPZAMgr;
class CTxPZDMgr;
class CTxPZFMgr;
class CTxPZxResource;

using TxPZDMgrFactory = CTxPZDMgr* (*)();
using TxPZFMgrFactory = CTxPZFMgr* (*)();

class CTxPZxMgr : public CTxReference {
 public:
  // Bits 16-23 of the mode word.
  static constexpr uint32_t kContentMask = 0x00FF0000u;
  static constexpr uint32_t kContentImages = 0x00100000u;
  static constexpr uint32_t kContentFrames = 0x00200000u;
  static constexpr uint32_t kContentAnis = 0x00300000u;
  static constexpr uint32_t kContentContainer = 0x00400000u;
  static constexpr uint32_t kModePackedPzx = 0x20400000u;
  static constexpr uint32_t kModeFilePzx = 0x10400000u;

  CTxPZxMgr() = default;
  ~CTxPZxMgr() override;
  // Close, then the managers and the source go.
  void Clear() override;

  void SetFactory(TxPZDMgrFactory images, TxPZFMgrFactory frames);
  // By the content bits: one section file, or a container whose three sections share one
  // source. False when a manager or the source cannot be set up (nothing is kept then); any
  // other content opens nothing and answers true.
  bool Open(const char* name, uint32_t mode, uint32_t reserved);
  // The image manager must prepare; a frame or animation manager that does not is dropped.
  bool Prepare();
  // Closes the sections and the source; the caches stay.
  void Close();
  bool OpenPalette(const char* name, uint32_t mode, uint32_t reserved);
  void SelectPalette(int p);

  CTxPZDMgr* images = nullptr;
  CTxPZFMgr* frames = nullptr;
  CTxPZAMgr* anis = nullptr;
  TxPZDMgrFactory imageFactory = nullptr;
  TxPZFMgrFactory frameFactory = nullptr;
  uint8_t prepared = 0;
  CTxPZxResource* source = nullptr;

 private:
  void DropAll();
};
