/*
 * Builds the image, frame and animation managers for one name, either a single section or all
 * three over one shared source, then prepares and closes them. The expected order is SetFactory,
 * Open, Prepare, Close: a null factory makes an image, frame or container open fail. Close leaves
 * the manager objects in place, while Clear releases them as well.
 */
#include "CTxPZxMgr.h"

#include "CTxPZAMgr.h"
#include "CTxPZD.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxResource.h"

#include <new>

CTxPZxMgr::~CTxPZxMgr() { CTxPZxMgr::Clear(); }

void CTxPZxMgr::SetFactory(TxPZDMgrFactory imagesFactory, TxPZFMgrFactory framesFactory) {
  imageFactory = imagesFactory;
  frameFactory = framesFactory;
}

void CTxPZxMgr::DropAll() {
  TxRelease(anis);
  TxRelease(frames);
  TxRelease(images);
  TxRelease(source);
}

void CTxPZxMgr::Clear() {
  Close();
  DropAll();
}

bool CTxPZxMgr::Open(const char* name, uint32_t mode, uint32_t reserved) {
  switch (mode & kContentMask) {
    case kContentImages: {
      // A manager left from an earlier open is closed before its reference goes, because another
      // holder could keep the object alive and its section open.
      if (images) images->Close();
      TxRelease(images);
      images = imageFactory ? imageFactory() : nullptr;
      if (images && images->Open(name, mode, reserved)) return true;
      TxRelease(images);
      return false;
    }
    case kContentFrames: {
      if (frames) frames->Close();
      TxRelease(frames);
      frames = frameFactory ? frameFactory() : nullptr;
      if (frames && frames->Open(name, mode, reserved)) return true;
      TxRelease(frames);
      return false;
    }
    case kContentAnis: {
      if (anis) anis->Close();
      TxRelease(anis);
      anis = new (std::nothrow) CTxPZAMgr;
      if (anis && anis->Open(name, mode, reserved)) return true;
      TxRelease(anis);
      return false;
    }
    case kContentContainer: {
      Clear();
      source = new (std::nothrow) CTxPZxResource;
      images = imageFactory ? imageFactory() : nullptr;
      frames = frameFactory ? frameFactory() : nullptr;
      anis = new (std::nothrow) CTxPZAMgr;
      // The chain stops at the first failure, so a null manager or source is not dereferenced, and
      // the source has its name and mode before a section opens through it.
      const bool ok = source && source->SetSource(name, mode) && images && images->OpenResource(source) && frames &&
                      frames->OpenResource(source) && anis && anis->OpenResource(source);
      if (!ok) DropAll();
      return ok;
    }
    default:
      return true;
  }
}

bool CTxPZxMgr::Prepare() {
  if (images && !images->Prepare()) return false;
  // Only the image manager can fail the call. A set without one passes too, as a single frame or
  // animation section does.
  if (frames && !frames->Prepare()) TxRelease(frames);
  if (anis && !anis->Prepare()) TxRelease(anis);
  prepared = 1;
  return true;
}

void CTxPZxMgr::Close() {
  // Every section goes before the source: their streams read the source's memory block.
  if (images) images->Close();
  if (frames) frames->Close();
  if (anis) anis->Close();
  if (source) source->Close();
  prepared = 0;
}

bool CTxPZxMgr::OpenPalette(const char* name, uint32_t mode, uint32_t reserved) {
  return images && images->OpenPalette(name, mode, reserved);
}

void CTxPZxMgr::SelectPalette(int p) {
  if (images && images->section) images->section->SelectPalette(p);
}
