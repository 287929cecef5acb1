#pragma once
// The system menu on the started platform with the managers it talks to: the sound manager over
// a recording clip player, the game graphics with a solid 4 x 6 ASCII font (line step 9), the
// help texts, the UI manager and the key tracker. Sounds 10 and 108 exist as resources.
#include "BftFontWriter.h"
#include "BgmPlayer.h"
#include "CKsApp.h"
#include "CDvGraphics.h"
#include "CDvStrMgr.h"
#include "CDvSystemMenu.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CletEntry.h"
#include "HostMessages.h"
#include "KstWriter.h"
#include "PlatformFixture.h"
#include "RecordingClipPlayer.h"
#include "WaveWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {

class SystemMenuTest : public PlatformTest {
 protected:
  static constexpr int kGlyphW = 4;
  static constexpr int kGlyphH = 6;
  static constexpr int kLineStep = kGlyphH + 3;

  // The help texts of pages 0-10; a test may change them before SetUp.
  virtual std::vector<std::string> HelpTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < CDvSystemMenu::kHelpPages; ++i) texts.push_back("help " + std::to_string(i));
    return texts;
  }

  void SetUp() override {
    PlatformTest::SetUp();
    const auto wave = drovane::tools::MakeSilentWave(40);
    for (const char* name : {"010", "108"})
      AddResource(std::string("sound/") + name + ".wav", std::string(wave.begin(), wave.end()));
    drovane::tools::Glyph solid{kGlyphW, kGlyphH, std::vector<uint8_t>(kGlyphW * kGlyphH, 1)};
    const auto font = drovane::tools::MakeGlyphFont(kGlyphW, kGlyphH, std::vector<drovane::tools::Glyph>(94, solid));
    AddResource("font/ascii.ft2", std::string(font.begin(), font.end()));
    drovane::tools::KstWriter help;
    for (const std::string& text : HelpTexts()) help.Add(text);
    const auto table = help.BuildZt1();
    AddResource("data/StrHelp.zt1", std::string(table.begin(), table.end()));

    FillHostArgs();
    startClet(6, args);
    ASSERT_NE(GetApp(), nullptr);
    BgmPlayer::ResetForTest();
    KsKeymapFeedbackFunc = nullptr;
    player = RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    graphics = std::make_unique<CDvGraphics>();
    ASSERT_TRUE(CKsGraphics::Instance()->InitFont(nullptr, "font/ascii.ft2", nullptr));
    strings = std::make_unique<CDvStrMgr>(kDvStrTableCount);
    ui = std::make_unique<CKsUIMgr>(0, nullptr);
    input = std::make_unique<CKsInputKey>();
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      // The command text is valid during the send only.
      if (m.message == WM_CLET_CONTROL && m.wParam) commands.emplace_back(reinterpret_cast<const char*>(m.wParam));
      return 1;
    };
    menu = std::make_unique<CDvSystemMenu>();
    menu->ResetAll();
  }

  void TearDown() override {
    os->onSend = nullptr;
    menu.reset();
    input.reset();
    ui.reset();
    strings.reset();
    graphics.reset();
    sound.reset();
    BgmPlayer::ResetForTest();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  void OpenOptions(int row) {
    menu->mode = CDvSystemMenu::kPageOptions;
    ASSERT_TRUE(menu->cursors[1]->SetPos(0, row));
  }
  // A help page laid out in a box whose text area shows visibleLines lines.
  void OpenHelp(int page, int visibleLines) {
    menu->mode = CDvSystemMenu::kPageHelp;
    menu->helpPage = page;
    menu->helpWidth = 200;
    menu->helpHeight = CDvSystemMenu::kHelpTextTop + visibleLines * kLineStep;
    menu->OpenHelp();
  }
  // The tracker's pointer record as the overlay's press sends it.
  void Touch(int keyCode, int argument, int value) {
    const CletPointerEvent record{5, 6, 23, keyCode, argument, value};
    input->OnKeyEvent(&record);
  }
  // The effect the sound manager was last asked for, played or queued.
  int AskedSound() const { return sound->PendingTrack() != -1 ? sound->PendingTrack() : sound->CurrentTrack(); }
  bool OptionFileExists() const { return std::filesystem::exists(DataDir() / COptionSaveData::kFileName); }
  std::string OptionFile() const { return ReadDataFile(COptionSaveData::kFileName); }

  RecordingClipPlayer* player = nullptr;
  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CDvStrMgr> strings;
  std::unique_ptr<CKsUIMgr> ui;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CDvSystemMenu> menu;
  std::vector<std::string> commands;
};

}  // namespace wipi
