// The sample pack's sounds: every sound the game, the maps' music, the skills and the scripts ask
// for is a WAVE the clip and music players take, each starts and ends at silence (so music loops
// and effects stop without a click), and the noise rows of the tone source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CScript.h"
#include "PlatformFixture.h"
#include "SourceText.h"
#include "ToneSource.h"
#include "WaveClipHeader.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;
using drovane::samplepack::SourceError;
using drovane::samplepack::SourceText;
using drovane::samplepack::ToneSource;

constexpr uint32_t kPlaySound = 15;
constexpr uint32_t kPlayBgm = 16;
constexpr uint8_t kSilence = 0x80;

// XlsMap columns; XlsSkill's sound column.
constexpr int kMapKind = 1, kMapWeather = 4, kSkillSound = 29;
constexpr int kRain = 1;
// The music of map kinds 0 to 3 and of rain.
constexpr int kKindMusic[4] = {100, 101, 102, 105};
constexpr int kRainMusic = 103;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sounds the game plays by number of its own, by what plays them.
struct GameSounds {
  const char* what;
  std::vector<int> sounds;
};
const GameSounds kGameSounds[] = {
    {"logo, menus and popups", {0, 10, 15, 16, 17, 18}},
    {"swings of the three classes, hits, critical hit, a monster's heavy blow", {1, 2, 3, 4, 5, 6, 7, 33}},
    {"dash, steps in snow, water and on the second ground, skill, special map", {12, 13, 34, 35, 22, 36}},
    {"hunger, eating, healing, pick-up and chest, equip, broken pot, pressed switch", {8, 9, 14, 20, 40, 11, 23}},
    {"quest objective met, analysis running and done", {38, 39}},
    {"title and main menu music, the music after a switch", {108, 101}},
};

class SampleSoundsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(fs::is_directory(Pack())) << Pack();
    fs::copy(Pack(), LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
  }

  static fs::path Pack() { return DROVANE_SAMPLE_PACK_DIR; }
  static fs::path SoundFile(int sound) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.wav", sound);
    return Pack() / "sound" / name;
  }

  // Sound number -> what asks for it.
  std::map<int, std::string> Wanted() {
    std::map<int, std::string> wanted;
    for (const GameSounds& g : kGameSounds) {
      for (int s : g.sounds) wanted.emplace(s, g.what);
    }
    auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    CKsDataTable* maps = xls->Get(XlsMap);
    CKsDataTable* skills = xls->Get(XlsSkill);
    EXPECT_NE(maps, nullptr);
    EXPECT_NE(skills, nullptr);
    if (!maps || !skills) return wanted;
    // The music of each map the pack holds; maps from 100 have none.
    int mapsWithMusic = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(Pack() / "map")) {
      if (e.path().extension() != ".map") continue;
      const int map = std::atoi(e.path().stem().string().c_str());
      if (map >= 100) continue;
      EXPECT_LT(map, maps->GetRowCount()) << e.path();
      const int kind = maps->GetInt(kMapKind, map);
      const std::string what = "the music of map " + std::to_string(map);
      if (maps->GetInt(kMapWeather, map) == kRain) wanted.emplace(kRainMusic, what + " in the rain");
      if (kind < 0 || kind > 3) continue;
      wanted.emplace(kKindMusic[kind], what);
      ++mapsWithMusic;
    }
    EXPECT_GE(mapsWithMusic, 2) << "a field and a dungeon at least";
    for (int row = 0; row < skills->GetRowCount(); ++row) {
      const int s = skills->GetInt(kSkillSound, row);
      if (s >= 0) wanted.emplace(s, "skill " + std::to_string(row));
    }
    int scripts = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(Pack() / "script")) {
      if (e.path().extension() != ".mls") continue;
      ++scripts;
      const std::vector<uint8_t> bytes = ReadBytes(e.path());
      CScript script;
      EXPECT_TRUE(script.Parse(bytes.data(), static_cast<int32_t>(bytes.size()))) << e.path();
      for (const ScriptNode* n = script.firstNode; n; n = n->next) {
        if (n->opcode == kPlaySound || n->opcode == kPlayBgm)
          wanted.emplace(n->P(0), "script " + fs::relative(e.path(), Pack()).generic_string());
      }
    }
    EXPECT_GT(scripts, 0);
    return wanted;
  }
};

TEST_F(SampleSoundsTest, EverySoundAskedForIsAWaveThePlayersTake) {
  const std::map<int, std::string> wanted = Wanted();
  // The field's and the boss dungeon's music at least.
  for (int music : {100, 105}) EXPECT_TRUE(wanted.count(music)) << music;
  for (const auto& [sound, what] : wanted) {
    SCOPED_TRACE("sound " + std::to_string(sound) + ", " + what);
    const std::vector<uint8_t> wave = ReadBytes(SoundFile(sound));
    ASSERT_FALSE(wave.empty()) << SoundFile(sound) << " is missing";
    const auto size = static_cast<int32_t>(wave.size());
    // The clip player's check, once playing once and once looped.
    for (bool repeat : {false, true}) {
      WaveClipHeader h;
      ASSERT_TRUE(WaveClipHeader::Parse(wave.data(), size, size, repeat, &h));
      EXPECT_EQ(h.channels, 1);
      EXPECT_EQ(h.samplesPerSecond, ToneSource::kRate);
      EXPECT_GT(h.sampleBytes, 0u);
    }
  }
}

TEST_F(SampleSoundsTest, EverySoundIsAWaveThatStartsAndEndsInSilence) {
  int sounds = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(Pack() / "sound")) {
    SCOPED_TRACE(e.path().filename().string());
    // The first clip lookup settles the kind for the whole game: one MP3 here would hide every
    // WAVE once it is found first.
    EXPECT_EQ(e.path().extension(), ".wav");
    const std::vector<uint8_t> wave = ReadBytes(e.path());
    WaveClipHeader h;
    const auto size = static_cast<int32_t>(wave.size());
    ASSERT_TRUE(WaveClipHeader::Parse(wave.data(), size, size, false, &h));
    ASSERT_GT(h.sampleBytes, 0u);
    ++sounds;
    EXPECT_EQ(h.samples[0], kSilence);
    EXPECT_EQ(h.samples[h.sampleBytes - 1], kSilence);
    // Not silent throughout.
    uint8_t low = kSilence, high = kSilence;
    for (uint32_t i = 0; i < h.sampleBytes; ++i) {
      low = std::min(low, h.samples[i]);
      high = std::max(high, h.samples[i]);
    }
    EXPECT_GT(high - low, 60);
  }
  EXPECT_GT(sounds, 30);
}

// Mean step between neighbouring samples: large for a hiss, small for a rumble.
double Roughness(const std::vector<uint8_t>& wave) {
  double sum = 0;
  for (size_t i = 45; i < wave.size(); ++i) sum += std::abs(int{wave[i]} - int{wave[i - 1]});
  return sum / double(wave.size() - 45);
}

TEST(SampleSoundsSourceTest, NoiseIsTheSameEveryTimeAndItsCutOffShapesIt) {
  const SourceText rows = SourceText::Parse("sounds.tsv", "4\tnoise\t60\t60\t200\n5\tnoise\t4000\t4000\t200\n", true);
  const auto sounds = ToneSource::Parse(rows);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].second.size(), 44u + 2205u);
  EXPECT_EQ(ToneSource::Parse(rows), sounds);
  EXPECT_GT(Roughness(sounds[1].second), 2 * Roughness(sounds[0].second));
  // Two numbers with the same row are two different hisses.
  const auto other = ToneSource::Parse(SourceText::Parse("sounds.tsv", "6\tnoise\t60\t60\t200\n", true));
  EXPECT_NE(other[0].second, sounds[0].second);

  for (const char* bad : {"1\tnoise\t300\t200\n", "1\tnoise\t10\t300\t100\n", "1\tnoise\t300\t6000\t100\n",
                          "1\thiss\t300\t200\t100\n"}) {
    EXPECT_THROW(ToneSource::Parse(SourceText::Parse("sounds.tsv", bad, true)), SourceError) << bad;
  }
}

}  // namespace
}  // namespace wipi
