/*
 * Turns a short word list into a hero's or figure's pictures, frames and animations. Generate
 * fills a Look and a list of Weapons from the source lines; Generator::Run then goes through the
 * actions and facings, takes the poses from ActionSteps and gives each distinct pose one frame
 * number. A new pose goes to Render, where the body comes first, because the hand position it
 * yields tells DrawWeapon where to put the weapons and their glow. The body, weapon and effect
 * sections grow in step, one entry per pose, so one frame number fits them all.
 */
#include "HeroSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "ZeroImageEncoder.h"

namespace drovane::samplepack {

namespace {

// Every picture: 48 x 48 with the feet at (24, 44).
constexpr int kSide = 48;
constexpr int kFootX = 24;
constexpr int kFootY = 44;
constexpr double kPi = 3.14159265358979323846;
// Attribute code 117: layer attribute 1, the weapon held behind the body.
constexpr uint8_t kBehindCode = 117;

constexpr uint16_t kEyes = 0x2104;  // #202020

enum class Headgear { kHelmet, kHair, kHood };
enum class WeaponKind { kSword, kAxe, kDagger };

// What the source lines set, constant over all poses. Without a headgear line the default is hair,
// which takes its colour from hair, so headgearColour may stay 0. The seven colours on the next
// line have no usable default, since Generate refuses a source that leaves one out.
struct Look {
  uint16_t skin = 0, hair = 0, armour = 0, trim = 0, legs = 0, boots = 0, glow = 0xFFFF;
  Headgear headgear = Headgear::kHair;
  uint16_t headgearColour = 0;
  int shoulders = 12;
  std::optional<uint16_t> shield, cape;
};

struct Weapon {
  int sprite = 0;
  WeaponKind kind = WeaponKind::kSword;
  uint16_t blade = 0, grip = 0;
};

// One drawable moment of the figure. The defaults are the plain stand seen from the front, and
// ActionSteps changes just the fields a step needs.
struct Pose {
  int facing = 2;
  int bob = 0;     // the upper body sinks by this much (breathing, effort)
  int jump = 0;    // the whole figure off the ground
  int stride = 0;  // leg phase, -2 to 2
  int lunge = 0;   // along the facing; below 0 thrown back
  int kneel = 0;   // legs bent by this much
  // The weapon's direction: elevation (90 straight up) and yaw (0 ahead, 90 to the weapon side),
  // and how far the arm reaches out (0 to 1).
  double elevation = 75, yaw = 0, reach = 0.3;
  bool hurt = false, holding = false, eating = false, lying = false, shine = false;

  // The identity of a pose: FrameOf gives poses with equal keys the same frame. A new field that
  // changes the drawing must be added here, or different poses would share a picture. Angles count
  // to one decimal and reach to two, so smaller differences are lost.
  std::string Key() const {
    char key[160];
    std::snprintf(key, sizeof key, "%d %d %d %d %d %d %.1f %.1f %.2f %d%d%d%d%d", facing, bob, jump, stride, lunge,
                  kneel, elevation, yaw, reach, hurt, holding, eating, lying, shine);
    return key;
  }
};

struct Step {
  Pose pose;
  int delay;
};

struct Vec {
  double x = 0, y = 0;
};

int Round(double v) { return static_cast<int>(std::lround(v)); }

// The weapon's direction on the picture and its depth toward the viewer (below 0 away).
struct Projected {
  // Not of unit length: the shorter it is, the more the weapon points toward or away from the
  // viewer, and DrawWeapon shortens the blade to match.
  Vec dir;
  double depth;
};

// Splits the direction into ahead, sideways and up, then tilts the ground by half so that ahead
// also moves down the picture when facing 2 and up when facing 0. At elevation 75 and yaw 0, ahead
// is 0.26 and up 0.97: facing 2 gives (0, -0.84) with depth 0.26, facing 0 gives (0, -1.10) with
// depth -0.26.
Projected Project(const Pose& p) {
  const double e = p.elevation * kPi / 180, y = p.yaw * kPi / 180;
  const double fwd = std::cos(e) * std::cos(y), side = std::cos(e) * std::sin(y), up = std::sin(e);
  switch (p.facing) {
    case 0: return {{-side, -up - 0.5 * fwd}, -fwd};
    case 2: return {{side, -up + 0.5 * fwd}, fwd};
    // Side view, also for facing 3 before mirroring. The 0.3 keeps a weapon held straight ahead in
    // front of the body; it takes a clear swing to the far side, below -0.45, to pass the limit
    // for behind in Render.
    default: return {{fwd, -up + 0.5 * side}, side + 0.3};
  }
}

// Repeats the line at width x width offsets. The offsets start at 0, so the stroke grows to the
// right and down from a and b instead of being centred on them.
void Thick(Canvas& c, Vec a, Vec b, uint16_t colour, int width) {
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < width; ++j) c.Line(Round(a.x) + i, Round(a.y) + j, Round(b.x) + i, Round(b.y) + j, colour);
  }
}

Canvas Mirrored(const Canvas& src) {
  Canvas out(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) out.Put(src.Width() - 1 - x, y, src.At(x, y));
  return out;
}

// A standing figure laid on its back: the head to the left of the feet, resting on the ground.
Canvas LaidDown(const Canvas& src) {
  // The bounds of the turned picture; maxX stays -1 when the source has no visible pixel.
  int minX = kSide, maxX = -1, maxY = -1;
  Canvas turned(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int p = src.At(x, y);
      if (p == tools::kTransparent) continue;
      // A quarter turn: the top row becomes the left column, so the head goes left, and the right
      // side becomes the upper side. A figure facing right therefore ends up looking at the sky.
      const int tx = y, ty = kSide - 1 - x;
      turned.Put(tx, ty, p);
      minX = std::min(minX, tx);
      maxX = std::max(maxX, tx);
      maxY = std::max(maxY, ty);
    }
  }
  Canvas out(kSide, kSide);
  if (maxX < 0) return out;
  // Moves the turned figure so that its horizontal middle is at the foot point and its lowest
  // pixel on the ground row. The amounts depend on the whole figure, hence the second pass.
  const int dx = kFootX - (minX + maxX) / 2, dy = kFootY - maxY;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int p = turned.At(x, y);
      if (p != tools::kTransparent) out.Put(x + dx, y + dy, p);
    }
  return out;
}

// Where the figure's weapon hand ends up, for the weapon layers.
struct Grip {
  Vec hand;
  Projected weapon;
};

// Draws one body from back to front, so later parts cover earlier ones and the order of the calls
// in Draw matters. It keeps references to the look and the pose, which must outlive it.
class Figure {
 public:
  Figure(const Look& look, const Pose& pose) : look_(look), p_(pose) {}

  // Draws the body standing in pose (facings 0 to 2; 3 is drawn as 1 and mirrored by the caller).
  Grip Draw(Canvas& c) const {
    const bool side = p_.facing == 1 || p_.facing == 3;
    const bool back = p_.facing == 0;
    const int lx = side ? p_.lunge : 0;
    // A lunge toward or away from the viewer is shown at half size along the vertical. The
    // division drops the fraction, so a lunge of 1 or -1 does not move the figure in these
    // facings.
    const int ly = side ? 0 : (back ? -p_.lunge : p_.lunge) / 2;
    // The feet's position. A jump raises oy, and with it everything measured from it, while the
    // picture's own foot point stays put.
    const int ox = kFootX + lx, oy = kFootY - p_.jump + ly;
    // The body is stacked upward from the hip, so bob and kneel lower torso and head but leave the
    // feet. Standing still, oy is 44, the hip 35, the torso's top 23 and the head's centre 18; a
    // kneel of 3 puts the hip at 38 and leaves 6 rows of leg.
    const int hipY = oy - (9 - p_.kneel) + p_.bob;
    const int top = hipY - 12;
    const int headY = top - 5;
    // Seen from the side the torso is two thirds as wide, but at least 6: shoulders of 12 give 8,
    // of 16 give 10, and of 6 still 6.
    const int sw = side ? std::max(6, look_.shoulders * 2 / 3) : look_.shoulders;
    const int left = ox - sw / 2;

    // Legs.
    if (side) {
      // The two legs swing in opposite directions, and the one ahead is lifted by a pixel. With a
      // stride of 0 both fall on the same place and look like one.
      for (int s : {-p_.stride, p_.stride}) {
        const Vec hip{double(ox - 1), double(hipY)};
        const Vec foot{double(ox - 1 + s * 2), double(oy - 3 - (s > 0 ? 1 : 0))};
        Thick(c, hip, foot, look_.legs, 3);
        c.Box(Round(foot.x) - 1, Round(foot.y), 5, 3, look_.boots);
      }
    } else {
      // From the front or back a step shows as one leg getting shorter: stride 2 lifts the left
      // one on the picture by 2, stride -2 the right one.
      const int lift[2] = {std::max(0, p_.stride), std::max(0, -p_.stride)};
      const int legX[2] = {ox - 5, ox + 1};
      for (int i = 0; i < 2; ++i) {
        const int bottom = oy - lift[i];
        c.Box(legX[i], hipY, 4, bottom - hipY, look_.legs);
        c.Box(legX[i], bottom - 3, 4, 3, look_.boots);
      }
    }

    // A cape hangs behind the body.
    if (look_.cape && side) c.Box(ox - sw / 2 - 2, top + 1, 3, hipY - top + 3, *look_.cape);
    // Drawn before the torso, which then covers the shield's inner part.
    if (look_.shield && back) c.Ellipse(ox + sw / 2 + 2, top + 7, 3, 5, *look_.shield);

    // Torso with its trim and belt.
    c.Box(left, top, sw, hipY - top + 1, look_.armour);
    c.Outline(left, top, sw, hipY - top + 1, look_.trim);
    c.Box(left, hipY - 2, sw, 2, look_.trim);
    // Seen from behind, the cape lies over the torso, trim and belt, so it has to come after them.
    if (look_.cape && back) c.Box(left + 1, top + 1, sw - 2, hipY - top + 2, *look_.cape);

    // The arm without the weapon.
    if (!side && !p_.holding) {
      // The side opposite the weapon shoulder below; both swap when the figure is seen from
      // behind. The side view shows just the weapon arm.
      const int ax = back ? left + sw : left - 3;
      c.Box(ax, top + 1, 3, 10, look_.armour);
      c.Box(ax, top + 10, 3, 2, look_.skin);
    }
    if (p_.holding) {
      // Both arms pushing ahead.
      if (side) {
        Thick(c, {double(ox), double(top + 3)}, {double(ox + sw / 2 + 5), double(top + 4)}, look_.armour, 3);
        c.Box(ox + sw / 2 + 5, top + 3, 2, 3, look_.skin);
      } else {
        for (int ax : {left - 2, left + sw - 1}) {
          c.Box(ax, top + 2, 3, 5, look_.armour);
          c.Box(ax, top + 7, 3, 2, look_.skin);
        }
      }
    }

    // Head.
    Head(c, ox, headY, side, back);

    // The weapon arm.
    const Vec shoulder = side ? Vec{double(ox), double(top + 3)}
                              : Vec{double(back ? left - 2 : left + sw), double(top + 2)};
    // The direction is needed even when no weapon arm is drawn, since DrawWeapon and the layer
    // choice in Render read it.
    Grip grip{shoulder, Project(p_)};
    // Both arms are already drawn, so this returns before a third one, and before the shield. The
    // weapon hangs from a point high on the torso.
    if (p_.holding) {
      grip.hand = {double(ox), double(top + 2)};
      return grip;
    }
    if (p_.eating) {
      grip.hand = {double(side ? ox + 3 : ox + 1), double(headY + 3)};
    } else {
      // The arm is 3 to 7 pixels long and follows the weapon's direction from 3 pixels below the
      // shoulder. At rest facing 2 with shoulders of 12, the shoulder is (30, 25), the arm 4.2
      // long and the hand about (30, 24.5).
      const double arm = 3 + 4 * p_.reach;
      grip.hand = {shoulder.x + grip.weapon.dir.x * arm, shoulder.y + 3 + grip.weapon.dir.y * arm};
    }
    Thick(c, shoulder, grip.hand, look_.armour, 3);
    c.Box(Round(grip.hand.x), Round(grip.hand.y), 2, 2, look_.skin);
    if (look_.shield && !back) {
      if (side) c.Ellipse(ox + sw / 2 + 1, top + 7, 1, 5, *look_.shield);
      else {
        c.Ellipse(left - 3, top + 7, 4, 5, *look_.shield);
        c.Ellipse(left - 3, top + 7, 1, 2, look_.trim);
      }
    }
    return grip;
  }

 private:
  void Head(Canvas& c, int ox, int headY, bool side, bool back) const {
    // Hair as headgear uses the hair colour; the colour on the headgear line counts for helmet and
    // hood.
    const uint16_t cover = look_.headgear == Headgear::kHair ? look_.hair : look_.headgearColour;
    if (back) {
      c.Ellipse(ox, headY, 5, 5, cover);
      if (look_.headgear == Headgear::kHelmet) c.Box(ox - 5, headY + 1, 11, 1, look_.trim);
      return;
    }
    // One pixel larger than the face drawn over it, which leaves a rim of hood around the head.
    if (look_.headgear == Headgear::kHood) c.Ellipse(ox, headY, 6, 6, cover);
    c.Ellipse(ox, headY, 5, 5, look_.skin);
    if (side) {
      // The back of the head and its top; the face looks ahead.
      c.Box(ox - 5, headY - 5, 5, look_.headgear == Headgear::kHelmet ? 7 : 9, cover);
      c.Box(ox - 5, headY - (look_.headgear == Headgear::kHair ? 5 : 6), 11, 3, cover);
      if (look_.headgear == Headgear::kHelmet) c.Box(ox - 5, headY - 3, 11, 1, look_.trim);
      c.Box(ox + 2, headY, 1, p_.hurt ? 1 : 2, kEyes);
    } else {
      if (look_.headgear == Headgear::kHelmet) {
        c.Box(ox - 5, headY - 6, 11, 5, cover);
        c.Box(ox - 5, headY - 1, 11, 1, look_.trim);
      } else {
        c.Box(ox - 5, headY - 5, 11, look_.headgear == Headgear::kHood ? 4 : 3, cover);
      }
      // A hurt figure has its eyes half closed: one pixel high instead of two.
      for (int ex : {ox - 2, ox + 2}) c.Box(ex, headY + 1, 1, p_.hurt ? 1 : 2, kEyes);
    }
    // At the height where Draw puts the eating hand. The arm is drawn after the head, so the hand
    // passes in front of the mouth.
    if (p_.eating) c.Box(ox - 1, headY + 3, 3, 1, 0xA000);
  }

  const Look& look_;
  const Pose& p_;
};

double Length(WeaponKind kind) {
  switch (kind) {
    case WeaponKind::kAxe: return 14;
    case WeaponKind::kDagger: return 8;
    default: return 15;
  }
}

// The weapon in the hand, and its glow along the cutting edge.
void DrawWeapon(Canvas& c, Canvas* glow, const Weapon& w, const Look& look, const Pose& pose, const Grip& g) {
  Vec d = g.weapon.dir;
  if (pose.lying) d = {1, 0};
  // Measured before d is replaced below, because the blade's length comes from the true
  // projection. Elevation 20 straight ahead in facing 2 gives (0, 0.13): the weapon then points
  // down and right, and a sword is 15 x 0.35 = 5.25 long. The replacement also keeps n from being
  // 0.
  const double len = std::hypot(d.x, d.y);
  // Pointed at the viewer: the blade shows end-on, a little way down.
  if (len < 0.25) d = {0.3, 0.3};
  const double n = std::hypot(d.x, d.y);
  // u runs along the weapon and across is a quarter turn from it, so the shapes below are given as
  // distances along and beside the weapon, whatever its direction.
  const Vec u{d.x / n, d.y / n}, across{-u.y, u.x};
  const double l = Length(w.kind) * std::min(1.0, std::max(0.35, len));
  const Vec h = g.hand;
  auto at = [&](double along, double side) {
    return Vec{h.x + u.x * along + across.x * side, h.y + u.y * along + across.y * side};
  };
  const Vec tip = at(l, 0);
  Thick(c, at(-3, 0), at(0, 0), w.grip, 2);
  const uint16_t edge = Mix565(w.blade, 0xFFFF, 1, 2);
  switch (w.kind) {
    case WeaponKind::kAxe: {
      Thick(c, at(-2, 0), tip, w.grip, 2);
      const Vec a = at(l - 6, 0), b = at(l, 0), out = at(l - 3, 6);
      c.Triangle(Round(a.x), Round(a.y), Round(b.x), Round(b.y), Round(out.x), Round(out.y), w.blade);
      c.Line(Round(a.x), Round(a.y), Round(out.x), Round(out.y), edge);
      if (glow) {
        Thick(*glow, at(l - 6, 6), at(l, 5), look.glow, 2);
        glow->Line(Round(b.x), Round(b.y), Round(out.x), Round(out.y), look.glow);
      }
      break;
    }
    // Sword and dagger share this shape, a guard across the hand and a straight blade, and differ
    // in length alone.
    default: {
      const Vec g0 = at(0, -3), g1 = at(0, 3);
      c.Line(Round(g0.x), Round(g0.y), Round(g1.x), Round(g1.y), w.grip);
      Thick(c, at(1, 0), tip, w.blade, 2);
      c.Line(Round(at(1, 0).x), Round(at(1, 0).y), Round(tip.x), Round(tip.y), edge);
      if (glow) {
        Thick(*glow, at(2, 1), at(l + 1, 1), look.glow, 2);
        glow->Put(Round(tip.x + u.x * 2), Round(tip.y + u.y * 2), look.glow);
      }
      break;
    }
  }
  if (glow && pose.shine) glow->Glow(Round(tip.x), Round(tip.y), 4, look.glow, Mix565(look.glow, w.blade, 1, 2));
}

// The steps of one action in one facing.
std::vector<Step> ActionSteps(int action, int facing) {
  auto pose = [&](double elevation, double yaw, double reach) {
    Pose p;
    p.facing = facing;
    p.elevation = elevation;
    p.yaw = yaw;
    p.reach = reach;
    return p;
  };
  auto with = [](Pose p, auto change) {
    change(p);
    return p;
  };
  const Pose rest = pose(75, 0, 0.3);
  switch (action) {
    case 0:
    case 16:
    case 17:
      return {{rest, 6}, {with(rest, [](Pose& p) { p.bob = 1; }), 6}};
    case 1: {
      std::vector<Step> steps;
      // The two passing steps are equal, and with bob 1 and elevation 75 they are also the second
      // pose of standing, so walking adds two new frames per facing.
      for (int s : {2, 0, -2, 0})
        steps.push_back({with(rest, [&](Pose& p) {
                           p.stride = s;
                           p.bob = s == 0 ? 1 : 0;
                           p.elevation = 75 + s * 3;
                         }),
                         2});
      return steps;
    }
    case 2:  // a downward slash
      return {{pose(110, 0, 0.4), 2},
              {pose(60, 0, 0.8), 1},
              {with(pose(0, 0, 1), [](Pose& p) { p.lunge = 2; }), 2},
              {with(pose(-40, 0, 1), [](Pose& p) { p.lunge = 2; }), 2},
              {pose(-20, 0, 0.6), 2}};
    case 6:  // a sweep across
      return {{pose(10, -100, 0.6), 2},
              {pose(10, -40, 0.9), 1},
              {with(pose(10, 40, 1), [](Pose& p) { p.lunge = 1; }), 2},
              {with(pose(10, 100, 1), [](Pose& p) { p.lunge = 1; }), 2},
              {pose(30, 60, 0.6), 2}};
    case 7:  // a lunging thrust
      return {{with(pose(10, 0, 0), [](Pose& p) { p.lunge = -2; }), 3},
              {with(pose(10, 0, 0.2), [](Pose& p) { p.lunge = -2; }), 2},
              {with(pose(5, 0, 1), [](Pose& p) { p.lunge = 4; }), 2},
              {with(pose(5, 0, 1), [](Pose& p) { p.lunge = 4; }), 2},
              {with(pose(20, 0, 0.6), [](Pose& p) { p.lunge = 2; }), 2},
              {rest, 2}};
    case 3:  // a light hit
      return {{with(pose(40, 20, 0.2), [](Pose& p) { p.lunge = -2; p.hurt = true; }), 3},
              {with(pose(50, 10, 0.2), [](Pose& p) { p.lunge = -1; p.hurt = true; }), 3}};
    case 4:  // a heavy hit
      return {{with(pose(20, 30, 0.2), [](Pose& p) { p.lunge = -3; p.hurt = true; }), 2},
              {with(pose(0, 40, 0.1), [](Pose& p) { p.lunge = -5; p.kneel = 2; p.hurt = true; }), 3},
              {with(pose(30, 20, 0.2), [](Pose& p) { p.lunge = -3; p.kneel = 1; p.hurt = true; }), 3}};
    // The last two steps hold the same lying pose and share a frame; they differ in delay.
    case 5:  // death: down on one knee, then fallen
      return {{with(pose(-50, 20, 0.2), [](Pose& p) { p.kneel = 3; p.hurt = true; }), 4},
              {with(pose(-70, 30, 0.1), [](Pose& p) { p.kneel = 5; p.lunge = -2; p.hurt = true; }), 4},
              {with(pose(0, 0, 0), [](Pose& p) { p.lying = true; p.hurt = true; }), 6},
              {with(pose(0, 0, 0), [](Pose& p) { p.lying = true; p.hurt = true; }), 8}};
    case 8: {  // a spin with the weapon held out
      std::vector<Step> steps;
      for (int turn : {0, 1, 2, 3, 0}) {
        Pose p = pose(5, 90, 1);
        // Turns through the facings in their numeric order and back to the start. All four
        // animations of this action together use just four frames.
        p.facing = (facing + turn) % 4;
        steps.push_back({p, 2});
      }
      return steps;
    }
    case 9:  // a leap and a smash
      return {{with(pose(120, 0, 0.5), [](Pose& p) { p.jump = 3; }), 2},
              {with(pose(130, 0, 0.6), [](Pose& p) { p.jump = 6; }), 2},
              {with(pose(40, 0, 0.9), [](Pose& p) { p.jump = 2; }), 1},
              {with(pose(-30, 0, 1), [](Pose& p) { p.lunge = 3; p.kneel = 2; }), 3},
              {with(pose(-30, 0, 0.8), [](Pose& p) { p.lunge = 2; p.kneel = 1; }), 3}};
    case 10:  // a charged thrust
      return {{with(pose(10, 0, 0), [](Pose& p) { p.lunge = -3; p.shine = true; }), 4},
              {with(pose(5, 0, 1), [](Pose& p) { p.lunge = 5; p.shine = true; }), 2},
              {with(pose(5, 0, 1), [](Pose& p) { p.lunge = 6; }), 2},
              {with(pose(20, 0, 0.6), [](Pose& p) { p.lunge = 3; }), 3}};
    case 11:  // the weapon raised high
      return {{pose(80, 0, 0.5), 2},
              {with(pose(90, 0, 1), [](Pose& p) { p.bob = -1; p.shine = true; }), 4},
              {with(pose(90, 0, 1), [](Pose& p) { p.shine = true; }), 4},
              {rest, 2}};
    case 12:  // a slash and a sweep
      return {{pose(110, 0, 0.4), 2},
              {with(pose(0, 0, 1), [](Pose& p) { p.lunge = 2; }), 2},
              {pose(-40, 0, 1), 1},
              {pose(10, -90, 0.7), 2},
              {with(pose(10, 60, 1), [](Pose& p) { p.lunge = 2; }), 2},
              {rest, 2}};
    case 13:  // a gathered strike
      return {{with(pose(100, 0, 0.6), [](Pose& p) { p.shine = true; }), 3},
              {with(pose(100, 0, 0.7), [](Pose& p) { p.bob = -1; p.shine = true; }), 3},
              {with(pose(-20, 0, 1), [](Pose& p) { p.lunge = 3; }), 2},
              {with(pose(-20, 0, 0.8), [](Pose& p) { p.lunge = 2; }), 3}};
    // Yaw 180 points the weapon backward. Facing 2 gives a depth of -0.34, behind the body; facing
    // 0 gives 0.34, so it shows on the back.
    case 14:  // holding an object, the weapon on the back
      return {{with(pose(70, 180, 0), [](Pose& p) { p.holding = true; }), 6},
              {with(pose(70, 180, 0), [](Pose& p) { p.holding = true; p.bob = 1; }), 6}};
    case 15: {
      std::vector<Step> steps;
      for (int s : {2, 0, -2, 0})
        steps.push_back({with(pose(70, 180, 0), [&](Pose& p) { p.holding = true; p.stride = s; }), 3});
      return steps;
    }
    case 18: {  // eating
      const Pose bite = with(pose(-60, 20, 0.2), [](Pose& p) { p.eating = true; });
      const Pose chew = with(bite, [](Pose& p) { p.bob = 1; });
      return {{bite, 4}, {chew, 4}, {bite, 4}, {chew, 4}};
    }
    default:
      return {};
  }
}

// Collects the output while Run goes through the poses. The look and the weapons are held by
// reference and must live until Run has returned.
class Generator {
 public:
  Generator(const Look& look, const std::vector<Weapon>& weapons, int actions)
      : look_(look), weapons_(weapons), actions_(actions) {
    for (const Weapon& w : weapons) out_.weaponImages[w.sprite];
    out_.weaponFrames.boxLayout = 1;
    out_.effectFrames.boxLayout = 1;
  }

  HeroSprites Run() {
    for (int action = 0; action < actions_; ++action) {
      for (int facing = 0; facing < 4; ++facing) {
        // The first animation is also the class preview: the front.
        const int shown = action == 0 && facing == 0 ? 2 : facing;
        tools::Animation ani;
        for (const Step& s : ActionSteps(action, shown)) {
          tools::AniEntry e;
          e.frame = FrameOf(s.pose);
          e.delay = static_cast<uint8_t>(s.delay);
          ani.entries.push_back(e);
        }
        // The order of these two loops is the animation numbering, so an animation must be added
        // even if it had no steps.
        out_.body.animations.animations.push_back(ani);
      }
    }
    return out_;
  }

 private:
  // Looks the pose up by its key and renders it when it is new. The position in keys_ is the frame
  // number, which holds because Render adds exactly one frame to each frame section.
  uint16_t FrameOf(const Pose& pose) {
    const std::string key = pose.Key();
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) return static_cast<uint16_t>(i);
    }
    keys_.push_back(key);
    Render(pose);
    return static_cast<uint16_t>(keys_.size() - 1);
  }

  void Render(const Pose& pose) {
    const bool mirrored = pose.facing == 3;
    Pose drawn = pose;
    if (mirrored) drawn.facing = 1;
    Canvas body(kSide, kSide);
    Grip grip;
    if (pose.lying) {
      // The fallen body is drawn upright from the side and then turned. Kneel, lunge and stride
      // are cleared so that a straight figure is laid down; hurt stays and keeps the eyes narrow.
      Pose standing = drawn;
      standing.facing = 1;
      standing.lying = false;
      standing.kneel = 0;
      standing.lunge = 0;
      standing.stride = 0;
      Canvas up(kSide, kSide);
      Figure(look_, standing).Draw(up);
      body = LaidDown(up);
      grip.hand = {double(kFootX + 6), double(kFootY - 1)};
    } else {
      grip = Figure(look_, drawn).Draw(body);
    }
    Canvas glow(kSide, kSide);
    std::vector<Canvas> weaponPictures;
    for (size_t i = 0; i < weapons_.size(); ++i) {
      Canvas w(kSide, kSide);
      // The first weapon alone draws the glow. All weapons are of one kind and so of one length,
      // which makes its glow fit the others too.
      DrawWeapon(w, i == 0 ? &glow : nullptr, weapons_[i], look_, drawn, grip);
      weaponPictures.push_back(w);
    }
    auto finish = [&](const Canvas& c) { return (mirrored ? Mirrored(c) : c).ToImage(); };
    // Taken before the images are added, so it is the number of the new one. The weapon and effect
    // sections receive one image each per pose as well, so the same layer serves all three.
    const auto index = static_cast<uint16_t>(out_.body.images.images.size());
    out_.body.images.images.push_back(finish(body));
    for (size_t i = 0; i < weapons_.size(); ++i)
      out_.weaponImages[weapons_[i].sprite].images.push_back(finish(weaponPictures[i]));
    out_.effectImages.images.push_back(finish(glow));

    // The offsets put the foot point of the picture on the frame's origin.
    const tools::Layer layer{index, -kFootX, -kFootY, {}};
    tools::Frame frame;
    frame.layers.push_back(layer);
    out_.body.frames.frames.push_back(frame);
    out_.effectFrames.frames.push_back(frame);
    tools::Frame weapon = frame;
    // The lying test must come first: a lying pose gets no projected depth, and its weapon stays
    // in front. The small margin keeps a weapon held nearly level with the body in front of it.
    const bool behind = !pose.lying && grip.weapon.depth < -0.15;
    if (behind) weapon.layers[0].codes.push_back({kBehindCode, 0});
    out_.weaponFrames.frames.push_back(weapon);
  }

  const Look& look_;
  const std::vector<Weapon>& weapons_;
  const int actions_;
  HeroSprites out_;
  std::vector<std::string> keys_;
};

// A hero draws every action with its weapons; a figure only actions 0-5 and holds nothing.
HeroSprites Generate(const SourceText& src, bool figure) {
  Look look;
  std::vector<Weapon> weapons;
  bool coloured[7] = {};
  static const char* const kColours[] = {"skin", "hair", "armour", "trim", "legs", "boots", "glow"};
  // Must stay in the order of kColours, as the two are matched by index. A colour given twice
  // keeps the later value.
  uint16_t* slots[] = {&look.skin, &look.hair, &look.armour, &look.trim, &look.legs, &look.boots, &look.glow};
  for (const SourceLine& line : src.Lines()) {
    const std::string& op = line.words[0];
    bool known = false;
    for (int i = 0; i < 7; ++i) {
      if (op != kColours[i]) continue;
      src.ExpectWords(line, 2);
      *slots[i] = src.Colour(line, 1);
      coloured[i] = known = true;
    }
    if (known) continue;
    if (op == "headgear") {
      src.ExpectWords(line, 3);
      const std::string& kind = src.Word(line, 1);
      if (kind == "helmet") look.headgear = Headgear::kHelmet;
      else if (kind == "hair") look.headgear = Headgear::kHair;
      else if (kind == "hood") look.headgear = Headgear::kHood;
      else src.Fail(line, "headgear helmet|hair|hood <colour>");
      look.headgearColour = src.Colour(line, 2);
    } else if (op == "shoulders") {
      src.ExpectWords(line, 2);
      look.shoulders = static_cast<int>(src.Int(line, 1, 6, 16));
    } else if (op == "shield") {
      src.ExpectWords(line, 2);
      look.shield = src.Colour(line, 1);
    } else if (op == "cape") {
      src.ExpectWords(line, 2);
      look.cape = src.Colour(line, 1);
    } else if (op == "weapon") {
      if (figure) src.Fail(line, "a figure holds no weapon");
      src.ExpectWords(line, 5);
      Weapon w;
      w.sprite = static_cast<int>(src.Int(line, 1, 0, 999));
      const std::string& kind = src.Word(line, 2);
      if (kind == "sword") w.kind = WeaponKind::kSword;
      else if (kind == "axe") w.kind = WeaponKind::kAxe;
      else if (kind == "dagger") w.kind = WeaponKind::kDagger;
      else src.Fail(line, "weapon <sprite> sword|axe|dagger <blade> <grip>");
      w.blade = src.Colour(line, 3);
      w.grip = src.Colour(line, 4);
      // The sprite number is the key of weaponImages. Two weapons with one number would add two
      // images per pose to the same section and shift its numbering against the frames.
      for (const Weapon& other : weapons) {
        if (other.sprite == w.sprite) src.Fail(line, "a second weapon of that sprite number");
        // One glow layer serves every weapon of the class.
        if (other.kind != w.kind) src.Fail(line, "every weapon of a class is of one kind");
      }
      weapons.push_back(w);
    } else {
      src.Fail(line, "unknown word \"" + op + "\"");
    }
  }
  // All seven colours are required, for a figure too, even though its glow is never shown.
  for (int i = 0; i < 7; ++i) {
    if (!coloured[i]) throw SourceError(src.Name() + ": no \"" + kColours[i] + "\" colour");
  }
  if (!figure && weapons.empty()) throw SourceError(src.Name() + ": no weapon");
  return Generator(look, weapons, figure ? HeroSource::kFigureActions : HeroSource::kActions).Run();
}

}  // namespace

HeroSprites HeroSource::Read(const std::filesystem::path& file) { return Parse(SourceText::Read(file)); }

HeroSprites HeroSource::Parse(const SourceText& source) { return Generate(source, false); }

tools::SpriteSet HeroSource::ReadFigure(const std::filesystem::path& file) {
  return ParseFigure(SourceText::Read(file));
}

tools::SpriteSet HeroSource::ParseFigure(const SourceText& source) {
  // The weapon and effect sections are built as well but dropped here, as a figure consists of its
  // body.
  return Generate(source, true).body;
}

}  // namespace drovane::samplepack
