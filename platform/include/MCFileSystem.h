#pragma once
// File family of the WIPI C API: plain names inside the data folder.
#include <cstdint>

extern "C" {

enum : int32_t {
  MC_FILE_OPEN_RDONLY = 1,  // existing file, read
  MC_FILE_OPEN_WRONLY = 2,  // existing file, write
  MC_FILE_OPEN_WRTRUNC = 4, // write, created when missing (never truncates)
  MC_FILE_OPEN_RDWR = 8,    // read and write, created when missing
};

enum : int32_t { MC_FILE_SEEK_SET = 0, MC_FILE_SEEK_CUR = 1, MC_FILE_SEEK_END = 2 };

struct MC_FileInfo {
  uint32_t attributes;
  uint32_t creationTimeLow;
  uint32_t size;
};

int32_t MC_fsOpen(const char* name, int32_t mode, int32_t access);
int32_t MC_fsClose(int32_t handle);
int32_t MC_fsRead(int32_t handle, void* buffer, int32_t count);
int32_t MC_fsWrite(int32_t handle, const void* buffer, int32_t count);
int32_t MC_fsSeek(int32_t handle, int32_t offset, int32_t origin);
int32_t MC_fsIsExist(const char* name, int32_t access);
int32_t MC_fsRemove(const char* name, int32_t access);
// Moves a file over another (replacing it) in one step, keeping its attributes: 0, or -1 when the
// source is missing, either file is open or the system refuses. Not a WIPI call: safe saves
// write a temporary file and move it over the old one.
int32_t MC_fsRename(const char* from, const char* to, int32_t access);
int32_t MC_fsFileAttribute(const char* name, MC_FileInfo* info, int32_t access);
int32_t MC_fsAvailable();
int32_t MC_fsMkDir(const char* name, int32_t access);
int32_t MC_fsRmDir(const char* name, int32_t access);
int32_t MC_fsList(const char* name, char* buffer, int32_t size, int32_t access);

}  // extern "C"
