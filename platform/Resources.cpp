// Packed resources of the resource library, or loose files when there is none.
#include "MCKernel.h"
#include "PlatformHooks.h"
#include "PlatformState.h"
#include "SoundPlayer.h"

#include <algorithm>
#include <cstring>
#include <set>

using wipi::Os;
using wipi::Platform;
using wipi::WString;

namespace {

// Longest name the lookup converts, in characters.
constexpr size_t kNameChars = 260;

// Loose files opened by a lookup, closed by the read that follows (or at shutdown).
std::set<int32_t>& LooseHandles() {
  static std::set<int32_t> handles;
  return handles;
}

WString Upper(WString text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return text;
}

int32_t NotFound(int32_t* size) {
  if (size) *size = 0;
  WipiTrace("resource not found");
  return M_E_NOTFOUND;
}

int32_t LookUpLoose(const char* name, int32_t* size) {
  const WString path = Os().AnsiToWide(name, kNameChars);
  const wipi::FileHandle file = Os().OpenFile(path, wipi::FileAccess::Read, wipi::FileCreate::OpenExisting, 0, nullptr);
  if (file == wipi::kNoFile) return M_E_NOTFOUND;
  uint64_t length = 0;
  Os().FileSize(file, &length);
  LooseHandles().insert(file);
  if (size) *size = static_cast<int32_t>(std::min<uint64_t>(length, 0x7FFFFFFF));
  return file;
}

}  // namespace

void CloseLooseResources() {
  for (int32_t file : LooseHandles()) Os().CloseFile(file);
  LooseHandles().clear();
}

extern "C" int32_t MC_knlGetResourceID(const char* name, int32_t* size) {
  auto& st = Platform();
  if (!name) return NotFound(size);
  if (!st.resourceLibrary) return LookUpLoose(name, size);

  const WString wide = Os().AnsiToWide(name, kNameChars);
  const size_t dot = wide.find(u'.');
  // A name without an extension has no resource type.
  if (dot == WString::npos || dot + 1 == wide.size()) return NotFound(size);
  WString type = Upper(wide.substr(dot + 1));
  WString resource = Upper(wide);
  std::replace(resource.begin(), resource.end(), u'/', u'_');
  std::replace(resource.begin(), resource.end(), u'.', u'_');

  int32_t handle = 0;
  if (type == u"MMF") {
    // Clips are stored as MP3 or as WAVE; the kind the first lookup finds serves every later one.
    const WString stem = resource.substr(0, resource.rfind(u'_') + 1);
    if (!st.clipPlayer) {
      st.clipType = u"MP3";
      st.clipSuffix = u"MP3";
      handle = Os().FindResource(st.resourceLibrary, stem + st.clipSuffix, st.clipType);
      if (!handle) {
        st.clipType = u"WAVE";
        st.clipSuffix = u"WAV";
        handle = Os().FindResource(st.resourceLibrary, stem + st.clipSuffix, st.clipType);
      }
      if (!handle) return NotFound(size);
      st.clipPlayer = CreateClipPlayer(st.clipType == u"MP3", st.hostWindow);
    } else {
      handle = Os().FindResource(st.resourceLibrary, stem + st.clipSuffix, st.clipType);
    }
  } else {
    handle = Os().FindResource(st.resourceLibrary, resource, type);
  }
  if (handle <= 0) return NotFound(size);
  if (size) *size = static_cast<int32_t>(std::min<uint32_t>(Os().ResourceSize(st.resourceLibrary, handle), 0x7FFFFFFF));
  return handle;
}

// Copies at most the resource's real size. A loose file is read from its position and closed;
// a count of 0 just releases the handle.
extern "C" int32_t MC_knlGetResource(int32_t handle, void* buffer, int32_t count) {
  auto& st = Platform();
  if (count < 0 || (count > 0 && !buffer)) return M_E_ERROR;
  if (!st.resourceLibrary) {
    if (!LooseHandles().erase(handle)) return M_E_ERROR;
    uint32_t total = 0;
    bool ok = true;
    while (ok && total < static_cast<uint32_t>(count)) {
      uint32_t done = 0;
      ok = Os().ReadFile(handle, static_cast<char*>(buffer) + total, static_cast<uint32_t>(count) - total, &done);
      if (done == 0) break;
      total += done;
    }
    Os().CloseFile(handle);
    return ok && total == static_cast<uint32_t>(count) ? M_E_SUCCESS : M_E_ERROR;
  }
  const void* data = Os().ResourceData(st.resourceLibrary, handle);
  if (!data) return M_E_ERROR;
  const uint32_t n = std::min(static_cast<uint32_t>(count), Os().ResourceSize(st.resourceLibrary, handle));
  if (n) std::memcpy(buffer, data, n);
  return M_E_SUCCESS;
}
