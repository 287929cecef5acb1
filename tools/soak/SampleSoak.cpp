// The sample world played for a number of frames by a seeded random player, on the headless
// stand-in platform:
//   sample_soak [--frames N] [--seed S] [--progress N] [--pack DIR]
// Prints the frames per second of CPU, the peak heap and whether an assertion was logged; exits
// 1 when one was, or the platform shut down, 2 when the game did not start.
#include "KsMemory.h"
#include "SoakPlayer.h"
#include "SoakWorld.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

void Usage() {
  // Goes to stderr, which keeps the report on stdout by itself.
  std::fprintf(stderr, "usage: sample_soak [--frames N] [--seed S] [--progress N] [--pack DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
  long long frames = 20000;
  unsigned long seed = 1;
  long long progress = 0;
  // The pack directory compiled in, used unless --pack names another.
  std::string pack = DROVANE_SAMPLE_PACK_DIR;
  for (int i = 1; i < argc; ++i) {
    // An option standing last without its value matches no branch and ends in the usage text.
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--frames") && hasValue) {
      // atoll gives 0 for text that is no number, which the test after the loop refuses.
      frames = std::atoll(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
      seed = std::strtoul(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--progress") && hasValue) {
      progress = std::atoll(argv[++i]);
    } else if (!std::strcmp(argv[i], "--pack") && hasValue) {
      pack = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }
  // Checked before the world is built, so a bad count or directory costs no start.
  if (frames <= 0 || !std::filesystem::is_directory(pack)) {
    Usage();
    return 2;
  }

  wipi::SoakWorld world(pack);
  if (!world.Start(static_cast<uint32_t>(seed))) {
    std::fprintf(stderr, "the game did not start\n");
    return 2;
  }
  // The world and the player get the same seed, so a run is repeated by giving the printed seed,
  // frame count and pack again.
  wipi::SoakPlayer player(world, static_cast<uint32_t>(seed));
  // Both clocks start after the game has, so loading is not part of the speed.
  const std::clock_t cpu0 = std::clock();
  const auto wall0 = std::chrono::steady_clock::now();
  // False when the player stopped on a fault, which includes the application being gone without
  // any assertion; that also makes the exit code 1.
  const bool clean = player.Play(frames, progress);
  const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const auto& c = player.counts();

  int32_t poolCapacity = 0, poolPeak = 0;
  HeapGetStatus(&poolCapacity, nullptr, &poolPeak);
  const bool asserted = world.Asserted();
  const bool down = world.PlatformDown();
  // The log and the two flags are taken while the world still runs, ahead of Stop.
  const std::string log = asserted ? world.AssertLog() : std::string();

  // A share of the frames actually played, not of those asked for, with 0 when there were none.
  auto share = [&](long long n) { return c.frames ? 100.0 * double(n) / double(c.frames) : 0.0; };
  std::printf("sample soak: seed %lu, %lld of %lld frames\n", seed, static_cast<long long>(c.frames), frames);
  // A very short run can measure no CPU time at all, so the division is guarded.
  std::printf("  %.0f frames per second of CPU (%.1f s CPU, %.1f s wall)\n", cpu > 0 ? double(c.frames) / cpu : 0.0, cpu,
              wall);
  // The six shares add up to 100%, apart from rounding, because the player files each frame under
  // exactly one of them.
  std::printf("  frames: play %.1f%%, in-game menus %.1f%%, popups %.1f%%, scenes %.1f%%, title and main menu %.1f%%, "
              "paused %.1f%%; longest out of play %lld\n",
              share(c.playFrames), share(c.menuFrames), share(c.popupFrames), share(c.sceneFrames), share(c.frontFrames),
              share(c.pausedFrames), static_cast<long long>(c.longestOutOfPlay));
  std::printf("  keys %lld, pointer records %lld, pauses %lld, menus opened %lld, saves %lld, continues %lld, new games "
              "%lld, map changes %lld, maps",
              static_cast<long long>(c.keys), static_cast<long long>(c.pointers), static_cast<long long>(c.pauses),
              static_cast<long long>(c.menusOpened), static_cast<long long>(c.saves), static_cast<long long>(c.continues),
              static_cast<long long>(c.newGames), static_cast<long long>(c.mapChanges));
  for (int m : player.MapsVisited()) std::printf(" %d", m);
  std::printf("\n");
  std::printf("  peak heap %.1f KiB (%s, at each frame's end); static pool peak %d of %d bytes\n",
              double(c.peakHeap) / 1024.0, wipi::SoakWorld::HeapCounterName(), poolPeak, poolCapacity);
  std::printf("  ks_assert.log written: %s; platform shut down: %s\n", asserted ? "YES" : "no", down ? "YES" : "no");
  if (asserted) std::printf("--- ks_assert.log ---\n%s\n", log.c_str());
  // Comes last, since the report still asks the player and the counters for their figures.
  world.Stop();
  return clean && !asserted && !down ? 0 : 1;
}
