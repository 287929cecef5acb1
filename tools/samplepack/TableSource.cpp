/*
 * Turns tab-separated rows into the writers for spreadsheets, text tables and particle records.
 * Sheet and Particles first turn their heading row into a list of columns, then read each further
 * row against it; Texts has no heading and lets a row's number decide its place. Text cells of
 * Sheet and Texts pass through GameText. Bad input goes to the source's Fail, which adds the line,
 * except for a wrong or absent heading, which names the file alone.
 */
#include "TableSource.h"

#include <functional>
#include <map>

#include "GameText.h"

namespace drovane::samplepack {

std::string TableSource::GameText(const SourceText& source, const SourceLine& line, const std::string& cell) {
  // Looks at the cell as typed, before Unescape: afterwards a byte written as \xHH could not be
  // told from a raw one. The cast matters where char is signed, since such bytes would compare as
  // negative.
  for (char c : cell) {
    if (static_cast<unsigned char>(c) >= 0x80) source.Fail(line, "a byte of 0x80 or more is written as \\xHH");
  }
  std::string bytes = Unescape(cell);
  // Judges the unescaped bytes, so what was spelled with \xHH is checked as well.
  if (!tools::IsGameText(bytes)) source.Fail(line, "not text of the game's encoding (a zero or a cut character)");
  return bytes;
}

// Each column type becomes one byte: 0 to 4 for the integers, N + 10 for a text of N bytes. That
// byte list sets up the writer and also steers how the cells below are read.
tools::KxlWriter TableSource::Sheet(const SourceText& source) {
  const auto& lines = source.Lines();
  if (lines.empty() || lines[0].words[0] != "types")
    throw SourceError(source.Name() + ": does not start with \"types\"");
  std::vector<uint8_t> types;
  for (size_t i = 1; i < lines[0].words.size(); ++i) {
    const std::string& t = lines[0].words[i];
    if (t == "i8")
      types.push_back(0);
    else if (t == "u8")
      types.push_back(1);
    else if (t == "i16")
      types.push_back(2);
    else if (t == "u16")
      types.push_back(3);
    else if (t == "i32")
      types.push_back(4);
    else if (t.size() > 1 && t[0] == 't') {
      // The digits after the "t" are wrapped as a one-word line with the heading's number, so Int
      // does the parsing and its errors still point at the heading.
      SourceLine width{lines[0].number, {t.substr(1)}};
      // t1 becomes 11 and t245 becomes 255, the largest value a byte holds; hence the limit of
      // 245.
      types.push_back(static_cast<uint8_t>(source.Int(width, 0, 1, 245) + 10));
    } else {
      source.Fail(lines[0], "unknown column type \"" + t + "\"");
    }
  }
  tools::KxlWriter sheet(types);
  for (size_t r = 1; r < lines.size(); ++r) {
    const SourceLine& line = lines[r];
    if (line.words.size() != types.size()) {
      source.Fail(line, std::to_string(line.words.size()) + " cells for " + std::to_string(types.size()) + " columns");
    }
    std::vector<tools::KxlCell> cells;
    for (size_t c = 0; c < types.size(); ++c) {
      // Codes from 11 up are texts, as the smallest text type is t1.
      if (types[c] >= 11) {
        const std::string text = GameText(source, line, line.words[c]);
        // The width is compared in bytes after unescaping: \x41\x42 counts as two, not eight. A
        // text that fills its column exactly is accepted.
        if (text.size() > tools::KxlWriter::CellWidth(types[c])) source.Fail(line, "a text wider than its column");
        cells.emplace_back(text);
      } else {
        // Read with the full 32-bit range whatever the column's type.
        cells.emplace_back(source.Int(line, c, INT32_MIN, INT32_MAX));
      }
    }
    // An exception from AddRow knows nothing of the source, so it is raised again with the file
    // and line.
    try {
      sheet.AddRow(cells);
    } catch (const std::exception& e) {
      source.Fail(line, e.what());
    }
  }
  return sheet;
}

// A text's number is its position in the writer, so Count() is always the next number to be
// filled.
tools::KstWriter TableSource::Texts(const SourceText& source) {
  tools::KstWriter texts;
  for (const SourceLine& line : source.Lines()) {
    if (line.words.size() != 2) source.Fail(line, "a text row is <number><TAB><text>");
    const int64_t number = source.Int(line, 0, 0, 0xFFFE);
    // Refuses repeated numbers as well as falling ones. After rows 0 and 3 the count is 4: the
    // second row first added empty texts for 1 and 2, and another 3 would now fail.
    if (number < static_cast<int64_t>(texts.Count())) source.Fail(line, "numbers must rise");
    while (static_cast<int64_t>(texts.Count()) < number) texts.Add("");
    texts.Add(GameText(source, line, line.words[1]));
  }
  return texts;
}

// The heading may name any of the known fields in any order. Each name is looked up once and gives
// a setter, which is then called for that column in every row.
std::vector<std::pair<std::string, tools::PtcWriter>> TableSource::Particles(const SourceText& source) {
  using Field = std::function<void(tools::PtcWriter&, const SourceLine&, size_t)>;
  // Makes a setter for one member. The member pointer is captured by value because it is a
  // parameter that ends with this call; the range given to Int keeps the cast from losing bits.
  // The two helpers below work alike.
  auto i16 = [&](int16_t tools::PtcWriter::*f) {
    return Field([&source, f](tools::PtcWriter& p, const SourceLine& l, size_t i) {
      p.*f = static_cast<int16_t>(source.Int(l, i, INT16_MIN, INT16_MAX));
    });
  };
  auto u16 = [&](uint16_t tools::PtcWriter::*f) {
    return Field([&source, f](tools::PtcWriter& p, const SourceLine& l, size_t i) {
      p.*f = static_cast<uint16_t>(source.Int(l, i, 0, UINT16_MAX));
    });
  };
  auto i32 = [&](int32_t tools::PtcWriter::*f) {
    return Field([&source, f](tools::PtcWriter& p, const SourceLine& l, size_t i) {
      p.*f = static_cast<int32_t>(source.Int(l, i, INT32_MIN, INT32_MAX));
    });
  };
  const std::map<std::string, Field> fields = {
      {"direction", i16(&tools::PtcWriter::direction)},
      {"spread", i16(&tools::PtcWriter::spread)},
      {"speed", i32(&tools::PtcWriter::speed)},
      {"speedVar", i32(&tools::PtcWriter::speedVar)},
      {"count", u16(&tools::PtcWriter::count)},
      {"countVar", u16(&tools::PtcWriter::countVar)},
      {"life", u16(&tools::PtcWriter::life)},
      {"lifeVar", u16(&tools::PtcWriter::lifeVar)},
      {"startValue", i32(&tools::PtcWriter::startValue)},
      {"startVar", i32(&tools::PtcWriter::startVar)},
      {"endValue", i32(&tools::PtcWriter::endValue)},
      {"endVar", i32(&tools::PtcWriter::endVar)},
      {"accelX", i32(&tools::PtcWriter::accelX)},
      {"accelY", i32(&tools::PtcWriter::accelY)},
      {"rangeX", i16(&tools::PtcWriter::rangeX)},
      {"rangeY", i16(&tools::PtcWriter::rangeY)},
      {"maxAlive", u16(&tools::PtcWriter::maxAlive)},
      {"effect", Field([&source](tools::PtcWriter& p, const SourceLine& l, size_t i) {
         p.effect = static_cast<uint8_t>(source.Int(l, i, 0, 18));
       })},
  };
  const auto& lines = source.Lines();
  if (lines.empty() || lines[0].words[0] != "file") throw SourceError(source.Name() + ": does not start with \"file\"");
  std::vector<const Field*> columns;
  for (size_t i = 1; i < lines[0].words.size(); ++i) {
    auto it = fields.find(lines[0].words[i]);
    if (it == fields.end()) source.Fail(lines[0], "unknown particle field \"" + lines[0].words[i] + "\"");
    // Points into the map, so fields must stay unchanged and alive while columns is in use. A name
    // given twice yields two columns, and the later one wins.
    columns.push_back(&it->second);
  }
  std::vector<std::pair<std::string, tools::PtcWriter>> out;
  for (size_t r = 1; r < lines.size(); ++r) {
    const SourceLine& line = lines[r];
    // The extra word is the file name in front.
    if (line.words.size() != columns.size() + 1) source.Fail(line, "one value per named field");
    // A new record for each row, so nothing carries over from the row above into fields the
    // heading leaves out.
    tools::PtcWriter record;
    // Column c is word c + 1, since word 0 holds the file name.
    for (size_t c = 0; c < columns.size(); ++c) (*columns[c])(record, line, c + 1);
    out.emplace_back(line.words[0], record);
  }
  return out;
}

}  // namespace drovane::samplepack
