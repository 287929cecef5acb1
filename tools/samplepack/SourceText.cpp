/*
 * Breaks source text into numbered lines of words and reads those words as text, numbers or
 * colours. Read splits at blanks and knows quotes and comments, ReadTable splits at tabs; both go
 * through ReadWholeFile and Parse. Blank and comment lines are dropped but still counted, so
 * numbers match the file, and each kept line has at least one word, which lets callers look at
 * words[0] directly. Word, Int and Colour end in Fail on bad input, which throws SourceError with
 * the name and line number.
 */
#include "SourceText.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace drovane::samplepack {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Words of one line; a quoted word keeps its escapes for Unescape.
bool SplitWords(const std::string& line, std::vector<std::string>* words) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // "#" alone starts a comment; "#ff8000" and glyph rows are words.
    if (c == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r')) break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Copies the backslash with the character after it, so that an escaped quote does not
        // close the word; Unescape resolves the pair later.
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i];
          word += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        word += line[i++];
      }
      if (!closed) return false;
      word = Unescape(word);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SourceError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

SourceText SourceText::Read(const std::filesystem::path& file) { return Parse(file.string(), ReadWholeFile(file)); }

SourceText SourceText::ReadTable(const std::filesystem::path& file) {
  return Parse(file.string(), ReadWholeFile(file), true);
}

SourceText SourceText::Parse(const std::string& name, const std::string& text, bool tabs) {
  SourceText source;
  source.name_ = name;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Needed for tables with CRLF line ends, whose last cell would otherwise keep the '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    SourceLine parsed;
    parsed.number = number;
    if (tabs) {
      if (line.empty() || line.rfind("# ", 0) == 0 || line == "#") continue;
      size_t start = 0;
      while (true) {
        const size_t tab = line.find('\t', start);
        // Empty cells are kept, so "a", two tabs and "b" make three words and columns keep their
        // numbers.
        parsed.words.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
    } else if (!SplitWords(line, &parsed.words)) {
      throw SourceError(name + ":" + std::to_string(number) + ": unclosed quote");
    }
    if (!parsed.words.empty()) source.lines_.push_back(std::move(parsed));
  }
  return source;
}

void SourceText::Fail(const SourceLine& line, const std::string& what) const {
  throw SourceError(name_ + ":" + std::to_string(line.number) + ": " + what);
}

void SourceText::ExpectWords(const SourceLine& line, size_t count) const {
  // The count includes the keyword, the message does not: "rect" with four values against a count
  // of 6 reports 5 values, not 4.
  if (line.words.size() != count) {
    Fail(line, "\"" + line.words[0] + "\" takes " + std::to_string(count - 1) + " values, not " +
                   std::to_string(line.words.size() - 1));
  }
}

const std::string& SourceText::Word(const SourceLine& line, size_t i) const {
  if (i >= line.words.size()) Fail(line, "value " + std::to_string(i) + " is missing");
  return line.words[i];
}

int64_t SourceText::Int(const SourceLine& line, size_t i, int64_t low, int64_t high) const {
  const std::string& word = Word(line, i);
  size_t used = 0;
  int64_t value = 0;
  try {
    // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is 8. A value too large for 64
    // bits throws and is reported as not a number.
    value = std::stoll(word, &used, 0);
  } catch (const std::exception&) {
    Fail(line, "\"" + word + "\" is not a number");
  }
  // stoll stops at the first character it cannot use, so "12px" would pass as 12 without this.
  if (used != word.size()) Fail(line, "\"" + word + "\" is not a number");
  if (value < low || value > high) {
    Fail(line, word + " is outside " + std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

uint16_t SourceText::Colour(const SourceLine& line, size_t i) const {
  const std::string& word = Word(line, i);
  if (word.size() == 7 && word[0] == '#') {
    int v[6];
    for (int k = 0; k < 6; ++k) {
      v[k] = HexDigit(word[1 + k]);
      if (v[k] < 0) Fail(line, "\"" + word + "\" is not a colour");
    }
    return Rgb565(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
  }
  // A word in another form is read as a number already in the 16-bit layout.
  return static_cast<uint16_t>(Int(line, i, 0, 0xFFFF));
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[++i];
    if (e == 'n') {
      out += '\n';
    } else if (e == 't') {
      out += '\t';
    } else if (e == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      // Other escapes drop the backslash, which is how an escaped quote or backslash comes out. An
      // \x without two hex digits after it also ends here and leaves the x.
      out += e;
    }
  }
  return out;
}

// Keeps the top 5, 6 and 5 bits of values from 0 to 255: #ff8000 gives 31, 32 and 0, packed as
// 0xFC00.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

}  // namespace drovane::samplepack
