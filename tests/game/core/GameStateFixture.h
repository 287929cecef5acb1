#pragma once
// The whole game as the host runs it, with the sample pack as its resource library, entered
// into play: the application's own start, then the game state for a slot of the system menu.
// The data folder adds maps 1, 5 (a boss dungeon), 73 and 100 and a map table with those kinds.
// The clock moves with the frames, and on its own while the game waits for it (a loading tip
// holds the game for 1,300 ms).
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CEncryptFile.h"
#include "CKsKeymap.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CletEntry.h"
#include "DvManagerTable.h"
#include "GameTableColumns.h"
#include "KsAssert.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "SaveSlotWriter.h"
#include "TxBlitRegistry.h"
#include "WaitingOs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {

class GameStateTest : public PlatformTest {
 protected:
  static constexpr int kBossMap = 5;
  static constexpr int kFieldMap = 1;
  static constexpr int kMapWidth = 20;
  static constexpr int kMapHeight = 15;

  void SetUp() override {
    PlatformTest::SetUp();
    auto waiting = std::make_unique<WaitingOs>(temp_.path());
    waiting_ = waiting.get();
    SetOsDriver(waiting.get());
    ResetPlatformForTest();
    os = std::move(waiting);
    window = os->AddWindow();
    std::filesystem::copy(DROVANE_SAMPLE_PACK_DIR, LibraryDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Without the pack's opening script the scene is over at once and play starts; the tests
    // that play the opening write their own.
    std::filesystem::remove(LibraryDir() / "script" / "com" / "000.mls");
    std::filesystem::create_directories(DataDir() / "map");
    std::filesystem::create_directories(DataDir() / "data");
    for (int map : {kFieldMap, kBossMap, CDvGameState::kPrologueMap, CDvGameState::kFirstMap}) {
      const std::vector<uint8_t> bytes = drovane::tools::MapWriter(kMapWidth, kMapHeight, 1).Build();
      char name[16];
      std::snprintf(name, sizeof name, "map/%03d.map", map);
      WriteDataFile(name, std::string(bytes.begin(), bytes.end()));
    }
    using Columns = drovane::tools::GameTableColumns;
    Columns::Cells maps;
    for (int row = 0; row <= kBossMap; ++row) maps[{row, 0}] = "Map" + std::to_string(row);
    maps[{kBossMap, 1}] = int64_t{3};
    const std::vector<uint8_t> table = Columns::Build(Columns::Map(), kBossMap + 1, maps).BuildZt1();
    WriteDataFile("data/XlsMap.zt1", std::string(table.begin(), table.end()));
    os->SetClock(5000000);
    StartApplication();
  }

  void TearDown() override {
    StopApplication();
    PlatformTest::TearDown();
  }

  // The platform and the game's own start (title state); the data folder stays as it is.
  void StartApplication() {
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    app = DvApp();
    ASSERT_NE(app, nullptr);
    CDvApp::autoSaveClock = 0;
    BgmPlayer::ResetForTest();
    app->CDvApp::EvAppStart();
  }
  void StopApplication() {
    if (!app) return;
    app->frameTimer.Stop();
    delete app->state;
    app->state = nullptr;
    DvDestroyManagers(DvAppManagers());
    TxResetRegistriesForTest();
    KsKeymapFeedbackFunc = nullptr;
    BgmPlayer::ResetForTest();
    if (GetApp()) destroyClet();
    app = nullptr;
  }
  // A machine started again on the same data folder.
  void FreshApplication() {
    StopApplication();
    StartApplication();
  }

  CDvSystemMenu* Menu() const { return CDvSystemMenu::Instance(); }
  // The game state for the slot, a new character of the class or (-1) the slot's save, entered
  // at once as the main menu does it.
  CDvGameState* Play(int slot, int playerClass) {
    Menu()->currentSlot = slot;
    Menu()->chosenClass = playerClass;
    app->SetState(DV_STATE_GAME, true);
    return Game();
  }
  // A few frames on the clock; with the scene over, play.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      waiting_->CatchUp();
      os->AdvanceClock(static_cast<uint64_t>(app->framePeriod));
    }
  }
  CDvGameState* Game() const {
    return app && app->StateId() == DV_STATE_GAME ? dynamic_cast<CDvGameState*>(app->State()) : nullptr;
  }
  // A new character of class 1 on the slot in play on map 100.
  CDvGameState* NewGameInPlay(int slot = 0) {
    CDvGameState* game = Play(slot, 1);
    if (!game) return nullptr;
    RunFrames(20);
    game = Game();
    return game && game->subState == CDvGameState::kSubPlay ? game : nullptr;
  }
  // The hero of the world in play; none without one.
  CDvPlayer* Hero() const {
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    return objects ? objects->GetPlayer() : nullptr;
  }
  // The slot's file as the container holds it; empty when it does not load.
  std::vector<uint8_t> Payload(const std::string& name) {
    CEncryptFile file;
    if (!file.LoadBegin(name.c_str())) return {};
    std::vector<uint8_t> out(file.TotalLength() - CEncryptFile::kOverhead);
    if (!file.Read(out.data(), static_cast<uint32_t>(out.size()))) out.clear();
    return out;
  }
  bool FileExists(const std::string& name) const { return std::filesystem::exists(DataDir() / name); }
  size_t FileSize(const std::string& name) const {
    return FileExists(name) ? std::filesystem::file_size(DataDir() / name) : 0;
  }
  // Every text of the top popup, joined.
  std::string TopTexts() const {
    std::string out;
    CKsUIMgr* ui = CKsUIMgr::Instance();
    CKsUIPopupUI* top = ui ? ui->GetTopPopup() : nullptr;
    for (int i = 0; top && i < top->objects.Count(); ++i) {
      const CKsUIPopupObj* o = *top->objects.At(i);
      if (o->kind == CKsUIPopupObj::kText) out += static_cast<const CKsUIPopupText*>(o)->text + std::string("|");
    }
    return out;
  }
  bool Asserted() const { return FileExists(kKsAssertLogName); }
  std::string AssertLog() const { return Asserted() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }
  bool Down() const { return Platform().down; }
  // The slot file and its summary from the writer; the summary also into option.sav.
  void WriteSlot(int slot, const drovane::tools::SaveSlotWriter& writer, uint32_t tick) {
    const std::vector<uint8_t> file = writer.BuildFile(tick, kDvSaveIdentity);
    WriteDataFile("Save" + std::to_string(slot) + ".dat", std::string(file.begin(), file.end()));
    Menu()->options.Slot(slot).Read(writer.BuildSummary(tick).data());
    Menu()->options.Save(-1);
  }

  WaitingOs* waiting_ = nullptr;
  CDvApp* app = nullptr;
};

}  // namespace wipi
