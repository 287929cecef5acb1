#include "BgmPlayer.h"

#include "MCKernel.h"
#include "MCMedia.h"
#include "PlatformHooks.h"
#include "PlatformState.h"

#include <cstring>

using wipi::Os;
using wipi::Platform;

namespace {

char g_pauseName[BgmPlayer::kNameBytes];

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The system parses a sound in memory by its own chunk sizes with no end in sight: every chunk
// must lie inside the RIFF form, and the form inside the resource.
bool RiffFits(const uint8_t* data, uint32_t size) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  const uint64_t end = uint64_t{Le32(data + 4)} + 8;
  if (end > size) return false;
  for (uint64_t at = 12; at < end;) {
    if (end - at < 8) return false;
    const uint32_t chunk = Le32(data + at + 4);
    if (at + 8 + chunk > end) return false;
    // Chunks are padded to an even length.
    at += 8 + uint64_t{chunk} + (chunk & 1);
  }
  return true;
}

// Names are cut to 63 bytes.
void CopyName(char* to, const char* from) {
  std::memset(to, 0, BgmPlayer::kNameBytes);
  std::memcpy(to, from, strnlen(from, BgmPlayer::kNameBytes - 1));
}

}  // namespace

BgmPlayer& BgmPlayer::Instance() {
  static BgmPlayer player;
  return player;
}

int32_t BgmPlayer::SetVolume(int32_t percent) {
  volume_ = percent;
  return MC_mdaClipSetVolume(clip_, percent);
}

void BgmPlayer::Play(const char* requested) {
  if (!requested || !requested[0]) return;
  if (playing_ && std::strncmp(requested, name_, kNameBytes - 1) == 0) return;
  // The options play GetName() again: the name may be this player's own buffer.
  char name[kNameBytes];
  CopyName(name, requested);

  // In loose-file mode a lookup would hand back a file handle, which is no resource.
  const uintptr_t library = Platform().resourceLibrary;
  if (!library) return;
  const int32_t handle = MC_knlGetResourceID(name, nullptr);
  if (handle <= 0) return;
  // The name is taken only once it was found, so the last music that sounded stays current.
  CopyName(name_, name);
  if (!musicOption_) return;

  const auto* wave = static_cast<const uint8_t*>(Os().ResourceData(library, handle));
  if (RiffFits(wave, Os().ResourceSize(library, handle))) Os().PlayLoopedSound(wave);
  // Whatever the system answered, as an MP3 resource that can never sound.
  playing_ = 1;
}

void BgmPlayer::Stop(const char* name) {
  if (name && std::strncmp(name, name_, kNameBytes - 1) != 0) return;
  Os().StopLoopedSound();
  playing_ = 0;
  stopWord_ = 0;
}

void BgmPlayer::ResetForTest() {
  Instance() = BgmPlayer();
  std::memset(g_pauseName, 0, sizeof g_pauseName);
}

void BgmPause() {
  BgmPlayer& player = BgmPlayer::Instance();
  CopyName(g_pauseName, player.GetName());
  player.Stop(g_pauseName);
}

void BgmResume() { BgmPlayer::Instance().Play(g_pauseName); }
