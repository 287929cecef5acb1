#include "ToneSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "WaveWriter.h"

namespace drovane::samplepack {

namespace {

constexpr double kPeak = 90.0;
constexpr double kAttackMs = 4.0;
constexpr double kReleaseMs = 6.0;

int SampleCount(int ms) { return static_cast<int>(int64_t{ms} * ToneSource::kRate / 1000); }

// Level of sample i of n: a short attack, a fading body and a release to silence.
double Envelope(int i, int n) {
  const double t = n > 1 ? double(i) / (n - 1) : 0;
  const double attack = kAttackMs * ToneSource::kRate / 1000;
  const double release = kReleaseMs * ToneSource::kRate / 1000;
  double level = kPeak * std::exp(-3.0 * t);
  if (i < attack) level *= i / attack;
  if (n - 1 - i < release) level *= (n - 1 - i) / release;
  return level;
}

uint8_t Sample(double level, double wave) { return static_cast<uint8_t>(std::lround(128 + level * wave)); }

// A sine sweeping from f0 to f1, appended to samples; frequency 0 is a rest.
void AddTone(std::vector<uint8_t>* samples, double f0, double f1, int ms) {
  const int n = SampleCount(ms);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? double(i) / (n - 1) : 0;
    const double f = f0 + (f1 - f0) * t;
    samples->push_back(Sample(f > 0 ? Envelope(i, n) : 0, std::sin(phase)));
    phase += 2 * std::numbers::pi * f / ToneSource::kRate;
  }
}

// White noise through a one-pole low-pass whose cut-off sweeps from f0 to f1: a swish, a thud or
// a hiss. The generator is seeded by the sound number, so a pack is made the same every time.
void AddNoise(std::vector<uint8_t>* samples, double f0, double f1, int ms, int number) {
  const int n = SampleCount(ms);
  uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(number);
  double y = 0;
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? double(i) / (n - 1) : 0;
    const double f = f0 + (f1 - f0) * t;
    const double a = 1 - std::exp(-2 * std::numbers::pi * f / ToneSource::kRate);
    seed = seed * 1664525u + 1013904223u;
    const double x = double(seed >> 8) / double(1u << 23) - 1;
    y += a * (x - y);
    // The low-pass keeps sqrt(a / (2 - a)) of the noise's strength: given back, within full scale.
    const double wave = std::clamp(y / std::sqrt(a / (2 - a)), -1.0, 1.0);
    samples->push_back(Sample(Envelope(i, n), wave));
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
    } else if (kind == "noise") {
      source.ExpectWords(line, 5);
      AddNoise(&samples, static_cast<double>(source.Int(line, 2, 20, 5000)),
               static_cast<double>(source.Int(line, 3, 20, 5000)), static_cast<int>(source.Int(line, 4, 1, 10000)),
               number);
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
      source.Fail(line, "a sound is tone, chirp, noise or melody");
    }
    if (samples.empty()) source.Fail(line, "a sound without samples");
    out.emplace_back(number, tools::MakeWave(1, kRate, 8, samples));
  }
  return out;
}

}  // namespace drovane::samplepack
