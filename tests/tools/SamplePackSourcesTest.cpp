// The readers of the sample pack's text sources: what counts as a word, a comment or a bad
// line, and what the drawing, table and sound sources turn into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "HeroSource.h"
#include "LayoutSource.h"
#include "PixelFont.h"
#include "SamplePack.h"
#include "SourceText.h"
#include "SpriteSource.h"
#include "TableSource.h"
#include "ToneSource.h"
#include "TownGridWriter.h"
#include "ZeroImageEncoder.h"

namespace drovane::samplepack {
namespace {

// The two helpers stand in for source files on disk. The name given here is what a SourceError
// message starts with, so tests can expect "test.txt:2:". Table passes true for sources whose
// cells are parted by tabs, as all the table and sound tests write them.
SourceText Text(const std::string& text) { return SourceText::Parse("test.txt", text); }
SourceText Table(const std::string& text) { return SourceText::Parse("test.tsv", text, true); }

// A 5 x 3 ASCII font with "A" and "B" only.
PixelFont SmallFont() {
  // Each glyph line is followed by exactly as many rows as the font is high, here three of five
  // cells.
  return PixelFont::Parse(Text("font ascii 5 3\nglyph A\n.###.\n#...#\n#####\nglyph B\n####.\n#####\n####.\n"));
}

TEST(SamplePackSourcesTest, ColoursAndGlyphRowsAreWordsAndALoneHashIsAComment) {
  // The fourth source line is quoted text with escapes that the reader itself must resolve: an
  // escaped quote, a hex byte and a newline. The doubled backslashes keep C++ from resolving them
  // first.
  const SourceText s = Text("box 0 0 4 4 #ff8000 # orange\n#...#\n# a comment line\n\"a \\\"b\\\"\\x41\\n\"\n");
  ASSERT_EQ(s.Lines().size(), 3u);
  // The box, its four numbers and the colour make six words; the lone hash and "orange" after it
  // are dropped.
  EXPECT_EQ(s.Lines()[0].words.size(), 6u);
  EXPECT_EQ(s.Colour(s.Lines()[0], 5), Rgb565(0xFF, 0x80, 0x00));
  EXPECT_EQ(s.Lines()[1].words[0], "#...#");
  EXPECT_EQ(s.Lines()[2].words[0], "a \"b\"A\n");
  EXPECT_EQ(s.Lines()[2].number, 4);
}

TEST(SamplePackSourcesTest, BadValuesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"\nbox 0 0 4 4 #ff80zz\n", "test.txt:2:"},  // not a colour
      {"x 12q\n", "test.txt:1:"},                  // not a number
      {"x 99999\n", "test.txt:1:"},                // out of range
      {"x \"open\n", "test.txt:1: unclosed quote"},
  };
  for (const Case& c : cases) {
    try {
      // Parsing stays inside the try, since splitting a line into words can fail before any value
      // is read.
      const SourceText s = Text(c.text);
      const SourceLine& line = s.Lines().at(0);
      // The word count picks the reader: the box line has six words and its colour is at index 5,
      // while the "x" lines have two and their number is at index 1. With the range 0 to 1000,
      // 99999 is a proper number that is still refused.
      if (line.words.size() > 5)
        s.Colour(line, 5);
      else
        s.Int(line, 1, 0, 1000);
      // Reached only when nothing was thrown, so a bad value that is accepted fails the test.
      ADD_FAILURE() << c.text;
    } catch (const SourceError& e) {
      // A result of 0 from rfind with start 0 means the message begins with the expected text;
      // what follows it is left open.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(SamplePackSourcesTest, AFontRefusesRowsOfTheWrongSizeOrCount) {
  // In turn: rows four cells wide in a font of five, one row where two are due, and the same
  // character drawn twice.
  EXPECT_THROW(PixelFont::Parse(Text("font ascii 5 2\nglyph A\n.##.\n#..#\n")), SourceError);
  EXPECT_THROW(PixelFont::Parse(Text("font ascii 5 2\nglyph A\n.###.\n")), SourceError);
  EXPECT_THROW(PixelFont::Parse(Text("font ascii 5 1\nglyph A\n.###.\nglyph A\n.###.\n")), SourceError);
  // Missing characters are blank glyphs: the file still holds all 94, 2 bytes each here.
  EXPECT_EQ(SmallFont().Build().size(), 2u + 94u * 2u);
}

TEST(SamplePackSourcesTest, AHangulFontRepeatsEachDrawingOverItsSets) {
  // "sets 2 1 1" asks for two sets of initials and one each of vowels and finals. Only one drawing
  // of each kind is given, and it has to fill every place of its kind.
  const PixelFont font = PixelFont::Parse(
      Text("font hangul 2 2 sets 2 1 1\nglyph initial\n#.\n..\nglyph vowel\n.#\n..\nglyph final\n..\n##\n"));
  const std::vector<uint8_t> file = font.Build();
  // Header, (2 x 19 + 21 + 27) one-byte glyphs and the 67 table bytes.
  EXPECT_EQ(file.size(), 16u + 86u + 67u);
  // A 2 x 2 glyph is four bits, row by row from the highest bit down. "#." over ".." is 1000, so
  // 0x80; the vowel's ".#" gives 0100, so 0x40; the final's lower row "##" gives 0011, so 0x30.
  EXPECT_EQ(file[16], 0x80);            // initial 0 of set 0
  EXPECT_EQ(file[16 + 37], 0x80);       // the last initial of set 1
  EXPECT_EQ(file[16 + 38], 0x40);       // vowel 0
  EXPECT_EQ(file[16 + 38 + 21], 0x30);  // final 0
}

TEST(SamplePackSourcesTest, AManyColouredPictureKeepsAPaletteOf256AndItsTransparency) {
  // The gradients cover rows 0-3 and 4-6. Row 7 is left unpainted on purpose, so that its pixel at
  // x 5 can show that transparency survives the reduction of the colours.
  Canvas canvas(300, 8);
  canvas.Gradient(0, 0, 300, 4, Rgb565(0, 0, 0), Rgb565(255, 255, 255), false);
  canvas.Gradient(0, 4, 300, 3, Rgb565(255, 0, 0), Rgb565(0, 0, 255), false);
  const tools::ZeroImage image = canvas.ToImage();
  EXPECT_LE(image.palette.size(), 256u);
  // The lower bound catches a reduction that would flatten the gradients to a handful of colours.
  EXPECT_GT(image.palette.size(), 16u);
  const std::vector<int> pixels = tools::DecodeZeroImage(image.stream, 300, 8);
  EXPECT_EQ(pixels[7 * 300 + 5], tools::kTransparent);
  EXPECT_NE(pixels[0], tools::kTransparent);
}

TEST(SamplePackSourcesTest, TextIsDrawnWithTheFontScaledAndCentred) {
  const PixelFont font = SmallFont();
  // At scale 2 the three glyph rows fill the picture's six rows. The text sticks out on both
  // sides, so drawing has to clip it and still leave ink in the picture.
  const tools::SpriteSet set = SpriteSource::Parse(Text("image 13 6\ntext centre 0 2 #ffffff \"AB\"\n"), font);
  ASSERT_EQ(set.images.images.size(), 1u);
  // "AB" at scale 2 is 2 x 6 x 2 - 2 = 22 wide: wider than the picture, so it starts left of it.
  const std::vector<int> pixels = tools::DecodeZeroImage(set.images.images[0].stream, 13, 6);
  int inked = 0;
  for (int p : pixels) inked += p != tools::kTransparent;
  EXPECT_GT(inked, 0);
  EXPECT_EQ(Canvas::TextWidth(font, 2, "AB"), 22);
}

TEST(SamplePackSourcesTest, FramesPerImageComeBeforeTheFramesWrittenOut) {
  // The written frame stands before frames-per-image in the source, yet it comes last: images 0
  // and 1 get frames 0 and 1, and the written one becomes frame 2. An animation's step has to
  // count the automatic frames too, which is why it says 2.
  const tools::SpriteSet set =
      SpriteSource::Parse(Text("image 4 2\nfill #ffffff\nimage 2 2\nfill #000000\nframe\nlayer 1 3 "
                               "4\nframes-per-image\nanimation\nstep 2 3\n"),
                          SmallFont());
  ASSERT_EQ(set.frames.frames.size(), 3u);
  EXPECT_EQ(set.frames.frames[0].layers[0].image, 0);
  // Half the picture's size to the left and up: 4 x 2 gives -2, -1. The written frame keeps its
  // own position of 3, 4.
  EXPECT_EQ(set.frames.frames[0].layers[0].x, -2);  // centred
  EXPECT_EQ(set.frames.frames[0].layers[0].y, -1);
  EXPECT_EQ(set.frames.frames[2].layers[0].x, 3);
  EXPECT_EQ(set.animations.animations[0].entries[0].frame, 2);
  // References are checked against what exists: layer 4 with a single image, step 1 when the
  // single image makes only frame 0, and a drawing command before any image.
  EXPECT_THROW(SpriteSource::Parse(Text("image 1 1\nframe\nlayer 4 0 0\n"), SmallFont()), SourceError);
  EXPECT_THROW(SpriteSource::Parse(Text("image 1 1\nframes-per-image\nanimation\nstep 1 1\n"), SmallFont()),
               SourceError);
  EXPECT_THROW(SpriteSource::Parse(Text("box 0 0 1 1 #ffffff\n"), SmallFont()), SourceError);
}

TEST(SamplePackSourcesTest, ALayoutMovesItemsByItsOriginAndNeedsAGroupFirst) {
  const tools::GuiWriter gui = LayoutSource::Parse(Text("group\norigin 10 -5\nrect #ffffff 1 2 3 4\n"));
  // The origin moves the position only: 1 + 10 = 11 and 2 - 5 = -3, while the size stays 3 x 4.
  // White becomes 0xFFFF in 16 bits.
  const std::vector<uint8_t> item = tools::GuiWriter::ItemBytes(tools::GuiItem::Rect(0xFFFF, 11, -3, 3, 4));
  const std::vector<uint8_t> file = gui.Build();
  // The only item ends the file, so comparing the tail checks its bytes without depending on the
  // headers before it.
  EXPECT_EQ(std::vector<uint8_t>(file.end() - static_cast<long>(item.size()), file.end()), item);
  EXPECT_THROW(LayoutSource::Parse(Text("rect #ffffff 1 2 3 4\n")), SourceError);
  // Two points do not make a polygon.
  EXPECT_THROW(LayoutSource::Parse(Text("group\npolygon #ffffff 1,1 2,2\n")), SourceError);
}

TEST(SamplePackSourcesTest, TextTablesFillGapsAndTakeOnlyGameText) {
  // Numbers 1 and 2 are missing and get filled, so the count is the last number plus one. The
  // doubled backslashes leave the hex escapes to the reader, whereas the UTF-8 case below puts the
  // raw bytes in the text.
  const tools::KstWriter texts = TableSource::Texts(Table("0\tfirst\n3\tfourth \\xB0\\xA1\n"));
  EXPECT_EQ(texts.Count(), 4u);
  EXPECT_THROW(TableSource::Texts(Table("3\tx\n1\ty\n")), SourceError);      // numbers must rise
  EXPECT_THROW(TableSource::Texts(Table("0\tcaf\xC3\xA9\n")), SourceError);  // UTF-8 is not converted
  EXPECT_THROW(TableSource::Texts(Table("0\tcut \\xB0\n")), SourceError);    // half a character
}

TEST(SamplePackSourcesTest, SheetsCheckTheirCellsAgainstTheColumns) {
  // The types row describes the columns and is not counted as data. "abcd" just fills a t4 cell,
  // and one more letter is refused.
  EXPECT_EQ(TableSource::Sheet(Table("types\tt4\ti16\nabcd\t-3\n")).RowCount(), 1u);
  EXPECT_THROW(TableSource::Sheet(Table("types\tt4\ti16\nabcde\t1\n")), SourceError);  // too wide
  EXPECT_THROW(TableSource::Sheet(Table("types\tu8\n300\n")), SourceError);            // out of its type
  EXPECT_THROW(TableSource::Sheet(Table("types\tu8\ti8\n1\n")), SourceError);          // a cell short
  // A type name the sheets do not know is an error.
  EXPECT_THROW(TableSource::Sheet(Table("types\tf32\n1\n")), SourceError);
}

TEST(SamplePackSourcesTest, ParticleRowsSetOnlyTheNamedFields) {
  // The heading row says which field each further column sets. Spread has no column, so it must
  // keep the writer's default; an unknown heading is refused.
  const auto rows = TableSource::Particles(Table("file\tcount\teffect\na.ptc\t7\t1\n"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].first, "a.ptc");
  EXPECT_EQ(rows[0].second.count, 7);
  EXPECT_EQ(rows[0].second.effect, 1);
  EXPECT_EQ(rows[0].second.spread, tools::PtcWriter{}.spread);
  EXPECT_THROW(TableSource::Particles(Table("file\tcolour\na.ptc\t1\n")), SourceError);
}

TEST(SamplePackSourcesTest, NotesAndSoundsAreMadeAsTheyAreNamed) {
  EXPECT_DOUBLE_EQ(ToneSource::NoteHz("A4"), 440.0);
  // C5 lies three semitones above A4: 440 x 2^(3/12) = 523.25. A#3 lies eleven below it.
  EXPECT_NEAR(ToneSource::NoteHz("C5"), 523.25, 0.01);
  EXPECT_NEAR(ToneSource::NoteHz("A#3"), 233.08, 0.01);
  // Zero is a valid result, a silent note, and a negative one marks a name that is not a note.
  // Callers have to keep the two apart.
  EXPECT_EQ(ToneSource::NoteHz("R"), 0.0);
  EXPECT_LT(ToneSource::NoteHz("H4"), 0.0);
  const auto sounds = ToneSource::Parse(Table("17\ttone\t880\t100\n108\tmelody\t50\tA4 R A4\n"));
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].first, 17);
  // 44 header bytes and 11,025 samples a second.
  EXPECT_EQ(sounds[0].second.size(), 44u + 1102u);
  EXPECT_EQ(sounds[1].second.size(), 44u + 3u * 551u);
  EXPECT_THROW(ToneSource::Parse(Table("1\tmelody\t50\tA4 X9\n")), SourceError);
}

TEST(SamplePackSourcesTest, TheLightSpotIsFullInTheMiddleAndDarkAtTheCorners) {
  // One byte for each pixel, row by row: the pixel at x, y is at y * 80 + x, which puts the last
  // corner at 3999.
  const std::vector<uint8_t> spot = SamplePack::LightSpot(80, 50);
  ASSERT_EQ(spot.size(), 4000u);
  EXPECT_EQ(spot[25 * 80 + 40], 32);
  EXPECT_EQ(spot[0], 0);
  EXPECT_EQ(spot[49 * 80 + 79], 0);
}

// Files whose bytes stay the same are not written again (the packer then has nothing to redo).
constexpr char kHero[] =
    "skin #f0d8b0\nhair #806040\nheadgear helmet #c0c8d8\narmour #c0c8d8\ntrim #3050a0\nlegs #3050a0\n"
    "boots #504030\nglow #fff4b0\nshield #ffd040\n";

// The weapon layers are bound to the body's animations, so each weapon needs a picture for every
// body frame; the left facing is the right one mirrored.
TEST(SamplePackSourcesTest, AHeroHasAWeaponPictureForEveryBodyFrameAndMirrorsItsLeft) {
  // Weapons 0 and 3 are two sprites of one kind. They share weaponFrames, so both picture sets
  // need the same length as the body's.
  const HeroSprites hero =
      HeroSource::Parse(Text(std::string(kHero) + "weapon 0 sword #d8e0e8 #ffd040\nweapon 3 sword #a0d0ff #e0e0e0\n"));
  const size_t frames = hero.body.frames.frames.size();
  ASSERT_EQ(hero.body.images.images.size(), frames);
  EXPECT_EQ(hero.body.animations.animations.size(), static_cast<size_t>(HeroSource::kAnimations));
  ASSERT_EQ(hero.weaponImages.size(), 2u);
  for (const auto& [sprite, images] : hero.weaponImages) EXPECT_EQ(images.images.size(), frames) << sprite;
  EXPECT_EQ(hero.weaponFrames.frames.size(), frames);
  EXPECT_EQ(hero.effectFrames.frames.size(), frames);
  EXPECT_EQ(hero.effectImages.images.size(), frames);
  // Follows an animation's first entry to its frame, that frame's first layer and its image.
  // Pixels are turned into colours because two images may order their palettes differently, and
  // equal indices would then prove nothing; transparent ones become -1.
  auto pixels = [&](int animation) {
    const tools::Animation& ani = hero.body.animations.animations.at(static_cast<size_t>(animation));
    const tools::Frame& frame = hero.body.frames.frames.at(ani.entries.at(0).frame);
    const tools::ZeroImage& z = hero.body.images.images.at(frame.layers.at(0).image);
    std::vector<int> colours;
    for (int p : tools::DecodeZeroImage(z.stream, z.width, z.height))
      colours.push_back(p < 0 ? -1 : z.palette.at(static_cast<size_t>(p)));
    return std::pair{z.width, colours};
  };
  const auto [width, right] = pixels(4 + 1);  // walking right
  const auto left = pixels(4 + 3).second;
  ASSERT_EQ(left.size(), right.size());
  for (size_t i = 0; i < right.size(); ++i) {
    // row is the index where the pixel's row starts. With a width of 10, pixel 23 is x 3 in the
    // row from 20, and its mirror is 20 + 9 - 3 = 26.
    const size_t x = i % width, row = i - x;
    ASSERT_EQ(left[row + width - 1 - x], right[i]) << "pixel " << i;
  }
  // A symmetric figure would pass the loop without any mirroring, so the two sides must also
  // differ.
  EXPECT_NE(left, right);
}

TEST(SamplePackSourcesTest, AHeroSourceNeedsItsColoursAndWeaponsOfOneKind) {
  // Thirteen characters are the boots line without its newline; the empty line left behind is
  // ignored, so only the colour is missing.
  const std::string noBoots = std::string(kHero).replace(std::string(kHero).find("boots"), 13, "");
  const std::string sword = "weapon 0 sword #ffffff #000000\n";
  for (const std::string& text : {std::string(kHero),                                    // no weapon
                                  noBoots + sword,                                       // no boots
                                  kHero + sword + "weapon 1 axe #ffffff #000000\n",      // two kinds
                                  kHero + sword + sword,                                 // one sprite twice
                                  kHero + ("headgear crown #ffffff\n" + sword)}) {
    EXPECT_THROW(HeroSource::Parse(Text(text)), SourceError) << text;
  }
}

TEST(SamplePackSourcesTest, ATownGridIsMadeFromItsRectanglesInOrder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("samplepack-towns-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an earlier run with the same seed may have left.
  fs::remove_all(root);
  fs::create_directories(root / "src");
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before Build reads it.
  std::ofstream(root / "src" / "pack.txt") << "towns map/towns.zt1 towns.txt\n";
  // A town line gives number, left, top, width and height; AddTown takes the number last. The
  // rectangles overlap from column 2, row 2, so their order decides who owns the shared cells.
  // Town 7 also ends exactly on the grid's edges: 2 + 6 = 8 and 2 + 4 = 6.
  std::ofstream(root / "src" / "towns.txt") << "size 8 6\ntown 3 1 1 4 3\ntown 7 2 2 6 4\n";
  SamplePack::Build(root / "src", root / "out");
  tools::TownGridWriter expected(8, 6);
  expected.AddTown({1, 1, 4, 3, 3}).AddTown({2, 2, 6, 4, 7});
  const std::vector<uint8_t> want = expected.Build();
  const std::string got = ReadWholeFile(root / "out" / "map" / "towns.zt1");
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want);
  // A rectangle leaving the grid names its line.
  std::ofstream(root / "src" / "towns.txt") << "size 8 6\ntown 3 6 1 4 3\n";
  try {
    SamplePack::Build(root / "src", root / "out");
    ADD_FAILURE() << "a town off the grid";
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("towns.txt:2:"), std::string::npos) << e.what();
  }
  fs::remove_all(root);
}

TEST(SamplePackSourcesTest, ARebuildKeepsUnchangedFiles) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("samplepack-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "src");
  auto manifest = [&](const std::string& text) { std::ofstream(root / "src" / "pack.txt") << text; };
  manifest("light a/spot.zt1 4 4\nlight b/old.zt1 2 2\n");
  EXPECT_EQ(SamplePack::Build(root / "src", root / "out").size(), 2u);
  const auto stamp = fs::last_write_time(root / "out" / "a" / "spot.zt1");
  manifest("light a/spot.zt1 4 4\n");
  // The result lists what the manifest names, not what was written: spot.zt1 is unchanged and
  // still listed, while old.zt1 has left the manifest and the list.
  EXPECT_EQ(SamplePack::Build(root / "src", root / "out"), std::vector<std::string>{"a/spot.zt1"});
  // An equal time stamp shows that the second build left the file alone.
  EXPECT_EQ(fs::last_write_time(root / "out" / "a" / "spot.zt1"), stamp);
  EXPECT_THROW(SamplePack::Build(root / "missing", root / "out"), SourceError);
  fs::remove_all(root);
}

}  // namespace
}  // namespace drovane::samplepack
