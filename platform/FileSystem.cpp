// The MC_fs calls: plain names inside the data folder, over the OS driver's file functions.
#include "MCFileSystem.h"
#include "DataPath.h"
#include "MCKernel.h"
#include "OsDriver.h"
#include "PlatformState.h"

#include <cstdint>
#include <limits>

namespace {

using wipi::DataFolderPath;
using wipi::FileAccess;
using wipi::FileCreate;
using wipi::FileHandle;
using wipi::OsError;
using wipi::WString;

constexpr uint64_t kMiB = uint64_t{1} << 20;
// The largest whole number of mebibytes that a signed 32-bit count holds.
constexpr int32_t kMaxAvailable = 0x7FF00000;

// Opens an existing file for reading, as the existence and attribute queries do.
FileHandle OpenForQuery(const WString& path, OsError* error) {
  return wipi::Os().OpenFile(path, FileAccess::Read, FileCreate::OpenExisting, 0, error);
}

}  // namespace

int32_t MC_fsOpen(const char* name, int32_t mode, int32_t /*access*/) {
  if (!name) return M_E_ERROR;
  FileAccess access;
  FileCreate create;
  switch (mode) {
    case MC_FILE_OPEN_RDONLY:
      access = FileAccess::Read;
      create = FileCreate::OpenExisting;
      break;
    case MC_FILE_OPEN_WRONLY:
      access = FileAccess::Write;
      create = FileCreate::OpenExisting;
      break;
    case MC_FILE_OPEN_WRTRUNC:
      access = FileAccess::Write;
      create = FileCreate::OpenAlways;
      break;
    case MC_FILE_OPEN_RDWR:
      access = FileAccess::ReadWrite;
      create = FileCreate::OpenAlways;
      break;
    default:
      return M_E_ERROR;
  }
  OsError error = OsError::None;
  FileHandle file = wipi::Os().OpenFile(DataFolderPath(name), access, create, wipi::kAttrHidden, &error);
  if (file < 0) {
    // Only a read of a missing file reports "not found"; every other refusal is a plain failure.
    return mode == MC_FILE_OPEN_RDONLY && error == OsError::NotFound ? M_E_NOTFOUND : M_E_ERROR;
  }
  return file;
}

int32_t MC_fsClose(int32_t handle) {
  if (handle == wipi::kNoFile) return M_E_ERROR;
  return wipi::Os().CloseFile(handle) ? M_E_SUCCESS : M_E_ERROR;
}

int32_t MC_fsRead(int32_t handle, void* buffer, int32_t count) {
  if (!buffer || count < 0) return M_E_ERROR;
  uint32_t done = 0;
  if (!wipi::Os().ReadFile(handle, buffer, static_cast<uint32_t>(count), &done)) return M_E_ERROR;
  return static_cast<int32_t>(done);
}

int32_t MC_fsWrite(int32_t handle, const void* buffer, int32_t count) {
  if (!buffer || count < 0) return M_E_ERROR;
  uint32_t done = 0;
  if (!wipi::Os().WriteFile(handle, buffer, static_cast<uint32_t>(count), &done)) return M_E_ERROR;
  return static_cast<int32_t>(done);
}

int32_t MC_fsSeek(int32_t handle, int32_t offset, int32_t origin) {
  if (origin < MC_FILE_SEEK_SET || origin > MC_FILE_SEEK_END) return M_E_ERROR;
  uint64_t position = 0;
  if (!wipi::Os().SeekFile(handle, offset, origin, &position)) return M_E_ERROR;
  // A position past 2 GiB has no non-negative 32-bit answer.
  if (position > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return M_E_ERROR;
  return static_cast<int32_t>(position);
}

int32_t MC_fsIsExist(const char* name, int32_t /*access*/) {
  if (!name) return M_E_ERROR;
  OsError error = OsError::None;
  FileHandle file = OpenForQuery(DataFolderPath(name), &error);
  if (file < 0) return error == OsError::NotFound ? M_E_NOTFOUND : M_E_ERROR;
  wipi::Os().CloseFile(file);
  return M_E_SUCCESS;
}

int32_t MC_fsRemove(const char* name, int32_t /*access*/) {
  if (!name) return M_E_ERROR;
  switch (wipi::Os().DeleteFile(DataFolderPath(name))) {
    case OsError::None:
      return M_E_SUCCESS;
    case OsError::NotFound:
      return M_E_NOTFOUND;
    case OsError::SharingViolation:
      return M_E_SHARINGVIOLATION;
    default:
      return M_E_ERROR;
  }
}

int32_t MC_fsFileAttribute(const char* name, MC_FileInfo* info, int32_t /*access*/) {
  if (!name || !info) return M_E_ERROR;
  const WString path = DataFolderPath(name);
  OsError error = OsError::None;
  FileHandle file = OpenForQuery(path, &error);
  if (file < 0) return error == OsError::NotFound ? M_E_NOTFOUND : M_E_ERROR;
  wipi::OsDriver& os = wipi::Os();
  uint64_t size = 0;
  if (!os.FileSize(file, &size)) {
    os.CloseFile(file);
    return M_E_ERROR;
  }
  // Without the times only the size is reported; the attributes are filled with the times.
  uint64_t created = 0;
  if (os.FileCreationTime(file, &created)) {
    uint32_t attributes = 0;
    if (os.GetAttributes(path, &attributes)) info->attributes = attributes;
    info->creationTimeLow = static_cast<uint32_t>(created);
  }
  info->size = static_cast<uint32_t>(size);
  os.CloseFile(file);
  return M_E_SUCCESS;
}

int32_t MC_fsAvailable() {
  uint64_t bytes = 0;
  if (!wipi::Os().FirstFixedDriveFreeBytes(&bytes)) return M_E_ERROR;
  const uint64_t whole = bytes / kMiB * kMiB;
  // Callers compare against a few kilobytes, so a big drive only needs to report "plenty".
  return whole > static_cast<uint64_t>(kMaxAvailable) ? kMaxAvailable : static_cast<int32_t>(whole);
}

// The game's files lie flat in the data folder: folders are neither made nor listed.
int32_t MC_fsMkDir(const char* /*name*/, int32_t /*access*/) { return M_E_SUCCESS; }

int32_t MC_fsRmDir(const char* /*name*/, int32_t /*access*/) { return M_E_SUCCESS; }

int32_t MC_fsList(const char* /*name*/, char* /*buffer*/, int32_t /*size*/, int32_t /*access*/) {
  return M_E_SUCCESS;
}
