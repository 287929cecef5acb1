/*
 * Builds a layout file from groups of drawing items. The factories fill in the fields their item
 * type uses, the writer stores the items under the latest group, and Build writes each group's
 * item count followed by the bytes of its items. A group must be added before the first item.
 * Adding checks only the counts; an item's own contents are checked when it is turned into bytes.
 */
#include "GuiWriter.h"

#include "GameText.h"

#include <stdexcept>
#include <utility>

namespace drovane::tools {

namespace {

// The largest values of the 16-bit group and item counts and of the 8-bit point and text lengths.
constexpr size_t kMaxU16 = 0xFFFF;
constexpr size_t kMaxU8 = 0xFF;
// Header bytes; readers skip them.
constexpr uint8_t kHeader[4] = {'G', 'U', 'I', 1};

// Keeps the low 16 bits only, so counts must be limited before they get here; AddGroup and Add do
// that.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The casts keep the two's complement pattern: an x of -2 is stored as FE FF.
void PutRect(std::vector<uint8_t>& out, const GuiItem& item) {
  Put16(out, static_cast<uint16_t>(item.x));
  Put16(out, static_cast<uint16_t>(item.y));
  Put16(out, static_cast<uint16_t>(item.w));
  Put16(out, static_cast<uint16_t>(item.h));
}

void PutPoints(std::vector<uint8_t>& out, const GuiItem& item) {
  // The count is one byte: 256 points would be stored as 0, and the points after it would be read
  // as something else. An empty list is accepted and written as a count of 0.
  if (item.points.size() > kMaxU8) throw std::length_error("a polygon holds at most 255 points");
  out.push_back(static_cast<uint8_t>(item.points.size()));
  for (const GuiPoint& p : item.points) {
    Put16(out, static_cast<uint16_t>(p.x));
    Put16(out, static_cast<uint16_t>(p.y));
  }
}

GuiItem Boxed(uint8_t type, uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h) {
  GuiItem item;
  item.type = type;
  item.colour = colour;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  return item;
}

}  // namespace

GuiItem GuiItem::Rect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h) {
  return Boxed(kRect, colour, x, y, w, h);
}

GuiItem GuiItem::FillRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t fill) {
  GuiItem item = Boxed(kFillRect, colour, x, y, w, h);
  item.fill = fill;
  return item;
}

GuiItem GuiItem::RoundRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t radius) {
  GuiItem item = Boxed(kRoundRect, colour, x, y, w, h);
  item.radius = radius;
  return item;
}

GuiItem GuiItem::FillRoundRect(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t radius,
                               uint16_t fill, bool bevel) {
  GuiItem item = Boxed(kFillRoundRect, colour, x, y, w, h);
  item.radius = radius;
  item.fill = fill;
  item.bevel = bevel ? 1 : 0;
  return item;
}

GuiItem GuiItem::Ellipse(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h) {
  return Boxed(kEllipse, colour, x, y, w, h);
}

GuiItem GuiItem::FillEllipse(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t fill) {
  GuiItem item = Boxed(kFillEllipse, colour, x, y, w, h);
  item.fill = fill;
  return item;
}

GuiItem GuiItem::Polygon(uint16_t colour, std::vector<GuiPoint> points) {
  GuiItem item;
  item.type = kPolygon;
  item.colour = colour;
  item.points = std::move(points);
  return item;
}

GuiItem GuiItem::FillPolygon(uint16_t colour, std::vector<GuiPoint> points, uint16_t fill) {
  // Polygon sets its own type, so it has to be replaced here; otherwise ItemBytes would leave the
  // fill out.
  GuiItem item = Polygon(colour, std::move(points));
  item.type = kFillPolygon;
  item.fill = fill;
  return item;
}

GuiItem GuiItem::Text(uint16_t colour, int16_t x, int16_t y, std::string text) {
  // The box size stays 0 and is not written for a text, which has only a position.
  GuiItem item;
  item.type = kText;
  item.colour = colour;
  item.x = x;
  item.y = y;
  item.text = std::move(text);
  return item;
}

GuiItem GuiItem::UserDef(uint16_t colour, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t callback,
                         uint8_t argument) {
  GuiItem item = Boxed(kUserDef, colour, x, y, w, h);
  item.callback = callback;
  item.argument = argument;
  return item;
}

GuiWriter& GuiWriter::AddGroup() {
  // Testing for equality is enough, as groups are added one at a time.
  if (groups_.size() == kMaxU16) throw std::length_error("a layout holds at most 65535 groups");
  groups_.emplace_back();
  return *this;
}

GuiWriter& GuiWriter::Add(GuiItem item) {
  // Calling back() on an empty vector is undefined, so this test has to come first.
  if (groups_.empty()) throw std::logic_error("an item needs a group");
  if (groups_.back().size() == kMaxU16) throw std::length_error("a group holds at most 65535 items");
  groups_.back().push_back(std::move(item));
  return *this;
}

std::vector<uint8_t> GuiWriter::ItemBytes(const GuiItem& item) {
  std::vector<uint8_t> out = {item.type};
  Put16(out, item.colour);
  // Nothing in the bytes gives an item's total size; it follows from the type, plus the count byte
  // of a polygon or text. Each case must therefore write exactly its type's fields in order. A
  // filled round rectangle takes 3 + 8 + 1 + 2 + 1 = 15 bytes.
  switch (item.type) {
    case GuiItem::kRect:
    case GuiItem::kEllipse: PutRect(out, item); break;
    case GuiItem::kFillRect:
    case GuiItem::kFillEllipse:
      PutRect(out, item);
      Put16(out, item.fill);
      break;
    case GuiItem::kRoundRect:
      PutRect(out, item);
      out.push_back(item.radius);
      break;
    case GuiItem::kFillRoundRect:
      PutRect(out, item);
      out.push_back(item.radius);
      Put16(out, item.fill);
      out.push_back(item.bevel);
      break;
    case GuiItem::kPolygon: PutPoints(out, item); break;
    case GuiItem::kFillPolygon:
      PutPoints(out, item);
      Put16(out, item.fill);
      break;
    case GuiItem::kText: {
      if (!IsGameText(item.text)) throw std::invalid_argument("a text holds a zero or a broken character");
      // The stored length counts the terminator if there is one: "AB" gives 3, or 2 when
      // unterminated. A text can thus have 254 bytes with its terminator and 255 without.
      const size_t length = item.text.size() + (item.unterminated ? 0 : 1);
      if (length > kMaxU8) throw std::length_error("a text item holds at most 255 bytes");
      Put16(out, static_cast<uint16_t>(item.x));
      Put16(out, static_cast<uint16_t>(item.y));
      out.push_back(static_cast<uint8_t>(length));
      out.insert(out.end(), item.text.begin(), item.text.end());
      if (!item.unterminated) out.push_back(0);
      break;
    }
    case GuiItem::kUserDef:
      PutRect(out, item);
      out.push_back(item.callback);
      out.push_back(item.argument);
      break;
    // The type field is a plain byte that a caller can set to any value, and an unknown one has no
    // field layout to write.
    default: throw std::invalid_argument("unknown item type");
  }
  return out;
}

std::vector<uint8_t> GuiWriter::Build() const {
  std::vector<uint8_t> out(std::begin(kHeader), std::end(kHeader));
  Put16(out, static_cast<uint32_t>(groups_.size()));
  for (const std::vector<GuiItem>& group : groups_) {
    Put16(out, static_cast<uint32_t>(group.size()));
    for (const GuiItem& item : group) {
      // An item that Add accepted can still throw here, in which case no layout is returned.
      const std::vector<uint8_t> bytes = ItemBytes(item);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  return out;
}

}  // namespace drovane::tools
