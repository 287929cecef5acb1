// Runs a fuzz target's entry point without libFuzzer: replays the files of the corpus folders
// given, then a fixed number of random mutations of them and of the target's well-formed seeds. Every input
// is timed; one that takes longer than --max-input-ms fails the run, as libFuzzer's -timeout does.
// An input that fails is written to <target>-failed-input in the current folder.
// Usage: <target>_fuzz_driver [--runs N] [--seed S] [--max-input-ms MS] [--write-seeds DIR]
//                             [corpus folder or file...]
#include "FuzzSeeds.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The sanitizers' hook for their own reports, when they are linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 11);
  }
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_;
};

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One to four edits of the kinds that reach the readers' bounds: flipped bits, counts and
// offsets set to edge values, cuts, and repeated or removed spans.
std::vector<uint8_t> Mutate(std::vector<uint8_t> b, Rng& rng) {
  const int edits = 1 + static_cast<int>(rng.Below(4));
  for (int e = 0; e < edits; ++e) {
    const size_t at = rng.Below(static_cast<uint32_t>(b.size() + 1));
    switch (rng.Below(7)) {
      case 0:
        if (at < b.size()) b[at] ^= static_cast<uint8_t>(1u << rng.Below(8));
        break;
      case 1: {
        static const uint8_t bytes[] = {0, 1, 0x7F, 0x80, 0xFE, 0xFF, 100, 101, 0x10, 0x21};
        if (at < b.size()) b[at] = bytes[rng.Below(sizeof bytes)];
        break;
      }
      case 2: {
        const uint32_t size = static_cast<uint32_t>(b.size());
        const uint32_t values[] = {0, 1, 16, size, size - 1, size + 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x0FFFFFFF, 0x8000};
        Put32(b, at, values[rng.Below(10)]);
        break;
      }
      case 3:
        b.resize(at);
        break;
      case 4:
        if (at < b.size()) {
          const size_t n = std::min<size_t>(1 + rng.Below(16), b.size() - at);
          b.insert(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        }
        break;
      case 5:
        if (at < b.size()) b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(b.size(), at + 1 + rng.Below(8))));
        break;
      default:
        b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng.Next()));
        break;
    }
  }
  return b;
}

// The input being run and where it goes when the run dies on it.
const std::vector<uint8_t>* g_current = nullptr;
std::string g_failedPath;

void SaveCurrent() {
  if (!g_current) return;
  // Only what is safe inside a signal handler.
  const int fd = ::open(g_failedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (!g_current->empty()) {
    [[maybe_unused]] const ssize_t n = ::write(fd, g_current->data(), g_current->size());
  }
  ::close(fd);
}

void OnFatalSignal(int signal) {
  SaveCurrent();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void Run(const std::vector<uint8_t>& input, long maxInputMs, const char* what, long index) {
  g_current = &input;
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(input.data(), input.size());
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  if (maxInputMs > 0 && ms > maxInputMs) {
    SaveCurrent();
    std::fprintf(stderr, "%s input %ld (%zu bytes) took %lld ms, more than %ld ms: written to %s\n", what, index,
                 input.size(), static_cast<long long>(ms), maxInputMs, g_failedPath.c_str());
    std::abort();
  }
  g_current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string target = fs::path(argv[0]).filename().string();
  g_failedPath = target + "-failed-input";
  // Traps of broken promises and aborts; faults are left to the sanitizers' own report when
  // they are linked in, which then calls back.
  for (int s : {SIGILL, SIGABRT, SIGTRAP}) std::signal(s, OnFatalSignal);
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(SaveCurrent);
  } else {
    for (int s : {SIGSEGV, SIGBUS, SIGFPE}) std::signal(s, OnFatalSignal);
  }

  long runs = 1000;
  long maxInputMs = 0;
  uint64_t seed = 1;
  std::vector<std::vector<uint8_t>> inputs = wipi::FuzzSeeds();
  const size_t madeSeeds = inputs.size();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--max-input-ms") && i + 1 < argc) {
      maxInputMs = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--write-seeds") && i + 1 < argc) {
      const fs::path dir = argv[++i];
      fs::create_directories(dir);
      for (size_t s = 0; s < madeSeeds; ++s) {
        std::ofstream(dir / ("seed-" + std::to_string(s)), std::ios::binary)
            .write(reinterpret_cast<const char*>(inputs[s].data()), static_cast<std::streamsize>(inputs[s].size()));
      }
      return 0;
    } else if (fs::is_directory(argv[i])) {
      for (const auto& entry : fs::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) inputs.push_back(ReadAll(entry.path()));
      }
    } else if (fs::is_regular_file(argv[i])) {
      inputs.push_back(ReadAll(argv[i]));
    }
  }
  if (madeSeeds == 0) {
    std::fprintf(stderr, "%s: the target made no seeds\n", target.c_str());
    return 1;
  }
  for (size_t i = 0; i < inputs.size(); ++i) Run(inputs[i], maxInputMs, "replayed", static_cast<long>(i));
  Rng rng(seed);
  for (long r = 0; r < runs; ++r) {
    const std::vector<uint8_t> input = Mutate(inputs[rng.Below(static_cast<uint32_t>(inputs.size()))], rng);
    Run(input, maxInputMs, "mutated", r);
  }
  std::printf("%s: %zu replayed, %ld mutated\n", target.c_str(), inputs.size(), runs);
  return 0;
}
