#pragma once
// The game's graphics singleton: it makes the framework's drawing object, registers the image
// library's drawing effects and blend table, keeps the picture quality and the light map that
// darkens the world at night.
#include "CKsSingleton.h"
#include "CTxLightMap.h"

#include <cstdint>

class CKsGraphics;
class CTxBftFont;
class CTxPZDMgr;
class CTxPZxBitmap;

class CDvGraphics : public CKsSingleton<CDvGraphics> {
 public:
  static constexpr const char* kLightMapName = "com/light80x50.zt1";
  static constexpr int kLightSpotWidth = 80;
  static constexpr int kLightSpotHeight = 50;
  static constexpr int32_t kMaxAmbient = 32;
  // The darkening at picture quality 0 leaves these bottom rows (the HUD) alone.
  static constexpr int kUndarkenedRows = 32;

  CDvGraphics();
  ~CDvGraphics() override;

  // Effects 0-2, 4-6, 9-14, 16 and 18 in both forms, 15 as run-length only, the four screen
  // effects, then the blend table.
  static void InitBlendTables();

  // The custom font while one is set, else the framework's.
  CTxBftFont* GetFont() const;
  // Takes the font (owned); the previous custom-font flag.
  bool SetCustomFont(CTxBftFont* font);
  // The framework's font again, in white.
  void ResetFont();

  // The low byte of level, at most 32. The light map is filled anew unless the quality is 0 and
  // the level is not 1 (the darkening step then does without it).
  void SetAmbientLight(int32_t level);
  void AddLight(int x, int y, int size);
  // Once per frame after the world: nothing at ambient 0; the light map at ambient 1 or any
  // quality but 0; otherwise the screen above its bottom 32 rows darkened at ambient / 2 + 1.
  void ApplyDarkness();

  // A 104-pixel box centred on the screen, 32 high with a total (progress bar of step out of
  // total), else 24; text with animated dots; with flush the box reaches the screen at once.
  void DrawLoadingBox(int step, int total, const char* text, bool flush);

  // Black inside, a grey frame (doubled one pixel in when asked), the text in grey laid out in
  // w - 12 from (x + 8, y + 9); the box goes to the screen at once.
  void DrawTextBox(int x, int y, int w, int h, const char* text, bool doubleBorder);
  // A random tip of the tip table in a 226 x 56 box near the bottom, titled "Tip n", shown at
  // once; then the game waits 1,300 ms. A missing or empty table shows an empty tip.
  void ShowLoadingTip();

  // Text on one line with the game's font. A colour of -1 keeps the font's; any other is a
  // colour value (native pixel below 0x10000). option is the text renderer's font flag: 0 for
  // KS X 1001 text, anything else for text already in Johab; no wrapping, no space skipping.
  void DrawString(const char* text, int x, int y, int32_t colour, int length, int option);
  // The same; the text's measured width (0 without a text or a font).
  int DrawStringWidth(const char* text, int x, int y, int32_t colour, int length, int option);
  // The text at x at half brightness, then at x + 1 in the colour (-1: the font's own).
  void DrawShadowString(const char* text, int x, int y, int32_t colour, int length, int option);
  int DrawShadowStringWidth(const char* text, int x, int y, int32_t colour, int length, int option);

  // Digit sprites of "com/Number": digit set d is the run of images 18 d to 18 d + 17, in the
  // order 0-9 , * # + - : / . of the characters they stand for.
  static constexpr int kDigitSetSize = 18;
  static constexpr int kCommaImage = 10;
  // Each character's image with effect 14 (multiply by colour) at the running x when draw is
  // set; a blank takes the room of a "0"; other characters and missing images are skipped.
  // With commas, every run of digits is grouped by threes from its right. The total advance,
  // spacing after every image included.
  int DrawNumberString(int digitSet, int x, int y, const char* text, int spacing, int32_t colour, bool commas,
                       bool draw);
  // value as "%d" through DrawNumberString.
  int DrawNumber(int digitSet, int x, int y, int32_t value, int spacing, int32_t colour, bool commas, bool draw);
  // The advance of the text or value, nothing drawn.
  int DrawNumberStringBlack(int digitSet, const char* text, int spacing, bool commas);
  int DrawNumberBlack(int digitSet, int32_t value, int spacing, bool commas);
  // The decimal digits of value with the given drawing effect; the advance. Nothing (0) for a
  // negative value.
  int DrawDigits(int digitSet, int x, int y, int32_t value, int spacing, int effect, int32_t effectValue);

  // The application's frame counter, which animates the dots of a box without a total; the
  // application object points it at its own (none: no dots).
  const int32_t* appFrameCounter = nullptr;

  int32_t Quality() const { return quality_; }
  void SetQuality(int32_t quality) { quality_ = quality; }
  int32_t Ambient() const { return ambient_; }
  bool TipShown() const { return tipShown_; }
  CKsGraphics* Graphics() const { return graphics_; }
  CTxLightMap& LightMap() { return lightMap_; }

 private:
  // The images of "com/Number", loaded and kept on first use; none when it does not load.
  static CTxPZDMgr* DigitImages();
  // Image glyph of the digit set with one reference for the caller; none when it is missing.
  static CTxPZxBitmap* DigitImage(CTxPZDMgr* images, int digitSet, int glyph);
  // Draws (or, without a font, skips) one line of text in the font's current colour.
  void DrawLine(const char* text, int x, int y, int length, int option);

  CKsGraphics* graphics_ = nullptr;
  int32_t quality_ = 2;
  bool customFontSet_ = false;
  CTxBftFont* customFont_ = nullptr;
  CTxLightMap lightMap_;
  int32_t ambient_ = 0;
  bool tipShown_ = false;
};
