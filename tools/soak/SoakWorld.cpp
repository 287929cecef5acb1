/*
 * Runs the game headless in one process by making the host's calls itself: it starts the Clet,
 * sends it events and moves a manual clock. The constructor makes an empty scratch folder, Start
 * fills it and boots the game, then each Frame call advances time while the input methods deliver
 * events between frames. The OS driver, platform state and application object are reached through
 * globals, so only one world can be started at a time. The queries read those globals afresh on
 * each call and keep no pointers to game objects.
 */
#include "SoakWorld.h"

#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CKsKeymap.h"
#include "CKsUIMgr.h"
#include "CletEntry.h"
#include "CletPointerEvent.h"
#include "DvManagerTable.h"
#include "KsAssert.h"
#include "KsEventType.h"
#include "KsRandom.h"
#include "PlatformState.h"
#include "TxBlitRegistry.h"
#include "WaitingOs.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts its own blocks (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace wipi {

// The process id in the folder name keeps parallel runs apart: process 4321 gets
// drovane-soak-4321. Anything left there by an earlier process with the same id is removed first.
SoakWorld::SoakWorld(fs::path packDir) : packDir_(std::move(packDir)) {
  root_ = fs::temp_directory_path() / ("drovane-soak-" + std::to_string(::getpid()));
  fs::remove_all(root_);
  fs::create_directories(root_);
}

// Stop comes first, while the folder still exists. The error_code overload keeps a failed removal
// from throwing out of the destructor.
SoakWorld::~SoakWorld() {
  Stop();
  std::error_code ec;
  fs::remove_all(root_, ec);
}

bool SoakWorld::Start(uint32_t seed) {
  os_ = std::make_unique<WaitingOs>(root_);
  SetOsDriver(os_.get());
  ResetPlatformForTest();
  window_ = os_->AddWindow();
  std::error_code ec;
  fs::copy(packDir_, root_ / "Resource.dll", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  os_->SetClock(1000000);
  // Three of the words are addresses of member strings' buffers, so those strings must not change
  // while the game may read them.
  args_[0] = 1;
  args_[1] = window_;
  args_[2] = reinterpret_cast<uintptr_t>(dataFolder_.c_str());
  args_[3] = reinterpret_cast<uintptr_t>(libraryName_.c_str());
  args_[4] = reinterpret_cast<uintptr_t>(libraryFile_.c_str());
  args_[5] = 0;
  CDvApp::autoSaveClock = 0;
  BgmPlayer::ResetForTest();
  // Set before startClet, so that Stop also tears down a start that failed halfway.
  started_ = true;
  if (startClet(6, args_) != 1 || !App()) return false;
  // The start seeded from the clock; the run's own seed instead.
  SetRandomSeed(seed);
  return true;
}

void SoakWorld::Stop() {
  if (!started_) return;
  // Cleared first, so a second call, such as the destructor's after an explicit Stop, returns at
  // once.
  started_ = false;
  if (CDvApp* app = App()) {
    app->frameTimer.Stop();
    delete app->state;
    app->state = nullptr;
  }
  DvDestroyManagers(DvAppManagers());
  TxResetRegistriesForTest();
  KsKeymapFeedbackFunc = nullptr;
  BgmPlayer::ResetForTest();
  if (GetApp()) destroyClet();
  ResetPlatformForTest();
  SetOsDriver(nullptr);
  os_.reset();
}

void SoakWorld::Frame() {
  CDvApp* app = App();
  // Read anew each frame, so a period the game changes takes effect on the next one; zero,
  // negative or no application falls back to the starting period.
  const int32_t period = app && app->framePeriod > 0 ? app->framePeriod : CDvApp::kStartFramePeriodMs;
  os_->CatchUp();
  os_->AdvanceClock(static_cast<uint64_t>(period));
  // Nothing reads the window's messages here; a long run must not keep them.
  os_->messages.clear();
}

void SoakWorld::KeyPress(int32_t code) { handleCletEvent(KS_EVT_KEY_PRESS, code, 0); }

void SoakWorld::KeyRelease(int32_t code) { handleCletEvent(KS_EVT_KEY_RELEASE, code, 0); }

void SoakWorld::Pointer(int32_t type, int32_t x, int32_t y, int32_t key, int32_t argument, int32_t value) {
  // The record lives on this stack frame, so its address is good only until handleCletEvent
  // returns.
  CletPointerEvent record{x, y, type, key, argument, value};
  handleCletEvent(type, reinterpret_cast<intptr_t>(&record), 0);
}

void SoakWorld::Pause() {
  if (paused_) return;
  paused_ = true;
  pauseClet();
}

void SoakWorld::Resume() {
  if (!paused_) return;
  paused_ = false;
  resumeClet();
}

CDvApp* SoakWorld::App() const { return DvApp(); }

CDvGameState* SoakWorld::Game() const {
  CDvApp* app = App();
  if (!app || app->StateId() != DV_STATE_GAME) return nullptr;
  return dynamic_cast<CDvGameState*>(app->State());
}

// Asks Game() first, so an instance existing outside the game state is not handed out.
CDvGameUI* SoakWorld::Hud() const { return Game() ? CDvGameUI::Instance() : nullptr; }

CDvPlayer* SoakWorld::Hero() const {
  CDvObjectMgr* objects = Game() ? CDvObjectMgr::Instance() : nullptr;
  return objects ? objects->GetPlayer() : nullptr;
}

int SoakWorld::PopupCount() const { return CKsUIMgr::Instance() ? CKsUIMgr::Instance()->PopupCount() : 0; }

bool SoakWorld::InPlay() const {
  const CDvGameState* game = Game();
  return game && game->subState == CDvGameState::kSubPlay;
}

// The log file's presence is the signal, so it stays true across frames for as long as the file
// exists.
bool SoakWorld::Asserted() const { return fs::exists(root_ / "_drovane" / kKsAssertLogName); }

// Gives an empty string when there is no log to open.
std::string SoakWorld::AssertLog() const {
  std::ifstream in(root_ / "_drovane" / kKsAssertLogName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The os_ test matters after Stop, which releases the driver.
bool SoakWorld::PlatformDown() const { return Platform().down || (os_ && os_->exitCode.has_value()); }

// Counts the whole process, the harness included, so growth between readings tells more than a
// single value.
size_t SoakWorld::HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

const char* SoakWorld::HeapCounterName() {
#if defined(__SANITIZE_ADDRESS__)
  return "the sanitizer allocator's bytes in use";
#else
  return "mallinfo2 bytes in use";
#endif
}

}  // namespace wipi
