#include "KsFileReplace.h"

#include "KsFile.h"
#include "MCFileSystem.h"
#include "MCKernel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char kTempSuffix[] = ".tmp";
constexpr size_t kMaxNameLength = 120;

}  // namespace

bool KsFileReplace(int32_t* handle, const void* buffer, const char* name, int32_t length) {
  if (!name || std::strlen(name) > kMaxNameLength) return false;
  char temp[kMaxNameLength + sizeof kTempSuffix] = {};
  std::strcat(std::strcpy(temp, name), kTempSuffix);
  // Writes never truncate: a stale temporary file that stays (held by another program) would
  // keep its longer tail behind the new bytes and be moved over the good file.
  KsFileDelete(temp);
  if (MC_fsIsExist(temp, 0) != M_E_NOTFOUND) return false;
  bool replaced = KsFileWrite(handle, buffer, temp, length);
  if (replaced) replaced = MC_fsRename(temp, name, 0) == M_E_SUCCESS;
  if (!replaced) KsFileDelete(temp);
  return replaced;
}
