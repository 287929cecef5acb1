/*
 * Makes the data files of the pack by walking "pack.txt" line by line. Build picks the reader for
 * the line's kind, turns what it returns into bytes and passes them with a data path to Writer,
 * which puts them below the output folder and notes the path. The state shared between lines is
 * the Writer and the drawing font, so a "drawfont" line has to come before the sprite sets that
 * use it. An error ends the run at the first bad line; files put before it stay written.
 */
#include "SamplePack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "DlgWriter.h"
#include "HeroSource.h"
#include "LayoutSource.h"
#include "MapSource.h"
#include "MlsAssembler.h"
#include "PixelFont.h"
#include "SourceText.h"
#include "SpriteSource.h"
#include "TableSource.h"
#include "ToneSource.h"
#include "TownGridWriter.h"
#include "Zt1Writer.h"

namespace drovane::samplepack {

namespace fs = std::filesystem;

namespace {

constexpr int kFullLight = 32;

class Writer {
 public:
  explicit Writer(fs::path outDir) : outDir_(std::move(outDir)) {}

  void Put(const std::string& dataPath, const std::vector<uint8_t>& bytes) {
    const fs::path file = outDir_ / dataPath;
    fs::create_directories(file.parent_path());
    std::error_code ec;
    // The sizes must match before the contents are compared, since std::equal here reads as many
    // bytes from the new data as the old file holds. If either query fails, the file is simply
    // written.
    if (fs::exists(file, ec) && fs::file_size(file, ec) == bytes.size()) {
      const std::string old = ReadWholeFile(file);
      if (std::equal(old.begin(), old.end(), bytes.begin(),
                     [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
        // An unchanged file is listed too, although its bytes and time stay as they were.
        written_.push_back(dataPath);
        return;
      }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SourceError(file.string() + ": cannot be written");
    written_.push_back(dataPath);
  }

  std::vector<std::string> Written() const { return written_; }

 private:
  fs::path outDir_;
  std::vector<std::string> written_;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Three(int n) {
  char digits[16];
  // Pads to at least three digits: 7 gives "007".
  std::snprintf(digits, sizeof digits, "%03d", n);
  return digits;
}

// The body set, the weapon layers and the glow layer of a class.
void PutHero(Writer& out, int cls, const HeroSprites& hero) {
  out.Put("pc/" + Three(cls) + ".pzx", tools::MakePzx(hero.body));
  out.Put("pc/weapon/" + Three(cls) + ".pzf", tools::MakePzf(hero.weaponFrames));
  // The folder takes the class number without padding while the file names are padded: class 3,
  // sprite 12 goes to "pc/weapon/3/012.pzd".
  for (const auto& [sprite, images] : hero.weaponImages)
    out.Put("pc/weapon/" + std::to_string(cls) + "/" + Three(sprite) + ".pzd", tools::MakePzd(images));
  out.Put("pc/weapon/effect/" + Three(cls) + ".pzf", tools::MakePzf(hero.effectFrames));
  out.Put("pc/weapon/effect/" + Three(cls) + ".pzd", tools::MakePzd(hero.effectImages));
}

// "size <w> <h>", then "town <map> <x> <y> <w> <h>" rectangles, later ones on top.
std::vector<uint8_t> TownGrid(const SourceText& src) {
  // Empty until "size" is read, because the writer takes its dimensions when it is made; this also
  // shows up a second or missing size.
  std::optional<tools::TownGridWriter> grid;
  for (const SourceLine& line : src.Lines()) {
    if (line.words[0] == "size") {
      src.ExpectWords(line, 3);
      if (grid) src.Fail(line, "a second size");
      grid.emplace(src.Int(line, 1, 1, 4096), src.Int(line, 2, 1, 4096));
    } else if (line.words[0] == "town") {
      src.ExpectWords(line, 6);
      if (!grid) src.Fail(line, "a town before the size");
      try {
        // The map number comes first in the source but last here: "town 3 10 20 4 5" is map 3 at
        // 10,20, 4 wide and 5 high.
        grid->AddTown({src.Int(line, 2, 0, 4096), src.Int(line, 3, 0, 4096), src.Int(line, 4, 1, 4096),
                       src.Int(line, 5, 1, 4096), src.Int(line, 1, 1, 255)});
      } catch (const std::invalid_argument& e) {
        src.Fail(line, e.what());
      }
    } else {
      src.Fail(line, "unknown word \"" + line.words[0] + "\"");
    }
  }
  if (!grid) throw SourceError(src.Name() + ": no size");
  return grid->Build();
}

// Every "<name>.txt" below the source folder, in name order, assembled into
// "<folder>/<name>.mls"; their texts go into the one "<folder>/output.dlg".
void PutScripts(Writer& out, const std::string& folder, const fs::path& sources) {
  if (!fs::is_directory(sources)) throw SourceError(sources.string() + ": no such folder");
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(sources)) {
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  }
  // Directory iteration has no fixed order, so sorting keeps the order of assembly, and of what
  // reaches the shared texts, the same from run to run.
  std::sort(files.begin(), files.end());
  tools::DlgWriter texts;
  tools::MlsAssembler assembler(texts);
  for (const fs::path& file : files) {
    // Keeps the subfolder: "town/inn.txt" becomes "town/inn.mls", with forward slashes on every
    // platform.
    const std::string name = fs::relative(file, sources).replace_extension(".mls").generic_string();
    try {
      out.Put(folder + "/" + name, assembler.Assemble(ReadWholeFile(file)));
    } catch (const std::invalid_argument& e) {
      throw SourceError(file.string() + ": " + e.what());
    }
  }
  // Has to follow the loop, as the one DlgWriter serves all the scripts.
  out.Put(folder + "/output.dlg", texts.Build());
}

}  // namespace

// Scales the distance from the middle so that it is 1 at the middle of each edge, then takes 32 *
// (1 - d * d). In a 4 x 4 spot, x 1, y 0 gives dx -0.25 and dy -0.75, so d * d is 0.625 and the
// level 12.
std::vector<uint8_t> SamplePack::LightSpot(int width, int height) {
  std::vector<uint8_t> spot(static_cast<size_t>(width) * static_cast<size_t>(height));
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / (width / 2.0), dy = (y - cy) / (height / 2.0);
      // Corners can lie farther than 1 from the middle; without the limit their level would be
      // negative and wrap in the cast to uint8_t.
      const double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
      // A soft edge: full light in the middle, falling with the square of the distance.
      spot[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(kFullLight * (1 - d * d)));
    }
  }
  return spot;
}

std::vector<std::string> SamplePack::Build(const fs::path& sourceDir, const fs::path& outDir) {
  const SourceText manifest = SourceText::Read(sourceDir / "pack.txt");
  Writer out(outDir);
  std::optional<PixelFont> drawFont;
  auto font = [&](const SourceLine& line) -> const PixelFont& {
    if (!drawFont) manifest.Fail(line, "no \"drawfont\" before the first sprite set");
    return *drawFont;
  };
  for (const SourceLine& line : manifest.Lines()) {
    const std::string& op = line.words[0];
    if (op == "drawfont") {
      manifest.ExpectWords(line, 2);
      // A later "drawfont" replaces the font for the sprite sets after it.
      drawFont = PixelFont::Read(sourceDir / line.words[1]);
      if (drawFont->FontKind() != PixelFont::Kind::kAscii) manifest.Fail(line, "the drawing font is an ASCII font");
      continue;
    }
    if (op == "light") {
      manifest.ExpectWords(line, 4);
      const int w = static_cast<int>(manifest.Int(line, 2, 1, 1024));
      const int h = static_cast<int>(manifest.Int(line, 3, 1, 1024));
      out.Put(line.words[1], tools::MakeZt1(LightSpot(w, h)));
      continue;
    }
    // "drawfont" and "light" have other word counts and are done by now; the kinds below all take
    // two values.
    manifest.ExpectWords(line, 3);
    const std::string& target = line.words[1];
    const fs::path source = sourceDir / line.words[2];
    try {
      if (op == "font") {
        out.Put(target, PixelFont::Read(source).Build());
      } else if (op == "sprites") {
        out.Put(target, tools::MakePzx(SpriteSource::Read(source, font(line))));
      } else if (op == "figure") {
        out.Put(target, tools::MakePzx(HeroSource::ReadFigure(source)));
      } else if (op == "hero") {
        // Here word 1 is the class number, from which PutHero makes the paths itself.
        PutHero(out, static_cast<int>(manifest.Int(line, 1, 0, 99)), HeroSource::Read(source));
      } else if (op == "towns") {
        out.Put(target, TownGrid(SourceText::Read(source)));
      } else if (op == "layout") {
        out.Put(target, LayoutSource::Read(source).Build());
      } else if (op == "sheet") {
        out.Put(target, TableSource::Sheet(SourceText::ReadTable(source)).BuildZt1());
      } else if (op == "texts") {
        out.Put(target, TableSource::Texts(SourceText::ReadTable(source)).BuildZt1());
      } else if (op == "particles") {
        for (const auto& [name, record] : TableSource::Particles(SourceText::ReadTable(source)))
          out.Put(target + "/" + name, record.Build());
      } else if (op == "sounds") {
        for (const auto& [number, wave] : ToneSource::Parse(SourceText::ReadTable(source))) {
          char name[16];
          std::snprintf(name, sizeof name, "%03d.wav", number);
          out.Put(target + "/" + name, wave);
        }
      } else if (op == "map") {
        out.Put(target, MapSource::Read(source).Build());
      } else if (op == "scripts") {
        PutScripts(out, target, source);
      } else if (op == "copy") {
        out.Put(target, Bytes(ReadWholeFile(source)));
      } else {
        manifest.Fail(line, "unknown kind \"" + op + "\"");
      }
    } catch (const SourceError&) {
      // Passed on as it is, so that the place it names is not buried under the manifest's.
      throw;
    } catch (const std::exception& e) {
      // A writer refusing what a source describes: name the manifest line that led to it.
      manifest.Fail(line, std::string(target) + ": " + e.what());
    }
  }
  return out.Written();
}

}  // namespace drovane::samplepack
