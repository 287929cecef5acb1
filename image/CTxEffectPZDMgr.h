#pragma once
// An image manager that also makes effect images: the image of a frame layer with its codes
// applied, shared by every layer that asks for the same image with the same codes.
#include "CTxPZDMgr.h"

#include <cstdint>

class CTxMPL;

class CTxEffectPZDMgr : public CTxPZDMgr {
 public:
  // An effect image and what it was made for. The codes are a copy: the frame whose layer
  // asked first may go before the image does.
  struct EffectRecord {
    CTxPZxBitmap* image;
    uint8_t* codes;
    uint8_t codeCount;
    uint16_t imageIndex;
  };

  CTxEffectPZDMgr() = default;
  ~CTxEffectPZDMgr() override;

  // Also deletes the palette file.
  void Clear() override;
  // Also lets the effect images go, with the same force: without it an effect image that a
  // frame layer still holds lives on with that frame.
  void ReleaseImages(bool force) override;
  void FreeCache() override;
  // Also makes the effect-image list and prepares the palette file, handing it to the section.
  bool Prepare() override;
  // Closes the palette file, then the section.
  void Close() override;
  // Layer k with codes (other than a lone code of 101 to 116) gets the effect image of image i
  // with those codes; any other layer, or no layers, the plain image.
  CTxPZxBitmap* GetImage(int i, TxPZxLayer* layers, int k, int r1, int r2, int r3) override;
  // The effect image made for image i with the codes of layer k; none when there is none yet.
  CTxPZxBitmap* FindEffectImage(int i, TxPZxLayer* layers, int k);
  // A new palette file on the name, or on a shared source.
  bool OpenPalette(const char* name, uint32_t mode, uint32_t reserved) override;
  bool AttachPalette(CTxPZxResource* source) override;

  EffectRecord* effects = nullptr;
  int effectCount = 0;
  int effectCapacity = 0;
  CTxMPL* paletteFile = nullptr;

 private:
  bool AddEffect(CTxPZxBitmap* image, const TxPZxLayer& layer, int i);
  void ReleaseEffects(bool force);
  void DeletePaletteFile();
};
