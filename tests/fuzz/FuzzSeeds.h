#pragma once
// Well-formed inputs made with the data writers, from which the fuzzers mutate.
#include <cstdint>
#include <vector>

namespace wipi {

// Sprite sets of every stored form, single-section files and palette files of each kind.
std::vector<std::vector<uint8_t>> FuzzSeeds();

// A set whose layers ask for palette variants 5 to 7, against which inputs are tried as palette
// files.
std::vector<uint8_t> FuzzVariantSet();

}  // namespace wipi
