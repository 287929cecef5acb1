// The autosave over a saved slot killed at every file-changing operation: whatever the machine
// left behind, a fresh application continues the slot with the old gold or the new, and the
// next save goes through without a pending file left. With too little room nothing is written.
#include "FileFaultOs.h"
#include "GameStateFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wipi {
namespace {

constexpr uint32_t kOldGold = 100;
constexpr uint32_t kNewGold = 200;

class GameStateFaultTest : public GameStateTest {
 protected:
  // Slot 0 saved with the old gold, continued with the new gold in hand; null when that fails.
  // A game still in play only gets the folder and the options file back.
  CDvGameState* ContinueWithNewGold() {
    CDvGameState* game = Game();
    if (game) {
      FileFaultOs::Restore(DataDir(), saved_);
      if (!Menu()->options.Load()) return nullptr;
    } else {
      StopApplication();
      FileFaultOs::Restore(DataDir(), saved_);
      StartApplication();
      game = Play(0, -1);
      if (!game) return nullptr;
    }
    CDvItemMgr::Instance()->gold = kNewGold;
    return game;
  }
  // The gold a fresh application continues slot 0 with from the folder; 0 when it cannot.
  // Folders met before are answered from what they gave (many stops leave the same files).
  uint32_t GoldAfterRestart(const FileFaultOs::Snapshot& folder) {
    if (auto known = golds_.find(folder); known != golds_.end()) return known->second;
    StopApplication();
    FileFaultOs::Restore(DataDir(), folder);
    StartApplication();
    const uint32_t gold = Play(0, -1) ? CDvItemMgr::Instance()->gold : 0;
    golds_[folder] = gold;
    return gold;
  }
  bool AnyPendingFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
      if (entry.path().extension() == ".tmp") return true;
    return false;
  }

  FileFaultOs::Snapshot saved_;
  std::map<FileFaultOs::Snapshot, uint32_t> golds_;
};

TEST_F(GameStateFaultTest, AKillAtAnyWriteLeavesTheOldOrTheNewSlot) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  CDvItemMgr::Instance()->gold = kOldGold;
  ASSERT_TRUE(game->AutoSave(false));
  saved_ = FileFaultOs::Take(DataDir());

  int operations = 0;
  {
    game = ContinueWithNewGold();
    ASSERT_NE(game, nullptr);
    FileFaultOs counting(DataDir());
    ASSERT_TRUE(game->AutoSave(false));
    operations = counting.Count();
  }
  ASSERT_GT(operations, 4);

  for (const FileFaultOs::FaultCase& c : FileFaultOs::EveryFault(operations)) {
    SCOPED_TRACE(testing::Message() << c);
    game = ContinueWithNewGold();
    ASSERT_NE(game, nullptr);
    const DvSlotSummary before = Menu()->options.Slot(0);
    const uint32_t mark = game->PlayTimeMark();
    bool saved = false;
    std::vector<FileFaultOs::Snapshot> stops;
    {
      FileFaultOs faults(DataDir());
      faults.FailAt(c.k, c.fault, c.andLater);
      faults.SnapshotEachStep();
      saved = game->AutoSave(false);
      stops = faults.Snapshots();
    }
    if (!saved) {
      const DvSlotSummary& after = Menu()->options.Slot(0);
      EXPECT_EQ(after.check, before.check) << "the summary changes only with a committed save";
      EXPECT_EQ(after.gold, before.gold);
      EXPECT_EQ(after.playSeconds, before.playSeconds);
      EXPECT_EQ(game->PlayTimeMark(), mark);
      EXPECT_TRUE(app->IsAutoSavePending());
      EXPECT_EQ(app->framePeriod, CDvGameState::kFailedSavePeriodMs);
    }
    const FileFaultOs::Snapshot left = FileFaultOs::Take(DataDir());
    if (!c.andLater) {
      EXPECT_TRUE(game->AutoSave(false)) << "the next save goes through";
      EXPECT_FALSE(AnyPendingFile());
      EXPECT_EQ(GoldAfterRestart(FileFaultOs::Take(DataDir())), kNewGold);
    }
    EXPECT_EQ(GoldAfterRestart(left), saved ? kNewGold : kOldGold) << "as the save reported";
    for (size_t i = 0; i < stops.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "stopped after operation " << i + 1);
      const uint32_t gold = GoldAfterRestart(stops[i]);
      EXPECT_TRUE(gold == kOldGold || gold == kNewGold) << gold;
    }
    EXPECT_FALSE(Down());
  }
}

TEST_F(GameStateFaultTest, TooLittleRoomWritesNothingAndTellsThePlayer) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  CDvItemMgr::Instance()->gold = kOldGold;
  ASSERT_TRUE(game->AutoSave(false));
  const FileFaultOs::Snapshot folder = FileFaultOs::Take(DataDir());
  const DvSlotSummary before = Menu()->options.Slot(0);
  const uint32_t mark = game->PlayTimeMark();
  RunFrames(30);
  CDvItemMgr::Instance()->gold = kNewGold;

  // 6,291 bytes free: the platform reports free space in whole MiB, so the game sees none and
  // asks for all 6,292 bytes.
  os->fixedDriveFree = CDvGameState::kFileBytes - 1;
  EXPECT_FALSE(game->AutoSave(false));
  EXPECT_NE(TopTexts().find(" 7KB Free Space Needed."), std::string::npos) << TopTexts();
  EXPECT_EQ(FileFaultOs::Take(DataDir()), folder) << "nothing written";
  EXPECT_EQ(Menu()->options.Slot(0).gold, before.gold);
  EXPECT_EQ(Menu()->options.Slot(0).check, before.check);
  EXPECT_EQ(game->PlayTimeMark(), mark);

  os->fixedDriveFree = uint64_t{1} << 20;
  CKsUIMgr::Instance()->DeleteAllPopups();
  EXPECT_TRUE(game->AutoSave(false));
  EXPECT_EQ(Menu()->options.Slot(0).gold, kNewGold);
  EXPECT_FALSE(Down());
}

// A pending file that passes every test settles into a slot whose file fails its check byte;
// one that does not is left alone, and deleting the slot takes it too.
TEST_F(GameStateFaultTest, APendingFileTakesTheSlotOnlyWhenItPasses) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  CDvItemMgr::Instance()->gold = kOldGold;
  ASSERT_TRUE(game->AutoSave(false));
  const std::string old = ReadDataFile("Save0.dat");
  RunFrames(2);
  CDvItemMgr::Instance()->gold = kNewGold;
  // The new save as a machine stopped before its last move leaves it.
  {
    FileFaultOs faults(DataDir());
    // The options file's move goes through, the slot's does not.
    faults.FailAt(2, FileFaultOs::Fault::Refuse, false, FileFaultOs::Op::Rename);
    EXPECT_TRUE(game->AutoSave(false)) << "the options file holds the new summary";
  }
  EXPECT_TRUE(FileExists("Save0.dat.tmp"));
  EXPECT_EQ(ReadDataFile("Save0.dat"), old);
  EXPECT_EQ(GoldAfterRestart(FileFaultOs::Take(DataDir())), kNewGold);
  EXPECT_FALSE(FileExists("Save0.dat.tmp")) << "settled";

  // A pending file of another tick stays out.
  const std::string good = ReadDataFile("Save0.dat");
  WriteDataFile("Save0.dat.tmp", old);
  EXPECT_EQ(GoldAfterRestart(FileFaultOs::Take(DataDir())), kNewGold);
  EXPECT_EQ(ReadDataFile("Save0.dat"), good);
  EXPECT_TRUE(CDvGameState::DeleteSaveSlot(0));
  EXPECT_FALSE(FileExists("Save0.dat"));
  EXPECT_FALSE(FileExists("Save0.dat.tmp"));
}

}  // namespace
}  // namespace wipi
