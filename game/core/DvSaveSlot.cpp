#include "DvSaveSlot.h"

#include "KsFile.h"
#include "PlatformHooks.h"

namespace {

// "Save%d.dat" with one digit and the terminator.
constexpr int32_t kNameBytes = 10;

}  // namespace

bool DvSaveSlotName(int32_t slot, char* name, int32_t size) {
  if (name && size > 0) name[0] = '\0';
  if (!name || size < kNameBytes || slot < 0 || slot >= kDvSaveSlots) return false;
  WipiFormat(name, static_cast<size_t>(size), "Save%d.dat", static_cast<int>(slot));
  return true;
}

bool SaveExists(int32_t slot) {
  char name[kNameBytes];
  return DvSaveSlotName(slot, name, kNameBytes) && KsFileExists(name);
}

bool DeleteSaveSlot(int32_t slot) {
  char name[kNameBytes];
  if (!DvSaveSlotName(slot, name, kNameBytes)) return false;
  if (!KsFileExists(name)) return true;
  return KsFileDelete(name);
}
