#pragma once
// Short sounds made from a tab-separated list, one WAVE file (8-bit mono, 11,025 Hz) per row:
//   <number> tone <hz> <ms>
//   <number> chirp <hz from> <hz to> <ms>
//   <number> noise <hz from> <hz to> <ms>      hiss low-passed at a cut-off sweeping from..to
//   <number> melody <ms per note> <notes: C4 D#4 ... or R for a rest, blank-separated>
// Every tone rises and falls to silence, so notes join and a looped melody wraps without a click.
#include <cstdint>
#include <utility>
#include <vector>

#include "SourceText.h"

namespace drovane::samplepack {

class ToneSource {
 public:
  static constexpr uint32_t kRate = 11025;

  // (sound number, WAVE file) per row. The same source always gives the same bytes.
  static std::vector<std::pair<int, std::vector<uint8_t>>> Parse(const SourceText& source);
  // The frequency of a note name ("A4" is 440 Hz), 0 for a rest; -1 when it is not a note.
  static double NoteHz(const std::string& note);
};

}  // namespace drovane::samplepack
