#pragma once
// The hero of one class, drawn from a few words instead of shape lists. Every pose is drawn
// three times on pictures of one size with the feet at the frame's point: the body, the weapon
// alone and the weapon's glow, so that weapon and glow frame n belong to body frame n. A weapon
// held away from the viewer gets layer attribute 1 (drawn behind the body). Source lines:
//   skin|hair|armour|trim|legs|boots|glow <colour>   colours "#rrggbb" (glow: the blade's shine)
//   headgear helmet|hair|hood <colour>
//   shoulders <6 to 16>                               the torso's width in pixels
//   shield <colour>, cape <colour>                    optional
//   weapon <sprite number> sword|axe|dagger <blade colour> <grip colour>   one or more, all of
//                                                     one kind (they share the glow layer)
// The body's animation a is action x 4 + facing (0 up, 1 right, 2 down, 3 left), 76 of them;
// animation 0 shows the front, as the class preview of the main menu.
// A figure ("char/" sets of NPCs and monsters) is such a body without a weapon line and with
// actions 0-5 only (stand, walk, attack, light hit, heavy hit, death): 24 animations.
#include <filesystem>
#include <map>

#include "SourceText.h"
#include "SpriteSetWriter.h"

namespace drovane::samplepack {

struct HeroSprites {
  tools::SpriteSet body;
  tools::FrameSection weaponFrames;
  std::map<int, tools::ImageSection> weaponImages;  // by weapon sprite number
  tools::FrameSection effectFrames;
  tools::ImageSection effectImages;
};

class HeroSource {
 public:
  static constexpr int kActions = 19;
  static constexpr int kAnimations = kActions * 4;

  static constexpr int kFigureActions = 6;

  static HeroSprites Read(const std::filesystem::path& file);
  static HeroSprites Parse(const SourceText& source);
  static tools::SpriteSet ReadFigure(const std::filesystem::path& file);
  static tools::SpriteSet ParseFigure(const SourceText& source);
};

}  // namespace drovane::samplepack
