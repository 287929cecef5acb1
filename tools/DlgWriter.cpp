/*
 * Collects dialogue texts and lays them out behind a table of their offsets, in the order they
 * were added, so the index Add returns is also the text's place in that table.
 */
#include "DlgWriter.h"

#include "GameText.h"

#include <stdexcept>

namespace drovane::tools {

namespace {

void PutLe32(std::vector<uint8_t>& out, size_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t DlgWriter::Add(std::string text) {
  if (!IsGameText(text)) throw std::invalid_argument("a dialogue text holds a zero or a broken character");
  if (text.size() > kMaxTextBytes) throw std::invalid_argument("a dialogue text holds at most 1023 bytes");
  texts_.push_back(std::move(text));
  return static_cast<uint32_t>(texts_.size() - 1);
}

std::vector<uint8_t> DlgWriter::Build() const {
  std::vector<uint8_t> out;
  PutLe32(out, texts_.size());
  // The first text starts right after the count and the offsets: "AB" and "C" get offsets 12 and
  // 15, and the file is 17 bytes long.
  size_t offset = 4 + 4 * texts_.size();
  for (const std::string& text : texts_) {
    PutLe32(out, offset);
    offset += text.size() + 1;
  }
  for (const std::string& text : texts_) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  return out;
}

}  // namespace drovane::tools
