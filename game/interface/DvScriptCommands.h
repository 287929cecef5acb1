#pragma once
// The 60 commands of the ".mls" scripts, one handler each (the table by opcode is
// kDvScriptCommandTable of DvScriptVariables.h). A handler returns its own node to wait, another
// node to go on there on the next frame, null to end the script. Parameters that would make the
// world assert, or that address nothing that can be, are refused with a log line and the command
// is skipped.
#include <cstdint>

class CDvCharacter;

// NPC n (1 to the current map's NPC count) of the current map: the object of layer 1 with uid
// M + n + 1, M being the map objects of the map's layer 1. None outside that range, when the
// uid would pass 16 bits or the object is not a figure.
CDvCharacter* DvScriptFindNpc(int32_t n);
// The number of NPCs of the current map's layer 1 (0 without a map).
int32_t DvScriptNpcCount();
// Channels 0-255 packed to an RGB565 pixel; false (logged) when one lies outside.
bool DvScriptColour(int32_t r, int32_t g, int32_t b, uint32_t* pixel);
// r mod n with the result in 0..n-1 for every r (a negative index must not write before the
// array).
int32_t DvScriptWrapIndex(int32_t r, int32_t n);
