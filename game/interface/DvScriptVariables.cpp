/*
 * Keeps the shared script state; neither reset touches the text buffer or the handlers.
 */
#include "DvScriptVariables.h"

DvScriptVariables ScriptVariables;

void DvScriptVariables::ClearFlagsAndSwitches() {
  for (uint8_t& flag : flags) flag = 0;
  for (int8_t& value : switches) value = 0;
}

void DvScriptVariables::ClearCounters() {
  waitFrames = 0;
  yesNoDelay = 0;
  scrollOffset = 0;
  borderFrames = 0;
}

// Until this runs every handler is null and must not be called.
void DvScriptVariables::FillHandlers() {
  for (int32_t i = 0; i < kDvScriptCommandCount; ++i) handlers[i] = kDvScriptCommandTable[i];
}
