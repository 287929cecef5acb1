// The game state with its save slots in the whole game: a new character plays on map 100 after
// the opening scene, its slot saves into 6,292 bytes and a fresh application continues it with
// the same values; slots that cannot be are refused back to the main menu without a shutdown,
// records that cannot be are repaired; the autosave's refusals; the menu on resume.
#include "CDvGameUI.h"
#include "CDvMenuBase.h"
#include "CDvQuestMgr.h"
#include "CDvSkillMgr.h"
#include "CGameScriptMgr.h"
#include "DvMessagePopup.h"
#include "FileFaultOs.h"
#include "GameStateFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::SaveSlotWriter;

// Kind values for a quick slot record. They are the first of its four bytes, followed by the id
// and two spare bytes, so record n starts at byte 4 * n of the HUD's save block.
constexpr uint8_t kQuickSkill = CDvGameUI::kQuickSkill;
constexpr uint8_t kQuickItem = CDvGameUI::kQuickItem;

// Play takes the slot and a class. Class 1 starts a new character in slot 0, while -1, used
// further down, continues the slot from its files. The test follows the new character through the
// scene map and onto the first map.
TEST_F(GameStateTest, ANewCharacterPlaysOnMap100AfterTheOpeningScene) {
  CDvGameState* game = Play(0, 1);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsPrologue());
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kPrologueMap);
  EXPECT_FALSE(Hero()->visible) << "the hero is hidden during the scene";
  EXPECT_TRUE(game->IsSceneFinished()) << "a scene whose script does not start is over at once";
  RunFrames(20);
  // The game is asked for again because the frames in between can have ended the play state. A
  // null here prints the assertion log instead of crashing on the old pointer.
  game = Game();
  ASSERT_NE(game, nullptr) << AssertLog();
  EXPECT_EQ(game->subState, CDvGameState::kSubPlay);
  EXPECT_FALSE(game->IsPrologue());
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  EXPECT_EQ(CDvMap::Instance()->previousMap, 11);
  EXPECT_EQ(Hero()->GetClass(), 1);
  EXPECT_EQ(Hero()->tileX, 8);
  EXPECT_EQ(Hero()->tileY, 9);
  EXPECT_TRUE(Hero()->visible);
  EXPECT_EQ(CDvTimeMgr::Instance()->Minute(), CDvGameState::kStartMinute);
  EXPECT_FALSE(FileExists("Save0.dat")) << "nothing is saved before the first autosave";
  EXPECT_FALSE(Down());
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// A round trip in two halves. The named values are checked after the load, then a second save is
// compared with the first byte by byte, which also catches fields that no single check names.
TEST_F(GameStateTest, ASavedSlotLoadsIntoAFreshApplicationAndSavesTheSamePayload) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  CDvItemMgr::Instance()->gold = 1234;
  // Tile (12, 7) differs from the arrival tile (8, 9) of a new character, so finding the hero
  // there after the load proves that the position came from the file.
  Hero()->WarpTo(12, 7, 2);
  // Skill slot 3 in quick slot 1 with its spares, inventory slot 106 in quick slot 5, record 8
  // as it stands.
  uint8_t block[CDvGameUI::kSaveBlockBytes] = {};
  // Record 1 fills bytes 4 to 7 as kind, id and two spares. Record 5 starts at byte 20 and record
  // 8 at byte 32 by the same rule. Bytes left at zero are empty records.
  block[4] = kQuickSkill;
  block[5] = 3;
  block[6] = 0xAA;
  block[7] = 0xBB;
  block[20] = kQuickItem;
  block[21] = 106;
  block[32] = 1;
  block[33] = 2;
  block[34] = 3;
  block[35] = 4;
  // The block goes in through the call that reads saved HUD data, so the quick slots are set
  // without any menu input.
  ASSERT_TRUE(CDvGameUI::Instance()->ReadSaveBlock(block, sizeof block));
  ASSERT_TRUE(CDvTimeMgr::Instance()->SetMinute(777));

  // With false the save skips the conditions that hold back a periodic one; with true it must pass
  // them all.
  ASSERT_TRUE(game->AutoSave(false));
  EXPECT_EQ(FileSize("Save0.dat"), CDvGameState::kFileBytes);
  EXPECT_FALSE(FileExists("Save0.dat.tmp"));
  const std::vector<uint8_t> saved = Payload("Save0.dat");
  ASSERT_EQ(saved.size(), CDvGameState::kRecordBytes);
  const DvSlotSummary& summary = Menu()->options.Slot(0);
  // The summary lives in the options file and the tick in the slot file. The check byte derived
  // from the tick ties the two together, so a summary and a slot file from different saves can be
  // told apart.
  EXPECT_EQ(summary.check, CDvGameState::CheckByte(game->SaveFile().Tick()));
  EXPECT_EQ(summary.gold, 1234u);
  EXPECT_EQ(summary.level, 1);
  EXPECT_EQ(summary.Class(), 1);
  EXPECT_STREQ(game->SaveFile().Identity(), kDvSaveIdentity);

  // Restarting drops everything held in memory. What the checks below find can only have come from
  // the slot file and the options file.
  FreshApplication();
  ASSERT_TRUE(Menu()->options.Slot(0).IsUsed()) << "option.sav keeps the summary";
  game = Play(0, -1);
  ASSERT_NE(game, nullptr) << AssertLog();
  EXPECT_FALSE(game->IsPrologue()) << "a saved slot goes straight into play";
  EXPECT_EQ(CDvMap::Instance()->currentMap, CDvGameState::kFirstMap);
  EXPECT_EQ(Hero()->GetClass(), 1);
  EXPECT_EQ(CDvItemMgr::Instance()->gold, 1234u);
  EXPECT_EQ(Hero()->tileX, 12);
  EXPECT_EQ(Hero()->tileY, 7);
  const CDvGameUI* hud = CDvGameUI::Instance();
  EXPECT_EQ(hud->QuickSlotKind(1), kQuickSkill);
  EXPECT_EQ(hud->QuickSlotId(1), 3);
  EXPECT_EQ(hud->QuickRecord(1).spare[0], 0xAA);
  EXPECT_EQ(hud->QuickRecord(1).spare[1], 0xBB);
  EXPECT_EQ(hud->QuickSlotKind(5), kQuickItem);
  EXPECT_EQ(hud->QuickSlotId(5), 106);
  EXPECT_EQ(hud->QuickRecord(8).kind, 1);
  EXPECT_EQ(hud->QuickRecord(8).id, 2);
  EXPECT_EQ(hud->QuickRecord(8).spare[0], 3);
  EXPECT_EQ(hud->QuickRecord(8).spare[1], 4);
  EXPECT_EQ(CDvTimeMgr::Instance()->Minute(), 777);

  ASSERT_TRUE(game->AutoSave(false));
  const std::vector<uint8_t> again = Payload("Save0.dat");
  ASSERT_EQ(again.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(again[i], saved[i]) << "payload byte " << i;
  EXPECT_FALSE(Down());
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// A saved slot spoilt one way at a time; each CONTINUE ends on the main menu with the popup.
TEST_F(GameStateTest, ASlotThatCannotBeGoesBackToTheMainMenu) {
  // The same character is saved first into slot 1 and then into slot 0, which gives the last case
  // a slot file that is valid but belongs elsewhere.
  CDvGameState* game = NewGameInPlay(1);
  ASSERT_NE(game, nullptr) << AssertLog();
  ASSERT_TRUE(game->AutoSave(false));
  // The frames let time pass between the two saves so that their ticks, and with them their check
  // bytes, come out different.
  RunFrames(3);
  game = Game();
  ASSERT_NE(game, nullptr);
  // The autosave writes to the menu's current slot, so changing it sends the next save of this
  // running game to slot 0.
  Menu()->currentSlot = 0;
  Hero()->level = 11;
  CDvItemMgr::Instance()->gold = 1234;
  ASSERT_TRUE(game->AutoSave(false));
  // A check byte has only 256 values, so two ticks can share one. If they did, slot 1's file would
  // pass the check in slot 0 and the last case would prove nothing.
  ASSERT_NE(Menu()->options.Slot(0).check, Menu()->options.Slot(1).check) << "the slots' ticks differ";
  const uint32_t tick = game->SaveFile().Tick();
  const std::vector<uint8_t> payload = Payload("Save0.dat");
  ASSERT_EQ(payload.size(), CDvGameState::kRecordBytes);
  const FileFaultOs::Snapshot good = FileFaultOs::Take(DataDir());

  // fileStays tells whether Save0.dat is still in the folder after the refused load. Of the files
  // that exist, only the one with the flipped payload byte is gone afterwards; the other refusals
  // leave theirs in place.
  struct Case {
    const char* name;
    std::function<void()> spoil;
    bool fileStays;
  };
  // The delta is added modulo 256, so any delta other than zero is sure to change the byte.
  auto patch = [this](size_t at, uint8_t delta) {
    std::string bytes = ReadDataFile("Save0.dat");
    bytes[at] = static_cast<char>(bytes[at] + delta);
    WriteDataFile("Save0.dat", bytes);
  };
  // The options file is changed through its own Load and Save, so it stays valid and only the
  // summary disagrees with the slot. A failed ASSERT in here leaves the lambda, not the test.
  auto summary = [this](const std::function<void(DvSlotSummary&)>& change) {
    COptionSaveData options;
    ASSERT_TRUE(options.Load());
    change(options.Slot(0));
    ASSERT_TRUE(options.Save(-1));
  };
  // Each case starts from the good folder and breaks one thing. The shorter payload drops the last
  // of 6,268 bytes but is wrapped again with the right tick and identity, so its length is the
  // only thing wrong.
  const Case cases[] = {
      {"file missing", [this] { std::filesystem::remove(DataDir() / "Save0.dat"); }, false},
      {"first word changed", [&] { patch(0, 1); }, true},
      {"payload byte flipped", [&] { patch(20 + 500, 0x40); }, false},
      {"payload of 6,267 bytes",
       [&] {
         const std::vector<uint8_t> shorter(payload.begin(), payload.end() - 1);
         const std::vector<uint8_t> file = SaveSlotWriter::Wrap(shorter, tick, kDvSaveIdentity);
         WriteDataFile("Save0.dat", std::string(file.begin(), file.end()));
       },
       true},
      {"check byte + 1", [&] { summary([](DvSlotSummary& s) { ++s.check; }); }, true},
      {"summary level 12 over the saved 11", [&] { summary([](DvSlotSummary& s) { s.level = 12; }); }, true},
      {"slot 1's file in slot 0", [this] { WriteDataFile("Save0.dat", ReadDataFile("Save1.dat")); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StopApplication();
    // The folder is restored and spoilt while no application runs, as the options are read at the
    // start and a running one would go on with the summaries it already holds.
    FileFaultOs::Restore(DataDir(), good);
    c.spoil();
    StartApplication();
    EXPECT_EQ(Play(0, -1), nullptr);
    EXPECT_EQ(app->StateId(), DV_STATE_MENU);
    EXPECT_NE(TopTexts().find("Invalid Save File. Please create a new character."), std::string::npos)
        << TopTexts();
    EXPECT_EQ(CDvMap::Instance(), nullptr) << "the world is gone";
    EXPECT_EQ(CDvGameUI::Instance(), nullptr);
    EXPECT_FALSE(Down()) << "no shutdown";
    EXPECT_EQ(FileExists("Save0.dat"), c.fileStays);
  }
  // The same folder loads before it is spoilt.
  StopApplication();
  FileFaultOs::Restore(DataDir(), good);
  StartApplication();
  ASSERT_NE(Play(0, -1), nullptr);
  EXPECT_EQ(Hero()->level, 11);
  EXPECT_EQ(CDvItemMgr::Instance()->gold, 1234u);
}

// Values out of range inside an otherwise good record do not cost the player the slot: each falls
// back to a default on its own, and the good values beside it survive.
TEST_F(GameStateTest, RecordsThatCannotBeAreRepairedOnLoad) {
  SaveSlotWriter w;
  w.player.playerClass = 1;
  w.player.tileX = 8;
  w.player.tileY = 9;
  w.gold = 55;
  w.quick[2] = {kQuickItem, 5, {}};   // an item in a skill slot
  w.quick[4] = {kQuickItem, 250, {}}; // past the 202 inventory slots
  w.quick[0] = {kQuickSkill, 17, {}}; // past the 17 skill slots
  w.quick[5] = {kQuickItem, 106, {0x11, 0x22}};
  w.quick[1] = {kQuickSkill, 3, {}};
  // The selection falls back to slot 0.
  w.selectedSlot = 9;
  // A day has the minutes 0 to 1439, so 1440 is the first value past the end. It is replaced by
  // the start minute, not wrapped to 0.
  w.minute = 1440;
  WriteSlot(0, w, 123456);
  FreshApplication();
  CDvGameState* game = Play(0, -1);
  ASSERT_NE(game, nullptr) << TopTexts();
  const CDvGameUI* hud = CDvGameUI::Instance();
  // A rejected quick record is cleared whole, kind and id both 0, so no id is left behind without
  // its kind.
  for (int slot : {0, 2, 4}) {
    EXPECT_EQ(hud->QuickSlotKind(slot), 0) << slot;
    EXPECT_EQ(hud->QuickSlotId(slot), 0) << slot;
  }
  EXPECT_EQ(hud->QuickSlotKind(5), kQuickItem);
  EXPECT_EQ(hud->QuickSlotId(5), 106);
  EXPECT_EQ(hud->QuickSlotKind(1), kQuickSkill);
  EXPECT_EQ(hud->SelectedItemSlot(), 0u);
  EXPECT_EQ(CDvTimeMgr::Instance()->Minute(), CDvGameState::kStartMinute);
  EXPECT_EQ(CDvItemMgr::Instance()->gold, 55u);
  EXPECT_FALSE(Down());
}

// In contrast to the repaired records, a wrong class or map leaves nothing to play with, so the
// whole load is given up and the player is back on the main menu.
TEST_F(GameStateTest, BlocksTheirOwnersRefuseFailTheLoad) {
  struct Case {
    const char* name;
    std::function<void(SaveSlotWriter&)> spoil;
  };
  const Case cases[] = {
      {"hero of class 3", [](SaveSlotWriter& w) { w.player.playerClass = 3; }},
      {"map 140", [](SaveSlotWriter& w) { w.currentMap = 140; }},
      {"a map without a file", [](SaveSlotWriter& w) { w.currentMap = 60; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSlotWriter w;
    w.player.playerClass = 1;
    c.spoil(w);
    StopApplication();
    StartApplication();
    WriteSlot(0, w, 777000);
    EXPECT_EQ(Play(0, -1), nullptr);
    EXPECT_EQ(app->StateId(), DV_STATE_MENU);
    EXPECT_NE(TopTexts().find("Invalid Save File"), std::string::npos) << TopTexts();
  }
}

// Two tolerances in one load: nine extra bytes after the record are accepted, though a payload one
// byte short is refused, and a bad tile is replaced.
TEST_F(GameStateTest, AHeroTileOutsideTheMapTakesTheArrivalPointAndALongerPayloadLoads) {
  SaveSlotWriter w;
  w.player.playerClass = 2;
  // Only x lies outside the map, yet both coordinates are replaced: the hero lands on (4, 6), not
  // on (4, 3).
  w.player.tileX = 200;
  w.player.tileY = 3;
  w.arrivalX = 4;
  w.arrivalY = 6;
  std::vector<uint8_t> payload = w.BuildRecord();
  payload.resize(payload.size() + 9, 0x5A);
  const std::vector<uint8_t> file = SaveSlotWriter::Wrap(payload, 4242, kDvSaveIdentity);
  WriteDataFile("Save0.dat", std::string(file.begin(), file.end()));
  // The summary is built from the same tick 4242 as the file. With another tick the check byte
  // could differ and the slot would be refused before the tile is looked at.
  Menu()->options.Slot(0).Read(w.BuildSummary(4242).data());
  Menu()->options.Save(-1);
  FreshApplication();
  ASSERT_NE(Play(0, -1), nullptr) << TopTexts();
  EXPECT_EQ(Hero()->GetClass(), 2);
  EXPECT_EQ(Hero()->tileX, 4);
  EXPECT_EQ(Hero()->tileY, 6);
}

// --- the autosave ---

TEST_F(GameStateTest, ThePeriodicAutosaveIsRefusedByEachConditionAlone) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  CDvPlayer* hero = Hero();
  CDvMap* map = CDvMap::Instance();
  struct Case {
    const char* name;
    std::function<void(bool)> set;  // true: the condition holds
  };
  const int32_t hp = hero->hp;
  // Each set(false) must undo its set(true) completely. A condition left behind would block the
  // saves of all later cases and hide which one refused them.
  const Case cases[] = {
      {"no player", [&](bool on) { CDvObjectMgr::Instance()->SetPlayer(on ? nullptr : hero); }},
      {"sub-state 0", [&](bool on) { game->subState = on ? CDvGameState::kSubScript : CDvGameState::kSubPlay; }},
      {"prologue", [&](bool on) { game->SetPrologue(on); }},
      {"script", [&](bool on) { game->SetScriptRunning(on); }},
      {"popup",
       [&](bool on) {
         if (on) ShowMessagePopupDefault("a question", -1);
         else CKsUIMgr::Instance()->DeleteAllPopups();
       }},
      {"dead", [&](bool on) { hero->hp = on ? 0 : hp; }},
      {"dying",
       [&](bool on) {
         // The hero's hp stays above zero here, so this case shows that a running death effect
         // blocks the save by itself.
         if (on) hero->deathStatus.Set(CDvCharacter::kFading, 10, 1, 0, 0);
         else hero->deathStatus.Clear();
       }},
      {"map 5 of kind 3", [&](bool on) { map->currentMap = static_cast<uint8_t>(on ? kBossMap : 100); }},
      {"save flag clear", [&](bool on) { game->SetSaveAllowed(!on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first, so its presence or absence afterwards speaks for this case alone.
    std::filesystem::remove(DataDir() / "Save0.dat");
    c.set(true);
    EXPECT_FALSE(game->AutoSave(true));
    EXPECT_FALSE(FileExists("Save0.dat"));
    c.set(false);
    EXPECT_TRUE(game->AutoSave(true)) << "the same moment without it saves";
    EXPECT_TRUE(FileExists("Save0.dat"));
  }
  // A save that must not be lost is made in the opening scene too.
  std::filesystem::remove(DataDir() / "Save0.dat");
  // The same sub-state refused the periodic save in the table above; only the argument differs.
  game->subState = CDvGameState::kSubScript;
  EXPECT_TRUE(game->AutoSave(false));
  EXPECT_EQ(FileSize("Save0.dat"), CDvGameState::kFileBytes);
  EXPECT_FALSE(Down());
}

TEST_F(GameStateTest, TheApplicationsRequestSavesEvery16SecondsOfPlay) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  ASSERT_FALSE(FileExists("Save0.dat"));
  // The division drops a part frame and the two extra frames make up for it. With a period of 60
  // ms, 17000 / 60 gives 283, and 285 frames cover 17,100 ms, past the 16 seconds.
  RunFrames(17000 / app->framePeriod + 2);
  EXPECT_EQ(FileSize("Save0.dat"), CDvGameState::kFileBytes);
  EXPECT_FALSE(app->IsAutoSavePending());
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// Stands in for the HUD and notes each tab asked for. It returns null, so no menu is opened that
// could affect the next request.
class RecordingHud : public CDvGameUI {
 public:
  CDvMenuBase* OpenMenu(int32_t tab, int32_t, int32_t) override {
    tabs.push_back(tab);
    return nullptr;
  }
  std::vector<int32_t> tabs;
};

TEST_F(GameStateTest, ResumingOpensTheLastTabUnlessAScriptRunsOrTheHeroIsDead) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  // The HUD is a single instance, so the real one goes first; constructing the new one is enough
  // for the game to find it.
  delete CDvGameUI::Instance();
  auto* hud = new RecordingHud();
  // This first resume goes through the application, which shows that the event reaches the game
  // state. The later ones call the state directly.
  app->EvAppPause();
  app->EvAppResume();
  EXPECT_EQ(hud->tabs, std::vector<int32_t>{CDvGameUI::kLastTabRequest});
  hud->tabs.clear();
  game->SetScriptRunning(true);
  game->Resume();
  EXPECT_TRUE(hud->tabs.empty());
  game->SetScriptRunning(false);
  const int32_t hp = Hero()->hp;
  Hero()->hp = 0;
  game->Resume();
  EXPECT_TRUE(hud->tabs.empty());
  Hero()->hp = hp;
  // With both conditions lifted the tab opens again, so the two silent resumes were due to the
  // script and the death. The list was cleared before them, hence exactly one entry.
  game->Resume();
  EXPECT_EQ(hud->tabs.size(), 1u);
}

TEST_F(GameStateTest, ReturningToTheMainMenuWaitsThenSwitchesAtTheEndOfTheFrame) {
  CDvGameState* game = NewGameInPlay();
  ASSERT_NE(game, nullptr) << AssertLog();
  const uint64_t before = os->Clock();
  game->ReturnToMainMenu();
  // The wait takes place inside the call, so the clock has already moved on when it returns.
  EXPECT_GE(os->Clock() - before, 2000u);
  // The request comes from a method of the game state itself, so the state has to outlive that
  // call. Once the next frame has run, the game pointer must not be used any more.
  EXPECT_EQ(app->StateId(), DV_STATE_GAME) << "the switch waits for the frame's end";
  EXPECT_EQ(app->RequestedStateId(), DV_STATE_MENU);
  RunFrames(1);
  EXPECT_EQ(app->StateId(), DV_STATE_MENU);
  // Leaving deleted every world manager and the play layouts.
  EXPECT_EQ(CGameScriptMgr::Instance(), nullptr);
  EXPECT_EQ(CDvMap::Instance(), nullptr);
  EXPECT_EQ(CDvObjectMgr::Instance(), nullptr);
  EXPECT_EQ(CDvItemMgr::Instance(), nullptr);
  EXPECT_EQ(CDvQuestMgr::Instance(), nullptr);
  EXPECT_EQ(CDvSkillMgr::Instance(), nullptr);
  EXPECT_EQ(CDvGameUI::Instance(), nullptr);
  EXPECT_EQ(CKsUIMgr::Instance()->GetPage(1), nullptr);
  EXPECT_EQ(CKsUIMgr::Instance()->GetPage(2), nullptr);
  EXPECT_FALSE(Asserted()) << AssertLog();
}

// The counterpart of the test above: what leaving deletes has to exist during play, or the null
// checks there would pass without meaning anything.
TEST_F(GameStateTest, EnteringMakesTheWorldAndBothPlayLayouts) {
  ASSERT_NE(NewGameInPlay(), nullptr) << AssertLog();
  EXPECT_NE(CGameScriptMgr::Instance(), nullptr);
  EXPECT_NE(CDvItemMgr::Instance(), nullptr);
  EXPECT_NE(CDvQuestMgr::Instance(), nullptr);
  EXPECT_NE(CDvSkillMgr::Instance(), nullptr);
  EXPECT_NE(CDvGameUI::Instance(), nullptr);
  EXPECT_NE(CKsUIMgr::Instance()->GetPage(1), nullptr);
  EXPECT_NE(CKsUIMgr::Instance()->GetPage(2), nullptr);
  EXPECT_NE(CDvObjectMgr::Instance()->GetFairy(), nullptr);
}

}  // namespace
}  // namespace wipi
