#pragma once
// Copies one palette of a ".mpl" file into the shared palette of an image set.
#include <cstdint>

class CTxPZDMgr;

// Palette p of a kind-3 file replaces the colours of the manager's run-length section palette.
// False, the palette unchanged, when the section is not a run-length one with a palette, the
// file does not prepare, holds three-byte colours (kind 2) or has no palette p.
bool TxApplyMplPalette(const char* name, uint32_t mode, CTxPZDMgr* images, int p);
