#include "DvScriptParamCount.h"

namespace {

// Parameters read by each command, by opcode.
constexpr int8_t kParamCounts[kDvScriptCommandCount] = {
    0, 2, 2, 0, 0, 2, 2, 1, 1, 1,  // END .. CALL
    2, 4, 4, 3, 3, 1, 1, 0, 1, 1,  // SHOW_IMAGE .. SET_DIALOG_STYLE
    1, 2, 3, 2, 1, 2, 1, 3, 4, 4,  // SAY .. WARP
    0, 2, 2, 1, 1, 0, 1, 2, 1, 5,  // CAMERA_FOLLOW .. SYSTEM_MESSAGE
    8, 0, 1, 4, 4, 9, 2, 2, 2, 0,  // SCROLL_TEXT .. SHOW_FAIRY
    0, 3, 3, 1, 1, 0, 2, 2, 4, 4,  // RELEASE_IMAGE .. ADD_PARTICLES
};

}  // namespace

int DvScriptParamCount(int opcode) {
  if (opcode < 0 || opcode >= kDvScriptCommandCount) return -1;
  return kParamCounts[opcode];
}
