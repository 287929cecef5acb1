#pragma once
// The framework's drawing singleton over the application's graphics block: shape primitives,
// a blended ellipse, the game's bitmap font and the end-of-frame flush.
//
// Colour values: below 0x10000 a native RGB565 pixel; any other value 0xAARRGGBB. An alpha of
// 1 to 254 goes into the context for the one call, though only FillEllipseBlend blends by it.
// Every y is moved down by the block's top offset before it reaches the platform.
#include "CKsSingleton.h"
#include "MCGraphics.h"

#include <cstdint>

class CTxBftFont;
struct TcxGraphics;

// A rectangle of 16-bit values.
struct KsRect {
  int16_t x;
  int16_t y;
  int16_t w;
  int16_t h;
};

// Whether the rectangles overlap, edges included (rectangles that only touch overlap).
bool KsRectIntersect(const KsRect& a, const KsRect& b);

// The text renderer on a temporary CKsStringBBF; the number of lines laid out.
int KsDrawText(const char* text, int x, int y, int width, int length, int maxLines, int firstLine, uint8_t fontFlag);

class CKsGraphics : public CKsSingleton<CKsGraphics> {
 public:
  // Quarters of FillEllipseBlend.
  enum Quarter : int { kTopLeft = 1, kBottomLeft = 2, kBottomRight = 4, kTopRight = 8, kWhole = 15 };

  // The foreground of a colour value, with an alpha of 1 to 254 in the context until the scope
  // ends (then 255, and pixel operation 0). Every primitive draws inside one.
  class ColourScope {
   public:
    ColourScope(MC_GrpContext* context, uint32_t colour);
    ~ColourScope();
    ColourScope(const ColourScope&) = delete;
    ColourScope& operator=(const ColourScope&) = delete;

   private:
    MC_GrpContext* context_;
    bool restore_ = false;
  };

  CKsGraphics();
  ~CKsGraphics() override;

  // Binds the application's graphics block: its context, the display information, the screen
  // frame buffer and a clip rectangle of the screen below the top offset.
  void Init();
  // The game's font from three font resources; false (no font) when it cannot be made.
  bool InitFont(const char* hangulName, const char* asciiName, const char* symbolName);

  static uint32_t PixelOf(uint32_t colour);

  // Without alpha handling.
  void SetColor(uint32_t colour);
  void DrawLine(int x1, int y1, int x2, int y2, uint32_t colour);
  void DrawRect(int x, int y, int w, int h, uint32_t colour);
  void FillRect(int x, int y, int w, int h, uint32_t colour);
  void DrawArc(int x, int y, int w, int h, uint32_t colour, int startAngle, int sweep);
  void DrawPolygon(const int32_t* xs, const int32_t* ys, int count, uint32_t colour);
  void FillPolygon(const int32_t* xs, const int32_t* ys, int count, uint32_t colour);
  // Round rectangles cover columns x to x + w - 1 and rows y to y + h - 1.
  void DrawRoundRect(int x, int y, int w, int h, int radius, uint32_t colour);
  void FillRoundRect(int x, int y, int w, int h, int radius, uint32_t colour);
  // colour is a native pixel; the light edges are top and left when raised.
  void DrawBevel(int x, int y, int w, int h, uint32_t colour, int inset, bool raised);
  // A vertical scroll bar: the frame and a thumb for extent of total from position. Nothing
  // for a total of 0 or less.
  void DrawBar(int x, int y, int w, int h, int total, int position, int extent, uint32_t fillColour,
               uint32_t frameColour);
  // The ellipse in the box (x, y, w, h), quarters chosen by the mask, blended by the colour's
  // alpha into the frame buffer within the block's clip rectangle.
  void FillEllipseBlend(int x, int y, int w, int h, uint32_t colour, int quarters);
  // One pixel in the foreground colour; nothing off the screen below the top offset.
  void PutPixel(int x, int y);
  // Whether the rectangle meets the screen below the top offset.
  bool IsRectVisible(int x, int y, int w, int h) const;
  // Sends the flush rectangle to the screen.
  void Flush();

  CTxBftFont* GetFont() const { return font; }
  int ScreenWidth() const { return displayInfo.width; }
  // The height below the top offset.
  int ScreenHeight() const;
  int TopOffset() const;

  TcxGraphics* graphics = nullptr;
  MC_GrpContext* context = nullptr;
  MC_GrpDisplayInfo displayInfo{};
  // 0 for 176 pixels wide, 1 for 220, 2 for 240, 3 for 320, -1 for any other width.
  int32_t screenClass = -1;
  CTxBftFont* font = nullptr;
  int16_t flushX = 0;
  int16_t flushY = 0;
  int16_t flushW = 0;
  int16_t flushH = 0;

 private:
  MC_GrpFrameBuffer* FrameBuffer() const;
  // Rows y0 to y1 and columns x0 to x1, both ends included, in the current foreground.
  void FillSpan(int x0, int y0, int x1, int y1);
  void Line(int x1, int y1, int x2, int y2);
};
