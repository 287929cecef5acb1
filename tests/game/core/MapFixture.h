#pragma once
// The game platform with what the map talks to: the map table, the clock, the screen effects,
// sound, keys, popups and the resource groups, and stand-ins for the script, quest, HUD and
// object managers that record what the map asked of them.
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsInputKey.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CletEntry.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "KsAssert.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

class RecordingScripts : public CGameScriptMgr {
 public:
  bool StartCommonScript(int32_t n) override {
    common.push_back(n);
    return false;
  }
  bool StartMapScript(int32_t map, int32_t event) override {
    mapEvents.push_back(map * 1000 + event);
    return startMapEvent == event;
  }
  uint32_t StartQuestScript(int32_t quest, int32_t kind) override {
    quests.push_back(quest * 10 + kind);
    return 1;
  }
  std::vector<int32_t> common;
  std::vector<int32_t> mapEvents;  // map x 1000 + event
  std::vector<int32_t> quests;     // quest x 10 + kind
  int32_t startMapEvent = -1;      // the event whose script starts
};

class RecordingQuests : public CDvQuestMgr {
 public:
  bool CanStartQuest(int32_t id) const override { return id == startable; }
  int32_t OnObjectiveEvent(int32_t kind, int32_t target) override {
    events.push_back(kind * 1000 + target);
    return 0;
  }
  int32_t startable = -1;
  std::vector<int32_t> events;  // kind x 1000 + target
};

class RecordingUi : public CDvGameUI {
 public:
  void CloseMenu() override { ++closed; }
  int closed = 0;
};

class RecordingObjects : public CDvObjectMgr {
 public:
  CDvObject* CreateMapObject(int32_t layer, const DvMapObjectRecord& r) override {
    objects.push_back(layer * 1000 + r.id);
    return nullptr;
  }
  CDvObject* CreateNpcFromRecord(const DvMapNpcRecord& r) override {
    npcs.push_back(r.sprite);
    return nullptr;
  }
  void ClearGrid() override { ++gridClears; }
  std::vector<int32_t> objects;  // draw layer x 1000 + id
  std::vector<int32_t> npcs;     // sprite ids
  int gridClears = 0;
};

class RecordingGameState : public CDvGameState {
 public:
  bool AutoSave(bool check) override {
    saves.push_back(check);
    return false;
  }
  std::vector<bool> saves;
};

// One XlsMap row: name, kind, palette, darkness, weather, quests (alignment high, low), time
// rule, entry quests (high, low), the town of column 14.
struct MapRow {
  std::string name;
  int64_t kind = 0, palette = 0, darkness = 0, weather = 0, questHigh = 0, questLow = 0, timeRule = 0,
          entryHigh = 0, entryLow = 0, town = 0;
};

class MapTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    AddResources();
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    std::filesystem::create_directories(DataDir() / "data");
    std::filesystem::create_directories(DataDir() / "map");
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    time = std::make_unique<CDvTimeMgr>();
    effects = std::make_unique<CDvScreenEffMgr>();
    input = std::make_unique<CKsInputKey>();
    ui = std::make_unique<CKsUIMgr>(0, nullptr);
    resources = std::make_unique<CDvResourceMgr>();
    objects = std::make_unique<RecordingObjects>();
    scripts = std::make_unique<RecordingScripts>();
    quests = std::make_unique<RecordingQuests>();
    hud = std::make_unique<RecordingUi>();
    state = std::make_unique<RecordingGameState>();
    map = std::make_unique<CDvMap>();
  }
  void TearDown() override {
    // Nothing the map reads may shut the platform down; only a broken call does.
    if (!expectShutdown) {
      EXPECT_FALSE(Down());
    }
    map.reset();
    state.reset();
    hud.reset();
    quests.reset();
    scripts.reset();
    objects.reset();
    resources.reset();
    if (ui) ui->DeleteAllPopups();
    ui.reset();
    input.reset();
    effects.reset();
    time.reset();
    xls.reset();
    sound.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Files of the resource library, added before the platform starts.
  virtual void AddResources() {}

  // Rows 0 to the last given; missing rows are zero.
  void WriteMapTable(const std::vector<std::pair<int, MapRow>>& rows) {
    std::vector<uint8_t> types = {30};
    for (int c = 1; c <= 14; ++c) types.push_back(2);
    drovane::tools::KxlWriter writer(types);
    int last = 0;
    for (const auto& r : rows) last = std::max(last, r.first);
    for (int n = 0; n <= last; ++n) {
      MapRow row;
      for (const auto& r : rows) {
        if (r.first == n) row = r.second;
      }
      writer.AddRow({row.name, row.kind, row.palette, row.darkness, row.weather, row.questHigh, row.questLow,
                     row.timeRule, row.entryHigh, row.entryLow, int64_t{0}, int64_t{0}, int64_t{0}, int64_t{0},
                     row.town});
    }
    const std::vector<uint8_t> bytes = writer.BuildZt1();
    WriteDataFile("data/XlsMap.zt1", std::string(bytes.begin(), bytes.end()));
    xls->Load(XlsMap, true);
  }

  void WriteMap(int n, const drovane::tools::MapWriter& writer) {
    const std::vector<uint8_t> bytes = writer.Build();
    char name[32];
    std::snprintf(name, sizeof name, "map/%03d.map", n);
    WriteDataFile(name, std::string(bytes.begin(), bytes.end()));
  }

  bool Logged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  void ClearLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  bool Down() const { return Platform().down; }

  bool expectShutdown = false;
  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvTimeMgr> time;
  std::unique_ptr<CDvScreenEffMgr> effects;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CKsUIMgr> ui;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<RecordingObjects> objects;
  std::unique_ptr<RecordingScripts> scripts;
  std::unique_ptr<RecordingQuests> quests;
  std::unique_ptr<RecordingUi> hud;
  std::unique_ptr<RecordingGameState> state;
  std::unique_ptr<CDvMap> map;
};

}  // namespace wipi
