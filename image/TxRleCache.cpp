#include "TxRleCache.h"

#include "CTxPalette16.h"
#include "TxZeroStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

TxRleCache::Form g_forcedForm = TxRleCache::Form::kNone;

// Below this mean length of the opaque runs (16-pixel tiles among them) the dense form draws
// faster than copying runs.
constexpr uint32_t kDenseRunLength = 24;

// Walks a stream row by row and gathers each row's opaque runs (the pixels of literals that follow
// each other make one run), writing the runs form when runs is set and the dense form when
// pixels is (its transparent pixels already hold the key). False for a stream that is not
// exactly height rows of width pixels followed by the image end.
class RunGatherer {
 public:
  RunGatherer(const uint8_t* stream, uint32_t size, int width, int height)
      : s_(stream), size_(size), width_(width), height_(height) {}

  bool Walk(const uint16_t* palette, uint16_t* runs, uint16_t* pixels) {
    uint32_t at = 0;
    int row = 0, col = 0;
    runs_ = opaque = 0;
    out_ = runs;
    StartRow();
    for (;;) {
      if (size_ - at < 2) return false;
      const auto code = static_cast<uint16_t>(s_[at] | s_[at + 1] << 8);
      at += 2;
      if (code == kTxZeroImageEnd) return row == height_;
      if (row >= height_) return false;
      if (code == kTxZeroRowEnd) {
        if (col != width_) return false;
        EndRow();
        ++row;
        col = 0;
        if (row < height_) StartRow();
      } else if (code < kTxZeroLiteral) {
        if (code > width_ - col) return false;
        Skip(code);
        col += code;
      } else {
        const int n = code - kTxZeroLiteral;
        if (n > width_ - col || n > static_cast<int64_t>(size_ - at)) return false;
        const uint8_t* idx = s_ + at;
        for (int i = 0; i < n; ++i) used[idx[i]] = true;
        if (pixels) {
          uint16_t* to = pixels + static_cast<size_t>(row) * width_ + col;
          for (int i = 0; i < n; ++i) to[i] = palette[idx[i]];
        }
        Literal(idx, n, palette);
        at += n;
        col += n;
      }
    }
  }

  // The words of the runs form.
  size_t Words() const { return size_t{static_cast<uint32_t>(height_)} + 2 * size_t{runs_} + opaque; }

  uint32_t runs_ = 0, opaque = 0;
  bool used[256] = {};

 private:
  void StartRow() {
    rowRuns_ = 0;
    if (out_) count_ = out_++;
  }
  void Skip(int n) {
    if (n == 0) return;
    if (run_ > 0) Close();
    skip_ += n;
  }
  void Literal(const uint8_t* idx, int n, const uint16_t* palette) {
    if (n == 0) return;
    if (run_ == 0 && out_) {
      // The run's words are filled when it closes.
      pair_ = out_;
      out_ += 2;
    }
    if (out_) {
      for (int i = 0; i < n; ++i) out_[i] = palette[idx[i]];
      out_ += n;
    }
    run_ += n;
  }
  void Close() {
    if (out_) {
      pair_[0] = static_cast<uint16_t>(skip_);
      pair_[1] = static_cast<uint16_t>(run_);
    }
    ++rowRuns_;
    ++runs_;
    opaque += static_cast<uint32_t>(run_);
    skip_ = 0;
    run_ = 0;
  }
  // Transparent pixels at the end of a row need no words.
  void EndRow() {
    if (run_ > 0) Close();
    if (out_) *count_ = static_cast<uint16_t>(rowRuns_);
    skip_ = 0;
  }

  const uint8_t* s_;
  uint32_t size_;
  int width_, height_;
  uint16_t* out_ = nullptr;
  uint16_t* pair_ = nullptr;
  uint16_t* count_ = nullptr;
  int skip_ = 0, run_ = 0, rowRuns_ = 0;
};

// The smallest RGB565 value that no used index shows: at most 256 values are taken.
uint16_t FreeKey(const bool* used, const uint16_t* palette) {
  uint16_t taken[256];
  int n = 0;
  for (int i = 0; i < 256; ++i) {
    if (used[i]) taken[n++] = palette[i];
  }
  std::sort(taken, taken + n);
  uint16_t key = 0;
  for (int i = 0; i < n && taken[i] <= key; ++i) {
    if (taken[i] == key) ++key;
  }
  return key;
}

}  // namespace

void TxRleCache::ForceFormForTest(Form f) { g_forcedForm = f; }

bool TxRleCache::Current(const CTxPalette16& palette) const {
  return pixels && stamp == palette.stamp && colours == palette.colours;
}

void TxRleCache::Free() {
  delete[] pixels;
  pixels = nullptr;
  bytes = 0;
  form = Form::kNone;
  refused = false;
  stamp = 0;
  colours = nullptr;
}

void TxRleCache::Update(const uint8_t* stream, uint32_t size, int w, int h, const CTxPalette16& palette) {
  if (refused || Current(palette)) return;
  Free();
  if (!stream || !palette.colours || w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF ||
      !Build(stream, size, w, h, palette.colours)) {
    refused = true;
    return;
  }
  stamp = palette.stamp;
  colours = palette.colours;
}

bool TxRleCache::Build(const uint8_t* stream, uint32_t size, int w, int h, const uint16_t* palette) {
  RunGatherer shape(stream, size, w, h);
  if (!shape.Walk(nullptr, nullptr, nullptr)) return false;
  const size_t budget = size_t{size} * 2;
  const size_t runBytes = shape.Words() * 2;
  const size_t denseBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 2;
  bool dense = shape.opaque < kDenseRunLength * shape.runs_;
  if (g_forcedForm != Form::kNone) dense = g_forcedForm == Form::kDense;
  if (dense && denseBytes > budget) dense = false;
  const size_t need = dense ? denseBytes : runBytes;
  if (need > budget) return false;
  // One word at least, so that an image of no pixels has its (empty) cache too.
  const size_t words = need / 2 ? need / 2 : 1;
  pixels = new (std::nothrow) uint16_t[words];
  if (!pixels) return false;
  if (dense) {
    key = FreeKey(shape.used, palette);
    std::fill(pixels, pixels + words, key);
    shape.Walk(palette, nullptr, pixels);
  } else {
    shape.Walk(palette, pixels, nullptr);
  }
  bytes = words * 2;
  form = dense ? Form::kDense : Form::kRuns;
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
  return true;
}
