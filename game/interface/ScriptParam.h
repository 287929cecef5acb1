#pragma once
// One parameter of a script command: the kind stays with it and has no effect; commands read the
// value.
#include <cstdint>

struct ScriptParam {
  uint32_t kind = 0;
  int32_t value = 0;
  uint32_t reserved = 0;
};
