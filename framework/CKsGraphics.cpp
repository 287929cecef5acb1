/*
 * Draws shapes, manages the font and flushes the result on top of the platform's MC_grp calls.
 * Init binds the application's graphics block, and the drawing methods take its context, frame
 * buffer and top offset from there. A coloured primitive opens a ColourScope, adds the top offset
 * to y and calls the platform; FillEllipseBlend instead writes 16-bit pixels straight into the
 * frame buffer and does its own clipping. Line and FillSpan are inner steps that use whatever
 * foreground is already set.
 */
#include "CKsGraphics.h"

#include "CKsStringBBF.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CletEntry.h"
#include "KsAssert.h"

#include <algorithm>

namespace {

constexpr const char kUnit[] = "KsGraphics";

int ClassOfWidth(int width) {
  switch (width) {
    case 176: return 0;
    case 220: return 1;
    case 240: return 2;
    case 320: return 3;
    default: return -1;
  }
}

// The full alpha keeps the value above 0xFFFF, so PixelOf reads even black as RGB and not as a
// native pixel.
uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

}  // namespace

CKsGraphics::ColourScope::ColourScope(MC_GrpContext* context, uint32_t colour) : context_(context) {
  if (!context_) return;
  MC_grpSetContext(context_, 1, static_cast<intptr_t>(PixelOf(colour)));
  const uint32_t alpha = colour >> 24;
  // Alpha 0 and 255 leave the context's alpha alone, and a native pixel has none: 0x80FF0000 sets
  // 128, 0xF800 sets nothing.
  if (colour >= 0x10000 && alpha >= 1 && alpha <= 254) {
    MC_grpSetContext(context_, 4, static_cast<intptr_t>(alpha));
    restore_ = true;
  }
}

CKsGraphics::ColourScope::~ColourScope() {
  if (!restore_) return;
  // Only the alpha and the pixel operation are reset; the foreground stays at this colour, which a
  // later PutPixel would use.
  MC_grpSetContext(context_, 4, 255);
  MC_grpSetContext(context_, 5, 0);
}

bool KsRectIntersect(const KsRect& a, const KsRect& b) {
  // The 16-bit fields are summed as int and cannot wrap. With x 0 and w 10, a rectangle at x 10
  // counts and one at x 11 does not.
  return a.x + a.w >= b.x && b.x + b.w >= a.x && a.y + a.h >= b.y && b.y + b.h >= a.y;
}

int KsDrawText(const char* text, int x, int y, int width, int length, int maxLines, int firstLine, uint8_t fontFlag) {
  CKsStringBBF renderer(fontFlag);
  return renderer.DrawText(text, x, y, width, length, maxLines, firstLine, -1, nullptr);
}

CKsGraphics::CKsGraphics() {
  Init();
  // Init returns early without a graphics block, leaving the pointers null.
  KS_ASSERT_IN(kUnit, graphics != nullptr, kKsNullPointer);
  flushW = static_cast<int16_t>(displayInfo.width);
  flushH = static_cast<int16_t>(ScreenHeight());
}

CKsGraphics::~CKsGraphics() {
  CTxBftFont::Destroy(font);
  font = nullptr;
}

void CKsGraphics::Init() {
  graphics = GetAppGraphics();
  if (!graphics) return;
  context = &graphics->context;
  MC_grpInitContext(context);
  // Must be copied before ScreenHeight is called below, which subtracts the top offset from it:
  // height 320 and offset 20 give a clip height of 300.
  displayInfo = graphics->displayInfo;
  screenClass = ClassOfWidth(displayInfo.width);
  if (MC_GrpFrameBuffer* screen = MC_grpGetScreenFrameBuffer(0)) graphics->frameBuffer = screen;
  graphics->clipX = 0;
  graphics->clipY = 0;
  graphics->clipWidth = static_cast<int16_t>(displayInfo.width);
  graphics->clipHeight = static_cast<int16_t>(ScreenHeight());
}

bool CKsGraphics::InitFont(const char* hangulName, const char* asciiName, const char* symbolName) {
  // The old font goes first, so a failed call leaves none, and CKsDrawText then draws nothing.
  CTxBftFont::Destroy(font);
  font = nullptr;
  CTxBftFont* made = nullptr;
  if (CTxBftFont::Create(hangulName, asciiName, symbolName, &made) != 0 || !made) return false;
  font = made;
  font->SetColor(0xFFFF);
  font->SetCharGap(1);
  font->SetLineGap(3);
  return true;
}

uint32_t CKsGraphics::PixelOf(uint32_t colour) {
  // An RGB value with neither alpha nor red also lands here: 0x0000FF is returned as the pixel
  // 0x00FF.
  if (colour < 0x10000) return colour;
  return MC_grpGetPixelFromRGB(static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                               static_cast<int32_t>(colour & 0xFF));
}

int CKsGraphics::TopOffset() const { return graphics ? graphics->topOffset : 0; }

int CKsGraphics::ScreenHeight() const { return displayInfo.height - TopOffset(); }

MC_GrpFrameBuffer* CKsGraphics::FrameBuffer() const { return graphics ? graphics->frameBuffer : nullptr; }

void CKsGraphics::SetColor(uint32_t colour) {
  if (context) MC_grpSetContext(context, 1, static_cast<intptr_t>(PixelOf(colour)));
}

void CKsGraphics::Line(int x1, int y1, int x2, int y2) {
  const int top = TopOffset();
  MC_grpDrawLine(FrameBuffer(), x1, y1 + top, x2, y2 + top, context);
}

void CKsGraphics::FillSpan(int x0, int y0, int x1, int y1) {
  // The platform fills columns x to x + w, but only rows y to y + h - 1.
  if (x1 < x0 || y1 < y0) return;
  // The width passed is one less than the column count: columns 10 to 19 of row 5 become width 9,
  // height 1.
  MC_grpFillRect(FrameBuffer(), x0, y0 + TopOffset(), x1 - x0, y1 - y0 + 1, context);
}

void CKsGraphics::DrawLine(int x1, int y1, int x2, int y2, uint32_t colour) {
  ColourScope scope(context, colour);
  Line(x1, y1, x2, y2);
}

void CKsGraphics::DrawRect(int x, int y, int w, int h, uint32_t colour) {
  ColourScope scope(context, colour);
  MC_grpDrawRect(FrameBuffer(), x, y + TopOffset(), w, h, context);
}

void CKsGraphics::FillRect(int x, int y, int w, int h, uint32_t colour) {
  ColourScope scope(context, colour);
  // Unlike FillSpan this passes w as given, so w = 9 fills ten columns.
  MC_grpFillRect(FrameBuffer(), x, y + TopOffset(), w, h, context);
}

void CKsGraphics::DrawArc(int x, int y, int w, int h, uint32_t colour, int startAngle, int sweep) {
  ColourScope scope(context, colour);
  MC_grpDrawArc(FrameBuffer(), x, y + TopOffset(), w, h, startAngle, sweep, context);
}

void CKsGraphics::DrawPolygon(const int32_t* xs, const int32_t* ys, int count, uint32_t colour) {
  if (!xs || !ys || count < 1) return;
  int32_t* moved = new int32_t[static_cast<size_t>(count)];
  if (!moved) return;
  const int top = TopOffset();
  for (int i = 0; i < count; ++i) moved[i] = ys[i] + top;
  {
    ColourScope scope(context, colour);
    MC_grpDrawPolygon(FrameBuffer(), xs, moved, count, context);
  }
  delete[] moved;
}

void CKsGraphics::FillPolygon(const int32_t* xs, const int32_t* ys, int count, uint32_t colour) {
  if (!xs || !ys || count < 1) return;
  // The platform takes one array of (x, y) pairs.
  int32_t* points = new int32_t[2 * static_cast<size_t>(count)];
  if (!points) return;
  const int top = TopOffset();
  for (int i = 0; i < count; ++i) {
    // With a top offset of 20, the points (3, 4) and (5, 6) become 3, 24, 5, 26.
    points[2 * i] = xs[i];
    points[2 * i + 1] = ys[i] + top;
  }
  {
    ColourScope scope(context, colour);
    MC_grpFillPolygon(FrameBuffer(), points, count, context);
  }
  delete[] points;
}

void CKsGraphics::DrawRoundRect(int x, int y, int w, int h, int radius, uint32_t colour) {
  ColourScope scope(context, colour);
  const int right = x + w - 1;
  const int bottom = y + h - 1;
  // How far each edge stays away from the corner.
  int cut = 1;
  // Radius 10 gives 5, radius 5 gives 2 and radius 0 to 3 gives 1, so even radius 0 leaves out the
  // corner pixels.
  if (radius >= 8) cut = radius / 2;
  else if (radius >= 4) cut = 2;
  const int top = TopOffset();
  auto hline = [&](int x0, int x1, int row) {
    // In a small rectangle the ends cross, as with w = 3 and a cut of 2, and the edge is dropped
    // rather than drawn backwards.
    if (x0 <= x1) Line(x0, row, x1, row);
  };
  auto vline = [&](int column, int y0, int y1) {
    if (y0 <= y1) Line(column, y0, column, y1);
  };
  hline(x + cut, right - cut, y);
  hline(x + cut, right - cut, bottom);
  vline(x, y + cut, bottom - cut);
  vline(right, y + cut, bottom - cut);
  if (radius >= 8) {
    MC_GrpFrameBuffer* fb = FrameBuffer();
    // The arcs and pixels below bypass Line, so they add the top offset themselves. The start
    // angles go counterclockwise from 0 at the top right.
    MC_grpDrawArc(fb, x, y + top, radius, radius, 90, 90, context);
    MC_grpDrawArc(fb, right - radius, y + top, radius, radius, 0, 90, context);
    MC_grpDrawArc(fb, x, bottom - radius + top, radius, radius, 180, 90, context);
    MC_grpDrawArc(fb, right - radius, bottom - radius + top, radius, radius, 270, 90, context);
  } else if (radius >= 4) {
    MC_GrpFrameBuffer* fb = FrameBuffer();
    MC_grpPutPixel(fb, x + 1, y + 1 + top, context);
    MC_grpPutPixel(fb, right - 1, y + 1 + top, context);
    MC_grpPutPixel(fb, x + 1, bottom - 1 + top, context);
    MC_grpPutPixel(fb, right - 1, bottom - 1 + top, context);
  }
}

void CKsGraphics::FillRoundRect(int x, int y, int w, int h, int radius, uint32_t colour) {
  const int right = x + w - 1;
  const int bottom = y + h - 1;
  if (radius >= 8) {
    const int half = radius / 2;
    const int band = (radius + 1) / 2;
    FillEllipseBlend(x, y, radius, radius, colour, kTopLeft);
    FillEllipseBlend(right + 1 - radius, y, radius, radius, colour, kTopRight);
    FillEllipseBlend(x, bottom + 1 - radius, radius, radius, colour, kBottomLeft);
    FillEllipseBlend(right + 1 - radius, bottom + 1 - radius, radius, radius, colour, kBottomRight);
    ColourScope scope(context, colour);
    // The three bands fill what the corners leave. With radius 8, y 0 and h 20 they take rows 0 to
    // 3, 4 to 15 and 16 to 19, without overlap.
    FillSpan(x + half, y, right - half, y + band - 1);
    FillSpan(x, y + half, right, y + half + h - radius - 1);
    FillSpan(x + half, bottom - band + 1, right - half, bottom);
    return;
  }
  ColourScope scope(context, colour);
  // No ellipse at this size: the rows nearest the edge are inset by 2 and 1 pixels, or by 1 below
  // radius 4. FillSpan skips a span whose ends cross.
  if (radius >= 4) {
    FillSpan(x + 2, y, right - 2, y);
    FillSpan(x + 1, y + 1, right - 1, y + 1);
    FillSpan(x, y + 2, right, bottom - 2);
    FillSpan(x + 1, bottom - 1, right - 1, bottom - 1);
    FillSpan(x + 2, bottom, right - 2, bottom);
  } else {
    FillSpan(x + 1, y, right - 1, y);
    FillSpan(x, y + 1, right, bottom - 1);
    FillSpan(x + 1, bottom, right - 1, bottom);
  }
}

void CKsGraphics::DrawBevel(int x, int y, int w, int h, uint32_t colour, int inset, bool raised) {
  // Spreads the RGB565 fields to 8 bits each: 0x8410 gives 128, 128, 128, so the light edges are
  // 192 and the dark ones 64.
  const uint32_t r = (colour >> 8) & 0xF8;
  const uint32_t g = (colour >> 3) & 0xFC;
  const uint32_t b = (colour << 3) & 0xF8;
  const uint32_t light = Opaque(std::min(r + 64, 255u), std::min(g + 64, 255u), std::min(b + 64, 255u));
  const uint32_t dark = Opaque(r / 2, g / 2, b / 2);
  const uint32_t first = raised ? light : dark;
  const uint32_t second = raised ? dark : light;
  const int in = inset & 0xFF;
  const int x0 = x + in;
  const int x1 = x + w - in;
  const int y0 = y + in;
  const int y1 = y + h - in;
  DrawLine(x0, y0, x1, y0, first);
  DrawLine(x0, y0, x0, y1, first);
  DrawLine(x1, y0, x1, y1, second);
  DrawLine(x0, y1, x1, y1, second);
}

void CKsGraphics::DrawBar(int x, int y, int w, int h, int total, int position, int extent, uint32_t fillColour,
                          uint32_t frameColour) {
  if (total == 0) return;
  DrawRect(x, y, w, h, frameColour);
  // With h 100, total 50, position 10 and extent 20 the thumb starts at y + 21 and is 39 high. The
  // added total - 1 rounds the thumb's share up.
  FillRect(x + 1, y + h * position / total + 1, w - 1, (h * extent + total - 1) / total - 1, fillColour);
}

void CKsGraphics::FillEllipseBlend(int x, int y, int w, int h, uint32_t colour, int quarters) {
  MC_GrpFrameBuffer* fb = FrameBuffer();
  if (!fb || !fb->pixels || fb->bitsPerPixel != 16) return;
  // The half-axes truncate, so a box 9 wide covers 8 columns; a is vertical, b horizontal.
  const int a = h / 2;
  const int b = w / 2;
  // Boxes are 16-bit; larger half-axes would overflow the inside test.
  if (a <= 0 || b <= 0 || a > 0x7FFF || b > 0x7FFF) return;
  const int top = graphics->topOffset;
  // The visible area in the caller's coordinates: the clip rectangle cut to the frame buffer.
  const int clipX0 = std::max<int>(graphics->clipX, 0);
  const int clipX1 = std::min<int>(graphics->clipX + graphics->clipWidth, fb->width);
  const int clipY0 = std::max<int>(graphics->clipY, -top);
  const int clipY1 = std::min<int>(graphics->clipY + graphics->clipHeight, fb->height - top);
  if (clipX0 >= clipX1 || clipY0 >= clipY1) return;

  const uint32_t pixel = PixelOf(colour);
  const uint32_t alpha = colour < 0x10000 ? 255 : colour >> 24;
  const uint32_t sr = pixel >> 11, sg = (pixel >> 5) & 0x3F, sb = pixel & 0x1F;
  auto* base = static_cast<uint8_t*>(fb->pixels);
  auto blend = [&](uint16_t* row, int px) {
    const uint32_t d = row[px];
    // The weights are in 1/256: red 31 at alpha 128 over 0 gives 31 * 128 >> 8 = 15.
    const uint32_t r = (sr * alpha + (d >> 11) * (255 - alpha)) >> 8;
    const uint32_t g = (sg * alpha + ((d >> 5) & 0x3F) * (255 - alpha)) >> 8;
    const uint32_t bl = (sb * alpha + (d & 0x1F) * (255 - alpha)) >> 8;
    row[px] = static_cast<uint16_t>((r << 11) | (g << 5) | bl);
  };

  // A quarter pixel at offsets (dx, dy), each from 1 - half-axis to 0, lies at (cx - 1 + dx,
  // cy - 1 + dy) in the top-left quarter and is mirrored to (cx - dx, ...) on the right and
  // (..., cy - dy) below, so the quarters split the box without sharing a pixel.
  const int cx = x + b;
  const int cy = y + a;
  const int64_t aa = int64_t{a} * a;
  const int64_t bb = int64_t{b} * b;
  // Boxes from ".gui" items reach 32767 pixels: each quarter walks only the offsets that land
  // in the visible area, so the cost follows what is seen, not the size.
  auto quarter = [&](bool right, bool below) {
    // Solves the pixel formulas above for dx at both clip edges. With cx 5, b 5 and clipX1 8 the
    // right quarter's lowest dx is -2, which is column 7, the last visible one.
    const int dxLow = std::max(1 - b, right ? cx - clipX1 + 1 : clipX0 - cx + 1);
    const int dxHigh = std::min(0, right ? cx - clipX0 : clipX1 - cx);
    const int dyLow = std::max(1 - a, below ? cy - clipY1 + 1 : clipY0 - cy + 1);
    const int dyHigh = std::min(0, below ? cy - clipY0 : clipY1 - cy);
    for (int dy = dyLow; dy <= dyHigh; ++dy) {
      const int py = below ? cy - dy : cy - 1 + dy;
      auto* row = reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(py + top) * fb->bytesPerLine);
      const int64_t rowTerm = int64_t{dy} * dy * bb;
      // Inside a row runs from the centre out to the edge: the first pixel out ends it.
      for (int dx = dxHigh; dx >= dxLow; --dx) {
        // The ellipse equation multiplied by aa * bb, so it stays in integers. With a = b = 4 and
        // dy = -3, dx = -2 has squares summing to 13 against 16 and is inside; dx = -3 sums to 18
        // and ends the row.
        if ((int64_t{dx} * dx - bb) * aa + rowTerm >= 1) break;
        blend(row, right ? cx - dx : cx - 1 + dx);
      }
    }
  };
  if (quarters & kTopLeft) quarter(false, false);
  if (quarters & kTopRight) quarter(true, false);
  if (quarters & kBottomLeft) quarter(false, true);
  if (quarters & kBottomRight) quarter(true, true);
}

void CKsGraphics::PutPixel(int x, int y) {
  // y is tested before the top offset is added, so a negative y cannot reach the rows above the
  // drawing area.
  if (x < 0 || x >= displayInfo.width || y < 0 || y >= ScreenHeight()) return;
  MC_grpPutPixel(FrameBuffer(), x, y + TopOffset(), context);
}

bool CKsGraphics::IsRectVisible(int x, int y, int w, int h) const {
  // Touching counts as visible, as in KsRectIntersect: on a screen 240 wide, a rectangle at x 240
  // still passes.
  const KsRect screen{0, 0, static_cast<int16_t>(displayInfo.width), static_cast<int16_t>(ScreenHeight())};
  return KsRectIntersect(KsRect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                                static_cast<int16_t>(h)},
                         screen);
}

void CKsGraphics::Flush() {
  MC_grpFlushLcd(0, FrameBuffer(), flushX, flushY + TopOffset(), flushW, flushH);
}
