#pragma once
// An item of a ".gui" display list. Every item starts with its type byte and a u16 native
// colour; the fields that follow depend on the type. Coordinates are signed 16-bit.
#include "KsGuiReader.h"

#include <cstdint>

class CKsGraphics;

class CKsDrawDataBase {
 public:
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
  // Bit 6 of the highlight counter hides the item; 1 to 32 marks it highlighted.
  static constexpr uint8_t kHidden = 0x40;
  static constexpr uint32_t kHighlightColour = 0xFCE0;

  // The item of a type byte; null for a type outside 1 to 10 or without memory.
  static CKsDrawDataBase* Create(uint8_t type);

  explicit CKsDrawDataBase(uint8_t itemType) : type(itemType) {}
  virtual ~CKsDrawDataBase() = default;
  CKsDrawDataBase(const CKsDrawDataBase&) = delete;
  CKsDrawDataBase& operator=(const CKsDrawDataBase&) = delete;

  // Draws at (dx, dy) from the item's place; a non-zero override replaces its colours.
  virtual void Draw(CKsGraphics* graphics, int dx, int dy, uint32_t colourOverride) = 0;
  virtual bool HighlightTest() const { return false; }
  // Reads the fields after the type byte; false when they run past the reader's end.
  virtual bool Load(KsGuiReader& reader);
  // Moves the item up by dy (the top offset), so the primitives' offset puts it back.
  virtual void Move(int dy) = 0;

  bool Hidden() const { return (highlight & kHidden) != 0; }
  // The highlight counter without the hide bit.
  uint8_t HighlightCount() const { return static_cast<uint8_t>(highlight & ~kHidden); }
  uint32_t Colour(uint32_t colourOverride) const { return colourOverride ? colourOverride : colour; }

  uint8_t highlight = 0;
  uint8_t type;
  uint16_t colour = 0;
};
