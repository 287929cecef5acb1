#pragma once
// How many parameters the handler of each script command reads.
#include <cstdint>

inline constexpr int32_t kDvScriptCommandCount = 60;

// The count for opcode 0-59; -1 for any other.
int DvScriptParamCount(int opcode);
