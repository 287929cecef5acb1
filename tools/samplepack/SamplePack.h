#pragma once
// The sample resource pack: a manifest ("pack.txt" in the source folder) names every data file
// and the source it is made from, one line each:
//   drawfont <font source>                the pixel font that "text" shapes draw with
//   font <data path> <font source>        a ".ft2" font (PixelFont)
//   sprites <data path> <sprite source>   a ".pzx" sprite set (SpriteSource)
//   layout <data path> <layout source>    a ".gui" layout (LayoutSource)
//   map <data path> <map source>          a ".map" file (MapSource)
//   sheet <data path> <table source>      a spreadsheet table in ".zt1" (TableSource)
//   texts <data path> <table source>      a text table in ".zt1" (TableSource)
//   particles <folder> <table source>     one ".ptc" file per row
//   sounds <folder> <sound source>        "<folder>/<number as %03d>.wav" per row (ToneSource)
//   light <data path> <width> <height>    the light-spot table: a round spot, bright in the middle
//   hero <class> <hero source>            "pc/<class as %03d>.pzx" with its weapon layers
//                                         "pc/weapon/<class>.pzf" over "pc/weapon/<class>/<n>.pzd"
//                                         and glow layer "pc/weapon/effect/<class>.pzf" and ".pzd"
//                                         (HeroSource)
//   figure <data path> <hero source>     a ".pzx" figure of actions 0-5 without a weapon
//                                         (HeroSource::ReadFigure)
//   towns <data path> <town source>       the world map's town grid: "size <w> <h>", then
//                                         "town <map> <x> <y> <w> <h>" rectangles (TownGridWriter)
//   scripts <data folder> <source folder> every "<x>.txt" below the source folder assembled
//                                         (MlsAssembler) into "<data folder>/<x>.mls", their
//                                         texts in one "<data folder>/output.dlg"
//   copy <data path> <file>               a file taken as it is
// Source paths are relative to the source folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace drovane::samplepack {

class SamplePack {
 public:
  // Writes every data file below outDir; a file whose bytes did not change is left alone. An
  // output folder this tool made (empty or new at its first run) loses the files that no
  // manifest line makes any more. Returns the data paths written, in manifest order. Throws
  // SourceError.
  static std::vector<std::string> Build(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir);

  // The spot table: width x height levels 0 to 32 falling off from the middle.
  static std::vector<uint8_t> LightSpot(int width, int height);
};

}  // namespace drovane::samplepack
