#pragma once
// The save slots' files "Save%d.dat" (slots 0 to 2) in the data folder.
#include <cstdint>

constexpr int32_t kDvSaveSlots = 3;

// The file name of a slot; false (and an empty name) for a slot outside 0-2 or a buffer too
// small for the name.
bool DvSaveSlotName(int32_t slot, char* name, int32_t size);
// Whether the slot's file is in the data folder; false for a slot outside 0-2.
bool SaveExists(int32_t slot);
// True when the slot's file and its pending file are gone afterwards (also when there were
// none); false for a slot outside 0-2 or when a file could not be removed.
bool DeleteSaveSlot(int32_t slot);
