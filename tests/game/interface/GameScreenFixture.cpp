/*
 * Runs the game's menu screens without a device: SetUp synthesizes fonts, layouts, sprites, texts
 * and sounds, starts the clet and then creates the managers that the screens work with. Tests
 * drive the app through key presses and pointer records, and advance it one OnFrame at a time.
 * They read the outcome from framebuffer pixels, from the host commands gathered in `commands`,
 * and from the assert log. Resources have to be in place before startClet, and TearDown takes
 * things down in a fixed order: state, managers, then clet.
 */
#include "GameScreenFixture.h"

#include "BftFontWriter.h"
#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGraphics.h"
#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CDvSystemMenu.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CKsState.h"
#include "CKsUIMgr.h"
#include "CTcxFrame.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvGameUtil.h"
#include "DvManagerTable.h"
#include "GuiWriter.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "KstWriter.h"
#include "MCGraphics.h"
#include "SpriteSetWriter.h"
#include "TxBlitRegistry.h"
#include "WaveWriter.h"
#include "ZeroImageEncoder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace wipi {

namespace {

using namespace drovane::tools;

// SetUp passes the count 3 beside this array by hand, so the two change together.
const char* const kLayoutNames[] = {"menu/Title", "com/GameUI", "com/MainUI"};
constexpr const char* kHangulFont = "font/synGak9_11.ft2";
constexpr const char* kAsciiFont = "font/tahoma_5_11.ft2";
constexpr const char* kSymbolFont = "font/exB9_11.ft2";
constexpr int kGlyphW = 4;
constexpr int kGlyphH = 6;
// Sounds the title and the menus play.
constexpr int kSounds[] = {10, 15, 16, 17, 18, 101, 108};
constexpr int kSysTexts = 120;
constexpr int kHelpTexts = 11;
constexpr uint16_t kOutline = 0xFFFF;

Glyph Solid(int w, int h) { return Glyph{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 1)}; }

// Copies by range, so zero bytes inside binary data are kept and do not end the string.
std::string Str(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A w x h block of one palette colour.
ZeroImage SolidImage(int w, int h, uint16_t colour) {
  ZeroImage image;
  image.width = static_cast<uint16_t>(w);
  image.height = static_cast<uint16_t>(h);
  image.palette = {0, colour};
  // Every pixel holds palette index 1, which is the colour asked for; no pixel uses entry 0.
  image.stream = EncodeZeroImage(w, h, std::vector<int>(static_cast<size_t>(w) * h, 1));
  return image;
}

GuiItem Box(int x, int y, int w, int h) {
  return GuiItem::Rect(kOutline, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                       static_cast<int16_t>(h));
}

}  // namespace

// Groups and elements are found by position, so the order of the Add calls is part of the layout:
// a group inserted early would shift all later numbers.
std::vector<uint8_t> GameScreenTest::TitleLayout() {
  GuiWriter gui;
  // 0: the background over the whole screen (drawn at 0, 0).
  gui.AddGroup().Add(GuiItem::FillRect(kBackground, 0, 0, 320, 240, kBackground));
  // 1: the title's prompt.
  gui.AddGroup().Add(GuiItem::Text(kOutline, 120, 200, "PRESS"));
  // 2: the page box and its title bar.
  gui.AddGroup().Add(Box(kBoxX, kBoxY, kBoxW, kBoxH)).Add(Box(kTitleBarX, kTitleBarY, kTitleBarW, kTitleBarH));
  // Fillers for groups 3 to 6, which keep the class page at number 7.
  for (int g = 3; g <= 6; ++g) gui.AddGroup().Add(Box(0, 0, 10, 10));
  // 7: the class page: its box, the name, the description and, as element 7, the preview's box.
  gui.AddGroup()
      .Add(Box(10, 70, 220, 220))
      .Add(Box(14, 74, 10, 10))
      .Add(Box(20, 80, 200, 14))
      .Add(Box(20, 100, 200, 40))
      .Add(Box(14, 250, 10, 10))
      .Add(Box(30, 250, 10, 10))
      .Add(Box(46, 250, 10, 10))
      .Add(Box(kPreviewX, kPreviewY, kPreviewW, kPreviewH));
  return gui.Build();
}

std::vector<uint8_t> GameScreenTest::TitleSpriteSet() {
  SpriteSet set;
  // Twelve different non-zero colours, from 0x0841 for image 0 to 0x630C for image 11.
  for (int i = 0; i < 12; ++i) set.images.images.push_back(SolidImage(2, 2, static_cast<uint16_t>(0x0841 * (i + 1))));
  drovane::tools::Frame frame;
  frame.layers = {{0, 0, 0, {}}};
  set.frames.frames = {frame, frame};
  Animation ani;
  ani.entries = {AniEntry{0, 3, 0, 0, {}}, AniEntry{1, 3, 0, 0, {}}};
  set.animations.animations = {ani};
  return MakePzx(set);
}

// playerClass indexes kPreviewColours unchecked; SetUp passes 0 to 2. Each class gets its own
// colour, so a pixel inside the preview tells which class is shown.
std::vector<uint8_t> GameScreenTest::ClassSpriteSet(int playerClass) {
  SpriteSet set;
  set.images.images = {SolidImage(kPreviewSize, kPreviewSize, kPreviewColours[playerClass])};
  drovane::tools::Frame frame;
  // Offsets of minus half the size centre the block on the point where the frame is drawn; a size
  // of 16 would give -8, -8.
  frame.layers = {{0, -kPreviewSize / 2, -kPreviewSize / 2, {}}};
  set.frames.frames = {frame};
  Animation ani;
  ani.entries = {AniEntry{0, 2, 0, 0, {}}, AniEntry{0, 2, 0, 0, {}}};
  set.animations.animations = {ani};
  return MakePzx(set);
}

// SetUp fills the popup table with these same strings in index order, so a test can work out the
// text expected for entry n.
std::string GameScreenTest::SysText(int n) { return "SYS " + std::to_string(n); }

// A failed ASSERT returns from here at once, leaving the later members uncreated; TearDown still
// runs then. Since files are added here, leaveOut must be filled beforehand.
void GameScreenTest::SetUp() {
  PlatformTest::SetUp();
  // A path listed in leaveOut is skipped, which lets a test run with that resource absent.
  const auto add = [this](const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!leaveOut.count(path)) AddResource(path, Str(bytes));
  };
  HangulFont hangul;
  hangul.type = 1;
  hangul.width = 8;
  hangul.height = kGlyphH;
  hangul.initialSets = 12;
  hangul.vowelSets = 7;
  hangul.finalSets = 4;
  // One glyph per jamo in each set: 12 sets of 19 initials, 7 of 21 vowels and 4 of 27 finals, 483
  // in all.
  hangul.glyphs.assign(12 * 19 + 7 * 21 + 4 * 27, Solid(8, kGlyphH));
  add(kHangulFont, MakeHangulFont(hangul));
  add(kAsciiFont, MakeGlyphFont(kGlyphW, kGlyphH, std::vector<Glyph>(94, Solid(kGlyphW, kGlyphH))));
  add(kSymbolFont, MakeGlyphFont(kGlyphW, kGlyphH, std::vector<Glyph>(19, Solid(kGlyphW, kGlyphH))));
  // The digit sprites of the title's version text: set 0, 18 images.
  SpriteSet digits;
  for (int i = 0; i < 18; ++i) digits.images.images.push_back(SolidImage(3, 5, kOutline));
  add("com/Number.pzx", MakePzx(digits));
  // The title's background flash: one black frame, which adds nothing to the screen.
  SpriteSet flash;
  flash.images.images = {SolidImage(1, 1, 0)};
  drovane::tools::Frame flashFrame;
  flashFrame.layers = {{0, 0, 0, {}}};
  flash.frames.frames = {flashFrame};
  add("dynamic/BGEffect.pzx", MakePzx(flash));
  add("menu/Title.gui", TitleLayout());
  add("menu/Title.pzx", TitleSpriteSet());
  for (int c = 0; c < 3; ++c) {
    char name[32];
    // Three digits with leading zeros: class 1 becomes pc/001.pzx.
    std::snprintf(name, sizeof name, "pc/%03d.pzx", c);
    add(name, ClassSpriteSet(c));
  }
  KstWriter popupTexts;
  for (int n = 0; n < kSysTexts; ++n) popupTexts.Add(SysText(n));
  add("data/StrPopup.zt1", popupTexts.BuildZt1());
  KstWriter helpTexts;
  for (int n = 0; n < kHelpTexts; ++n) helpTexts.Add("HELP TEXT " + std::to_string(n));
  add("data/StrHelp.zt1", helpTexts.BuildZt1());
  const std::vector<uint8_t> wave = MakeSilentWave(40);
  for (int s : kSounds) {
    char name[32];
    std::snprintf(name, sizeof name, "sound/%03d.wav", s);
    add(name, wave);
  }
  // Comes after the fixture's own files and before startClet, so whatever it adds is present when
  // the clet starts.
  AddResources();

  os->SetClock(100000);
  FillHostArgs();
  ASSERT_EQ(startClet(6, args), 1);
  app = DvApp();
  ASSERT_NE(app, nullptr);
  // Static state outlives a single test, so it is reset here to keep one test from affecting the
  // next.
  CDvApp::autoSaveClock = 0;
  BgmPlayer::ResetForTest();
  KsKeymapFeedbackFunc = &PlayMenuSound;

  // Constructing the object is what makes CKsGraphics::Instance() non-null, as the next check
  // confirms; InitFont is called through that instance.
  graphics = new CDvGraphics();
  ASSERT_NE(CKsGraphics::Instance(), nullptr);
  ASSERT_TRUE(CKsGraphics::Instance()->InitFont(kHangulFont, kAsciiFont, kSymbolFont));
  resources = new CDvResourceMgr();
  strings = new CDvStrMgr(kDvStrTableCount);
  particles = new CKsParticleMgr();
  ui = new CKsUIMgr(3, kLayoutNames);
  sound = new CKsSound(2, true, "sound");
  sound->SetVolume(50);
  input = new CKsInputKey();
  // The options file read, or the defaults written, as the start does.
  systemMenu = new CDvSystemMenu();
  if (!systemMenu->options.Load()) systemMenu->options.Save(-1);

  // Installed last, so messages sent during the setup above are not recorded. The lambda captures
  // this fixture, which is why TearDown removes it.
  os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
    if (m.message == WM_CLET_CONTROL) {
      // The text lives only during the send.
      const auto* text = reinterpret_cast<const char*>(m.wParam);
      // The text is copied into a string; a null text is recorded as kClearCommand, so clearing
      // shows up in the list as well.
      commands.push_back(text ? text : kClearCommand);
    }
    return 1;
  };
}

// Also runs after a SetUp that stopped halfway, hence the checks on app, os and GetApp().
void GameScreenTest::TearDown() {
  if (app) {
    // The state goes first: its Exit lets go of the layouts and sprite sets.
    delete app->state;
    // Cleared so that the later teardown steps do not find a pointer to the deleted state.
    app->state = nullptr;
  }
  if (os) os->onSend = nullptr;
  DvDestroyManagers(DvAppManagers());
  TxResetRegistriesForTest();
  KsKeymapFeedbackFunc = nullptr;
  BgmPlayer::ResetForTest();
  if (GetApp()) destroyClet();
  PlatformTest::TearDown();
}

void GameScreenTest::PressKey(int32_t code) { app->EvKeyPress(code); }

void GameScreenTest::ReleaseKey(int32_t code) { app->EvKeyRelease(code); }

// The frame between press and release lets the app run once with the key down. No frame follows
// the release, so a test needs another Frame() to see what it leads to.
void GameScreenTest::TapKey(int32_t code) {
  PressKey(code);
  Frame();
  ReleaseKey(code);
}

// Release, press and release all arrive before a single frame, unlike TapKey, which runs its frame
// while the key is held.
void GameScreenTest::TouchBack() {
  ReleaseKey(KS_KEY_BACK);
  PressKey(KS_KEY_BACK);
  ReleaseKey(KS_KEY_BACK);
  Frame();
}

void GameScreenTest::TouchPad(int32_t code) {
  SendPointer(KS_EVT_POINTER_PRESS, code, 0);
  Frame();
  SendPointer(KS_EVT_POINTER_RELEASE, code, 0);
  Frame();
}

// The record lives on the stack and is passed by address, so it is valid only during the call. Any
// type other than release goes to the press handler.
void GameScreenTest::SendPointer(int32_t type, int32_t key, int32_t argument, int32_t value) {
  CletPointerEvent record{160, 120, type, key, argument, value};
  if (type == KS_EVT_POINTER_RELEASE) app->EvPointerRelease(reinterpret_cast<intptr_t>(&record));
  else app->EvPointerPress(reinterpret_cast<intptr_t>(&record));
}

// The button's index travels as the argument of the press under KS_KEY_DOWN; the release carries
// KS_KEY_SELECT and no index.
void GameScreenTest::TouchButton(int32_t index) {
  SendPointer(KS_EVT_POINTER_PRESS, KS_KEY_DOWN, index);
  Frame();
  SendPointer(KS_EVT_POINTER_RELEASE, KS_KEY_SELECT, 0);
  Frame();
}

void GameScreenTest::Frame() { app->OnFrame(); }

void GameScreenTest::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// Earlier commands are dropped first, so the list then holds only what was sent from the state
// change onward.
void GameScreenTest::OpenMainMenu() {
  commands.clear();
  app->SetState(DV_STATE_MENU, true);
  Frame();
}

void GameScreenTest::LetPopupsOpen() { Frames(3); }

// Left edge of a 240 wide page centred on the screen: a width of 320 gives 40. Without graphics
// the width counts as 0 and the result is -120.
int GameScreenTest::PageX() {
  const CKsGraphics* g = CKsGraphics::Instance();
  return ((g ? g->ScreenWidth() : 0) - 240) / 2;
}

// Centres a 320 high page and lifts it by 20: a height of 400 gives 40 - 20 = 20.
int GameScreenTest::PageY() {
  const CKsGraphics* g = CKsGraphics::Instance();
  return ((g ? g->ScreenHeight() : 0) - 320) / 2 - 20;
}

// Takes y relative to the app's area and adds topOffset to reach the buffer row. x and y must lie
// within the buffer. A missing buffer gives 0, the same value as a black pixel.
uint16_t GameScreenTest::Pixel(int x, int y) const {
  const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
  const TcxGraphics* block = GetAppGraphics();
  if (!screen || !block) return 0;
  const int row = y + block->topOffset;
  // bytesPerLine counts bytes, so the row is stepped on a byte pointer before the cast to 16-bit
  // pixels.
  const auto* line = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                       static_cast<ptrdiff_t>(row) * screen->bytesPerLine);
  return line[x];
}

bool GameScreenTest::Asserted() const { return std::filesystem::exists(DataDir() / kKsAssertLogName); }

// Hands over the list and leaves it empty, so each call returns only the commands since the
// previous one.
std::vector<std::string> GameScreenTest::TakeCommands() { return std::exchange(commands, {}); }

}  // namespace wipi
