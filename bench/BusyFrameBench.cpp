// The game's busy frame: the sample pack's field map 001 at night (the light map on), with 30
// slimes on free tiles, the rain's particles and the HUD, played by the game's own frame timer on
// the headless stand-in. Figures only: the CPU time of a whole frame (drawing and the world's
// update) and of its drawing alone, each the best of several batches.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvMenuState.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvTimeMgr.h"
#include "CKsParticleMgr.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "DvMapNpcRecord.h"
#include "KsEventType.h"
#include "KsKeyCode.h"
#include "SoakWorld.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

namespace {

constexpr int kFieldMap = 1;
constexpr int kMonsters = 30;
constexpr int kSlimeRow = 3;     // XlsChar row of the field's slimes
constexpr int kSlimeSprite = 1;  // their "char/" entry
constexpr int kRain = 1;
constexpr int kNightMinute = 23 * 60;
constexpr double kGoalNs = 500000;

double ThreadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

class Bench {
 public:
  explicit Bench(wipi::SoakWorld& world) : world_(world) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Frame();
  }
  bool Until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  void Key(int32_t code) {
    world_.KeyPress(code);
    Frames(1);
    world_.KeyRelease(code);
    Frames(1);
  }
  void Button(int32_t index) {
    world_.Pointer(KS_EVT_POINTER_PRESS, 160, 120, KS_KEY_DOWN, index, 0);
    Frames(1);
    world_.Pointer(KS_EVT_POINTER_RELEASE, 160, 120, KS_KEY_SELECT, 0, 0);
    Frames(2);
  }
  void AnswerPopup() {
    if (CKsUIPopupUI* top = CKsUIMgr::Instance()->GetTopPopup()) top->opening = CKsUIPopupUI::kOpenAt;
    Key(KS_KEY_SELECT);
  }
  // Talk and popups answered until the HUD is free.
  bool Settle() {
    for (int i = 0; i < 400; ++i) {
      CDvGameUI* hud = world_.Hud();
      if (!world_.InPlay() || !hud) {
        Frames(1);
      } else if (world_.PopupCount() > 0) {
        AnswerPopup();
      } else if (hud->IsTalkUp()) {
        Key(KS_KEY_SELECT);
      } else if (!hud->IsHudVisible()) {
        Frames(1);
      } else {
        return true;
      }
    }
    return false;
  }

  // A new game in slot 0, the opening scene skipped, play on the town map.
  bool StartNewGame() {
    CDvApp* app = world_.App();
    if (!Until([&] { return app->StateId() == DV_STATE_TITLE; }, 10)) return false;
    Frames(150);
    Key(KS_KEY_5);
    if (app->StateId() != DV_STATE_MENU) return false;
    Button(CDvMenuState::kNewGame);
    Button(0);
    world_.KeyPress(KS_KEY_0);
    world_.KeyRelease(KS_KEY_0);
    Frames(1);
    Key(KS_KEY_SELECT);
    if (!Until([&] { return world_.Hud() && world_.Hud()->IsTalkUp(); }, 200)) return false;
    Key(KS_KEY_HASH);
    return Until([&] { return world_.InPlay(); }, 400) && Settle();
  }

  // The field map by a walk through its portal's change, then night, rain and the slimes.
  bool MakeBusyField() {
    CDvMap* map = CDvMap::Instance();
    if (!map || !map->SetNextMap(kFieldMap, 2, 10, 1)) return false;
    map->StartTransition();
    if (!Until([&] { return world_.InPlay() && map->currentMap == kFieldMap; }, 400) || !Settle()) return false;
    CDvTimeMgr::Instance()->SetMinute(kNightMinute);
    // The light map is the picture quality's above 0.
    CDvGraphics::Instance()->SetQuality(2);
    map->SetWeather(kRain);
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    for (int y = 1; y < map->Height() && objects->CountLiveMobs() < kMonsters; ++y) {
      for (int x = 1; x < map->Width() && objects->CountLiveMobs() < kMonsters; ++x) {
        if ((x + 2 * y) % 3 != 0 || (map->GetTileAttr(x, y, 0) & 0xC1) != 0 || objects->GetObjectAtTile(x, y)) continue;
        DvMapNpcRecord record;
        record.sprite = kSlimeSprite;
        record.facing = static_cast<uint8_t>((x + y) % 4);
        record.tileX = static_cast<uint8_t>(x);
        record.tileY = static_cast<uint8_t>(y);
        record.charId = kSlimeRow;
        objects->CreateNpcFromRecord(record);
      }
    }
    Frames(5);
    return objects->CountLiveMobs() >= kMonsters;
  }

  // The hero kept standing: the slimes' bites would end the scene.
  void Heal() {
    if (CDvPlayer* hero = world_.Hero()) hero->hp = hero->GetMaxHP();
  }

  // Batches of each in turn, the best batch of each: mean nanoseconds of CPU of one call, so
  // that changes in the machine's load touch both alike.
  std::pair<double, double> NsPerSideBySide(const std::function<void()>& f, const std::function<void()>& g,
                                            int batches, int reps) {
    double best[2] = {1e300, 1e300};
    for (int b = 0; b < batches; ++b) {
      for (int k = 0; k < 2; ++k) {
        Heal();
        const double t0 = ThreadNs();
        for (int i = 0; i < reps; ++i) (k == 0 ? f : g)();
        best[k] = std::min(best[k], (ThreadNs() - t0) / reps);
      }
    }
    return {best[0], best[1]};
  }

 private:
  wipi::SoakWorld& world_;
};

}  // namespace

int main() {
  wipi::SoakWorld world(DROVANE_SAMPLE_PACK_DIR);
  if (!world.Start(1)) {
    std::fprintf(stderr, "busy frame: the game did not start\n");
    return 1;
  }
  Bench bench(world);
  if (!bench.StartNewGame() || !bench.MakeBusyField()) {
    std::fprintf(stderr, "busy frame: the field map with its slimes was not reached%s\n",
                 world.Asserted() ? (" (assertion: " + world.AssertLog() + ")").c_str() : "");
    return 1;
  }
  CDvApp* app = world.App();
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  const int monsters = objects->CountLiveMobs();
  const int emitters = CKsParticleMgr::Instance() ? CKsParticleMgr::Instance()->EmitterCount() : 0;
  const auto [frameNs, drawNs] = bench.NsPerSideBySide([&] { world.Frame(); }, [&] { app->Draw(); }, 15, 200);
  const bool held = !world.InPlay() || world.PopupCount() > 0;
  std::printf("busy frame: map %03d at %02d:00 (darkness %d, light map %s), %d monsters, %d particle emitters, the HUD\n",
              kFieldMap, CDvTimeMgr::Instance()->Hour(), CDvTimeMgr::Instance()->GetDarkness(),
              CDvGraphics::Instance()->Quality() != 0 ? "on" : "off", monsters, emitters);
  std::printf("  %.0f ns of CPU per frame (drawing and update), of which drawing %.0f ns (goal <= %.0f ns: %s)%s\n",
              frameNs, drawNs, kGoalNs, frameNs <= kGoalNs ? "met" : "NOT met",
              held ? "; the world was held at the end" : "");
  const bool asserted = world.Asserted();
  if (asserted) std::printf("  assertion logged: %s\n", world.AssertLog().c_str());
  world.Stop();
  return asserted ? 1 : 0;
}
