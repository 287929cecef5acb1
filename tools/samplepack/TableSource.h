#pragma once
// Tables from tab-separated sources; text cells take the escapes of Unescape, and bytes of 0x80
// or more only as \xHH in the game's encoding (a UTF-8 source character is refused, since no
// conversion table to the game's code page is carried here).
//
// Spreadsheet: a "types" row (i8 u8 i16 u16 i32, or tN for a text of N bytes), then one row of
// cells per table row. Text table: rows "<number><TAB><text>" in rising order; numbers left out
// hold empty texts. Particles: a "file" row naming the fields given, then one row per file.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "KstWriter.h"
#include "KxlWriter.h"
#include "PtcWriter.h"
#include "SourceText.h"

namespace drovane::samplepack {

class TableSource {
 public:
  static tools::KxlWriter Sheet(const SourceText& source);
  static tools::KstWriter Texts(const SourceText& source);
  // (file name, record) per row.
  static std::vector<std::pair<std::string, tools::PtcWriter>> Particles(const SourceText& source);

  // A text cell as game bytes (see above).
  static std::string GameText(const SourceText& source, const SourceLine& line, const std::string& cell);
};

}  // namespace drovane::samplepack
