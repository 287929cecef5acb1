/*
 * Draws text, framed boxes, digit sprites and the darkening of the world through the framework's
 * drawing object, which the constructor makes and the destructor deletes. Single-line text goes
 * through DrawLine with the font GetFont picks, while the boxes take the framework's own font.
 * Formatted numbers go through DrawNumberString, whose draw flag turns the same walk into a pure
 * measurement; DrawDigits has its own loop for other effects. For darkness, SetAmbientLight comes
 * first because it may refill the light map, then AddLight marks the lights, and ApplyDarkness
 * puts the result on the screen.
 */
#include "CDvGraphics.h"

#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsGraphics.h"
#include "CKsStringTable.h"
#include "KsRandom.h"
#include "KsUtility.h"
#include "CTcxFrame.h"
#include "MCGraphics.h"
#include "CTxBftFont.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "PlatformHooks.h"
#include "TxBlendTable.h"
#include "TxBlitDirect.h"
#include "TxBlitRegistry.h"
#include "TxBlitRle.h"
#include "TxScreen.h"
#include "TxScreenEffects.h"
#include "TxStandardEffects.h"

#include <new>

namespace {

// Already a native RGB565 pixel, as the font and the drawing context take it. The eight-digit
// constants below are colour values, which PixelOf turns into pixels.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kGrey127 = 0xFF7F7F7F;
constexpr uint32_t kGrey63 = 0xFF3F3F3F;
constexpr uint32_t kWhiteArgb = 0xFFFFFFFF;
constexpr int kLoadingBoxWidth = 104;
constexpr int kLoadingBarWidth = 70;
constexpr int kTipBoxWidth = 226;
constexpr int kTipBoxHeight = 56;
constexpr int kTipBoxRise = 68;  // rows from the bottom of the screen to the box's top
constexpr uint32_t kTipWaitMs = 1300;
constexpr int kNumberEntry = 2;         // "com/Number" in the common group
constexpr int kNumberEffect = 14;       // multiply: the digits take the colour
constexpr int kNoColour = -1;

// The digit image of a character; -1 for one without an image (a blank is handled apart).
int GlyphOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case ',': return 10;
    case '*': return 11;
    case '#': return 12;
    case '+': return 13;
    case '-': return 14;
    case ':': return 15;
    case '/': return 16;
    case '.': return 17;
    default: return -1;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An allocation that fails leaves graphics_ null, so the methods that use it, GetFont included,
// test it first.
CDvGraphics::CDvGraphics() {
  graphics_ = new (std::nothrow) CKsGraphics;
  KS_ASSERT(graphics_ != nullptr, kKsNullPointer);
  InitBlendTables();
  if (graphics_ && graphics_->context) MC_grpSetContext(graphics_->context, 1, kWhite);
  int32_t size = 0;
  uint8_t* spots = KsLoadResourceAuto(kLightMapName, &size);
  if (spots) {
    // The map keeps the table where it lies; a copy it owns outlives the file buffer.
    auto* owned = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (owned) {
      for (int32_t i = 0; i < size; ++i) owned[i] = spots[i];
      // The map becomes the owner only once Init has accepted the copy; after a refusal the copy
      // still belongs here and is deleted.
      if (lightMap_.Init(owned, size, kLightSpotWidth, kLightSpotHeight)) lightMap_.spotOwned = 1;
      else delete[] owned;
    }
    FreeFileBuffer(spots);
  }
  ambient_ = 0;
  lightMap_.SetLevel(0);
  lightMap_.Clear();
}

CDvGraphics::~CDvGraphics() {
  TxFreeBlendTable();
  CTxBftFont::Destroy(customFont_);
  lightMap_.Release();
  delete graphics_;
}

void CDvGraphics::InitBlendTables() {
  TxRegisterStandardEffects();
  TxBuildBlendTable();
}

// The result is null when no custom font is set and the framework object or its font is missing,
// so the text methods check it before use.
CTxBftFont* CDvGraphics::GetFont() const {
  if (customFontSet_) return customFont_;
  return graphics_ ? graphics_->GetFont() : nullptr;
}

bool CDvGraphics::SetCustomFont(CTxBftFont* font) {
  const bool previous = customFontSet_;
  // Setting the font that is already held must not destroy it. A null argument destroys the held
  // font and brings the framework's back.
  if (customFont_ != font) CTxBftFont::Destroy(customFont_);
  customFont_ = font;
  customFontSet_ = font != nullptr;
  return previous;
}

void CDvGraphics::ResetFont() {
  CTxBftFont::Destroy(customFont_);
  customFont_ = nullptr;
  customFontSet_ = false;
  // The custom font is already gone here, so GetFont returns the framework's font and that is the
  // one turned white.
  if (CTxBftFont* font = GetFont()) font->SetColor(kWhite);
}

void CDvGraphics::SetAmbientLight(int32_t level) {
  // Only the low byte counts: 256 gives 0, and -1 gives 255, which is then cut to 32.
  int32_t ambient = level & 0xFF;
  if (ambient > kMaxAmbient) ambient = kMaxAmbient;
  ambient_ = ambient;
  lightMap_.SetLevel(static_cast<uint8_t>(ambient));
  // Apart from ambient 0, this is the same condition under which ApplyDarkness uses the map.
  // Lights added before this refill are lost, so add them afterwards.
  if (quality_ != 0 || ambient == 1) lightMap_.Clear();
}

void CDvGraphics::AddLight(int x, int y, int size) { lightMap_.AddLight(x, y, size); }

void CDvGraphics::ApplyDarkness() {
  if (ambient_ == 0) return;
  if (ambient_ == 1 || quality_ != 0) {
    lightMap_.Apply(nullptr);
    return;
  }
  TxScreen screen{};
  if (!TxScreenDarkenFunc || !TxGetScreen(&screen)) return;
  // On a screen of 320 rows without a top offset, the upper 288 are darkened. A screen too low to
  // have rows above the HUD is left as it is.
  const int height = screen.height - screen.topOffset - kUndarkenedRows;
  // The level is 2 to 32 on this path, so the strength runs from 2 to 17.
  if (height > 0) TxScreenDarkenFunc(0, 0, screen.width, height, ambient_ / 2 + 1);
}

void CDvGraphics::DrawLoadingBox(int step, int total, const char* text, bool flush) {
  if (!graphics_) return;
  CKsGraphics& g = *graphics_;
  const int h = total > 0 ? 32 : 24;
  const int x = (g.ScreenWidth() - kLoadingBoxWidth) / 2;
  const int y = (g.ScreenHeight() - h) / 2;
  g.FillRect(x + 2, y + 2, kLoadingBoxWidth - 3, h - 3, kBlack);
  g.DrawRect(x, y, kLoadingBoxWidth, h, kGrey127);
  g.DrawRect(x + 1, y + 1, kLoadingBoxWidth - 2, h - 2, kGrey127);

  CTxBftFont* font = g.GetFont();
  if (text && font) {
    // The text is measured with all three dots even when fewer are shown, so its left edge stays
    // put while the dots change.
    char measured[256];
    WipiFormat(measured, sizeof measured, "%s...", text);
    int width = 0, height = 0;
    font->MeasureText(measured, -1, &width, &height, 0, false, true);
    int dots = 0;
    // With a total the dots follow the step, one to three of them: step 4 shows two. Without one
    // they follow the frame counter, none to three.
    if (total > 0) dots = step % 3 + 1;
    else if (appFrameCounter) dots = *appFrameCounter % 4;
    // The remainder of a negative number is negative: step -2 gives -1 here, which is shown as no
    // dots.
    if (dots < 0) dots = 0;
    char shown[256];
    WipiFormat(shown, sizeof shown, "%s%.*s", text, dots, "...");
    font->SetColor(kWhite);
    font->DrawText(shown, -1, x + (kLoadingBoxWidth - width) / 2, y + 7, 0, false, true);
  }

  if (total > 0) {
    g.DrawRect(x + 17, y + 22, kLoadingBarWidth, 4, kGrey63);
    if (step > 0) {
      // A step beyond the total fills the bar and no more. Step 3 of 8 gives 3 * 70 / 8 = 26
      // pixels; the product is taken in 64 bits so that large counts don't overflow.
      const int done = step < total ? step : total;
      g.FillRect(x + 17, y + 22, static_cast<int>(int64_t{done} * kLoadingBarWidth / total), 4, kWhiteArgb);
    }
  }
  if (flush && g.graphics && g.graphics->frameBuffer) {
    // Drawing rows start below the top offset, while the flush counts rows of the whole frame
    // buffer, so the offset is added. The extra pixel each way leaves room for a frame edge at x +
    // w and y + h.
    MC_grpFlushLcd(0, g.graphics->frameBuffer, x, y + g.TopOffset(), kLoadingBoxWidth + 1, h + 1);
  }
}

void CDvGraphics::DrawTextBox(int x, int y, int w, int h, const char* text, bool doubleBorder) {
  if (!graphics_) return;
  CKsGraphics& g = *graphics_;
  g.FillRect(x + 2, y + 2, w - 3, h - 3, kBlack);
  g.DrawRect(x, y, w, h, kGrey127);
  if (doubleBorder) g.DrawRect(x + 1, y + 1, w - 2, h - 2, kGrey127);
  if (CTxBftFont* font = g.GetFont(); font && text) {
    // The framework's font stays grey after this call; later text that wants another colour has to
    // set it.
    font->SetColor(static_cast<uint16_t>(CKsGraphics::PixelOf(kGrey127)));
    KsDrawText(text, x + 8, y + 9, w - 12, -1, -1, 0, 0);
  }
  if (g.graphics && g.graphics->frameBuffer) {
    MC_grpFlushLcd(0, g.graphics->frameBuffer, x, y + g.TopOffset(), w + 1, h + 1);
  }
}

void CDvGraphics::ShowLoadingTip() {
  if (!graphics_) return;
  CKsGraphics& g = *graphics_;
  CDvStrMgr* strings = CDvStrMgr::Instance();
  CKsStringTable* tips = strings ? strings->Get(StrTip) : nullptr;
  const int count = tips ? tips->GetCount() : 0;
  const int n = Random(count);
  const char* tip = count > 0 ? tips->GetString(n) : nullptr;
  // No table, or an empty one, still shows the box with nothing in it.
  if (!tip) tip = "";
  const int x = (g.ScreenWidth() - kTipBoxWidth) / 2;
  const int y = g.ScreenHeight() - kTipBoxRise;
  DrawTextBox(x, y, kTipBoxWidth, kTipBoxHeight, tip, false);
  // The title sits astride the box's upper border, from five rows above it, and this fill blanks
  // the border behind the words. DrawTextBox has already sent the box to the screen, so the title
  // needs the second flush below.
  g.FillRect(x + 6, y - 5, 43, 10, kBlack);
  if (g.GetFont()) {
    char title[32];
    WipiFormat(title, sizeof title, "!C!cFFFFFFTip %d", n + 1);
    KsDrawText(title, x + 6, y - 5, 43, -1, -1, 0, 0);
  }
  if (g.graphics && g.graphics->frameBuffer) {
    MC_grpFlushLcd(0, g.graphics->frameBuffer, x + 6, y - 5 + g.TopOffset(), 44, 11);
  }
  // Nothing in this class resets the flag: once a tip has been shown, TipShown stays true.
  tipShown_ = true;
  KsWaitMs(kTipWaitMs);
}

void CDvGraphics::DrawLine(const char* text, int x, int y, int length, int option) {
  CTxBftFont* font = GetFont();
  if (text && font) font->DrawText(text, length, x, y, 0, false, option == 0);
}

void CDvGraphics::DrawString(const char* text, int x, int y, int32_t colour, int length, int option) {
  CTxBftFont* font = GetFont();
  if (!text || !font) return;
  // White written as 0xFFFFFFFF becomes -1 in this signed parameter and so means "keep the font's
  // colour"; pass the native pixel 0xFFFF for white. The colour stays set in the font after the
  // call.
  if (colour != kNoColour) font->SetColor(static_cast<uint16_t>(CKsGraphics::PixelOf(static_cast<uint32_t>(colour))));
  DrawLine(text, x, y, length, option);
}

int CDvGraphics::DrawStringWidth(const char* text, int x, int y, int32_t colour, int length, int option) {
  CTxBftFont* font = GetFont();
  if (!text || !font) return 0;
  DrawString(text, x, y, colour, length, option);
  int width = 0, height = 0;
  font->MeasureText(text, length, &width, &height, 0, false, option == 0);
  return width;
}

void CDvGraphics::DrawShadowString(const char* text, int x, int y, int32_t colour, int length, int option) {
  CTxBftFont* font = GetFont();
  if (!text || !font) return;
  // The full colour is fetched before the font is darkened, since it has to be put back for the
  // second pass. White 0xFFFF gives the shadow 0x7BEF, and red 0xF800 gives 0x7800.
  const uint16_t pixel = colour == kNoColour
                             ? font->GetColor()
                             : static_cast<uint16_t>(CKsGraphics::PixelOf(static_cast<uint32_t>(colour)));
  // Halving each RGB565 channel: the shift moves every channel's top bit into its neighbour's
  // low bit, which the mask clears.
  font->SetColor(static_cast<uint16_t>((pixel >> 1) & 0x7BEF));
  DrawLine(text, x, y, length, option);
  // Besides colouring the main text, this restores the font, so that repeated calls with -1 don't
  // grow darker each time.
  font->SetColor(pixel);
  DrawLine(text, x + 1, y, length, option);
}

int CDvGraphics::DrawShadowStringWidth(const char* text, int x, int y, int32_t colour, int length, int option) {
  CTxBftFont* font = GetFont();
  if (!text || !font) return 0;
  DrawShadowString(text, x, y, colour, length, option);
  int width = 0, height = 0;
  // The width is that of one copy of the text; the main copy starts a pixel to the right of x, so
  // the drawn pair reaches one pixel further.
  font->MeasureText(text, length, &width, &height, 0, false, option == 0);
  return width;
}

CTxPZDMgr* CDvGraphics::DigitImages() {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* numbers = common ? common->GetResource(kNumberEntry, nullptr, true) : nullptr;
  return numbers && numbers->set ? numbers->set->images : nullptr;
}

CTxPZxBitmap* CDvGraphics::DigitImage(CTxPZDMgr* images, int digitSet, int glyph) {
  // The upper bound on glyph keeps a lookup from running into the next digit set.
  if (!images || digitSet < 0 || glyph < 0 || glyph >= kDigitSetSize) return nullptr;
  // A set number beyond the sprite set's images finds no image.
  const int64_t index = int64_t{digitSet} * kDigitSetSize + glyph;
  // Glyph 3 of set 1 is image 21. The index is built in 64 bits so that a huge set number fails
  // this test instead of wrapping round to a valid image.
  if (index >= images->cacheCount) return nullptr;
  return images->GetImage(static_cast<int>(index), nullptr, 0, 0, 0, 0);
}

int CDvGraphics::DrawNumberString(int digitSet, int x, int y, const char* text, int spacing, int32_t colour,
                                  bool commas, bool draw) {
  if (!text) return 0;
  // Unlike in DrawString, -1 has no special meaning here: it is the colour value 0xFFFFFFFF, plain
  // white.
  const int32_t value = static_cast<int32_t>(CKsGraphics::PixelOf(static_cast<uint32_t>(colour)));
  CTxPZDMgr* images = DigitImages();
  int advance = 0;
  // Missing images take no room.
  auto put = [&](int glyph) {
    CTxPZxBitmap* image = DigitImage(images, digitSet, glyph);
    if (!image) return;
    if (draw) image->DrawAt(x + advance, y, kNumberEffect, value, 0);
    // The advance grows whether or not the image was drawn, so a measuring call and a drawing call
    // return the same number.
    advance += image->GetWidth() + spacing;
    image->Release();
  };
  // Digits left in the current run of digits, this one included: a comma follows a digit when
  // a multiple of three remain behind it, so a sign or a separator never starts a group.
  int runLeft = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == ' ') {
      // A blank holds the place of a digit, spacing included, so that padded numbers line up.
      if (CTxPZxBitmap* zero = DigitImage(images, digitSet, 0)) {
        advance += zero->GetWidth() + spacing;
        zero->Release();
      }
      continue;
    }
    const int glyph = GlyphOf(c);
    if (glyph < 0) continue;
    put(glyph);
    if (!IsDigit(c)) continue;
    // The run is counted once, at its first digit, and runLeft is back at 0 after its last. For
    // "-1234" the sign is put first, then the 1 finds a run of four and leaves three, which brings
    // a comma; the later digits leave 2, 1 and 0, so the result reads "-1,234".
    if (runLeft == 0) {
      for (const char* q = p; IsDigit(*q); ++q) ++runLeft;
    }
    --runLeft;
    if (commas && runLeft > 0 && runLeft % 3 == 0) put(kCommaImage);
  }
  return advance;
}

int CDvGraphics::DrawNumber(int digitSet, int x, int y, int32_t value, int spacing, int32_t colour, bool commas,
                            bool draw) {
  // The longest value, "-2147483648", takes 12 bytes with its terminator.
  char text[16];
  WipiFormat(text, sizeof text, "%d", value);
  return DrawNumberString(digitSet, x, y, text, spacing, colour, commas, draw);
}

int CDvGraphics::DrawNumberStringBlack(int digitSet, const char* text, int spacing, bool commas) {
  // Position and colour are zero because nothing is drawn and neither affects the advance.
  return DrawNumberString(digitSet, 0, 0, text, spacing, 0, commas, false);
}

int CDvGraphics::DrawNumberBlack(int digitSet, int32_t value, int spacing, bool commas) {
  return DrawNumber(digitSet, 0, 0, value, spacing, 0, commas, false);
}

int CDvGraphics::DrawDigits(int digitSet, int x, int y, int32_t value, int spacing, int effect,
                            int32_t effectValue) {
  // A minus sign would give glyph -3, which has no image, so the number would look positive;
  // negative values are refused instead.
  if (value < 0) return 0;
  char text[16];
  WipiFormat(text, sizeof text, "%d", value);
  CTxPZDMgr* images = DigitImages();
  int advance = 0;
  for (const char* p = text; *p; ++p) {
    CTxPZxBitmap* image = DigitImage(images, digitSet, *p - '0');
    if (!image) continue;
    image->DrawAt(x + advance, y, effect, effectValue, 0);
    advance += image->GetWidth() + spacing;
    image->Release();
  }
  return advance;
}
