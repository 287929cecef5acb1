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
#include "MplWriter.h"
#include "SampleSet.h"
#include "SpriteSetOs.h"
#include "SpriteSetWriter.h"
#include "TxApplyMplPalette.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

// A set whose layers ask for palette variants 5 to 7, against which inputs are tried as palette
// files.
std::vector<uint8_t> VariantSet() {
  SpriteSet set = wipi::SampleSet({false, true, false, false, 0});
  set.frames.frames[2].layers.push_back({0, 1, 1, {{5, 0}, {6, 0}, {7, 0}}});
  set.frames.frames[2].layers.push_back({2, 0, 0, {{6, 0}, {3, 0}}});
  return MakePzx(set);
}

wipi::SpriteSetPlatform& Platform() {
  static std::unique_ptr<wipi::SpriteSetPlatform> platform = [] {
    auto p = std::make_unique<wipi::SpriteSetPlatform>();
    p->Start();
    p->os().Put("char/good.pzx", VariantSet());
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
    for (int q = -1; q <= swaps.PaletteCount(); ++q) swaps.Select(q);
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

// Sprite sets of every stored form, single-section files and palette files of each kind.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (const SampleOptions& o : {SampleOptions{false, false, false, false, 0}, SampleOptions{false, true, false, false, 1},
                                 SampleOptions{true, false, true, true, 2}, SampleOptions{true, true, true, true, 0}}) {
    seeds.push_back(MakePzx(SampleSet(o)));
  }
  const SpriteSet set = SampleSet({false, false, true, false, 1});
  seeds.push_back(MakePzd(set.images));
  seeds.push_back(MakePzf(set.frames));
  seeds.push_back(MakePza(set.animations));
  seeds.push_back(MakeMplPalettes({Ramp(256, 0x800), Ramp(3, 0x10)}));
  seeds.push_back(MakeMplPalettesRgb({{{1, 2, 3}, {4, 5, 6}}}, true));
  seeds.push_back(MakeMplVariants(5, {{0, {{{0x1111, 0x2222}, {}, {1, 200}}, {{0x3333}, {}, {7}}}}, {2, {{{0x4444}, {}, {0}}}}}, true));
  seeds.push_back(MakeMplVariants(4, {{0, {{Ramp(255, 0x100), {}, {}}, {Ramp(3, 1), {}, {}}, {Ramp(4, 0x200), {}, {}}}}}));
  seeds.push_back(MakeMplVariants(1, {{2, {{{}, {{1, 2, 3}}, {4}}}}}));
  return seeds;
}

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
