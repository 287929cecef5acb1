#include "ToneSource.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "WaveWriter.h"

namespace drovane::samplepack {

namespace {

constexpr double kPeak = 90.0;
constexpr double kAttackMs = 4.0;

// A sine sweeping from f0 to f1 with a short attack and a fading tail, appended to samples.
void AddTone(std::vector<uint8_t>* samples, double f0, double f1, int ms) {
  const int n = static_cast<int>(int64_t{ms} * ToneSource::kRate / 1000);
  const double attack = kAttackMs * ToneSource::kRate / 1000;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? double(i) / (n - 1) : 0;
    const double f = f0 + (f1 - f0) * t;
    double level = f > 0 ? kPeak * std::exp(-3.0 * t) : 0;
    if (i < attack) level *= i / attack;
    samples->push_back(static_cast<uint8_t>(std::lround(128 + level * std::sin(phase))));
    phase += 2 * std::numbers::pi * f / ToneSource::kRate;
  }
}

}  // namespace

double ToneSource::NoteHz(const std::string& note) {
  if (note == "R") return 0;
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return -1;
  int semitone = kSemitone[note[0] - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return -1;
  const int octave = note[i] - '0';
  const int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<std::pair<int, std::vector<uint8_t>>> ToneSource::Parse(const SourceText& source) {
  std::vector<std::pair<int, std::vector<uint8_t>>> out;
  for (const SourceLine& line : source.Lines()) {
    const int number = static_cast<int>(source.Int(line, 0, 0, 999));
    const std::string& kind = source.Word(line, 1);
    std::vector<uint8_t> samples;
    if (kind == "tone") {
      source.ExpectWords(line, 4);
      const double hz = static_cast<double>(source.Int(line, 2, 20, 8000));
      AddTone(&samples, hz, hz, static_cast<int>(source.Int(line, 3, 1, 10000)));
    } else if (kind == "chirp") {
      source.ExpectWords(line, 5);
      AddTone(&samples, static_cast<double>(source.Int(line, 2, 20, 8000)),
              static_cast<double>(source.Int(line, 3, 20, 8000)), static_cast<int>(source.Int(line, 4, 1, 10000)));
    } else if (kind == "melody") {
      source.ExpectWords(line, 4);
      const int ms = static_cast<int>(source.Int(line, 2, 1, 5000));
      std::istringstream notes(source.Word(line, 3));
      std::string note;
      while (notes >> note) {
        const double hz = NoteHz(note);
        if (hz < 0) source.Fail(line, "\"" + note + "\" is not a note");
        AddTone(&samples, hz, hz, ms);
      }
    } else {
      source.Fail(line, "a sound is tone, chirp or melody");
    }
    if (samples.empty()) source.Fail(line, "a sound without samples");
    out.emplace_back(number, tools::MakeWave(1, kRate, 8, samples));
  }
  return out;
}

}  // namespace drovane::samplepack
