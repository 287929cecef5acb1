#pragma once
// The sample game as the host runs it, on the headless stand-in: the sample pack copied into a
// fresh folder as the resource library, the library's own application object started through
// the Clet entry points, a manual clock that moves one frame period a frame, and the game's
// random numbers seeded. Inputs go in as the host sends them: key codes, pointer records (the
// overlay's), pause and resume.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CDvApp;
class CDvGameState;
class CDvGameUI;
class CDvPlayer;

namespace wipi {

class WaitingOs;

class SoakWorld {
 public:
  // packDir: the built sample data files.
  explicit SoakWorld(std::filesystem::path packDir);
  ~SoakWorld();
  SoakWorld(const SoakWorld&) = delete;
  SoakWorld& operator=(const SoakWorld&) = delete;

  // startClet with the host's six words; false when the game did not start.
  bool Start(uint32_t seed);
  // Everything the game made given back, the Clet destroyed.
  void Stop();

  // One frame: the clock moved by the frame period, the frame timer's tick run.
  void Frame();
  void KeyPress(int32_t code);
  void KeyRelease(int32_t code);
  // A pointer record of events 23 to 25.
  void Pointer(int32_t type, int32_t x, int32_t y, int32_t key, int32_t argument, int32_t value);
  void Pause();
  void Resume();

  CDvApp* App() const;
  // The game state while the game runs, else null.
  CDvGameState* Game() const;
  CDvGameUI* Hud() const;
  CDvPlayer* Hero() const;
  int PopupCount() const;
  bool InPlay() const;
  bool Paused() const { return paused_; }

  bool Asserted() const;
  std::string AssertLog() const;
  bool PlatformDown() const;
  // Bytes of the C heap in use now, and the name of what counted them.
  static size_t HeapInUse();
  static const char* HeapCounterName();

 private:
  std::filesystem::path packDir_;
  std::filesystem::path root_;
  std::unique_ptr<WaitingOs> os_;
  uintptr_t window_ = 0;
  std::u16string dataFolder_ = u".\\_drovane";
  std::u16string libraryName_ = u"Resource.dll";
  std::u16string libraryFile_ = u"drovane.dll";
  uintptr_t args_[6] = {};
  bool started_ = false;
  bool paused_ = false;
};

}  // namespace wipi
