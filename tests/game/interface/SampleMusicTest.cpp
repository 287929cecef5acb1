// The sample world's music as the road meets it: the title's tune, silence in Aldmere (a map from
// 100 has none), Greenvale's field tune, Warden Hollow's boss tune after its greeting, each
// handed to the looped player from the sample pack's own WAVE.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CDvMap.h"
#include "CGameScriptMgr.h"
#include "CMapSaveData.h"
#include "SamplePlayFixture.h"

namespace wipi {
namespace {

constexpr int kField = 1;
constexpr int kHollow = 50;
constexpr int kRight = 1;

class SampleMusicTest : public SamplePlayTest {
 protected:
  int MapNumber() const { return CDvMap::Instance() ? CDvMap::Instance()->currentMap : -1; }
  bool ScriptRunning() const { return CGameScriptMgr::Instance() && CGameScriptMgr::Instance()->IsRunning(); }
  static bool Playing(const char* name) {
    const BgmPlayer& music = BgmPlayer::Instance();
    return music.IsPlaying() && std::strcmp(music.GetName(), name) == 0;
  }
  // The looped sound the system was given holds the pack's file of the track.
  void ExpectLooping(int track) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.wav", track);
    std::ifstream in(std::filesystem::path(DROVANE_SAMPLE_PACK_DIR) / "sound" / name, std::ios::binary);
    const std::vector<char> wave{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(wave.empty()) << name;
    ASSERT_NE(os->loopedSound, nullptr);
    EXPECT_EQ(std::memcmp(os->loopedSound, wave.data(), wave.size()), 0) << name;
  }
  // Straight onto a map at a tile, as a portal takes the hero there.
  void GoTo(int map, int x, int y) {
    CDvMap::Instance()->SetNextMap(map, x, y, kRight);
    CDvMap::Instance()->StartTransition();
    ASSERT_TRUE(RunUntil([&] { return MapNumber() == map && (InPlay() || ScriptRunning()); }, 300)) << AssertLog();
  }
};

TEST_F(SampleMusicTest, EachPartOfTheRoadPlaysItsOwnTune) {
  ASSERT_TRUE(RunUntil([] { return Playing("sound/108.mmf"); }, 300)) << "no title music";
  ExpectLooping(108);

  StartNewGame(0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(MapNumber(), 100);
  EXPECT_FALSE(BgmPlayer::Instance().IsPlaying()) << BgmPlayer::Instance().GetName();

  // Known already, so no greeting holds the music back.
  CDvMap::Instance()->SetMapFlag(kField, kDvMapVisited);
  GoTo(kField, 5, 7);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([] { return Playing("sound/100.mmf"); }, 60)) << BgmPlayer::Instance().GetName();
  ExpectLooping(100);

  // The cave's greeting runs first, in silence; its end starts the boss tune.
  GoTo(kHollow, 1, 7);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return ScriptRunning(); }, 60)) << "no greeting";
  EXPECT_FALSE(BgmPlayer::Instance().IsPlaying());
  ASSERT_TRUE(RunUntil([&] { return Hud()->IsTalkUp(); }, 60));
  Key(KS_KEY_HASH);
  ASSERT_TRUE(RunUntil([&] { return !ScriptRunning(); }, 60));
  ASSERT_TRUE(RunUntil([] { return Playing("sound/105.mmf"); }, 60)) << BgmPlayer::Instance().GetName();
  ExpectLooping(105);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

}  // namespace
}  // namespace wipi
