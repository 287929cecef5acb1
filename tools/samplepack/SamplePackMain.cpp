// drovane_samplepack <source dir> <output dir>: makes the sample resource pack.
#include <cstdio>
#include <exception>

#include "SamplePack.h"

// Returns 2 for a wrong number of arguments, 1 when the build throws, with the message on stderr,
// and 0 otherwise. The count printed includes files left unchanged.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drovane_samplepack <source dir> <output dir>\n");
    return 2;
  }
  try {
    const auto written = drovane::samplepack::SamplePack::Build(argv[1], argv[2]);
    std::printf("drovane_samplepack: %zu data files in %s\n", written.size(), argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drovane_samplepack: %s\n", e.what());
    return 1;
  }
}
