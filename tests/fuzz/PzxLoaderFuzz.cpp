// libFuzzer entry point for the sprite-set loader: every input is tried as a ".pzx" from the
// resource library and from the data folder, as the three single-section files, and as the
// palette file of a well-formed set.
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxPaletteSet.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "FuzzSeeds.h"
#include "KsPzxLoaders.h"
#include "SpriteSetOs.h"
#include "TxApplyMplPalette.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

wipi::SpriteSetPlatform& Platform() {
  static std::unique_ptr<wipi::SpriteSetPlatform> platform = [] {
    auto p = std::make_unique<wipi::SpriteSetPlatform>();
    p->Start();
    p->os().Put("char/good.pzx", wipi::FuzzVariantSet());
    return p;
  }();
  return *platform;
}

// What a game does with a loaded set: play every animation, bind its own frames again, ask
// for every item once more.
void Exercise(CTxPZxMgr* set) {
  if (!set) return;
  if (set->anis) {
    for (int i = 0; i < set->anis->cacheCount; ++i) {
      CTxPZxAni* ani = set->anis->cache[i];
      if (!ani || !ani->CreateState()) continue;
      ani->Play(i % 2 == 0);
      for (int t = 0; t < 12; ++t) ani->Update();
      ani->SetFrame(ani->entryCount - 1);
      ani->GetElapsedTicks();
      ani->GetTotalTicks();
      ani->Draw(0, 0, 16, -2, 0);
    }
    set->anis->BindFrames(set->frames);
  }
  if (set->frames) {
    for (int i = 0; i < set->frames->cacheCount; ++i) {
      CTxPZxFrame* frame = set->frames->GetFrame(i, set->images, 0, 0, 0);
      if (!frame) continue;
      frame->CalcBounds();
      if (frame->layers && frame->layerCount) KsRecordAt(frame, frame->layerCount - 1);
      frame->Release();
    }
  }
  set->Release();
}

void TryPalette(wipi::SpriteSetPlatform& platform, int p) {
  Exercise(KsLoadPzxWithPalette("char/good.pzx", "com/fuzz.mpl", p, true, false));
  platform.EnsureUp();
  CTxPZxMgr* set = LoadTbxPzx("char/good.pzx", true, false);
  if (!set) return;
  TxApplyMplPalette("com/fuzz.mpl", 0x20000000u, set->images, 0);
  CTxPaletteSet swaps;
  if (swaps.Load("com/fuzz.mpl", 0x20000000u, set->images)) {
    for (int p = -1; p <= swaps.PaletteCount(); ++p) swaps.Select(p);
  }
  set->Release();
}

void TrySingleSections(const char* name) {
  auto* set = new CTxPZxMgr;
  set->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  set->Open(name, 0x20100000u, 0);
  set->Open(name, 0x20200000u, 0);
  set->Open(name, 0x20300000u, 0);
  if (set->Prepare()) {
    if (set->images) set->images->LoadImageAll();
    if (set->frames) set->frames->LoadFrameAll(set->images);
    if (set->anis) set->anis->LoadAniAll(set->frames, set->images);
    set->Close();
  }
  Exercise(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = Platform();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform.os().Put("char/fuzz.pzx", bytes);
  platform.os().Put("com/fuzz.mpl", bytes);
  Exercise(LoadTbxPzx("char/fuzz.pzx", true, true));
  platform.EnsureUp();
  // The size picks the item kind, index and palette, so that each input costs few loads.
  const int pick = static_cast<int>(size % 3);
  CTxReference* part = KsLoadPzxPart("char/fuzz.pzx", pick, static_cast<int>(size / 3 % 3), true);
  if (part) part->Release();
  platform.EnsureUp();
  TrySingleSections("char/fuzz.pzx");
  // A quarter of the inputs also go through the platform's file stream.
  if (size % 4 == 1) {
    std::filesystem::create_directories(platform.DataDir());
    std::ofstream(platform.DataDir() / "fuzz.pzx", std::ios::binary | std::ios::trunc) << bytes;
    Exercise(LoadTbxPzx("fuzz.pzx", false, false));
    platform.EnsureUp();
  }
  TryPalette(platform, pick - 1);
  platform.EnsureUp();
  return 0;
}
