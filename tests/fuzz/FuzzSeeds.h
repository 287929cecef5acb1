#pragma once
// The well-formed inputs of a fuzz target, made with the project's data writers, from which the
// drivers mutate. Each target defines them beside its entry point.
#include <cstdint>
#include <vector>

namespace wipi {

std::vector<std::vector<uint8_t>> FuzzSeeds();

}  // namespace wipi
