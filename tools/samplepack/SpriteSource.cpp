/*
 * Turns a source's lines into a tools::SpriteSet in one forward pass, followed by a check of every
 * number that points at an image or a frame. Builder::Take acts on a line's first word: it opens
 * an image, frame or animation, adds to the open one, or hands the line to Shape, which draws on
 * the open canvas. An image gets its number only when its canvas is closed, so whatever opens the
 * next section closes the canvas first. Run closes what is still open at the end, puts the
 * per-image frames in front and only then checks, since layers and steps may name things described
 * further down.
 */
#include "SpriteSource.h"

#include <memory>
#include <vector>

#include "Canvas.h"
#include "ZeroImageEncoder.h"

namespace drovane::samplepack {

namespace {

// Bounds coordinates on both sides of zero and sizes from above; it must stay within int16_t, or
// the cast in Coord would cut values.
constexpr int64_t kCoord = 4096;

// Serves one Run: the set, the open canvas and the pending copies build up in members and are not
// reset. The source and the font are held by reference and must outlive it.
class Builder {
 public:
  Builder(const SourceText& source, const PixelFont& font) : src_(source), font_(font) {}

  // The last image and the last animation have no following line to close them, so both are
  // finished here. The image must be closed before the per-image frames are made, or it would get
  // none.
  tools::SpriteSet Run() {
    for (const SourceLine& line : src_.Lines()) Take(line);
    FinishImage();
    FinishAnimation();
    if (perImage_) {
      std::vector<tools::Frame> own;
      for (size_t i = 0; i < set_.images.images.size(); ++i) {
        tools::Frame frame;
        frame.layers.push_back(Centred(static_cast<uint16_t>(i)));
        own.push_back(frame);
      }
      // These frames go in front and push the written ones up, while step numbers are left alone.
      // With three images the first written frame is number 3, and a step has to name it so.
      set_.frames.frames.insert(set_.frames.frames.begin(), own.begin(), own.end());
    }
    // "layer" takes any 16-bit number at its own line, so an image may be drawn after the frame
    // that uses it; only now is the count final. The error therefore names the file but no line.
    for (const tools::Frame& frame : set_.frames.frames) {
      for (const tools::Layer& layer : frame.layers) {
        if (layer.image >= set_.images.images.size())
          throw SourceError(src_.Name() + ": a layer names a missing image");
      }
    }
    // Frame numbers are held against the list with the per-image frames already in it. An
    // animation needs at least one step.
    for (const tools::Animation& ani : set_.animations.animations) {
      if (ani.entries.empty()) throw SourceError(src_.Name() + ": an animation without steps");
      for (const tools::AniEntry& e : ani.entries) {
        if (e.frame >= set_.frames.frames.size()) throw SourceError(src_.Name() + ": a step names a missing frame");
      }
    }
    return set_;
  }

 private:
  // The range given to Int makes the narrowing lossless.
  int16_t Coord(const SourceLine& line, size_t i) const {
    return static_cast<int16_t>(src_.Int(line, i, -kCoord, kCoord));
  }
  // Zero is accepted as a size; only negative values and those above kCoord fail.
  int Size(const SourceLine& line, size_t i) const { return static_cast<int>(src_.Int(line, i, 0, kCoord)); }

  // A canvas is open just while the section is kImage, so a shape below a "frame" or "animation"
  // line fails here.
  Canvas& Picture(const SourceLine& line) {
    if (!canvas_) src_.Fail(line, "a shape outside an image");
    return *canvas_;
  }

  // The halves are rounded down: an image 5 wide and 4 high is placed at -2, -2. The image must
  // already be closed, since its size is read from the finished list.
  tools::Layer Centred(uint16_t image) const {
    const tools::ZeroImage& z = set_.images.images.at(image);
    return tools::Layer{image, static_cast<int16_t>(-(z.width / 2)), static_cast<int16_t>(-(z.height / 2)), {}};
  }

  // "animation <copies>": the same steps again for each further copy (a figure that looks the same
  // in every facing).
  void FinishAnimation() {
    // Runs when the next animation starts or the source ends, because the steps to copy are
    // complete only then. A count of 3 adds two copies to the one written. Before the first
    // animation the count is 1, so back() is not reached on an empty list.
    auto& animations = set_.animations.animations;
    for (; copies_ > 1; --copies_) animations.push_back(animations.back());
    copies_ = 1;
  }

  // Does nothing when no canvas is open, so callers need not ask first. The picture's place in the
  // list becomes its image number.
  void FinishImage() {
    if (canvas_) set_.images.images.push_back(canvas_->ToImage());
    canvas_.reset();
  }

  void Take(const SourceLine& line) {
    const std::string& op = line.words[0];
    // Counts the arguments without the leading word: n(2) wants a line of three words.
    auto n = [&](size_t count) { src_.ExpectWords(line, count + 1); };
    if (op == "image") {
      n(2);
      // The open picture must be stored before the new canvas replaces it.
      FinishImage();
      // A side of 0 becomes 1, so "image 0 16" makes a picture 1 by 16.
      canvas_ = std::make_unique<Canvas>(std::max(1, Size(line, 1)), std::max(1, Size(line, 2)));
      section_ = Section::kImage;
    } else if (op == "frame") {
      n(0);
      FinishImage();
      set_.frames.frames.emplace_back();
      section_ = Section::kFrame;
    } else if (op == "animation") {
      if (line.words.size() > 2) src_.Fail(line, "animation [<copies>]");
      FinishImage();
      // Must come before the new count and the new entry: it reads copies_ for the animation just
      // ended and takes that animation from the back of the list.
      FinishAnimation();
      copies_ = line.words.size() == 2 ? static_cast<int>(src_.Int(line, 1, 1, 64)) : 1;
      set_.animations.animations.emplace_back();
      section_ = Section::kAnimation;
    } else if (op == "frames-per-image") {
      n(0);
      // Only noted here and applied by Run, so the line may stand anywhere in the source.
      perImage_ = true;
    } else if (op == "layer" || op == "centre") {
      if (section_ != Section::kFrame) src_.Fail(line, "a layer outside a frame");
      tools::Frame& frame = set_.frames.frames.back();
      if (op == "layer") {
        n(3);
        frame.layers.push_back(
            tools::Layer{static_cast<uint16_t>(src_.Int(line, 1, 0, 0xFFFF)), Coord(line, 2), Coord(line, 3), {}});
      } else {
        n(1);
        FinishImage();
        const auto image = static_cast<uint16_t>(src_.Int(line, 1, 0, 0xFFFF));
        // Unlike "layer", this needs the image's size at once, so the image has to stand above the
        // frame.
        if (image >= set_.images.images.size()) src_.Fail(line, "no such image yet");
        frame.layers.push_back(Centred(image));
      }
    } else if (op == "step") {
      if (section_ != Section::kAnimation) src_.Fail(line, "a step outside an animation");
      // The offset is given whole or not at all: four words, an x without a y, are refused.
      if (line.words.size() != 3 && line.words.size() != 5) src_.Fail(line, "step <frame> <delay> [<x> <y>]");
      tools::AniEntry entry;
      entry.frame = static_cast<uint16_t>(src_.Int(line, 1, 0, 0xFFFF));
      entry.delay = static_cast<uint8_t>(src_.Int(line, 2, 1, 255));
      if (line.words.size() == 5) {
        entry.x = Coord(line, 3);
        entry.y = Coord(line, 4);
      }
      set_.animations.animations.back().entries.push_back(entry);
    } else {
      // Any other word counts as a shape, so a misspelt one outside an image is reported as a
      // shape outside an image, and inside one as unknown.
      Shape(line);
    }
  }

  void Shape(const SourceLine& line) {
    const std::string& op = line.words[0];
    auto n = [&](size_t count) { src_.ExpectWords(line, count + 1); };
    Canvas& c = Picture(line);
    if (op == "fill") {
      n(1);
      c.Box(0, 0, c.Width(), c.Height(), src_.Colour(line, 1));
    } else if (op == "box") {
      n(5);
      c.Box(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), src_.Colour(line, 5));
    } else if (op == "outline") {
      n(5);
      c.Outline(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), src_.Colour(line, 5));
    } else if (op == "clear") {
      n(4);
      // Clearing is a box filled with the transparent colour.
      c.Box(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), tools::kTransparent);
    } else if (op == "vgradient" || op == "hgradient") {
      n(6);
      // The last argument picks the direction: true for vgradient, false for hgradient.
      c.Gradient(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), src_.Colour(line, 5),
                 src_.Colour(line, 6), op == "vgradient");
    } else if (op == "disc") {
      n(4);
      const int r = Size(line, 3);
      c.Ellipse(Coord(line, 1), Coord(line, 2), r, r, src_.Colour(line, 4));
    } else if (op == "ellipse") {
      n(5);
      c.Ellipse(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), src_.Colour(line, 5));
    } else if (op == "dither") {
      n(5);
      c.Dither(Coord(line, 1), Coord(line, 2), Size(line, 3), Size(line, 4), src_.Colour(line, 5));
    } else if (op == "ring") {
      n(4);
      c.Ring(Coord(line, 1), Coord(line, 2), Size(line, 3), src_.Colour(line, 4));
    } else if (op == "glow") {
      n(5);
      c.Glow(Coord(line, 1), Coord(line, 2), Size(line, 3), src_.Colour(line, 4), src_.Colour(line, 5));
    } else if (op == "line") {
      n(5);
      c.Line(Coord(line, 1), Coord(line, 2), Coord(line, 3), Coord(line, 4), src_.Colour(line, 5));
    } else if (op == "triangle") {
      n(7);
      c.Triangle(Coord(line, 1), Coord(line, 2), Coord(line, 3), Coord(line, 4), Coord(line, 5), Coord(line, 6),
                 src_.Colour(line, 7));
    } else if (op == "text") {
      n(5);
      const int scale = static_cast<int>(src_.Int(line, 3, 1, 16));
      const std::string& text = src_.Word(line, 5);
      // A picture 100 wide and a text 40 wide give x = 30. A text wider than the picture gets a
      // negative x and so overhangs on both sides.
      const int x =
          src_.Word(line, 1) == "centre" ? (c.Width() - Canvas::TextWidth(font_, scale, text)) / 2 : Coord(line, 1);
      c.Text(font_, x, Coord(line, 2), scale, src_.Colour(line, 4), text);
    } else {
      src_.Fail(line, "unknown word \"" + op + "\"");
    }
  }

  // The kind of line opened last; it decides whether a "layer", "centre" or "step" line is
  // allowed.
  enum class Section { kNone, kImage, kFrame, kAnimation };

  const SourceText& src_;
  const PixelFont& font_;
  tools::SpriteSet set_;
  std::unique_ptr<Canvas> canvas_;
  Section section_ = Section::kNone;
  bool perImage_ = false;
  // Total number of the current animation, the written one included; 1 means nothing is left to
  // copy.
  int copies_ = 1;
};

}  // namespace

tools::SpriteSet SpriteSource::Read(const std::filesystem::path& file, const PixelFont& font) {
  // The temporary SourceText lives until Parse has returned, which covers the Builder's reference
  // to it.
  return Parse(SourceText::Read(file), font);
}

tools::SpriteSet SpriteSource::Parse(const SourceText& source, const PixelFont& font) {
  return Builder(source, font).Run();
}

}  // namespace drovane::samplepack
