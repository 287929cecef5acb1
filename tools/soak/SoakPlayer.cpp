/*
 * Plays the game at random until a frame budget is spent or a fault is seen. Step looks at what is
 * on the screen and picks one action for it; the action sends key or pointer events and lets
 * frames pass through Run. Run is the one place where the world advances, and there each frame is
 * counted, filed under what was showing and followed by Sample, which looks for faults. Once Done
 * is true Run returns at once, so an action under way falls through its remaining steps without
 * playing on, but still releases its keys.
 */
#include "SoakPlayer.h"

#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvPlayer.h"
#include "CDvSystemMenu.h"
#include "CKsKeymap.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "SoakWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace wipi {
namespace {

// Clockwise from up. Walk picks by index, 0 up, 1 right, 2 down and 3 left, so the order must
// stay.
constexpr int32_t kDirections[4] = {KS_KEY_UP, KS_KEY_RIGHT, KS_KEY_DOWN, KS_KEY_LEFT};
// Every key the phone has, for the odd random press.
constexpr int32_t kAllKeys[] = {KS_KEY_UP,    KS_KEY_DOWN,  KS_KEY_LEFT,  KS_KEY_RIGHT, KS_KEY_SELECT, KS_KEY_SOFT1,
                                KS_KEY_SOFT2, KS_KEY_SOFT3, KS_KEY_FUNC1, KS_KEY_BACK,  KS_KEY_HASH,   KS_KEY_STAR,
                                KS_KEY_0,     KS_KEY_1,     KS_KEY_2,     KS_KEY_3,     KS_KEY_4,      KS_KEY_5,
                                KS_KEY_6,     KS_KEY_7,     KS_KEY_8,     KS_KEY_9};
// Holds BACK too, so a random menu key can leave a page as well as move about in it.
constexpr int32_t kMenuKeys[] = {KS_KEY_UP, KS_KEY_DOWN, KS_KEY_LEFT, KS_KEY_RIGHT, KS_KEY_SELECT,
                                 KS_KEY_1,  KS_KEY_3,    KS_KEY_9,    KS_KEY_0,     KS_KEY_BACK};
constexpr int32_t kQuickKeys[] = {KS_KEY_0, KS_KEY_1, KS_KEY_3, KS_KEY_7, KS_KEY_9};
// Indexes for PointerTap that lie outside a page: negatives, both sides of the byte limit and the
// ends of the 32-bit range.
constexpr int32_t kWildArguments[] = {-1, -1000, 64, 255, 256, 100000, 0x7FFFFFFF, INT32_MIN};
// Out of play this long the run says so (not a fault: a long scene or a menu loop).
constexpr int64_t kLongOutOfPlay = 5000;

// The length comes from the array's type, so a table can grow without a count to keep in step.
// Each pick uses up one random number, so adding or removing one changes the rest of the run for a
// given seed.
template <typename T, size_t N>
T Pick(std::mt19937& r, const T (&from)[N]) {
  return from[r() % N];
}

}  // namespace

SoakPlayer::SoakPlayer(SoakWorld& world, uint32_t seed) : world_(world), random_(seed) {}

// The budget is compared with the frames counted since the player was made. A second call
// therefore needs a larger number: after 1000 frames, Play(1000) plays nothing more.
bool SoakPlayer::Play(int64_t frames, int64_t progressEvery) {
  budget_ = frames;
  progressEvery_ = progressEvery;
  while (!Done()) Step();
  // Hands the world back running, whatever state the last action left it in.
  if (world_.Paused()) world_.Resume();
  return !faulted_;
}

bool SoakPlayer::Done() const { return faulted_ || counts_.frames >= budget_; }

// Called after every frame. The heap is measured first, so the frame that brought a fault still
// counts towards the peak.
void SoakPlayer::Sample() {
  counts_.peakHeap = std::max<int64_t>(counts_.peakHeap, static_cast<int64_t>(SoakWorld::HeapInUse()));
  if (world_.Asserted() || world_.PlatformDown() || !world_.App()) {
    // Nothing clears this again; the run is over from here on.
    faulted_ = true;
    return;
  }
  if (const CDvMap* map = world_.InPlay() ? CDvMap::Instance() : nullptr) {
    const int number = map->currentMap;
    if (number != lastMap_) {
      // Entering the first map is no change. Maps 3, 3, 5 seen in turn count as one.
      if (lastMap_ >= 0) ++counts_.mapChanges;
      lastMap_ = number;
      maps_.insert(number);
    }
  }
}

// Plays up to n frames, fewer when the budget ends or a fault turns up. The screen is judged
// before the frame is played, and the first test that fits wins: a popup over a menu counts as a
// popup, and a pause outranks both.
void SoakPlayer::Run(int n) {
  for (int i = 0; i < n && !Done(); ++i) {
    CDvApp* app = world_.App();
    const CDvGameUI* hud = world_.Hud();
    bool play = false;
    if (world_.Paused()) {
      ++counts_.pausedFrames;
    } else if (world_.PopupCount() > 0) {
      ++counts_.popupFrames;
    } else if (!app || app->StateId() != DV_STATE_GAME) {
      ++counts_.frontFrames;
    } else if (!world_.InPlay()) {
      ++counts_.sceneFrames;
    } else if (hud && hud->HoldsScreen()) {
      ++counts_.menuFrames;
    } else {
      ++counts_.playFrames;
      play = true;
    }
    // Length of the current stretch out of play; one frame of play sets it back to 0.
    outOfPlay_ = play ? 0 : outOfPlay_ + 1;
    // Equality, not "at least", so a stretch is reported once, at its 5000th frame.
    if (outOfPlay_ == kLongOutOfPlay) {
      std::printf("note: %lld frames out of play at frame %lld (state %d, popups %d)\n",
                  static_cast<long long>(outOfPlay_), static_cast<long long>(counts_.frames),
                  app ? app->StateId() : -1, world_.PopupCount());
    }
    counts_.longestOutOfPlay = std::max(counts_.longestOutOfPlay, outOfPlay_);
    world_.Frame();
    ++counts_.frames;
    Sample();
    // The first half of the test also keeps an interval of 0 out of the remainder.
    if (progressEvery_ > 0 && counts_.frames % progressEvery_ == 0) {
      std::printf("frame %lld: play %lld, maps changed %lld, saves %lld, continues %lld\n",
                  static_cast<long long>(counts_.frames), static_cast<long long>(counts_.playFrames),
                  static_cast<long long>(counts_.mapChanges), static_cast<long long>(counts_.saves),
                  static_cast<long long>(counts_.continues));
      // Lets the progress show at once when the output goes to a file or a pipe.
      std::fflush(stdout);
    }
  }
}

// Takes holdFrames + 1 frames, the last one with the key up. The release is sent even if the run
// ended while holding, so no key stays down.
void SoakPlayer::Tap(int32_t code, int holdFrames) {
  ++counts_.keys;
  world_.KeyPress(code);
  Run(holdFrames);
  world_.KeyRelease(code);
  Run(1);
}

void SoakPlayer::Hold(int32_t code, int frames) { Tap(code, frames); }

void SoakPlayer::PointerTap(int32_t key, int32_t argument) {
  ++counts_.pointers;
  const int32_t x = Roll(320);
  const int32_t y = Roll(240);
  // Now and then an index no page has: the record comes from outside the game.
  if (Chance(100)) argument = Pick(random_, kWildArguments);
  // Nine in ten are ordinary presses, the rest the other pointer event. The release repeats the
  // position but carries neither key nor argument.
  world_.Pointer(Roll(10) ? KS_EVT_POINTER_PRESS : KS_EVT_POINTER_3, x, y, key, argument, 0);
  Run(1);
  world_.Pointer(KS_EVT_POINTER_RELEASE, x, y, 0, 0, 0);
  Run(1);
}

// Counted as a pointer action although it goes in as key calls. The press and the release with
// code 0 both arrive before the next frame.
void SoakPlayer::MenuButton() {
  ++counts_.pointers;
  world_.KeyPress(KS_KEY_BACK);
  world_.KeyRelease(0);
  Run(1);
}

// Differs from MenuButton in the order: BACK is released first, then pressed and released again,
// all within one frame.
void SoakPlayer::BackButton() {
  ++counts_.pointers;
  world_.KeyRelease(KS_KEY_BACK);
  world_.KeyPress(KS_KEY_BACK);
  world_.KeyRelease(KS_KEY_BACK);
  Run(1);
}

void SoakPlayer::MixButton() {
  ++counts_.pointers;
  world_.KeyPress(KS_KEY_HASH);
  // The press gets a frame of its own before the release, unlike in the two buttons above.
  Run(1);
  world_.KeyRelease(0);
  Run(1);
}

// Chooses an entry by its index, which travels as the press's argument; the point is the same for
// every entry. The release carries SELECT, and the action takes three frames in all.
void SoakPlayer::MenuItemButton(int32_t index) {
  ++counts_.pointers;
  world_.Pointer(KS_EVT_POINTER_PRESS, 160, 120, KS_KEY_DOWN, index, 0);
  Run(1);
  world_.Pointer(KS_EVT_POINTER_RELEASE, 160, 120, KS_KEY_SELECT, 0, 0);
  Run(2);
}

// A popup is handled before the state because it can lie over any of them. Each path must play at
// least one frame: Play loops until the frame count reaches the budget and would not end
// otherwise.
void SoakPlayer::Step() {
  if (Chance(2)) return PauseAndResume();
  if (world_.PopupCount() > 0) return AnswerPopup();
  CDvApp* app = world_.App();
  switch (app ? app->StateId() : DV_STATE_NONE) {
    case DV_STATE_TITLE: return Title();
    case DV_STATE_MENU: return MainMenu();
    case DV_STATE_GAME: return InGame();
    default: return Run(1);
  }
}

void SoakPlayer::PauseAndResume() {
  ++counts_.pauses;
  world_.Pause();
  // A stroke during the pause, now and then: the game ignores it.
  if (Chance(300)) {
    world_.KeyPress(Pick(random_, kAllKeys));
    world_.KeyRelease(0);
  }
  Run(1 + Roll(20));
  world_.Resume();
  // One frame to run again before the next action.
  Run(1);
}

void SoakPlayer::AnswerPopup() {
  // The popup opens over a few frames before it takes an answer.
  Run(Roll(4));
  // Of a hundred: 60 confirm, 20 move the choice, 10 go back and 10 use the pointer. A popup that
  // is still up afterwards is met again by the next Step.
  const int r = Roll(100);
  if (r < 60) {
    Tap(KS_KEY_SELECT, 1);
  } else if (r < 80) {
    Tap(Roll(2) ? KS_KEY_LEFT : KS_KEY_RIGHT, 1);
  } else if (r < 90) {
    Tap(KS_KEY_BACK, 1);
  } else {
    PointerTap(Roll(3) ? KS_KEY_SELECT : Pick(random_, kMenuKeys), 0);
  }
}

void SoakPlayer::Title() {
  // Waits up to 59 frames, so the key arrives at different moments of the title.
  Run(Roll(60));
  Tap(Roll(10) < 8 ? KS_KEY_5 : Pick(random_, kAllKeys), 1);
}

void SoakPlayer::MainMenu() {
  CDvApp* app = world_.App();
  CKsState* menu = app ? app->State() : nullptr;
  Run(1 + Roll(5));
  // The wait may have ended the run, raised a popup or changed the state. Done is asked before app
  // is used again, because Sample marks a vanished application as a fault; menu is compared as a
  // pointer before it is read.
  if (!menu || Done() || world_.PopupCount() > 0 || app->State() != menu) return;
  if (menu->subState != CDvMenuState::kMain) {
    // Somewhere below the main page: mostly back up, sometimes a stray key or record.
    if (Roll(10) < 7) Tap(KS_KEY_BACK, 1);
    else if (Roll(2)) Tap(Pick(random_, kMenuKeys), 1);
    else PointerTap(Pick(random_, kMenuKeys), Roll(5));
    return;
  }
  // A used slot, mostly, for CONTINUE.
  int used[CDvMenuState::kSlotCount];
  // Packs the used slots at the front: with saves in slots 0 and 2 the array begins 0, 2 and the
  // count is 2.
  int usedCount = 0;
  for (int s = 0; s < CDvMenuState::kSlotCount; ++s)
    if (CDvGameState::SaveExists(s)) used[usedCount++] = s;
  // Of a hundred: 55 continue, 25 start a new game, 8 open the options, 7 the help, 3 the
  // more-games page, and 2 go back to the title. Without a save every roll starts a new game.
  const int r = Roll(100);
  if (r < 55 && usedCount > 0) {
    // One in ten takes any slot, which may be an empty one; hence the test before a continue is
    // counted.
    const int slot = Roll(10) < 9 ? used[Roll(usedCount)] : Roll(CDvMenuState::kSlotCount);
    MenuItemButton(CDvMenuState::kContinue);
    MenuItemButton(slot);
    if (CDvGameState::SaveExists(slot)) ++counts_.continues;
  } else if (r < 80 || usedCount == 0) {
    ++counts_.newGames;
    MenuItemButton(CDvMenuState::kNewGame);
    MenuItemButton(Roll(CDvMenuState::kSlotCount));
    // The slot question of a used slot, if any, comes up as a popup first.
    for (int i = 0; i < 8 && world_.PopupCount() > 0 && !Done(); ++i) AnswerPopup();
    // The key the touch left held makes way for the keyboard's.
    world_.KeyPress(KS_KEY_0);
    world_.KeyRelease(KS_KEY_0);
    Run(1);
    // Moves right between 0 and kClassCount - 1 times, so each class can come up.
    for (int i = Roll(CDvMenuState::kClassCount); i > 0; --i) Tap(KS_KEY_RIGHT, 1);
    Tap(KS_KEY_SELECT, 1);
  } else if (r < 88) {
    MenuItemButton(CDvMenuState::kOption);
    for (int i = Roll(6); i > 0 && !Done(); --i) {
      ++counts_.pointers;
      // The row goes in as the argument and a value from 0 to 100 as the last parameter, at a
      // random point of the screen.
      world_.Pointer(KS_EVT_POINTER_PRESS, Roll(320), Roll(240), Pick(random_, kMenuKeys), Roll(CDvSystemMenu::kOptionRows),
                     Roll(101));
      Run(1);
      world_.Pointer(KS_EVT_POINTER_RELEASE, 0, 0, 0, 0, 0);
      Run(1);
    }
    Tap(KS_KEY_BACK, 1);
  } else if (r < 95) {
    MenuItemButton(CDvMenuState::kHelpItem);
    for (int i = Roll(8); i > 0; --i) Tap(Pick(random_, kDirections), 1);
    Tap(KS_KEY_BACK, 1);
  } else if (r < 98) {
    MenuItemButton(CDvMenuState::kMoreGames);
    Tap(Pick(random_, kMenuKeys), 1);
  } else {
    Tap(KS_KEY_BACK, 1);  // to the title
  }
}

void SoakPlayer::InGame() {
  CDvGameUI* hud = world_.Hud();
  if (!world_.InPlay() || !hud) {
    // A scene: its lines are read, now and then skipped.
    Run(1 + Roll(30));
    const int r = Roll(100);
    if (r < 70) Tap(KS_KEY_SELECT, 1);
    else if (r < 80) Tap(KS_KEY_HASH, 1);
    else Tap(Pick(random_, kAllKeys), 1);
    return;
  }
  if (hud->HoldsScreen()) return InMenu();
  // Reached only with no menu up, so each menu opened gets its full count of steps.
  menuSteps_ = 0;
  if (hud->IsTalkUp()) {
    Run(Roll(10));
    Tap(Roll(10) < 9 ? KS_KEY_SELECT : Pick(random_, kAllKeys), 1);
    return;
  }
  Play();
}

void SoakPlayer::Play() {
  // Of a thousand: 600 walk, 200 use the action key, 50 a quick key, 60 wait, 25 press any key, 25
  // use the pointer, 30 open the menu and 10 save.
  const int r = Roll(1000);
  if (r < 600) return Walk();
  if (r < 800) {
    // The action key: attacks, talks, opens chests and doors, picks up.
    Tap(KS_KEY_SELECT, 1 + Roll(2));
    return Run(Roll(6));
  }
  if (r < 850) return Tap(Pick(random_, kQuickKeys), 1);
  if (r < 910) return Run(1 + Roll(20));
  if (r < 935) return Tap(Pick(random_, kAllKeys), 1 + Roll(3));
  if (r < 960) {
    switch (Roll(4)) {
      case 0: return PointerTap(Pick(random_, kDirections), 0);
      case 1: return PointerTap(KS_KEY_SELECT, 0);
      case 2: return MixButton();
      default: return BackButton();
    }
  }
  if (r < 990) {
    ++counts_.menusOpened;
    if (Roll(2)) Tap(KS_KEY_BACK, 1);
    else MenuButton();
    return;
  }
  SaveBySystemTab(Roll(2) == 0);
}

void SoakPlayer::InMenu() {
  CDvGameUI* hud = world_.Hud();
  // A short look round the menu, then back out: play keeps most of the frames.
  if (++menuSteps_ > 3 + Roll(20)) {
    // The limit is rolled anew at each step: leaving can start at the fourth and is tried at every
    // step from the 23rd. One press may not be enough, so the tries go on until the menu is gone.
    if (Roll(4)) Tap(KS_KEY_BACK, 1);
    else if (Roll(2)) BackButton();
    else MenuButton();
    return;
  }
  const int r = Roll(100);
  if (r < 80) Tap(Pick(random_, kMenuKeys), 1);
  else if (r < 90) PointerTap(Pick(random_, kMenuKeys), Roll(30));
  else if (r < 95) MixButton();
  else Run(1 + Roll(10));
  (void)hud;
}

void SoakPlayer::Walk() {
  CDvPlayer* hero = world_.Hero();
  const CDvMap* map = CDvMap::Instance();
  // The width must be above 0 because a goal is rolled from it.
  if (!hero || !map || map->Width() <= 0) return Run(1);
  const int x = hero->tileX;
  const int y = hero->tileY;
  if (x == lastTileX_ && y == lastTileY_) {
    // The fourth walk in a row that starts on the same tile means something is in the way: the
    // next 2 to 6 walks go in random directions.
    if (++stuck_ > 3) {
      wander_ = 2 + Roll(5);
      stuck_ = 0;
    }
  } else {
    stuck_ = 0;
  }
  lastTileX_ = x;
  lastTileY_ = y;
  // A new goal is due when there is none, after 80 walks without arriving, on arrival, or when the
  // hero has moved to a map that does not hold the old one.
  if (goalX_ < 0 || ++goalSteps_ > 80 || (x == goalX_ && y == goalY_) || !map->InMap(goalX_, goalY_)) {
    // A portal most often, else anywhere on the map.
    goalSteps_ = 0;
    const DvMapArea* area = map->AreaCount() > 0 && Roll(100) < 60 ? map->Area(Roll(map->AreaCount())) : nullptr;
    if (area) {
      // Both ends count: x = 10 and w = 2 give 10 to 12. A goal that falls just outside the map is
      // replaced at the next walk by the InMap test.
      goalX_ = area->x + Roll(area->w + 1);
      goalY_ = area->y + Roll(area->h + 1);
    } else {
      goalX_ = Roll(map->Width());
      goalY_ = Roll(map->Height());
    }
  }
  int direction;
  if (wander_ > 0) {
    --wander_;
    direction = Roll(4);
  } else {
    const int dx = goalX_ - x;
    const int dy = goalY_ - y;
    // The longer way is taken three times in four and the other one otherwise, which helps round
    // corners. With dx = 5 and dy = -2 the hero mostly goes right, sometimes up.
    const bool across = dx != 0 && (dy == 0 || std::abs(dx) >= std::abs(dy)) ? Roll(4) != 0 : Roll(4) == 0;
    // If the chosen axis has no distance left, the other is used: with dy = 0 the hero goes
    // sideways whatever was rolled.
    if (across && dx != 0) direction = dx > 0 ? 1 : 3;
    else if (dy != 0) direction = dy > 0 ? 2 : 0;
    else direction = dx > 0 ? 1 : 3;
  }
  Hold(kDirections[direction], 2 + Roll(10));
}

// Saves through the menu as a user would, then may go on to the main menu. Any press can fail to
// have its effect, so what is showing is checked again after each stage and the attempt is dropped
// if it does not fit.
void SoakPlayer::SaveBySystemTab(bool thenMainMenu) {
  CDvGameUI* hud = world_.Hud();
  if (!hud) return;
  ++counts_.menusOpened;
  Tap(KS_KEY_BACK, 1);
  // At most one press per tab, so the loop ends even when the tab does not move.
  for (int i = 0; i < CDvGameUI::kTabCount && hud->IsMenuOpen() && hud->CurrentTab() != CDvGameUI::kTabSystem; ++i)
    Tap(KS_KEY_LEFT, 1);
  CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (!hud->IsMenuOpen() || hud->CurrentTab() != CDvGameUI::kTabSystem || !menu || !menu->cursors[0]) return;
  Tap(KS_KEY_SELECT, 1);  // the entries take the keys
  // Reads the cursor anew before every press, as frames pass in between and it may be gone. Eight
  // presses is the limit, so it can stop short of the row.
  auto walkTo = [&](int row) {
    for (int i = 0; i < 8 && menu->cursors[0] && menu->cursors[0]->Y() != row; ++i)
      Tap(menu->cursors[0]->Y() < row ? KS_KEY_DOWN : KS_KEY_UP, 1);
  };
  walkTo(CDvSystemMenu::kEntrySave);
  // Counts attempts: the question may still be answered with BACK, or the save refused.
  ++counts_.saves;
  Tap(KS_KEY_SELECT, 1);
  // The question (YES, mostly), then the confirmation; a boss map refuses instead.
  for (int i = 0; i < 4 && world_.PopupCount() > 0 && !Done(); ++i) {
    // Gives the popup a few frames to open. Only the first one is ever answered with BACK, one
    // time in ten.
    Run(3);
    Tap(i == 0 && Roll(10) == 0 ? KS_KEY_BACK : KS_KEY_SELECT, 1);
  }
  // Frames have passed, so the display may have been replaced; the pointers are compared before
  // the old one is used.
  if (!thenMainMenu || !hud || world_.Hud() != hud || !hud->IsMenuOpen()) return;
  walkTo(CDvSystemMenu::kEntryMainMenu);
  // A popup that follows is left to the next Step.
  Tap(KS_KEY_SELECT, 1);
}

}  // namespace wipi
