#pragma once
// The script variables shared by every running script: a script started on top of another
// (SCRIPT_CALL) resets the flags and switches of the one beneath it.
#include "DvScriptParamCount.h"

#include <cstdint>

class CGameScript;
struct ScriptNode;

// A command handler: returns node itself to wait, another node to go on there next frame, null to
// end the script.
using DvScriptHandler = ScriptNode* (*)(CGameScript& script, ScriptNode* node);

// The handlers by opcode (the commands' unit).
extern const DvScriptHandler kDvScriptCommandTable[kDvScriptCommandCount];

struct DvScriptVariables {
  static constexpr int32_t kFlagCount = 4;
  static constexpr int32_t kSwitchCount = 129;
  static constexpr int32_t kTextSize = 1024;

  uint8_t flags[kFlagCount] = {};
  int8_t switches[kSwitchCount] = {};
  DvScriptHandler handlers[kDvScriptCommandCount] = {};
  // The one buffer every fetched dialogue text is copied into; valid until the next fetch.
  char text[kTextSize] = {};
  // The waiting commands' counters: one for the whole game each.
  int32_t waitFrames = 0;    // WAIT
  int32_t yesNoDelay = 0;    // SAY_YESNO's key delay
  int32_t scrollOffset = 0;  // SCROLL_TEXT
  int32_t borderFrames = 0;  // DRAW_BORDER

  void ClearFlagsAndSwitches();
  // A waiting command cut short (skip jump, every script stopped) must not leave its count to the
  // next one.
  void ClearCounters();
  void FillHandlers();
};

extern DvScriptVariables ScriptVariables;
