/*
 * Remembers a name and mode, and on Open builds one stream from them that the holders of this
 * object share. SetSource must come before Open, and Close keeps the name so that Open can run
 * again.
 */
#include "CTxPZxResource.h"

#include "CTxPZxStream.h"
#include "KsFile.h"
#include "MCFileSystem.h"

#include <cstring>
#include <new>

CTxPZxResource::~CTxPZxResource() { Clear(); }

void CTxPZxResource::Clear() {
  Close();
  delete[] name;
  name = nullptr;
}

bool CTxPZxResource::SetSource(const char* newName, uint32_t newMode) {
  mode = newMode;
  const size_t length = newName ? std::strlen(newName) : 0;
  char* copy = new (std::nothrow) char[length + 1];
  if (!copy) return false;
  if (length) std::memcpy(copy, newName, length);
  copy[length] = '\0';
  // The old name goes only after the copy exists, so a failed allocation keeps it, and passing the
  // current name itself works.
  delete[] name;
  name = copy;
  return true;
}

bool CTxPZxResource::Open() {
  if (isOpen) return true;
  if (!name) return false;
  stream = new (std::nothrow) CTxPZxStream;
  if (!stream) return false;
  bool opened = false;
  // Any source bits other than kSourceFile take the packed path.
  if ((mode & kSourceMask) == kSourceFile) {
    opened = stream->Open(name, CTxPZxStream::kFile | MC_FILE_OPEN_RDONLY);
  } else {
    int32_t size = 0;
    wholeFile = LoadWholeResource(name, &size);
    // The memory stream keeps its size in 28 bits; a larger resource cannot be read whole.
    if (wholeFile && size >= 0 && static_cast<uint32_t>(size) < CTxPZxStream::kMaxBlockSize) {
      // Kind and size share one word: 0x1000 bytes give 0x10001000. The stream does not own the
      // bytes, so wholeFile is freed separately.
      opened = stream->Open(wholeFile, CTxPZxStream::kMemory | static_cast<uint32_t>(size));
    }
  }
  if (!opened) {
    delete stream;
    stream = nullptr;
    if (wholeFile) FreeFileBuffer(wholeFile);
    wholeFile = nullptr;
    return false;
  }
  isOpen = 1;
  return true;
}

void CTxPZxResource::Close() {
  if (!isOpen) return;
  if (wholeFile) FreeFileBuffer(wholeFile);
  wholeFile = nullptr;
  delete stream;
  stream = nullptr;
  isOpen = 0;
}
