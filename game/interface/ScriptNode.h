#pragma once
// One command of a loaded script; the nodes form one list in file order and belong to their
// script.
#include "ScriptParam.h"

#include <cstdint>

struct ScriptNode {
  uint32_t opcode = 0;
  uint32_t paramCount = 0;
  ScriptParam* params = nullptr;  // paramCount entries, null for none
  ScriptNode* next = nullptr;

  // Value i; the loader has checked that every handler's parameters are there.
  int32_t P(uint32_t i) const { return params[i].value; }
};
