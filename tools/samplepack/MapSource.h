#pragma once
// A ".map" file described in text, one statement a line:
//   size <width> <height>                     tiles across and down
//   tileset <number>                          the tileset "map/%03d.pzx"
//   legend <char> <image + 1> <attribute>     what a grid character stands for
//   layer                                     starts a layer; the next <height> lines are its
//                                             rows, each <width> legend characters
//   area <x> <y> <w> <h> <target> <facing> <arrival x> <arrival y>
//   object <layer> <id> <action> <x> <y> <sub x> <sub y> <kind> <parameter> <draw offset>
//          <shadow> <hidden>
//   npc <layer> <sprite> <facing> <x> <y> <npc flag> <cool-down> <character> <draw offset>
//       <hidden>
// Records may follow the layers they name. Every layer needs all its rows; a character without
// a legend, a row of another width or a value outside its field throws SourceError.
#include "MapWriter.h"
#include "SourceText.h"

#include <filesystem>

namespace drovane::samplepack {

class MapSource {
 public:
  static tools::MapWriter Read(const std::filesystem::path& file);
  static tools::MapWriter Parse(const SourceText& source);
};

}  // namespace drovane::samplepack
