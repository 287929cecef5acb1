// "option.sav": the stored layout, defaults and first writing, range checks of what is read,
// the slot summaries, and what applying the options does to the sound, timer, picture and music.
#include "BgmPlayer.h"
#include "COptionSaveData.h"
#include "CDvGraphics.h"
#include "CKsApp.h"
#include "CKsSound.h"
#include "CletEntry.h"
#include "FileFaultOs.h"
#include "KsUtility.h"
#include "PlatformFixture.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

// Follows the options record through its three forms, the object, its 104 encoded bytes and the
// file, and then into the sound, picture, timer and music when it is applied. The fixture starts
// the clet first, because applying the options works on the running app. Layout tests compare
// whole byte arrays, so a field that moves or changes its byte order shows up. Saving tests let
// writes fail and demand the old record or the new one, never a mixture. Clock values are in
// milliseconds.
constexpr uint64_t kHour = 3600000;
constexpr uint64_t kMinute = 60000;

// Names the cases of a table after their name field.
struct CaseName {
  // The info type is a template parameter so that suites with different case structs can share
  // this functor. The test library wants the names unique and made of letters, digits and
  // underscores.
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

class OptionSaveDataTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto wave = drovane::tools::MakeSilentWave(40);
    AddResource("sound/108.wav", std::string(wave.begin(), wave.end()));
    FillHostArgs();
    startClet(6, args);
    ASSERT_NE(GetApp(), nullptr);
    // The music player is a single shared instance, so its track and option would otherwise carry
    // over from one test to the next.
    BgmPlayer::ResetForTest();
  }
  void TearDown() override {
    BgmPlayer::ResetForTest();
    // TearDown also runs after a failed SetUp, when there may be no app to destroy.
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  std::vector<uint8_t> File() const {
    const std::string s = ReadDataFile(COptionSaveData::kFileName);
    return {s.begin(), s.end()};
  }
  void WriteFile(const std::vector<uint8_t>& bytes) {
    WriteDataFile(COptionSaveData::kFileName, std::string(bytes.begin(), bytes.end()));
  }
  static std::vector<uint8_t> Encoded(const COptionSaveData& o) {
    // Encode gets a bare pointer and no size, so the buffer must have its full length beforehand.
    std::vector<uint8_t> bytes(COptionSaveData::kBytes);
    o.Encode(bytes.data());
    return bytes;
  }
};

TEST_F(OptionSaveDataTest, FirstWritingStoresTheDefaultsAndStampsTheCreationTime) {
  os->SetClock(5 * kHour + 7 * kMinute + 9000);  // 14:07:09 with the clock's offset of 9 hours
  int year = 0, month = 0, day = 0;
  KsGetDate(&year, &month, &day);
  COptionSaveData options;
  // A slot of -1 stores the options without naming a last slot, so bytes 42 and 43 stay 0.
  ASSERT_TRUE(options.Save(-1));

  const std::vector<uint8_t> bytes = File();
  ASSERT_EQ(bytes.size(), 104u);
  std::vector<uint8_t> expected(104, 0);
  expected[0] = 4;  // volume
  expected[1] = 3;  // speed
  expected[2] = 1;  // vibration
  expected[3] = 2;  // quality
  expected[4] = 1;  // music, u32
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d140709", year, month, day);
  ASSERT_EQ(std::strlen(stamp), 14u);
  // The stamp's field is bytes 24 to 39; its 14 characters leave the last two bytes zero.
  std::memcpy(expected.data() + 24, stamp, 14);
  EXPECT_EQ(bytes, expected);

  // Later writings keep the first stamp.
  os->SetClock(20 * kHour);
  options.volume = 1;
  ASSERT_TRUE(options.Save(1));
  const std::vector<uint8_t> again = File();
  EXPECT_EQ(std::string(again.begin() + 24, again.begin() + 40), std::string(bytes.begin() + 24, bytes.begin() + 40));
  EXPECT_EQ(again[0], 1);
  EXPECT_EQ(again[42], 1);
}

TEST_F(OptionSaveDataTest, EveryFieldRoundTripsAtItsOffsetLittleEndian) {
  std::vector<uint8_t> bytes(104);
  // Each byte tells its own offset, so a wrong position or byte order gives a wrong number. Bytes
  // 8 to 11 hold 88 89 8A 8B and must read as 0x8B8A8988; slot 1 begins at 44 + 20 = 64, hence its
  // check of 0xC0.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x80 + i);
  // The options and the last slot within their ranges, so that nothing is clamped.
  bytes[0] = 2;
  bytes[1] = 1;
  bytes[2] = 0;
  bytes[3] = 1;
  const std::vector<uint8_t> music = {1, 0, 0, 0};
  std::copy(music.begin(), music.end(), bytes.begin() + 4);
  bytes[42] = 2;
  bytes[43] = 0;
  WriteFile(bytes);

  COptionSaveData o;
  ASSERT_TRUE(o.Load());
  EXPECT_EQ(o.volume, 2);
  EXPECT_EQ(o.speed, 1);
  EXPECT_EQ(o.vibration, 0);
  EXPECT_EQ(o.quality, 1);
  EXPECT_EQ(o.music, 1u);
  EXPECT_EQ(o.serverLetter, 0x8B8A8988u);
  EXPECT_EQ(o.serverValues[2], 0x97969594u);
  EXPECT_EQ(o.balanceVersion, 0xA9A8);
  EXPECT_EQ(o.lastSlot, 2);
  const DvSlotSummary& s1 = o.Slot(1);  // bytes 64-83
  EXPECT_EQ(s1.check, 0xC0);
  EXPECT_EQ(s1.year, 0xC1);
  EXPECT_EQ(s1.minute, 0xC5);
  EXPECT_EQ(s1.level, 0xC6);
  EXPECT_EQ(s1.classBits, 0xC7);  // flag bits kept as they are
  EXPECT_EQ(s1.gold, 0xCBCAC9C8u);
  EXPECT_EQ(s1.playSeconds, 0xCFCECDCCu);
  EXPECT_EQ(s1.completion, 0xD1D0);
  EXPECT_EQ(s1.serverValue, 0xD3D2);
  EXPECT_EQ(o.Slot(2).serverValue, 0xE7E6);

  // Back out byte for byte, creation text without a terminator included.
  EXPECT_EQ(Encoded(o), bytes);
  // With -1 the last slot read from the file, 2, is written back, and the creation text already
  // there is not stamped again.
  ASSERT_TRUE(o.Save(-1));
  EXPECT_EQ(File(), bytes);
}

// The record as the file holds it, or nothing when it does not load.
LoadedContents Loaded() {
  COptionSaveData o;
  // A file that does not load is a state of its own, to be compared like any other record.
  if (!o.Load()) return std::nullopt;
  std::vector<uint8_t> bytes(COptionSaveData::kBytes);
  o.Encode(bytes.data());
  return bytes;
}

TEST_F(OptionSaveDataTest, WriteCutShortLeavesTheOldFile) {
  COptionSaveData o;
  o.volume = 1;
  o.Slot(2).gold = 777;
  ASSERT_TRUE(o.Save(2));
  const std::vector<uint8_t> old = File();
  o.volume = 3;
  o.Slot(2).gold = 888;
  // Set up after the first save, so that only the second one meets the fault.
  FileFaultOs faults(DataDir());
  faults.FailAt(1, FileFaultOs::Fault::ShortWrite, false, FileFaultOs::Op::Write);  // half the record
  EXPECT_FALSE(o.Save(0));
  EXPECT_TRUE(faults.Fired());
  EXPECT_EQ(File(), old);
  // The loaded record is compared as well as the raw bytes, so what the game would read next is
  // also the old state.
  EXPECT_EQ(Loaded(), old);
}

// What lies in the data folder before the options are saved.
struct OptionStart {
  const char* name;
  bool previousFile;
  size_t staleTempBytes;  // "option.sav.tmp" left by an earlier save cut short; 0 none
};
// The test library finds this by its name and prints the case with it; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const OptionStart& s, std::ostream* out) { *out << s.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second test base
// beside the fixture's own.
class OptionSaveFaultTest : public OptionSaveDataTest, public ::testing::WithParamInterface<OptionStart> {};

TEST_P(OptionSaveFaultTest, EveryFailedOrStoppedSaveLeavesTheOldFileOrTheNew) {
  // The folder must depend on the case alone, whatever SetUp left there.
  std::filesystem::remove(DataDir() / COptionSaveData::kFileName);
  if (GetParam().previousFile) {
    COptionSaveData old;
    old.SetSpeed(1);
    old.Slot(0).level = 5;
    ASSERT_TRUE(old.Save(0));
  }
  // At 300 bytes the stale file is longer than the record, so one that was written over without
  // being cut would leave a tail of 0x77.
  if (GetParam().staleTempBytes) WriteDataFile("option.sav.tmp", std::string(GetParam().staleTempBytes, '\x77'));
  COptionSaveData next;
  next.SetVolume(2);
  next.Slot(1).gold = 4321;
  // The old record and the next differ in speed, volume, both slots and the last slot, so a
  // mixture cannot pass for either. Without a previous file the old state is that nothing loads.
  ExpectEveryFaultKeepsOldOrNew(DataDir(), [&] { return next.Save(1); }, Loaded);
}

INSTANTIATE_TEST_SUITE_P(Folders, OptionSaveFaultTest,
                         ::testing::Values(OptionStart{"NoFileYet", false, 0}, OptionStart{"PreviousFile", true, 0},
                                           OptionStart{"StaleTemporaryFile", true, 300}),
                         CaseName());

struct RangeCase {
  const char* name;
  int offset;
  uint8_t value;
  // A plain function pointer, to which lambdas without captures convert. Returning int makes a
  // failed byte print as a number.
  int (*field)(const COptionSaveData&);
  int expected;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class OptionRangeTest : public OptionSaveDataTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(OptionRangeTest, ValuesOutOfRangeAreClampedOnReading) {
  // Starting from the defaults leaves a single byte out of range, the one under test.
  COptionSaveData defaults;
  std::vector<uint8_t> bytes = Encoded(defaults);
  bytes[GetParam().offset] = GetParam().value;
  WriteFile(bytes);
  COptionSaveData o;
  ASSERT_TRUE(o.Load());
  EXPECT_EQ(GetParam().field(o), GetParam().expected);
}

// Clamping works on the whole value, not its low byte: a 1 at offset 43 makes the last slot 256,
// which becomes 2, where the low byte alone would give 0. The speed 0xFF counts as 255 and goes to
// the top of its range.
INSTANTIATE_TEST_SUITE_P(
    Fields, OptionRangeTest,
    ::testing::Values(RangeCase{"Volume", 0, 9, [](const COptionSaveData& o) { return int{o.volume}; }, 4},
                      RangeCase{"Speed", 1, 0xFF, [](const COptionSaveData& o) { return int{o.speed}; }, 3},
                      RangeCase{"Vibration", 2, 7, [](const COptionSaveData& o) { return int{o.vibration}; }, 1},
                      RangeCase{"Quality", 3, 3, [](const COptionSaveData& o) { return int{o.quality}; }, 2},
                      RangeCase{"MusicHighByte", 7, 1, [](const COptionSaveData& o) { return int(o.music); }, 1},
                      RangeCase{"LastSlotHighByte", 43, 1, [](const COptionSaveData& o) { return int{o.lastSlot}; }, 2},
                      RangeCase{"LastSlot", 42, 3, [](const COptionSaveData& o) { return int{o.lastSlot}; }, 2}),
    CaseName());

TEST_F(OptionSaveDataTest, MissingOrShortFileLeavesTheDefaultsAndAppliesNothing) {
  CKsSound sound(2, false, "sound");
  sound.SetVolume(60);
  // Size 0 writes no file, and 103 is one byte short of a record. Its bytes are all 1, so a
  // partial read would show as a volume of 1 instead of 4.
  for (const size_t size : {size_t{0}, size_t{103}}) {
    SCOPED_TRACE(size);
    if (size) WriteFile(std::vector<uint8_t>(size, 1));
    COptionSaveData o;
    EXPECT_FALSE(o.Load());
    EXPECT_EQ(Encoded(o), Encoded(COptionSaveData()));
    // Options set the volume in steps of 25, so 60 survives only if nothing was applied.
    EXPECT_EQ(sound.Volume(), 60);
  }
}

TEST_F(OptionSaveDataTest, SavedSlotIsLimitedToTheThreeSlots) {
  COptionSaveData o;
  ASSERT_TRUE(o.Save(7));
  EXPECT_EQ(o.lastSlot, 2);
  ASSERT_TRUE(o.Save(-5));
  EXPECT_EQ(o.lastSlot, 0);
  // Here -1 looks like the clamp to 0, but it leaves the slot alone: in the round trip above a
  // last slot of 2 survives it.
  ASSERT_TRUE(o.Save(-1));
  EXPECT_EQ(o.lastSlot, 0);
  EXPECT_EQ(File()[42], 0);
}

TEST_F(OptionSaveDataTest, NoRoomForTheFirstFileShowsTheShortfallAndFails) {
  // Static, so that the lambda can reach it without a capture. The initialiser runs once in a
  // process, hence the assignment below.
  static int32_t shown = -1;
  shown = -1;
  COptionSaveData o;
  o.notEnoughMemory = [](int32_t bytes) { shown = bytes; };
  os->fixedDriveFree = 512 * 1024;  // below one mebibyte: reported as 0
  EXPECT_FALSE(o.Save(-1));
  // With the free room taken as 0, the shortfall is the whole record: 104 - 0.
  EXPECT_EQ(shown, 104);
  EXPECT_FALSE(std::filesystem::exists(DataDir() / COptionSaveData::kFileName));

  // An existing file is rewritten without asking for room.
  shown = -1;
  os->fixedDriveFree = uint64_t{1} << 32;
  ASSERT_TRUE(o.Save(-1));
  // The file exists by now, so even a full drive does not bring up the message.
  os->fixedDriveFree = 0;
  o.volume = 0;
  EXPECT_TRUE(o.Save(-1));
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(File()[0], 0);
}

TEST_F(OptionSaveDataTest, FramePeriodFollowsTheSpeedAndRearmsTheTimer) {
  // The period is 1000 divided by the frame rate, rounded down: speed 1 gives 23 frames and 1000 /
  // 23 = 43.
  const int32_t periods[] = {50, 43, 38, 34};
  CKsApp* app = GetApp();
  for (int speed = 0; speed <= 3; ++speed) {
    SCOPED_TRACE(speed);
    // Stopped first, so that an armed timer afterwards can only come from Apply.
    app->frameTimer.Stop();
    COptionSaveData o;
    o.SetSpeed(speed);
    EXPECT_EQ(o.GetFrameRate(), speed * 3 + 20);
    o.Apply();
    EXPECT_EQ(app->framePeriod, periods[speed]);
    EXPECT_TRUE(app->frameTimer.IsArmed());
    // Rearming replaces the timer; a second one would run the frames twice as often.
    ASSERT_EQ(os->Timers().size(), 1u);
    EXPECT_EQ(os->Timers().begin()->second.period, static_cast<uint32_t>(periods[speed]));
  }
}

TEST_F(OptionSaveDataTest, ApplySetsVolumeVibrationAndQuality) {
  // Apply is not handed the sound or the graphics and finds the live ones itself, so both have to
  // exist before it is called.
  CKsSound sound(2, false, "sound");
  CDvGraphics graphics;
  COptionSaveData o;
  o.volume = 3;
  o.vibration = 0;
  o.quality = 0;
  o.Apply();
  EXPECT_EQ(sound.Volume(), 75);
  EXPECT_EQ(graphics.Quality(), 0);
  sound.Vibrate(80, 100);
  // With vibration off the request is dropped, not kept for when it is turned on again.
  EXPECT_EQ(sound.PendingVibration(), 0);

  o.volume = 0;
  o.vibration = 1;
  o.Apply();
  EXPECT_EQ(sound.Volume(), 0);
  sound.Vibrate(80, 100);
  EXPECT_EQ(sound.PendingVibration(), 80);
}

TEST_F(OptionSaveDataTest, MusicOffStopsTheTrackAndOnReplaysIt) {
  BgmPlayer& bgm = BgmPlayer::Instance();
  COptionSaveData o;
  o.Apply();  // no track yet: only the player's option
  EXPECT_EQ(bgm.MusicOption(), 1);
  EXPECT_EQ(os->loopedSoundPlays, 0);

  bgm.Play("sound/108.mmf");
  ASSERT_TRUE(bgm.IsPlaying());
  ASSERT_EQ(os->loopedSoundPlays, 1);
  o.Apply();  // on and playing: not restarted
  EXPECT_EQ(os->loopedSoundPlays, 1);

  o.SetMusic(0);
  o.Apply();
  EXPECT_FALSE(bgm.IsPlaying());
  EXPECT_EQ(bgm.MusicOption(), 0);
  EXPECT_EQ(os->loopedSoundStops, 1);
  // Stopping keeps the track's name, and this is what lets turning the music on replay it without
  // another Play.
  EXPECT_STREQ(bgm.GetName(), "sound/108.mmf");

  o.SetMusic(1);
  o.Apply();
  EXPECT_TRUE(bgm.IsPlaying());
  EXPECT_EQ(bgm.MusicOption(), 1);
  EXPECT_EQ(os->loopedSoundPlays, 2);
}

struct UsedCase {
  const char* name;
  uint8_t level, classBits;
  bool used;
};
void PrintTo(const UsedCase& c, std::ostream* out) { *out << c.name; }

class SlotUsedTest : public ::testing::TestWithParam<UsedCase> {};

TEST_P(SlotUsedTest, LevelOrAnyFlagBitMarksTheSlotUsed) {
  DvSlotSummary s;
  s.level = GetParam().level;
  s.classBits = GetParam().classBits;
  EXPECT_EQ(s.IsUsed(), GetParam().used);
}

// The low two bits are the class and do not count: 3 alone leaves the slot empty, while 4 or 0x80
// marks it used even at level 0.
INSTANTIATE_TEST_SUITE_P(Summaries, SlotUsedTest,
                         ::testing::Values(UsedCase{"Empty", 0, 0, false}, UsedCase{"ClassOnly", 0, 3, false},
                                           UsedCase{"Level", 1, 0, true}, UsedCase{"FlagBitWithoutLevel", 0, 4, true},
                                           UsedCase{"HighFlagBit", 0, 0x80, true}),
                         CaseName());

TEST_F(OptionSaveDataTest, UsedSlotQueries) {
  COptionSaveData o;
  EXPECT_EQ(o.CountUsedSlots(), 0);
  // Slot 0 is a valid answer, so having no used slot needs -1.
  EXPECT_EQ(o.FirstUsedSlot(), -1);
  EXPECT_EQ(o.LastUsedSlot(), -1);
  o.Slot(1).classBits = 4;
  EXPECT_EQ(o.CountUsedSlots(), 1);
  EXPECT_EQ(o.FirstUsedSlot(), 1);
  EXPECT_EQ(o.LastUsedSlot(), 1);
  o.Slot(0).level = 9;
  o.Slot(2).level = 1;
  EXPECT_EQ(o.CountUsedSlots(), 3);
  EXPECT_EQ(o.FirstUsedSlot(), 0);
  EXPECT_EQ(o.LastUsedSlot(), 2);
}

TEST_F(OptionSaveDataTest, SetSlotInfoStampsTheSaveAndAddsPlayTime) {
  // 16:45 plus 9 hours passes midnight, so the hour has to wrap from 25 to 1.
  os->SetClock(kHour * 16 + kMinute * 45);  // 01:45 with the offset
  int year = 0, month = 0, day = 0;
  KsGetDate(&year, &month, &day);
  COptionSaveData o;
  DvSlotSummary& s = o.Slot(2);
  s.check = 0x5A;
  // Class 1 with the four highest flag bits set: saving class 2 must change only the low bits,
  // from 0xF1 to 0xF2.
  s.classBits = 0xF0 | 1;
  s.playSeconds = 100;
  s.completion = 7;
  o.SetSlotInfo(2, 33, 123456, 2, 60);
  EXPECT_EQ(s.year, year % 100);
  EXPECT_EQ(s.month, month);
  EXPECT_EQ(s.day, day);
  EXPECT_EQ(s.hour, 1);
  EXPECT_EQ(s.minute, 45);
  EXPECT_EQ(s.level, 33);
  EXPECT_EQ(s.classBits, 0xF2);  // class replaced, flags kept
  EXPECT_EQ(s.gold, 123456u);
  // The last argument is added to the stored time, 100 + 60, while level and gold are overwritten.
  EXPECT_EQ(s.playSeconds, 160u);
  EXPECT_EQ(s.check, 0x5A);
  EXPECT_EQ(s.completion, 7);

  const std::vector<uint8_t> before = Encoded(o);
  // Slots outside 0 to 2 are ignored, not clamped as in Save, so no other slot's summary is
  // overwritten.
  o.SetSlotInfo(3, 1, 1, 1, 1);
  o.SetSlotInfo(-1, 1, 1, 1, 1);
  EXPECT_EQ(Encoded(o), before);
}

TEST_F(OptionSaveDataTest, SetDefaultsClearsSummariesAndServerValuesAndApplies) {
  CKsSound sound(2, false, "sound");
  COptionSaveData o;
  o.volume = 1;
  o.serverLetter = 5;
  o.balanceVersion = 3;
  o.Slot(0).level = 4;
  o.SetDefaults();
  EXPECT_EQ(Encoded(o), Encoded(COptionSaveData()));
  // No Apply is called here: SetDefaults passes on volume 4 as 100 and speed 3 as a period of 34
  // by itself.
  EXPECT_EQ(sound.Volume(), 100);
  EXPECT_EQ(GetApp()->framePeriod, 34);
}

}  // namespace
}  // namespace wipi
