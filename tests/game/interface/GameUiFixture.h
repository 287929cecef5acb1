#pragma once
// The HUD's world for tests: the item fixture's tables, hero (the object manager's player) and
// popup texts, plus the game graphics with a solid 4 x 6 game font, the resource groups, the
// UI manager with the layouts "com/GameUI" (slot 1) and "com/MainUI" (slot 2) made as the game
// state makes them, the key tracker, a recording sound player, the clock, the map with its
// table, the item manager, the system menu, a game state that records the saves it is asked
// for, and a log of the overlay commands sent. The HUD itself is made last (ui).
//
// The layouts' items are filled boxes of one colour each (GameUiColour), so a test can tell
// from a pixel which group or element was drawn; every image of the two sprite sets is a solid
// block whose colour tags it (ImageColour).
#include "BftFontWriter.h"
#include "BgmPlayer.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupText.h"
#include "CKsUIPopupUI.h"
#include "CTcxFrame.h"
#include "GuiWriter.h"
#include "HostMessages.h"
#include "KsKeyCode.h"
#include "MCGraphics.h"
#include "RecordingClipPlayer.h"
#include "SpriteSetWriter.h"
#include "TxBlitRegistry.h"
#include "WaveWriter.h"
#include "ZeroImageEncoder.h"
#include "game/core/ItemTableFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

// The game state of the HUD tests: the saves asked for are counted, and answered as told.
class RecordingGameState : public CDvGameState {
 public:
  bool AutoSave(bool check) override {
    saves.push_back(check);
    return saveAnswer;
  }
  std::vector<bool> saves;
  bool saveAnswer = true;
};

class GameUiTest : public ItemTableTest {
 protected:
  static constexpr int kGlyphW = 4;
  static constexpr int kGlyphH = 6;
  // The layouts' slots and the resource entries of their image sets (common group).
  static constexpr int kHudSlot = 1;
  static constexpr int kMenuSlot = 2;
  static constexpr int kHudSetEntry = 1;
  static constexpr int kMenuSetEntry = 4;
  static constexpr int kHudPage = 2;
  // "com/GameUI", group 2 (the HUD page), elements by number: x, y, w, h on the screen.
  struct Box {
    int x, y, w, h;
  };
  static constexpr Box kHudElements[] = {
      {40, 206, 62, 4},   // 0 HP gauge
      {40, 212, 62, 4},   // 1 SP gauge
      {40, 218, 62, 3},   // 2 EXP gauge
      {150, 200, 14, 14}, // 3-6 skill slots
      {150, 200, 14, 14}, {150, 200, 14, 14}, {150, 200, 14, 14},
      {116, 210, 16, 16}, // 7 item slot size
      {290, 20, 20, 10},  // 8 clock
      {10, 220, 10, 6},   // 9 level
  };
  // The other groups: one 3 x 3 box each at (200 + 4 g, 190).
  static constexpr int kHudGroups = 7;
  // "com/MainUI" in page units (the page's top 60 rows lie above a 240-row screen): groups
  // 0-20; group g is one filled 4 x 4 box at (4 g, kGroupBoxY), except group 0 (box 0 the
  // frame, 1 unused, 2 the title's rectangle, outlined) and group 20 (the outlined parts the
  // tab bar dims, elements 0-2).
  static constexpr int kMenuGroups = 21;
  static constexpr int kGroupBoxY = 110;
  static constexpr Box kTitleRect = {20, 90, 60, 12};
  static constexpr Box kDimRects[3] = {{0, 130, 240, 100}, {0, 64, 240, 20}, {0, 64, 120, 20}};
  // Images of the two sets: 24 per set, image i a w x h block in ImageColour(set, i).
  static constexpr int kImageCount = 24;
  static constexpr int kImageW = 6;
  static constexpr int kImageH = 5;
  // Frames of the HUD set: 7, frame f one layer of image f at (0, 0), except the talk box's:
  // frame 4 (the box) image 24 at kTalkBox, frames 5 and 6 (the name plates) image 25 at
  // kLeftPlate and kRightPlate. The clock set has faces for hours 0-11 only, so later hours
  // show none.
  static constexpr int kHudFrames = 7;
  static constexpr Box kTalkBox = {20, 140, 280, 60};
  static constexpr Box kLeftPlate = {20, 124, 60, 14};
  static constexpr Box kRightPlate = {240, 124, 60, 14};
  static constexpr int kClockFrames = 12;

  // A layout item's colour: unique per layout, group and item.
  static uint16_t GameUiColour(int slot, int group, int item) {
    return static_cast<uint16_t>(0x8000 | slot << 12 | group << 5 | item);
  }
  // An image's colour: set 0 the HUD's, 1 the menu page's, 2 the clock's.
  static uint16_t ImageColour(int set, int image) {
    return static_cast<uint16_t>(0x0400 | set << 8 | (image + 1));
  }

  void SetUp() override {
    ItemTableTest::SetUp();
    if (HasFatalFailure()) return;
    BgmPlayer::ResetForTest();
    KsKeymapFeedbackFunc = nullptr;
    clips = RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    graphics = std::make_unique<CDvGraphics>();
    ASSERT_TRUE(CKsGraphics::Instance()->InitFont(nullptr, "font/ascii.ft2", nullptr));
    effects = std::make_unique<CDvScreenEffMgr>();
    resources = std::make_unique<CDvResourceMgr>();
    particles = std::make_unique<CKsParticleMgr>();
    static const char* const kLayouts[] = {"menu/Title", "com/GameUI", "com/MainUI"};
    uiMgr = std::make_unique<CKsUIMgr>(3, kLayouts);
    input = std::make_unique<CKsInputKey>();
    time = std::make_unique<CDvTimeMgr>();
    state = std::make_unique<RecordingGameState>();
    map = std::make_unique<CDvMap>();
    map->currentMap = 1;
    items = std::make_unique<CDvItemMgr>();
    systemMenu = std::make_unique<CDvSystemMenu>();
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      // The text lives only during the send.
      if (m.message == WM_CLET_CONTROL) {
        const auto* text = reinterpret_cast<const char*>(m.wParam);
        commands.emplace_back(text ? text : "<clear>");
      }
      return 1;
    };
    // The layouts as the game state's start makes them.
    CKsPzxResourceMgr* common = resources->Group(0);
    ASSERT_NE(common, nullptr);
    CKsPzxResource* hudSet = common->GetResourceWithPalette(kHudSetEntry, -1, true);
    CKsPzxResource* menuSet = common->GetResourceWithPalette(kMenuSetEntry, -1, true);
    ASSERT_TRUE(hudSet && hudSet->set && menuSet && menuSet->set);
    hud = uiMgr->CreateUI(kHudSlot, hudSet->set);
    ASSERT_NE(hud, nullptr);
    for (int g = 3; g <= 6; ++g) *hud->visible.At(g) = 0;
    page = uiMgr->CreateUI(kMenuSlot, menuSet->set);
    ASSERT_NE(page, nullptr);
    uiMgr->SetCurrent(kMenuSlot);
    // The fixture's HUD goes; the tests' one is made over the graphics and layouts.
    ui.reset();
    ui = MakeUi();
    commands.clear();
  }

  void TearDown() override {
    ui.reset();
    if (os) os->onSend = nullptr;
    systemMenu.reset();
    items.reset();
    if (map) map->FreeWorldMap();
    map.reset();
    state.reset();
    time.reset();
    input.reset();
    if (uiMgr) uiMgr->DeleteAllPopups();
    uiMgr.reset();
    particles.reset();
    resources.reset();
    effects.reset();
    graphics.reset();
    sound.reset();
    BgmPlayer::ResetForTest();
    TxResetRegistriesForTest();
    ItemTableTest::TearDown();
  }

  // The HUD of a suite (a subclass may record what it is asked).
  virtual std::unique_ptr<CDvGameUI> MakeUi() { return std::make_unique<CDvGameUI>(); }

  void AddResources() override {
    using namespace drovane::tools;
    const Glyph solid{kGlyphW, kGlyphH, std::vector<uint8_t>(kGlyphW * kGlyphH, 1)};
    AddBytes("font/ascii.ft2", MakeGlyphFont(kGlyphW, kGlyphH, std::vector<Glyph>(94, solid)));
    AddBytes("com/GameUI.gui", HudLayout());
    AddBytes("com/MainUI.gui", MenuLayout());
    AddBytes("com/MainUI.pzx", MakePzx(ImageSet(0, kHudFrames)));
    AddBytes("com/BattleEffect.pzx", MakePzx(ImageSet(1, 1)));
    AddBytes("com/UITime.pzx", MakePzx(ImageSet(2, kClockFrames)));
    // 18 digits a set, three sets: each a 3 x 5 block.
    SpriteSet digits;
    for (int i = 0; i < 3 * 18; ++i) digits.images.images.push_back(Solid(3, 5, 0xFFFF));
    AddBytes("com/Number.pzx", MakePzx(digits));
    Cells maps;
    maps[{1, 0}] = std::string("Green Field");
    maps[{2, 0}] = std::string("Old Mine");
    const std::vector<uint8_t> mapTable = Columns::Build(Columns::Map(), 3, maps).BuildZt1();
    AddBytes("data/XlsMap.zt1", mapTable);
    const std::vector<uint8_t> wave = MakeSilentWave(40);
    for (const char* s : {"015", "016", "017", "018"}) AddBytes(std::string("sound/") + s + ".wav", wave);
  }

  // The key tracker as a fresh press of the key (index) leaves it.
  void Press(int32_t keyIndex) {
    input->ClearKey(true);
    input->OnKeyCode(KsKeyIndexToCode(keyIndex));
  }
  // Press the key and give it to the HUD as the game state does (world map first).
  bool Key(int32_t keyIndex) {
    Press(keyIndex);
    if (ui->WorldMapKey()) return true;
    return ui->OnKey(keyIndex);
  }

  std::vector<std::string> TakeCommands() { return std::exchange(commands, {}); }

  // A pixel of the screen below the top offset.
  uint16_t Pixel(int x, int y) const {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    const TcxGraphics* block = GetAppGraphics();
    if (!screen || !block) return 0;
    const int row = y + block->topOffset;
    const auto* line = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                         static_cast<ptrdiff_t>(row) * screen->bytesPerLine);
    return line[x];
  }
  // Opens the popups on the stack (three frames of drawing) and answers the top one with its
  // button n (select), or cancel for -1.
  void Answer(int button) {
    for (int i = 0; i < 3; ++i) uiMgr->DrawTopPopup();
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    ASSERT_NE(top, nullptr);
    if (button >= 0) top->focus = static_cast<int16_t>(button);
    uiMgr->PopupKey(button >= 0 ? KS_KEY_SELECT : KS_KEY_BACK);
  }
  // The texts of the top popup, in order.
  std::vector<std::string> TopTexts() const {
    std::vector<std::string> out;
    CKsUIPopupUI* top = uiMgr->GetTopPopup();
    for (int i = 0; top && i < top->objects.Count(); ++i) {
      const CKsUIPopupObj* o = *top->objects.At(i);
      if (o->kind == CKsUIPopupObj::kText) out.emplace_back(static_cast<const CKsUIPopupText*>(o)->text);
    }
    return out;
  }
  void ClearScreen() {
    CKsGraphics* g = CKsGraphics::Instance();
    g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight() + g->TopOffset(), 0);
  }

  RecordingClipPlayer* clips = nullptr;
  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CDvScreenEffMgr> effects;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CKsParticleMgr> particles;
  std::unique_ptr<CKsUIMgr> uiMgr;
  std::unique_ptr<CKsInputKey> input;
  std::unique_ptr<CDvTimeMgr> time;
  std::unique_ptr<RecordingGameState> state;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvItemMgr> items;
  std::unique_ptr<CDvSystemMenu> systemMenu;
  CKsUIData* hud = nullptr;
  CKsUIData* page = nullptr;
  std::vector<std::string> commands;

 private:
  void AddBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    AddResource(path, std::string(bytes.begin(), bytes.end()));
  }
  static drovane::tools::ZeroImage Solid(int w, int h, uint16_t colour) {
    drovane::tools::ZeroImage image;
    image.width = static_cast<uint16_t>(w);
    image.height = static_cast<uint16_t>(h);
    image.palette = {0, colour};
    image.stream = drovane::tools::EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w) * h, 1));
    return image;
  }
  static drovane::tools::SpriteSet ImageSet(int set, int frames) {
    drovane::tools::SpriteSet s;
    for (int i = 0; i < kImageCount; ++i) s.images.images.push_back(Solid(kImageW, kImageH, ImageColour(set, i)));
    s.images.images.push_back(Solid(kTalkBox.w, kTalkBox.h, ImageColour(set, kImageCount)));
    s.images.images.push_back(Solid(kLeftPlate.w, kLeftPlate.h, ImageColour(set, kImageCount + 1)));
    for (int f = 0; f < frames; ++f) {
      drovane::tools::Frame frame;
      frame.boxes = {{0, 0, kImageW, kImageH}};
      frame.layers = {{static_cast<uint16_t>(f % kImageCount), 0, 0, {}}};
      if (set == 0 && f >= 4 && f <= 6) {
        const Box& b = f == 4 ? kTalkBox : f == 5 ? kLeftPlate : kRightPlate;
        frame.boxes = {{0, 0, static_cast<uint16_t>(b.w), static_cast<uint16_t>(b.h)}};
        frame.layers = {{static_cast<uint16_t>(f == 4 ? kImageCount : kImageCount + 1), static_cast<int16_t>(b.x),
                         static_cast<int16_t>(b.y), {}}};
      }
      s.frames.frames.push_back(frame);
    }
    s.frames.boxLayout = 1;
    return s;
  }
  static drovane::tools::GuiItem Fill(int slot, int group, int item, const Box& b) {
    const uint16_t c = GameUiColour(slot, group, item);
    return drovane::tools::GuiItem::FillRect(c, static_cast<int16_t>(b.x), static_cast<int16_t>(b.y),
                                             static_cast<int16_t>(b.w), static_cast<int16_t>(b.h), c);
  }
  static std::vector<uint8_t> HudLayout() {
    drovane::tools::GuiWriter gui;
    for (int g = 0; g < kHudGroups; ++g) {
      gui.AddGroup();
      if (g == kHudPage) {
        int e = 0;
        for (const Box& b : kHudElements) gui.Add(Fill(kHudSlot, g, e++, b));
      } else {
        gui.Add(Fill(kHudSlot, g, 0, Box{200 + 4 * g, 190, 3, 3}));
      }
    }
    return gui.Build();
  }
  static std::vector<uint8_t> MenuLayout() {
    drovane::tools::GuiWriter gui;
    for (int g = 0; g < kMenuGroups; ++g) {
      gui.AddGroup();
      if (g == 0) {
        gui.Add(Fill(kMenuSlot, 0, 0, Box{0, 0, 3, 3}))
            .Add(Fill(kMenuSlot, 0, 1, Box{4, 0, 3, 3}))
            .Add(drovane::tools::GuiItem::Rect(GameUiColour(kMenuSlot, 0, 2), kTitleRect.x, kTitleRect.y,
                                               kTitleRect.w, kTitleRect.h));
      } else if (g == 20) {
        for (int e = 0; e < 3; ++e)
          gui.Add(drovane::tools::GuiItem::Rect(GameUiColour(kMenuSlot, g, e), static_cast<int16_t>(kDimRects[e].x),
                                                static_cast<int16_t>(kDimRects[e].y),
                                                static_cast<int16_t>(kDimRects[e].w),
                                                static_cast<int16_t>(kDimRects[e].h)));
      } else {
        gui.Add(Fill(kMenuSlot, g, 0, Box{4 * g, kGroupBoxY, 4, 4}));
      }
    }
    return gui.Build();
  }
};

}  // namespace wipi
