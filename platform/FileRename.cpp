// MC_fsRename: the one file operation the WIPI calls lack, for saves that must not destroy the
// file they replace.
#include "DataPath.h"
#include "MCFileSystem.h"
#include "MCKernel.h"
#include "OsDriver.h"

#include <cstdint>

int32_t MC_fsRename(const char* from, const char* to, int32_t /*access*/) {
  if (!from || !to) return M_E_ERROR;
  return wipi::Os().MoveFileReplace(wipi::DataFolderPath(from), wipi::DataFolderPath(to)) ? M_E_SUCCESS
                                                                                         : M_E_ERROR;
}
