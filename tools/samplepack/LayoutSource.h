#pragma once
// A ".gui" layout described item by item. "group" starts the next group; items (colours
// "#rrggbb" or 0xNNNN):
//   rect C x y w h | fillrect C x y w h FILL | roundrect C x y w h R
//   fillroundrect C x y w h R FILL BEVEL | ellipse C x y w h | fillellipse C x y w h FILL
//   polygon C x,y x,y ... | fillpolygon C FILL x,y x,y ... | text C x y "TEXT"
//   userdef C x y w h CALLBACK ARGUMENT
// "origin x y" moves the items that follow (a page laid out at its own origin).
#include <filesystem>

#include "GuiWriter.h"
#include "SourceText.h"

namespace drovane::samplepack {

class LayoutSource {
 public:
  static tools::GuiWriter Read(const std::filesystem::path& file);
  static tools::GuiWriter Parse(const SourceText& source);
};

}  // namespace drovane::samplepack
