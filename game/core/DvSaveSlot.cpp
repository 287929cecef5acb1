#include "DvSaveSlot.h"

#include "CEncryptFile.h"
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
  char pending[kNameBytes + sizeof ".tmp"];
  if (!DvSaveSlotName(slot, name, kNameBytes) || !CEncryptFile::PendingName(name, pending, sizeof pending))
    return false;
  // A pending file left behind would otherwise take the slot's place again.
  if (KsFileExists(pending) && !KsFileDelete(pending)) return false;
  if (!KsFileExists(name)) return true;
  return KsFileDelete(name);
}
