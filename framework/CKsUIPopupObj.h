#pragma once
// A part of a popup window: panels, buttons, texts, the number chooser and pictures. Every part
// has a rectangle, a border and a fill colour (colour values of CKsGraphics) and a style.
#include <cstdint>

class CKsUIPopupObj {
 public:
  enum Kind : uint8_t {
    kPlane = 0,
    kTextPlane = 1,
    kButton = 2,
    kText = 3,
    kCount = 4,
    kEdit = 5,
    kImage = 6,
    kFrame = 7,
    kAni = 8,
  };
  enum Style : uint8_t { kRounded = 1, kRaisedBevel = 2, kBevel = 4, kFrameLine = 8 };
  static constexpr uint8_t kDefaultStyle = kRaisedBevel;

  // The part of a kind, or null (kind above 8, no memory). data is the kind's pointer: the text
  // of texts and the format of edits, the image, frame or animation of pictures (each held by
  // one reference), and for the number chooser its maximum.
  static CKsUIPopupObj* Create(int kind, int x, int y, int w, int h, uintptr_t data, uint32_t border, uint32_t fill);

  CKsUIPopupObj(uint8_t objKind, int px, int py, int pw, int ph, uint32_t borderColour, uint32_t fillColour);
  virtual ~CKsUIPopupObj() = default;
  CKsUIPopupObj(const CKsUIPopupObj&) = delete;
  CKsUIPopupObj& operator=(const CKsUIPopupObj&) = delete;

  // Draws at (dx, dy) from its place; panels round their corners by radius.
  virtual void Draw(int dx, int dy, int radius);
  // 0 when the part used the key, else the key.
  virtual int Key(int key) { return key; }

  uint8_t kind;
  uint8_t style = kDefaultStyle;
  int16_t x;
  int16_t y;
  int16_t w;
  int16_t h;
  uint32_t border;
  uint32_t fill;

 protected:
  // The w x h panel: filled (rounded with style bit 0), an outline one pixel outside with
  // bit 3, a bevel in the fill colour with bits 1 or 2.
  void DrawPanel(int dx, int dy, int radius);
};
