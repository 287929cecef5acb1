#pragma once
// The script interpreter's world: the HUD fixture's world (hero, talk box, key tracker, clock,
// map, system menu, game state, overlay log) with a quest manager (a suite may make its own) and
// the script manager itself. Scripts are assembled into files of the data folder (the resources
// are read when the platform starts: a suite packs its scripts in PackedScripts), their texts
// into one "script/output.dlg".
#include "CDvQuestMgr.h"
#include "CGameScript.h"
#include "CGameScriptMgr.h"
#include "DlgWriter.h"
#include "DvScriptVariables.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "MlsAssembler.h"
#include "MlsWriter.h"
#include "game/interface/GameUiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

class GameScriptTest : public GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    if (HasFatalFailure()) return;
    quests = MakeQuests();
    scripts = std::make_unique<CGameScriptMgr>();
    commands.clear();
  }
  void TearDown() override {
    scripts.reset();
    quests.reset();
    GameUiTest::TearDown();
  }

  virtual std::unique_ptr<CDvQuestMgr> MakeQuests() { return std::make_unique<CDvQuestMgr>(); }
  // The suite's packed scripts (path, source), assembled before the platform starts.
  virtual std::vector<std::pair<std::string, std::string>> PackedScripts() { return {}; }
  void AddResources() override {
    GameUiTest::AddResources();
    for (const auto& [path, source] : PackedScripts()) {
      const std::vector<uint8_t> bytes = drovane::tools::MlsAssembler(texts).Assemble(source);
      AddResource(path, std::string(bytes.begin(), bytes.end()));
    }
  }

  // The script's source assembled into the data folder under path; the texts go with the next
  // WriteTexts.
  void AddScript(const std::string& path, const std::string& source) {
    AddMls(path, drovane::tools::MlsAssembler(texts).Assemble(source));
  }
  void AddMls(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((DataDir() / path).parent_path());
    WriteDataFile(path, std::string(bytes.begin(), bytes.end()));
  }
  // "script/output.dlg" with the texts so far, read again by the manager.
  void WriteTexts() {
    const std::vector<uint8_t> bytes = texts.Build();
    AddMls("script/output.dlg", bytes);
    ASSERT_TRUE(scripts->LoadTexts());
  }
  // Starts "script/com/001.mls" from source.
  bool StartSource(const std::string& source) {
    AddScript("script/com/001.mls", source);
    WriteTexts();
    return scripts->StartCommonScript(1);
  }
  // Frames stepped until the manager reports the last script's end (that frame counted); -1
  // when it has not ended after limit frames.
  int FramesToEnd(int limit = 200) {
    for (int frame = 1; frame <= limit; ++frame) {
      if (scripts->Update()) return frame;
    }
    return -1;
  }
  int Count(const std::string& command) const {
    int n = 0;
    for (const std::string& c : commands) n += c == command ? 1 : 0;
    return n;
  }
  int8_t Switch(int n) const { return ScriptVariables.switches[n]; }
  bool Logged() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }
  void ClearLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  std::string Log() const { return Logged() ? ReadDataFile(kKsAssertLogName).c_str() : ""; }
  size_t Shutdowns() const { return CountMessages(WM_CLET_DESTROYED); }

  drovane::tools::DlgWriter texts;
  std::unique_ptr<CDvQuestMgr> quests;
  std::unique_ptr<CGameScriptMgr> scripts;
};

}  // namespace wipi
