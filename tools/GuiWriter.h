#pragma once
// Writer of ".gui" layouts, for tests and the data pack: groups of drawing items, each a type
// byte and its fields, little-endian, coordinates signed 16-bit and colours native RGB565.
#include <cstdint>
#include <string>
#include <vector>

namespace drovane::tools {

struct GuiPoint {
  int16_t x;
  int16_t y;
};

// One item. The fields a type does not have are left out when it is written.
struct GuiItem {
  enum Type : uint8_t {
    kRect = 1,
    kFillRect = 2,
    kRoundRect = 3,
    kFillRoundRect = 4,
    kEllipse = 5,
    kFillEllipse = 6,
    kPolygon = 7,
    kFillPolygon = 8,
    kText = 9,
    kUserDef = 10,
  };

  uint8_t type = kRect;
  uint16_t colour = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t w = 0;
  int16_t h = 0;
  uint8_t radius = 0;
  uint16_t fill = 0;
  uint8_t bevel = 0;
  std::vector<GuiPoint> points;
  // Bytes in the game's encoding; stored with a zero after them unless unterminated is set.
  std::string text;
  bool unterminated = false;
  uint8_t callback = 0;
  uint8_t argument = 0;

  static GuiItem Rect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h);
  static GuiItem FillRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t fill);
  static GuiItem RoundRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t radius);
  static GuiItem FillRoundRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t radius,
                               uint16_t fill, bool bevel);
  static GuiItem Ellipse(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h);
  static GuiItem FillEllipse(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t fill);
  static GuiItem Polygon(uint16_t colour, std::vector<GuiPoint> points);
  static GuiItem FillPolygon(uint16_t colour, std::vector<GuiPoint> points, uint16_t fill);
  static GuiItem Text(uint16_t colour, int16_t x, int16_t y, std::string text);
  static GuiItem UserDef(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t callback,
                         uint8_t argument);
};

class GuiWriter {
 public:
  // Starts a new group; later items go into it.
  GuiWriter& AddGroup();
  // Throws std::logic_error before the first group and std::length_error past 65,535 items.
  GuiWriter& Add(GuiItem item);

  size_t GroupCount() const { return groups_.size(); }

  // The layout file. Throws std::invalid_argument for an unknown type or text that is not game
  // text, and std::length_error for more than 255 points or a text of more than 255 bytes
  // (terminator included).
  std::vector<uint8_t> Build() const;
  // The bytes of one item, type byte first (the same checks).
  static std::vector<uint8_t> ItemBytes(const GuiItem& item);

 private:
  std::vector<std::vector<GuiItem>> groups_;
};

}  // namespace drovane::tools
