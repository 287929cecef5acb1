// The hero's sprite files, the order and effects of its three layers, and the target box.
#include "CDvItemMgr.h"
#include "EffectFixture.h"
#include "GameTableColumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

using drovane::tools::GameTableColumns;

// Tag sets of the hero's files.
constexpr int kTagPcBody = 20;
// Sets() gets these numbers back by dividing a blit's tag by 1000, and PzdBytes() stores the tag
// in a 16-bit palette entry. A new set therefore needs its own number, and one up to 64 fits
// whatever the last three digits are.
constexpr int kTagWeapon7 = 21;
constexpr int kTagWeapon8 = 22;
constexpr int kTagWeaponEffect = 23;
constexpr int kTagUi = 24;

// Items: 0 a worn-out-able blade of sprite 7, 1 one of sprite 8, 2 one that never wears.
constexpr int kItemBlade = 0;
constexpr int kItemBlade8 = 1;
constexpr int kItemNoWear = 2;

// The body: action 0 in four facings of two frames; frames 4 and 5 face down.
constexpr int kBodyFrames = 8;
// With two frames to a facing, facing d starts at frame 2 * d: facing 2 gives 4, and facing 3
// gives the 6 used in the after-image test.
constexpr int kDownFirstFrame = 4;

// An image file and a frame file of count frames; frame f shows image f of tag set s (tags
// numbered as one animation), its layer with the codes of the frames listed behind.
std::string PzdBytes(int set, int count) {
  using namespace drovane::tools;
  ImageSection images;
  for (int f = 0; f < count; ++f) {
    ZeroImage image;
    image.width = 2;
    image.height = 2;
    // Entry 1 carries the tag, so a drawn image can be recognised by its colour alone. Entry 0 is
    // not used by the stream below.
    image.palette = {0x0000, static_cast<uint16_t>(Tag(set, 0, f))};
    // All four pixels of the 2 x 2 image use index 1, so each of them shows the tag.
    image.stream = EncodeZeroImage(2, 2, std::vector<int>(4, 1));
    images.images.push_back(image);
  }
  const std::vector<uint8_t> bytes = MakePzd(images);
  return std::string(bytes.begin(), bytes.end());
}

// The frame file knows its images only by index, so it works with the image file of whichever
// weapon sprite is loaded beside it. With behind left empty no layer gets a code.
std::string PzfBytes(int count, const std::vector<int>& behind = {}) {
  using namespace drovane::tools;
  FrameSection frames;
  frames.boxLayout = 1;
  for (int f = 0; f < count; ++f) {
    Frame frame;
    Layer layer{static_cast<uint16_t>(f), 0, 0, {}};
    for (int b : behind) {
      // This code is the one difference between a frame listed in behind and the others; the test
      // of class 2 relies on it to change the drawing order.
      if (b == f) layer.codes.push_back({117, 0});
    }
    frame.layers.push_back(layer);
    frames.frames.push_back(frame);
  }
  const std::vector<uint8_t> bytes = MakePzf(frames);
  return std::string(bytes.begin(), bytes.end());
}

// A monster whose attack element the test sets.
class Target : public CDvCharacter {
 public:
  // The type can be passed in because the icon test needs a boss and an NPC as well as a monster.
  explicit Target(uint8_t type = DvObjMonster) : CDvCharacter(type, kRowMonster) {
    hp = 50;
    // The maximum is written straight into layer 0 without a rebuild. With 50 HP of 100 the gauge
    // is half full, which the box test measures in pixels.
    abilities.layer[0][AbMaxHp] = 100;
  }
  // The box takes its icon from this call, so overriding it lets a test pick the element without
  // giving the target equipment or table data. -1 stands for no element.
  int GetAttackElement() override { return element; }
  int element = -1;
};

// Each test starts with a class 1 hero holding the sprite 7 blade, but with no sprites loaded: a
// test calls DoLoad() itself, after it has changed the class or the weapon. The hero is not handed
// the item manager, yet what Wield() puts in slot 0 decides what DoLoad() and GetAttackElement()
// return.
class PlayerDrawTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // The item manager exists before the hero and outlives it; TearDown() releases them in the
    // opposite order.
    items = std::make_unique<CDvItemMgr>();
    hero = std::make_unique<CDvPlayer>(kRowHero);
    hero->playerClass = 1;
    Wield(kItemBlade, -1);
  }
  // The class number names the body file, the weapon's frame file and the image folder, while the
  // item's sprite number names the image file in that folder. Class 1 with sprite 8 thus pairs
  // weapon/001.pzf with weapon/1/008.pzd, and the frame file is shared by sprites 7 and 8.
  void AddSuiteResources() override {
    // Four actions of two frames make eight pictures, the same count as kBodyFrames, so a body
    // frame has a partner at the same running index in the weapon and effect files.
    AddResource("pc/001.pzx", SpriteSetBytes(kTagPcBody, std::vector<int>(4, 2)));
    AddResource("pc/000.pzx", SpriteSetBytes(kTagPcBody, std::vector<int>(4, 2)));
    AddResource("pc/weapon/001.pzf", PzfBytes(kBodyFrames));
    AddResource("pc/weapon/000.pzf", PzfBytes(kBodyFrames));
    AddResource("pc/weapon/1/007.pzd", PzdBytes(kTagWeapon7, kBodyFrames));
    AddResource("pc/weapon/0/007.pzd", PzdBytes(kTagWeapon7, kBodyFrames));
    AddResource("pc/weapon/1/008.pzd", PzdBytes(kTagWeapon8, kBodyFrames));
    AddResource("pc/weapon/effect/001.pzf", PzfBytes(kBodyFrames));
    AddResource("pc/weapon/effect/001.pzd", PzdBytes(kTagWeaponEffect, kBodyFrames));
    AddResource("pc/weapon/effect/000.pzf", PzfBytes(kBodyFrames));
    AddResource("pc/weapon/effect/000.pzd", PzdBytes(kTagWeaponEffect, kBodyFrames));
    // Class 2 holds the weapon behind on the first frame facing down; class 3 has frames for
    // the first two facings only.
    AddResource("pc/weapon/002.pzf", PzfBytes(kBodyFrames, {kDownFirstFrame}));
    AddResource("pc/weapon/2/007.pzd", PzdBytes(kTagWeapon7, kBodyFrames));
    AddResource("pc/weapon/003.pzf", PzfBytes(4));
    // The images cover all eight frames here. It is the frame file, with frames 0 to 3, that
    // leaves facings 2 and 3 without a weapon.
    AddResource("pc/weapon/3/007.pzd", PzdBytes(kTagWeapon7, kBodyFrames));
    // Halves of pairs: class 4 has images without frames, effect 5 frames without images.
    AddResource("pc/weapon/4/007.pzd", PzdBytes(kTagWeapon7, kBodyFrames));
    AddResource("pc/weapon/effect/004.pzd", PzdBytes(kTagWeaponEffect, kBodyFrames));
    AddResource("pc/weapon/effect/005.pzf", PzfBytes(kBodyFrames));
    // The element icons are actions 66 to 69, so 70 actions are the least that hold the last of
    // them.
    AddResource("com/MainUI.pzx", SpriteSetBytes(kTagUi, std::vector<int>(70, 1)));
    GameTableColumns::Cells cells;
    // Both arrays are indexed by item row: the sprite goes to column 0 and the full durability to
    // column 10. A 0 there marks the item that does not wear.
    const int sprites[] = {7, 8, 7};
    const int wear[] = {40, 40, 0};
    for (int row = 0; row < 3; ++row) {
      cells[{row, 0}] = int64_t{sprites[row]};
      cells[{row, 1}] = std::string("Blade");
      cells[{row, 7}] = int64_t{1};
      cells[{row, 10}] = int64_t{wear[row]};
    }
    const std::vector<uint8_t> zt1 = GameTableColumns::Build(GameTableColumns::Item(), 3, cells).BuildZt1();
    AddResource("data/XlsItem.zt1", std::string(zt1.begin(), zt1.end()));
  }
  void TearDown() override {
    hero.reset();
    items.reset();
    EffectTest::TearDown();
  }
  // The weapon in slot 0 with its main element (-1 none) and durability.
  void Wield(int item, int element, uint8_t durability = 40) {
    // The slot is rebuilt from scratch because SetUp() has already wielded a blade; otherwise an
    // element set by an earlier call would survive a later call with -1.
    CDvItem& weapon = items->items[CDvItem::kSlotWeapon];
    weapon = CDvItem();
    weapon.id = static_cast<int16_t>(item);
    weapon.quantity = 1;
    weapon.durability = durability;
    // The main element sits in option 2 as type 10 + element, so element 3 is stored as 13. For -1
    // the option stays as constructed.
    if (element >= 0) weapon.options[2] = {static_cast<uint8_t>(10 + element), 0, 5};
  }
  // Loaded, standing facing down at (100, 120) on the screen.
  void Draw(int direction = 2) {
    // A failed ASSERT leaves Draw() but not the test that called it, so the checks after the call
    // still run, on whatever blits holds.
    ASSERT_TRUE(hero->SetAction(0, direction, true, true));
    // Cleared just before drawing, so that blits holds nothing but what DrawBody() adds.
    blits.clear();
    hero->DrawBody(100, 120);
  }
  // The tag sets of the blits in order.
  static std::vector<int> Sets() {
    // The integer division drops action and frame, leaving the layer order as a list of tag sets.
    std::vector<int> out;
    for (const Blit& b : blits) out.push_back(b.tag / 1000);
    return out;
  }
  // Reads the screen memory directly, for the parts of the box that are not sprites and so leave
  // no entry in blits.
  static uint16_t PixelAt(int x, int y) {
    const MC_GrpFrameBuffer* screen = GetAppFrameBuffer();
    // The pitch is counted in 16-bit pixels, hence the halved byte count. Rows shift by topOffset
    // because y is given in the application's coordinates while the buffer covers the whole
    // screen.
    const int pitch = screen->bytesPerLine / 2;
    return static_cast<const uint16_t*>(screen->pixels)[(y + GetAppGraphics()->topOffset) * pitch + x];
  }
  // The box is anchored to the right edge, so tests derive x from the screen width instead of
  // fixing it.
  static int BoxX() { return CKsGraphics::Instance()->ScreenWidth() - 144; }

  std::unique_ptr<CDvItemMgr> items;
  std::unique_ptr<CDvPlayer> hero;
};

// The body tag names facing 2, frame 0, while the other two name frame 4 of a single animation.
// They are the same moment, as 2 * 2 + 0 = 4.
TEST_F(PlayerDrawTest, ClassAndWeaponSpriteNameTheFiles) {
  ASSERT_TRUE(hero->DoLoad());
  Draw();
  // Body, weapon 7 of class 1, the effect layer: the first frame facing down of each.
  EXPECT_EQ(blits, (std::vector<Blit>{{Tag(kTagPcBody, 2, 0), 100, 120, 0, 0, 255},
                                      {Tag(kTagWeapon7, 0, kDownFirstFrame), 100, 120, 0, 0, 255},
                                      {Tag(kTagWeaponEffect, 0, kDownFirstFrame), 100, 120, 0, 0, 255}}));
  EXPECT_FALSE(Platform().down);
}

// DoLoad() runs first so that both layers hold frames. The null checks then show that a failed
// load drops the old pair instead of keeping it, and DrawBody() has to skip a layer without
// frames.
TEST_F(PlayerDrawTest, AMissingFileFailsItsLayer) {
  ASSERT_TRUE(hero->DoLoad());
  EXPECT_FALSE(hero->LoadWeaponSprite(4, 7));  // no frame file
  EXPECT_FALSE(hero->LoadWeaponSprite(1, 9));  // no image file
  EXPECT_EQ(hero->weaponFrames, nullptr);
  EXPECT_FALSE(hero->LoadWeaponEffectSprite(4));
  EXPECT_FALSE(hero->LoadWeaponEffectSprite(5));
  EXPECT_EQ(hero->weaponEffectFrames, nullptr);
  // Nothing but the body is left to draw.
  Draw();
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody}));
  EXPECT_FALSE(Platform().down);
}

// The body and effect pointers are taken before the weapon changes and compared afterwards. Equal
// addresses show that LoadWeaponSprite() left both layers alone.
TEST_F(PlayerDrawTest, ANewWeaponReloadsOnlyItsPair) {
  ASSERT_TRUE(hero->DoLoad());
  const CKsPzxResource* body = hero->bodySprite;
  const CTxPZxMgr* effect = hero->weaponEffectFrames;
  ASSERT_TRUE(hero->LoadWeaponSprite(1, 8));
  EXPECT_EQ(hero->bodySprite, body);
  EXPECT_EQ(hero->weaponEffectFrames, effect);
  Draw();
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeapon8, kTagWeaponEffect}));
  // A sprite without images leaves no weapon at all.
  EXPECT_FALSE(hero->LoadWeaponSprite(1, 9));
  EXPECT_EQ(hero->weaponFrames, nullptr);
  Draw();
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeaponEffect}));
}

// The class passed to LoadWeaponSprite() affects the weapon alone: body and effect remain those of
// class 1. When the weapon goes behind, the effect layer goes with it, so the body is drawn last.
TEST_F(PlayerDrawTest, AttributeOneHoldsTheWeaponBehindTheBody) {
  ASSERT_TRUE(hero->DoLoad());
  ASSERT_TRUE(hero->LoadWeaponSprite(2, 7));
  Draw();
  EXPECT_EQ(Sets(), (std::vector<int>{kTagWeapon7, kTagWeaponEffect, kTagPcBody}));
  // The next frame has no attribute: in front again.
  hero->playState->current = 1;
  // Moving playState by hand gives running frame 4 + 1 = 5, which is not in class 2's list of
  // frames behind. DrawBody() reads the attribute anew for the frame it draws.
  blits.clear();
  hero->DrawBody(100, 120);
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeapon7, kTagWeaponEffect}));
  EXPECT_EQ(blits[0].tag, Tag(kTagPcBody, 2, 1));
}

// Class 3 has weapon frames 0 to 3. Facing 2 asks for frame 4, which is past the end, so that
// layer is skipped and the other two still draw; facing 1 asks for frame 2 and gets its weapon.
TEST_F(PlayerDrawTest, AFramePastALayersSetSkipsIt) {
  ASSERT_TRUE(hero->DoLoad());
  ASSERT_TRUE(hero->LoadWeaponSprite(3, 7));
  Draw(2);
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeaponEffect}));
  Draw(1);
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeapon7, kTagWeaponEffect}));
}

TEST_F(PlayerDrawTest, AnEmptyWeaponSlotLoadsBodyAndEffectAndRefuses) {
  ASSERT_TRUE(hero->DoLoad());
  // The first DoLoad() has loaded a weapon, so the second must also discard it, not just return
  // false.
  items->items[CDvItem::kSlotWeapon] = CDvItem();
  EXPECT_FALSE(hero->DoLoad());
  // The log file shows that the empty slot was reported as an assertion, although body and effect
  // were still loaded.
  EXPECT_TRUE(std::filesystem::exists(DataDir() / kKsAssertLogName));
  EXPECT_NE(hero->bodySprite, nullptr);
  EXPECT_EQ(hero->weaponFrames, nullptr);
  EXPECT_NE(hero->weaponEffectFrames, nullptr);
  EXPECT_EQ(hero->GetAttackElement(), -1);
  Draw();
  EXPECT_EQ(Sets(), (std::vector<int>{kTagPcBody, kTagWeaponEffect}));
}

// element is what the weapon is given and attackElement what the hero reports; they differ when
// the weapon is broken. effect and colour describe the third blit, and the colour counts only if
// effect is not 0.
struct ElementCase {
  const char* name;
  int item;
  int element;
  uint8_t durability;
  int attackElement;
  int effect;
  uint32_t colour;
};

// Without this overload the test library would print a failing parameter as raw bytes. It is found
// through the parameter's namespace, so it has to stay beside the struct.
void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }

class PlayerElementTest : public PlayerDrawTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(PlayerElementTest, TheEffectLayerShowsTheWeaponsElement) {
  const ElementCase& c = GetParam();
  Wield(c.item, c.element, c.durability);
  ASSERT_TRUE(hero->DoLoad());
  EXPECT_EQ(hero->GetAttackElement(), c.attackElement);
  Draw();
  // The size is asserted, not just expected, because the lines below index up to blits[2].
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(blits[2].tag, Tag(kTagWeaponEffect, 0, kDownFirstFrame));
  EXPECT_EQ(blits[2].effect, c.effect);
  if (c.effect != 0) {
    EXPECT_EQ(static_cast<uint32_t>(blits[2].param), CKsGraphics::PixelOf(c.colour));
  }
  // Body and weapon stay plain.
  EXPECT_EQ(blits[0].effect, 0);
  EXPECT_EQ(blits[1].effect, 0);
}

// The last two rows separate a broken weapon from one that does not wear. Both have durability 0,
// but item 0 has a full durability of 40 and loses its fire, while item 2 has 0 in the table and
// keeps its ice. Dark is the one element drawn with effect 12 instead of 13.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerElementTest,
    ::testing::Values(ElementCase{"None", kItemBlade, -1, 40, -1, 0, 0},
                      ElementCase{"Fire", kItemBlade, 0, 40, 0, 13, 0xFF9F0000},
                      ElementCase{"Ice", kItemBlade, 1, 40, 1, 13, 0xFF00009F},
                      ElementCase{"Light", kItemBlade, 2, 40, 2, 13, 0xFF009F00},
                      ElementCase{"Dark", kItemBlade, 3, 40, 3, 12, 0xFF3F3F3F},
                      ElementCase{"BrokenFire", kItemBlade, 0, 0, -1, 0, 0},
                      ElementCase{"UnwearingAtZero", kItemNoWear, 1, 0, 1, 13, 0xFF00009F}),
    [](const ::testing::TestParamInfo<ElementCase>& p) { return std::string(p.param.name); });

// Class 0 draws its effect layer three times: twice at x = 100 - 12 = 88, with effects 1 and 4,
// then plainly at 100. With body and weapon that makes five blits, and the plain copy comes last
// so it lies on top.
TEST_F(PlayerDrawTest, ThePaladinsGlowLeavesTwoAfterImagesAhead) {
  hero->playerClass = 0;
  ASSERT_TRUE(hero->DoLoad());
  Draw(3);
  const int tag = Tag(kTagWeaponEffect, 0, 6);
  ASSERT_EQ(blits.size(), 5u);
  EXPECT_EQ(blits[2].tag, tag);
  EXPECT_EQ(std::make_tuple(blits[2].x, blits[2].y, blits[2].effect), std::make_tuple(88, 120, 1));
  EXPECT_EQ(std::make_tuple(blits[3].tag, blits[3].x, blits[3].y, blits[3].effect), std::make_tuple(tag, 88, 120, 4));
  EXPECT_EQ(std::make_tuple(blits[4].tag, blits[4].x, blits[4].y, blits[4].effect), std::make_tuple(tag, 100, 120, 0));
}

TEST_F(PlayerDrawTest, TheOwnTintColoursBodyAndWeaponForOneDraw) {
  ASSERT_TRUE(hero->DoLoad());
  ASSERT_TRUE(hero->SetAction(0, 2, true, true));
  hero->SetTint(12, 0xFF102030);
  blits.clear();
  hero->DrawBody(100, 120);
  // The blit stores the colour converted to the screen's pixel format as a signed number, so the
  // expected value takes the same conversion and cast.
  const int32_t pixel = static_cast<int32_t>(CKsGraphics::PixelOf(0xFF102030));
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(std::make_pair(blits[0].effect, blits[0].param), std::make_pair(12, pixel));
  EXPECT_EQ(std::make_pair(blits[1].effect, blits[1].param), std::make_pair(12, pixel));
  EXPECT_EQ(blits[2].effect, 0);
  // DrawBody() itself resets the tint, so a tint meant to last has to be set again before each
  // draw.
  EXPECT_EQ(hero->tintMode, 0);
  blits.clear();
  hero->DrawBody(100, 120);
  EXPECT_EQ(blits[0].effect, 0);
}

TEST_F(PlayerDrawTest, TargetNameColoursByTheLevelGap) {
  struct Case {
    int player, target;
    uint32_t colour;
  };
  // The pairs sit on both sides of each limit: a gap of 0 or 1 has one colour in both directions,
  // 2 and 3 share a colour, and so do 4 and 5. From a gap of 2 on, the colour also depends on
  // which side is higher: 13 against 10 differs from 10 against 13.
  const Case cases[] = {
      {10, 10, 0xFF7FFF00}, {10, 11, 0xFF7FFF00}, {11, 10, 0xFF7FFF00},
      {13, 10, 0xFF7FFFFF}, {10, 13, 0xFFFF0000}, {12, 10, 0xFF7FFFFF}, {10, 12, 0xFFFF0000},
      {15, 10, 0xFFFFFFFF}, {10, 15, 0xFFFF00FF}, {14, 10, 0xFFFFFFFF}, {10, 14, 0xFFFF00FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDvPlayer::TargetNameColour(c.player, c.target), c.colour) << c.player << " vs " << c.target;
  }
}

struct TargetCase {
  const char* name;
  bool firstValid;
  bool currentValid;
  bool firstIsHero;
  bool prologue;
  int shown;  // 0 none, 1 the first target (flag 0), 2 the current one (flag 1)
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class PlayerTargetTest : public PlayerDrawTest, public ::testing::WithParamInterface<TargetCase> {};

// UpdateTargetInfo() prefers the first target and turns to the current one when the first is dead.
// The two differ in element and fill colour, so the pixels and the icon tell which was drawn.
TEST_P(PlayerTargetTest, TheBoxShowsTheTargetFought) {
  const TargetCase& c = GetParam();
  Target first, current;
  first.element = 2;
  current.element = -1;
  // The two targets are made invalid in different ways, one by having no HP and the other by being
  // inactive, so both conditions are covered.
  if (!c.firstValid) first.hp = 0;
  if (!c.currentValid) current.SetActiveVisible(false, true);
  // The hero is alive, so in the case where he is his own target it is not a lack of HP that keeps
  // the box away.
  hero->hp = 10;
  hero->level = 7;
  hero->AddTarget(c.firstIsHero ? static_cast<CDvCharacter*>(hero.get()) : &first);
  hero->currentTarget = &current;
  state->SetPrologue(c.prologue);
  blits.clear();
  // Read before the call, so the cases without a box can compare against what the screen held,
  // whatever its colour.
  const uint16_t before = PixelAt(BoxX(), 4);
  hero->UpdateTargetInfo();
  const int x = BoxX();
  if (c.shown == 0) {
    EXPECT_EQ(PixelAt(x, 4), before);
    EXPECT_TRUE(blits.empty());
    return;
  }
  EXPECT_EQ(PixelAt(x, 4), CKsGraphics::PixelOf(0xFFFFBF7F));
  // The platform's rectangle reaches x + w and y + h.
  EXPECT_EQ(PixelAt(x + 113, 34), CKsGraphics::PixelOf(0xFFFFBF7F));
  const uint32_t fill = c.shown == 2 ? 0xFF7F0000 : 0xFF000000;
  EXPECT_EQ(PixelAt(x + 1, 5), CKsGraphics::PixelOf(fill));
  // Half the HP: 37 of 75 columns of the gauge.
  EXPECT_EQ(PixelAt(x + 36 + 20, 4 + 22), CKsGraphics::PixelOf(0xFFFF2B35));
  // The gauge starts at x + 36 and 75 * 50 / 100 gives 37 columns, numbered 0 to 36. Column 20 is
  // inside and column 40 is past the end, so it shows the box's fill.
  EXPECT_EQ(PixelAt(x + 36 + 40, 4 + 22), CKsGraphics::PixelOf(fill));
  // Only the first target has an element, and so an icon, centred in the name line.
  if (c.shown == 1) {
    // Element 2 gives icon 66 + 2 = 68.
    EXPECT_EQ(blits, (std::vector<Blit>{{Tag(kTagUi, 68, 0), x + 4, 4 + 4 + 4, 0, 0, 255}}));
  } else {
    EXPECT_TRUE(blits.empty());
  }
}

// In the last two cases both targets are valid and still nothing is shown. A hero who is his own
// first target does not make way for the current one, and the prologue hides the box altogether.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerTargetTest,
    ::testing::Values(TargetCase{"FirstTarget", true, true, false, false, 1},
                      TargetCase{"DeadFirstGivesTheCurrent", false, true, false, false, 2},
                      TargetCase{"NeitherValid", false, false, false, false, 0},
                      TargetCase{"TheHeroItself", true, true, true, false, 0},
                      TargetCase{"NotInTheOpeningScene", true, true, false, true, 0}),
    [](const ::testing::TestParamInfo<TargetCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerDrawTest, OnlyMonstersAndBossesWithAnElementShowAnIcon) {
  struct Case {
    uint8_t type;
    int element;
    bool icon;
  };
  // Elements 0 and 3 are the ends of the valid range and give icons 66 and 69. Element 4 would
  // give 70, past the last action of the UI sprite, and the NPC gets no icon although its element
  // is valid.
  for (const Case& c : {Case{DvObjMonster, 0, true}, Case{DvObjBoss, 3, true}, Case{DvObjMonster, -1, false},
                        Case{DvObjMonster, 4, false}, Case{DvObjNPC, 1, false}}) {
    Target t(c.type);
    t.element = c.element;
    blits.clear();
    // The last argument is the top of the box: 40 here leads to an icon at y = 40 + 4 + 4, where
    // the target box above starts at 4.
    hero->DrawTargetInfo(&t, false, 40);
    if (c.icon) {
      EXPECT_EQ(blits, (std::vector<Blit>{{Tag(kTagUi, 66 + c.element, 0), BoxX() + 4, 40 + 4 + 4, 0, 0, 255}}))
          << int{c.type} << " " << c.element;
    } else {
      EXPECT_TRUE(blits.empty()) << int{c.type} << " " << c.element;
    }
  }
}

}  // namespace
}  // namespace wipi
