#pragma once
// A seeded random player of the sample world: keys and the overlay's pointer records, pause and
// resume, the menus opened and closed, saves by the SYSTEM tab and loads by CONTINUE, walks
// toward the map's portals, monsters fought. Weighted so that most frames are spent in play;
// it stops at the first assertion or platform shutdown.
#include <cstdint>
#include <random>
#include <set>

namespace wipi {

class SoakWorld;

class SoakPlayer {
 public:
  SoakPlayer(SoakWorld& world, uint32_t seed);

  // Plays until the world has run `frames` frames or a fault showed; whether it ran clean.
  // progressEvery > 0 prints a line every that many frames.
  bool Play(int64_t frames, int64_t progressEvery);

  struct Counts {
    int64_t frames = 0;
    int64_t playFrames = 0;    // in play, the world not held by a menu or popup
    int64_t menuFrames = 0;    // the in-game menu or world map open
    int64_t popupFrames = 0;
    int64_t sceneFrames = 0;   // a script runs the game
    int64_t frontFrames = 0;   // title and main menu
    int64_t pausedFrames = 0;
    int64_t keys = 0;
    int64_t pointers = 0;
    int64_t pauses = 0;
    int64_t menusOpened = 0;
    int64_t saves = 0;         // SAVE chosen on the SYSTEM tab
    int64_t continues = 0;     // CONTINUE chosen on a used slot
    int64_t newGames = 0;
    int64_t mapChanges = 0;
    int64_t peakHeap = 0;
    int64_t longestOutOfPlay = 0;
  };
  const Counts& counts() const { return counts_; }
  const std::set<int>& MapsVisited() const { return maps_; }
  bool Faulted() const { return faulted_; }

 private:
  // Runs n frames (fewer when the budget ends or a fault shows).
  void Run(int n);
  bool Done() const;
  void Tap(int32_t code, int holdFrames);
  void Hold(int32_t code, int frames);
  void PointerTap(int32_t key, int32_t argument);
  // The overlay's buttons with the key messages they send.
  void MenuButton();
  void BackButton();
  void MixButton();
  // A main-menu button of the overlay: the press with its index, the release that selects.
  void MenuItemButton(int32_t index);

  void Step();
  void AnswerPopup();
  void Title();
  void MainMenu();
  void InGame();
  void Play();
  void InMenu();
  void Walk();
  void SaveBySystemTab(bool thenMainMenu);
  void PauseAndResume();
  void Sample();

  int Roll(int below) { return static_cast<int>(random_() % static_cast<uint32_t>(below)); }
  bool Chance(int perMille) { return Roll(1000) < perMille; }

  SoakWorld& world_;
  std::mt19937 random_;
  Counts counts_;
  int64_t budget_ = 0;
  int64_t progressEvery_ = 0;
  int64_t outOfPlay_ = 0;
  bool faulted_ = false;
  std::set<int> maps_;
  int lastMap_ = -1;
  // The walk's goal tile and how long it has been walked to.
  int goalX_ = -1;
  int goalY_ = -1;
  int goalSteps_ = 0;
  int stuck_ = 0;
  int lastTileX_ = -1;
  int lastTileY_ = -1;
  int wander_ = 0;
  int menuSteps_ = 0;
};

}  // namespace wipi
