#pragma once
// A run-length image's pixels converted to RGB565 once for the palette it is drawn with, so that
// drawing copies colours instead of looking every pixel up. Made at the first draw that can use
// it, remade when the palette's stamp changes, and never larger than twice the image's stream.
//
// Two forms, chosen by the stream's shape:
//  - runs: per row, pairs of (skip, count) words, each followed by count pixels, until the row's
//    pixels add up to the width;
//  - dense: width x height pixels, the transparent ones holding a key colour that no pixel of
//    the image has; images of many short runs are drawn row by row without decoding.
#include <cstddef>
#include <cstdint>

class CTxPalette16;

class TxRleCache {
 public:
  enum class Form : uint8_t { kNone, kRuns, kDense };

  TxRleCache() = default;
  ~TxRleCache() { Free(); }
  TxRleCache(const TxRleCache&) = delete;
  TxRleCache& operator=(const TxRleCache&) = delete;

  // Makes the pixels for the palette unless they are current. A stream that is not width x
  // height, or whose conversion would not fit twice its size, is refused once and for all (until
  // Free): its images keep drawing from the stream.
  void Update(const uint8_t* stream, uint32_t size, int width, int height, const CTxPalette16& palette);
  // Whether the pixels are those of the palette as it is now.
  bool Current(const CTxPalette16& palette) const;
  void Free();

  Form form = Form::kNone;
  // Set by a refused stream.
  bool refused = false;
  uint16_t width = 0, height = 0;
  // The transparent pixels of the dense form.
  uint16_t key = 0;
  uint16_t* pixels = nullptr;
  // The size of the allocation of pixels.
  size_t bytes = 0;
  uint32_t stamp = 0;
  const uint16_t* colours = nullptr;

  // Test support: every cache made from now on takes this form where it fits (kNone: the form
  // the stream's shape asks for).
  static void ForceFormForTest(Form form);

 private:
  bool Build(const uint8_t* stream, uint32_t size, int width, int height, const uint16_t* palette);
};
