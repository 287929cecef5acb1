/*
 * Turns the lines of a layout source into a tools::GuiWriter, one drawing item a line. Read loads
 * the file as SourceText and hands it to Parse, which walks the lines once, in order. Two things
 * carry over from line to line: the groups already held by the writer, and the origin added to
 * positions. Values are checked through SourceText, whose failures name the file and line.
 */
#include "LayoutSource.h"

namespace drovane::samplepack {

namespace {

constexpr int64_t kCoord = 0x7FFF;

}  // namespace

tools::GuiWriter LayoutSource::Read(const std::filesystem::path& file) { return Parse(SourceText::Read(file)); }

tools::GuiWriter LayoutSource::Parse(const SourceText& source) {
  using tools::GuiItem;
  tools::GuiWriter gui;
  int originX = 0;
  int originY = 0;
  for (const SourceLine& line : source.Lines()) {
    const std::string& op = line.words[0];
    // The keyword is word 0, so a statement with five values has six words.
    auto n = [&](size_t count) { source.ExpectWords(line, count + 1); };
    auto x = [&](size_t i) { return static_cast<int16_t>(source.Int(line, i, -kCoord, kCoord) + originX); };
    auto y = [&](size_t i) { return static_cast<int16_t>(source.Int(line, i, -kCoord, kCoord) + originY); };
    auto size = [&](size_t i) { return static_cast<int16_t>(source.Int(line, i, 0, kCoord)); };
    auto colour = [&](size_t i) { return source.Colour(line, i); };
    auto points = [&](size_t from) {
      std::vector<tools::GuiPoint> out;
      for (size_t i = from; i < line.words.size(); ++i) {
        const std::string& w = line.words[i];
        const size_t comma = w.find(',');
        if (comma == std::string::npos) source.Fail(line, "a point is x,y");
        // Wraps the two halves as a line of their own under the same number, so Int checks each
        // and a failure still names the real line. "3,4,5" leaves "4,5" as the second half, which
        // Int refuses.
        SourceLine pair{line.number, {w.substr(0, comma), w.substr(comma + 1)}};
        out.push_back({static_cast<int16_t>(source.Int(pair, 0, -kCoord, kCoord) + originX),
                       static_cast<int16_t>(source.Int(pair, 1, -kCoord, kCoord) + originY)});
      }
      if (out.size() < 3) source.Fail(line, "a polygon needs three points");
      return out;
    };
    if (op == "group") {
      n(0);
      gui.AddGroup();
      continue;
    }
    if (op == "origin") {
      n(2);
      // Read without x and y, so a new origin replaces the last one instead of adding to it. After
      // "origin 100 20" an item at 5 7 lands at 105 27; a new group does not reset it.
      originX = static_cast<int>(source.Int(line, 1, -kCoord, kCoord));
      originY = static_cast<int>(source.Int(line, 2, -kCoord, kCoord));
      continue;
    }
    if (gui.GroupCount() == 0) source.Fail(line, "an item before the first group");
    GuiItem item;
    if (op == "rect") {
      n(5);
      item = GuiItem::Rect(colour(1), x(2), y(3), size(4), size(5));
    } else if (op == "fillrect") {
      n(6);
      item = GuiItem::FillRect(colour(1), x(2), y(3), size(4), size(5), colour(6));
    } else if (op == "roundrect") {
      n(6);
      item = GuiItem::RoundRect(colour(1), x(2), y(3), size(4), size(5),
                                static_cast<uint8_t>(source.Int(line, 6, 0, 255)));
    } else if (op == "fillroundrect") {
      n(8);
      item = GuiItem::FillRoundRect(colour(1), x(2), y(3), size(4), size(5),
                                    static_cast<uint8_t>(source.Int(line, 6, 0, 255)), colour(7),
                                    source.Int(line, 8, 0, 1) != 0);
    } else if (op == "ellipse") {
      n(5);
      item = GuiItem::Ellipse(colour(1), x(2), y(3), size(4), size(5));
    } else if (op == "fillellipse") {
      n(6);
      item = GuiItem::FillEllipse(colour(1), x(2), y(3), size(4), size(5), colour(6));
    } else if (op == "polygon") {
      item = GuiItem::Polygon(colour(1), points(2));
    } else if (op == "fillpolygon") {
      // The fill colour is word 2 in the source but the last argument, so the points start at word
      // 3. Their number is open, so there is no fixed word count to check.
      item = GuiItem::FillPolygon(colour(1), points(3), colour(2));
    } else if (op == "text") {
      n(4);
      item = GuiItem::Text(colour(1), x(2), y(3), source.Word(line, 4));
    } else if (op == "userdef") {
      n(7);
      item =
          GuiItem::UserDef(colour(1), x(2), y(3), size(4), size(5), static_cast<uint8_t>(source.Int(line, 6, 0, 255)),
                           static_cast<uint8_t>(source.Int(line, 7, 0, 255)));
    } else {
      source.Fail(line, "unknown item \"" + op + "\"");
    }
    gui.Add(item);
  }
  return gui;
}

}  // namespace drovane::samplepack
