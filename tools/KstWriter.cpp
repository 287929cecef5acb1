/*
 * Collects numbered strings and writes them behind a table of 16-bit offsets, either plain or
 * wrapped by MakeZt1. Texts are checked as they are added, the total size only when the table is
 * built.
 */
#include "KstWriter.h"

#include "GameText.h"
#include "Zt1Writer.h"

#include <stdexcept>

namespace drovane::tools {

namespace {

constexpr size_t kMaxU16 = 0xFFFF;

void PutLe16(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

KstWriter::KstWriter(std::initializer_list<std::string> texts) {
  for (const std::string& text : texts) Add(text);
}

KstWriter& KstWriter::Add(std::string text) {
  if (!IsGameText(text)) throw std::invalid_argument("a text holds a zero or a broken character");
  if (texts_.size() == kMaxU16) throw std::length_error("a table holds at most 65535 strings");
  texts_.push_back(std::move(text));
  return *this;
}

std::vector<uint8_t> KstWriter::Build() const {
  std::vector<uint8_t> out = {'K', 'S', 'T', 1};
  PutLe16(out, texts_.size());
  // There is one offset more than strings, the last being the file's end: "A" and "BC" give 12, 14
  // and 17.
  size_t offset = 6 + 2 * (texts_.size() + 1);
  for (const std::string& text : texts_) {
    PutLe16(out, offset);
    offset += text.size() + 1;
  }
  // Offsets only grow, so testing the final one covers those already written, which are discarded
  // by the throw.
  if (offset > kMaxU16) throw std::length_error("a text table's offsets reach at most 65535");
  PutLe16(out, offset);
  for (const std::string& text : texts_) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> KstWriter::BuildZt1() const { return MakeZt1(Build()); }

}  // namespace drovane::tools
