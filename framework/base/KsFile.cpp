#include "KsFile.h"

#include "MCFileSystem.h"
#include "MCKernel.h"
#include "PlatformHooks.h"

#include <cstring>

namespace {

constexpr uint32_t kZt1HeaderSize = 8;
// A stream of one stored block: container header 8, zlib header 2, block header 5 ahead of the
// data, Adler-32 behind it.
constexpr uint32_t kStoredDataOffset = 15;
constexpr uint32_t kStoredOverhead = kStoredDataOffset + 4;

// The platform's access argument, which it ignores.
constexpr int32_t kAccess = 0;

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Readers hand out at least one byte so an empty resource or file still gives a buffer.
uint8_t* AllocBuffer(int32_t size) {
  return static_cast<uint8_t*>(MC_knlCalloc(size > 0 ? static_cast<uint32_t>(size) : 1));
}

uint8_t* Fail(int32_t* size) {
  if (size) *size = 0;
  return nullptr;
}

// Inflates a ".zt1" record; the inflated buffer, or null. The raw buffer stays with the caller.
uint8_t* Unpack(const uint8_t* raw, int32_t rawSize, int32_t* unpackedSize) {
  auto* out = static_cast<uint8_t*>(UnpackData(raw, static_cast<uint32_t>(rawSize)));
  if (!out) return nullptr;
  // UnpackData succeeds only on a whole header and an unpacked size of at most kMaxUnpackedSize.
  *unpackedSize = static_cast<int32_t>(ReadLe32(raw + 4));
  return out;
}

bool IsZt1Name(const char* name) { return name && std::strstr(name, ".zt1"); }

}  // namespace

uint8_t* LoadWholeResource(const char* name, int32_t* size) {
  int32_t length = 0;
  const int32_t handle = MC_knlGetResourceID(name, &length);
  if (handle < 0) return Fail(size);
  uint8_t* buffer = length >= 0 ? AllocBuffer(length) : nullptr;
  if (!buffer) {
    // A loose-file handle is closed by a read; a read of nothing only releases it.
    MC_knlGetResource(handle, nullptr, 0);
    return Fail(size);
  }
  if (MC_knlGetResource(handle, buffer, length) != M_E_SUCCESS) {
    MC_knlFree(buffer);
    return Fail(size);
  }
  if (size) *size = length;
  return buffer;
}

void FreeFileBuffer(void* buffer) { MC_knlFree(buffer); }

bool KsResourceExists(const char* name, int32_t* size) {
  int32_t length = 0;
  const int32_t handle = MC_knlGetResourceID(name, &length);
  if (handle < 0) return false;
  MC_knlGetResource(handle, nullptr, 0);
  if (size) *size = length;
  return true;
}

uint8_t* KsReadResource(const char* name, bool unpack, int32_t* size) {
  int32_t rawSize = 0;
  uint8_t* raw = LoadWholeResource(name, &rawSize);
  if (!raw) return Fail(size);
  if (!unpack) {
    if (size) *size = rawSize;
    return raw;
  }
  int32_t unpackedSize = 0;
  uint8_t* out = Unpack(raw, rawSize, &unpackedSize);
  if (!out) {
    // The stored form: the unpacked-size word must account for every byte but the 19 of the
    // headers and the checksum, which also keeps the copy inside the resource.
    const auto total = static_cast<uint32_t>(rawSize);
    if (total >= kStoredOverhead && ReadLe32(raw + 4) == total - kStoredOverhead) {
      unpackedSize = static_cast<int32_t>(total - kStoredOverhead);
      out = AllocBuffer(unpackedSize);
      if (out && unpackedSize > 0) std::memcpy(out, raw + kStoredDataOffset, static_cast<size_t>(unpackedSize));
    }
  }
  MC_knlFree(raw);
  if (!out) return Fail(size);
  if (size) *size = unpackedSize;
  return out;
}

uint8_t* KsReadFile(const char* name, bool unpack, int32_t* size) {
  if (!KsFileExists(name)) return nullptr;
  const int32_t length = KsFileSize(name);
  // A file of 2 GiB or more does not fit the sizes of this API.
  if (length < 0) return Fail(size);
  uint8_t* raw = AllocBuffer(length);
  if (!raw) return Fail(size);
  int32_t handle = 0;
  if (!KsFileRead(&handle, raw, name, length)) {
    MC_knlFree(raw);
    return Fail(size);
  }
  if (!unpack) {
    if (size) *size = length;
    return raw;
  }
  int32_t unpackedSize = 0;
  uint8_t* out = Unpack(raw, length, &unpackedSize);
  MC_knlFree(raw);
  if (!out) return Fail(size);
  if (size) *size = unpackedSize;
  return out;
}

uint8_t* KsLoadFileAuto(const char* name, int32_t* size) { return KsReadFile(name, IsZt1Name(name), size); }

uint8_t* KsLoadResourceAuto(const char* name, int32_t* size) {
  return KsReadResource(name, IsZt1Name(name), size);
}

uint8_t* KsLoadDataAuto(const char* name, int32_t* size, bool tryDataFolder) {
  uint8_t* bytes = tryDataFolder ? KsLoadFileAuto(name, size) : nullptr;
  return bytes ? bytes : KsLoadResourceAuto(name, size);
}

int32_t KsFileOpen(const char* name, int32_t mode, int32_t access) { return MC_fsOpen(name, mode, access); }

bool KsFileExists(const char* name) { return MC_fsIsExist(name, kAccess) == M_E_SUCCESS; }

bool KsFileWrite(int32_t* handle, const void* buffer, const char* name, int32_t length) {
  const int32_t file = KsFileOpen(name, MC_FILE_OPEN_RDWR, kAccess);
  if (handle) *handle = file;
  if (file < 0) return false;
  // A short write is a failure: the caller's record is not on disk as a whole.
  const int32_t written = length > 0 ? MC_fsWrite(file, buffer, length) : 0;
  MC_fsClose(file);
  return length >= 0 && written == length;
}

bool KsFileRead(int32_t* handle, void* buffer, const char* name, int32_t length) {
  const int32_t file = KsFileOpen(name, MC_FILE_OPEN_RDONLY, kAccess);
  if (handle) *handle = file;
  if (file < 0) return false;
  const int32_t read = length > 0 ? MC_fsRead(file, buffer, length) : 0;
  MC_fsClose(file);
  return length >= 0 && read == length;
}

bool KsFileDelete(const char* name) { return MC_fsRemove(name, kAccess) == M_E_SUCCESS; }

int32_t KsFileSize(const char* name) {
  MC_FileInfo info = {};
  if (MC_fsFileAttribute(name, &info, kAccess) != M_E_SUCCESS) return 0;
  return static_cast<int32_t>(info.size);
}
