/*
 * Builds the well-formed sprite and palette files that fuzzing starts from; a target that defines
 * its own FuzzSeeds, as the font and dialogue ones do, cannot link this file too.
 */
#include "FuzzSeeds.h"

#include "MplWriter.h"
#include "SampleSet.h"
#include "SpriteSetWriter.h"

namespace wipi {

using namespace drovane::tools;

std::vector<uint8_t> FuzzVariantSet() {
  SpriteSet set = SampleSet({false, true, false, false, 0});
  // Index 2 needs the sample set to hold at least three frames, and both layers must go in before
  // MakePzx writes the set out.
  set.frames.frames[2].layers.push_back({0, 1, 1, {{5, 0}, {6, 0}, {7, 0}}});
  set.frames.frames[2].layers.push_back({2, 0, 0, {{6, 0}, {3, 0}}});
  return MakePzx(set);
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  for (const SampleOptions& o : {SampleOptions{false, false, false, false, 0}, SampleOptions{false, true, false, false, 1},
                                 SampleOptions{true, false, true, true, 2}, SampleOptions{true, true, true, true, 0}}) {
    seeds.push_back(MakePzx(SampleSet(o)));
  }
  const SpriteSet set = SampleSet({false, false, true, false, 1});
  seeds.push_back(MakePzd(set.images));
  seeds.push_back(MakePzf(set.frames));
  seeds.push_back(MakePza(set.animations));
  // The driver's --write-seeds names files by position, so these five become seed-7 to seed-11,
  // after four whole sets and three parts; a seed added earlier renumbers them.
  seeds.push_back(MakeMplPalettes({Ramp(256, 0x800), Ramp(3, 0x10)}));
  seeds.push_back(MakeMplPalettesRgb({{{1, 2, 3}, {4, 5, 6}}}, true));
  seeds.push_back(MakeMplVariants(5, {{0, {{{0x1111, 0x2222}, {}, {1, 200}}, {{0x3333}, {}, {7}}}}, {2, {{{0x4444}, {}, {0}}}}}, true));
  seeds.push_back(MakeMplVariants(4, {{0, {{Ramp(255, 0x100), {}, {}}, {Ramp(3, 1), {}, {}}, {Ramp(4, 0x200), {}, {}}}}}));
  seeds.push_back(MakeMplVariants(1, {{2, {{{}, {{1, 2, 3}}, {4}}}}}));
  return seeds;
}

}  // namespace wipi
