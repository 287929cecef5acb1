/*
 * Runs short lists of script commands against the fixture's game world, one node per frame, and
 * compares the world with what each table row expects. One table holds commands that finish within
 * their frame and what they change; the other holds commands with bad operands, which must be
 * logged and skipped. Both test bodies work alike: append a closing label, load the list, run the
 * row's optional preparation, step from node to node with Frame, then check the node reached, the
 * log and the world. The rows' lambdas receive the fixture itself, so preparation and check act on
 * the same objects as the commands.
 */
#include "DvScriptCommands.h"

#include "CDvEffectObject.h"
#include "CDvFairyObject.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CGameScript.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "DvObjectId.h"
#include "DvScriptOpcode.h"
#include "DvScriptVariables.h"
#include "ScriptCommandsFixture.h"
#include "ScriptNode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace wipi {
namespace {

// ---------------------------------------------------------------------------------------------
// Commands that complete at once: what each does to the world.

class ScriptCommandEffectTest;

// One row of the effects table. The class is declared ahead because the lambdas take a reference
// to it, while the class itself needs this struct as its parameter type.
struct EffectCase {
  // Becomes part of the test's name through CaseName, so two rows must still differ once their
  // punctuation has turned into underscores: "X -1" and "X +1" would clash.
  const char* name;
  // Holds just the row's own commands; the test adds the closing label.
  std::vector<ScriptCmd> cmds;
  // Runs after the script is loaded and before its first frame. nullptr means the fixture's
  // starting state is enough.
  std::function<void(ScriptCommandEffectTest&)> before;
  // Called without a null test, so each row of this table must supply one.
  std::function<void(ScriptCommandEffectTest&)> check;
};

// The table's lambdas are not members of the fixture, so they reach its objects through these
// public accessors.
class ScriptCommandEffectTest : public ScriptCommandsTest, public ::testing::WithParamInterface<EffectCase> {
 public:
  // What the table's checks reach.
  using ScriptCommandsTest::Vars;
  CGameScript& S() { return *script; }
  CDvMap& M() { return *map; }
  CDvObjectMgr& O() { return *objects; }
  CDvPlayer& P() { return *player; }
  // Counts from 1, as SET_SPEAKER does, where 0 means the hero: Npc(1) is npcs[0]. Passing 0 would
  // give -1, which the cast turns into a huge index.
  ScriptFigure& Npc(int n) { return *npcs[static_cast<size_t>(n - 1)]; }
  CDvMapObject& Ground() { return *ground; }
  CDvItemMgr& Items() { return *items; }
  CDvTimeMgr& Clock() { return *time; }
  CDvScreenEffMgr& Effects() { return *effects; }
  CKsParticleMgr& Particles() { return *particles; }
  CKsSound& Sound() { return *sound; }
  // Takes the same number as Npc, so Uid(2) is the id that Npc(2) is found by.
  uint16_t Uid(int n) const { return NpcUid(n); }
};

using T = ScriptCommandEffectTest;

// Builds an opaque colour with alpha in the top byte and lets CKsGraphics turn it into a screen
// pixel. The channels are not masked, so each must be 0 to 255; 256 in green would spill into red.
uint32_t Pixel565(int r, int g, int b) { return CKsGraphics::PixelOf(0xFF000000u | r << 16 | g << 8 | b); }

// SET_FLAG and SET_SWITCH wrap their index instead of refusing it: with 4 flags, -1 lands on 3 and
// 5 on 1; with 129 switches, -1 lands on 128 and 129 on 0. Values are read back from 8 bits: 300
// becomes 44 (300 - 256) in a flag, and 255 becomes -1 in a switch, which is signed. Rows do not
// depend on one another, since each runs with a fixture of its own.
const EffectCase kEffectCases[] = {
      {"SET_FLAG wraps a negative index", {{SCRIPT_SET_FLAG, {-1, 300}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Vars().flags[3], 44); }},
      {"SET_FLAG mod 4", {{SCRIPT_SET_FLAG, {5, 7}}}, nullptr, [](T& t) { EXPECT_EQ(t.Vars().flags[1], 7); }},
      {"SET_SWITCH -1 is switch 128", {{SCRIPT_SET_SWITCH, {-1, 255}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Vars().switches[128], -1); }},
      {"SET_SWITCH 129 is switch 0", {{SCRIPT_SET_SWITCH, {129, 5}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Vars().switches[0], 5); }},
      {"SET_SWITCH INT_MIN", {{SCRIPT_SET_SWITCH, {INT32_MIN, 3}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Vars().switches[DvScriptWrapIndex(INT32_MIN, 129)], 3); }},
      {"SET_SPEAKER n is NPC n", {{SCRIPT_SET_SPEAKER, {2}}}, [](T& t) { t.S().talkStyle = 4; },
       [](T& t) {
         // The script keeps the speaker as an id, and FindSpeaker looks the object up from it, so
         // both are compared.
         EXPECT_EQ(t.S().speakerId.uid, t.Uid(2));
         EXPECT_EQ(t.S().FindSpeaker(), &t.Npc(2));
         // The preparation set the style to 4, so the 0 shows that choosing a speaker resets it.
         EXPECT_EQ(t.S().talkStyle, 0u);
       }},
      {"SET_SPEAKER 0 is the hero", {{SCRIPT_SET_SPEAKER, {0}}}, [](T& t) { t.S().speakerId.uid = 9; },
       [](T& t) { EXPECT_EQ(t.S().FindSpeaker(), &t.P()); }},
      {"SET_DIALOG_STYLE", {{SCRIPT_SET_DIALOG_STYLE, {3}}}, nullptr, [](T& t) { EXPECT_EQ(t.S().talkStyle, 3u); }},
      {"PLACE_SPEAKER", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_PLACE_SPEAKER, {5, 6, 1}}}, nullptr,
       [](T& t) {
         EXPECT_EQ(t.Npc(1).tileX, 5);
         EXPECT_EQ(t.Npc(1).tileY, 6);
         EXPECT_EQ(t.Npc(1).direction, 1);
         // The mark is one bit among the tile's attributes, so it is masked out rather than
         // comparing the whole value.
         EXPECT_NE(t.M().GetTileAttr(5, 6, 0) & CDvObject::kObjectMark, 0);
         // NPC 1 starts on tile 20, 20. After the move that tile must not count as holding an
         // object.
         EXPECT_EQ(t.M().GetTileAttr(20, 20, 0) & CDvObject::kObjectMark, 0);
       }},
      {"SPEAKER_STATE 0 hides and unmarks", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SPEAKER_STATE, {0}}},
       [](T& t) { t.Npc(1).MarkTile(true); },
       [](T& t) {
         // Hiding has to clear both fields and the tile. The preparation marks the tile first, so
         // a clear bit at the end can only come from the command.
         EXPECT_FALSE(t.Npc(1).active);
         EXPECT_FALSE(t.Npc(1).visible);
         EXPECT_EQ(t.M().GetTileAttr(20, 20, 0) & CDvObject::kObjectMark, 0);
       }},
      {"SPEAKER_STATE 2 is not shown", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SPEAKER_STATE, {2}}}, nullptr,
       [](T& t) { EXPECT_FALSE(t.Npc(1).visible); }},
      {"SPEAKER_PROPERTY 4 adds to the alignment", {{SCRIPT_SPEAKER_PROPERTY, {4, 30}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.P().GetAlignment(), 80); }},
      {"SPEAKER_PROPERTY 4 clamps a huge value", {{SCRIPT_SPEAKER_PROPERTY, {4, INT32_MAX}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.P().GetAlignment(), 100); }},
      {"SPEAKER_PROPERTY 4 on an NPC does nothing", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SPEAKER_PROPERTY, {4, -30}}},
       nullptr, [](T& t) { EXPECT_EQ(t.P().GetAlignment(), 50); }},
      {"SPEAKER_PROPERTY 2 no damage", {{SCRIPT_SET_SPEAKER, {3}}, {SCRIPT_SPEAKER_PROPERTY, {2, 5}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Npc(3).invulnerable, 1); }},
      {"SPEAKER_PROPERTY 0 0 empties the HP", {{SCRIPT_SET_SPEAKER, {3}}, {SCRIPT_SPEAKER_PROPERTY, {0, 0}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Npc(3).hp, 0); }},
      {"OBJECT_STATE hides layer 0's object", {{SCRIPT_OBJECT_STATE, {1, 0, 0}}}, nullptr,
       [](T& t) { EXPECT_FALSE(t.Ground().visible); }},
      {"OBJECT_STATE counts 2 more on layer 1", {{SCRIPT_OBJECT_STATE, {kLayer1Objects, 0, 1}}}, nullptr,
       [](T& t) { EXPECT_FALSE(t.Npc(1).visible); }},
      {"OBJECT_EFFECT", {{SCRIPT_OBJECT_EFFECT, {0, 1, 12, 0x1234}}}, nullptr,
       [](T& t) {
         // OBJECT_EFFECT takes the layer first, then the object, the effect and the colour, while
         // OBJECT_STATE takes the object first and the layer last. Object 1 of layer 0 is Ground
         // in both.
         EXPECT_EQ(t.Ground().tintMode, 12);
         EXPECT_EQ(t.Ground().tintColour, 0x1234u);
       }},
      {"WARP", {{SCRIPT_WARP, {2, 3, 4, 1}}}, nullptr,
       [](T& t) {
         // The operands are map, column, row and facing. They go into the next fields, and the
         // tile must also reach the arrival fields, which are checked separately because a warp
         // that filled only the first set would put the hero on a stale tile.
         EXPECT_EQ(t.M().nextMap, 2);
         EXPECT_EQ(t.M().nextX, 3);
         EXPECT_EQ(t.M().nextY, 4);
         EXPECT_EQ(t.M().nextFacing, 1);
         EXPECT_EQ(t.M().arrivalX, 3) << "the hero would arrive on the last transition's tile";
         EXPECT_EQ(t.M().arrivalY, 4);
         EXPECT_EQ(t.O().MapChangePending(), 1u);
         EXPECT_EQ(t.Effects().Kind(), CDvScreenEffMgr::kFadeFromBlack);
       }},
      {"WARP 0 keeps the pending move", {{SCRIPT_WARP, {0, 99, 99, 9}}},
       [](T& t) {
         // Stands for a move recorded earlier. Map 0 tells WARP to use it, so the operands 99, 99
         // and 9 must be ignored; with a real map number, a facing above 3 is refused.
         t.M().nextMap = 7;
         t.M().nextX = 5;
         t.M().nextY = 6;
       },
       [](T& t) {
         // The stored target is unchanged, its tile has been copied to the arrival fields, and the
         // map change is now pending.
         EXPECT_EQ(t.M().nextMap, 7);
         EXPECT_EQ(t.M().arrivalX, 5);
         EXPECT_EQ(t.M().arrivalY, 6);
         EXPECT_EQ(t.O().MapChangePending(), 1u);
       }},
      {"CAMERA_FOLLOW", {{SCRIPT_SET_SPEAKER, {2}}, {SCRIPT_CAMERA_FOLLOW, {}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.O().GetCameraTarget(), &t.Npc(2)); }},
      {"CAMERA_SET centres on the tile and stays", {{SCRIPT_CAMERA_SET, {30, 20}}}, nullptr,
       [](T& t) {
         // A fixed camera has no target; one left over would let the camera follow an object away
         // from the tile.
         EXPECT_EQ(t.O().GetCameraTarget(), nullptr);
         // The position is read after a map update, so the row also covers the camera staying
         // where it was put.
         t.M().Update();
         const CKsGraphics* g = CKsGraphics::Instance();
         // Tiles are 16 pixels wide and 8 more reaches the middle, so column 30 has its centre at
         // 488. Taking off half the screen width gives the left edge that puts this point in the
         // middle.
         EXPECT_EQ(t.M().CameraX(), 16 * 30 + 8 - g->ScreenWidth() / 2);
         EXPECT_EQ(t.M().CameraY(), 16 * 20 + 8 - g->ScreenHeight() / 2);
       }},
      {"SET_TIME", {{SCRIPT_SET_TIME, {600}}}, nullptr, [](T& t) { EXPECT_EQ(t.Clock().Minute(), 600); }},
      {"SET_WEATHER", {{SCRIPT_SET_WEATHER, {2}}}, nullptr, [](T& t) { EXPECT_EQ(t.M().Weather(), 2); }},
      {"SHAKE_SCREEN", {{SCRIPT_SHAKE_SCREEN, {9}}}, nullptr, [](T& t) { EXPECT_EQ(t.M().Shake(), 9); }},
      {"FLASH", {{SCRIPT_FLASH, {255, 0, 0, 20}}}, nullptr,
       [](T& t) {
         // The strength is cut to 15 above the pixel.
         EXPECT_EQ(t.Effects().Flash() & 0xFFFF, Pixel565(255, 0, 0));
         // The top byte is compared apart from the pixel in the low 16 bits, so a failure tells
         // whether the colour or the strength is wrong.
         EXPECT_EQ(t.Effects().Flash() >> 24, 15u);
       }},
      {"CLOSE_PORTAL", {{SCRIPT_CLOSE_PORTAL, {1, 7}}}, nullptr,
       [](T& t) {
         // The operand 7 reads back as 1, so a closed area is a yes or no and not a stored number.
         EXPECT_EQ(t.M().AreaClosed(1), 1);
         // The neighbouring area must stay open.
         EXPECT_EQ(t.M().AreaClosed(0), 0);
       }},
      {"DROP_ITEM", {{SCRIPT_DROP_ITEM, {kItemHpPotion, 12, 13}}}, nullptr,
       [](T& t) {
         // Searches the whole layer by type and tile, so the row does not depend on where in the
         // layer a dropped item is placed.
         bool found = false;
         for (int32_t i = 0; i < t.O().LayerSize(0); ++i) {
           const CDvObject* o = t.O().LayerObject(0, i);
           // Each object is read without a null test, so every index below LayerSize must give an
           // object.
           found = found || (o->id.type == DvObjFieldItem && o->tileX == 12 && o->tileY == 13);
         }
         EXPECT_TRUE(found);
       }},
      {"GIVE_ITEM clamps the count to 99", {{SCRIPT_GIVE_ITEM, {kItemHpPotion, 150}}}, nullptr,
       [](T& t) {
         int32_t slot = -1;
         // Stops the check when the item is missing; otherwise slot would still be -1 and the next
         // line would read before the start of the array.
         ASSERT_TRUE(t.Items().FindItem(kItemHpPotion, &slot));
         EXPECT_EQ(t.Items().items[slot].quantity, 99);
       }},
      {"SET_SKILL 48 goes to slot 16", {{SCRIPT_SET_SKILL, {48, 1}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.P().skills[16].id, 48); }},
      {"ADD_PARTICLES", {{SCRIPT_ADD_PARTICLES, {10, 20, 3, 5}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.Particles().EmitterCount(), 1); }},
      {"SET_SKIP_LABEL", {{SCRIPT_SET_SKIP_LABEL, {7}}}, nullptr, [](T& t) { EXPECT_EQ(t.S().skipLabel, 7); }},
      {"NPCS_ACTION", {{SCRIPT_NPCS_ACTION, {2, 3, 6, 3}}}, nullptr,
       [](T& t) {
         // The first two operands are an inclusive range of NPC numbers: 2 to 3 leaves NPC 1 alone
         // and reaches NPC 3.
         EXPECT_NE(t.Npc(1).action, 6);
         EXPECT_EQ(t.Npc(2).action, 6);
         EXPECT_EQ(t.Npc(3).action, 6);
         EXPECT_EQ(t.Npc(3).direction, 3);
       }},
      {"NPCS_ACTION first past last does nothing", {{SCRIPT_NPCS_ACTION, {3, 2, 6, 3}}}, nullptr,
       [](T& t) { EXPECT_NE(t.Npc(3).action, 6); }},
      {"OBJECT_STATE shows and marks a blocking object",
       {{SCRIPT_OBJECT_STATE, {1, 0, 0}}, {SCRIPT_OBJECT_STATE, {1, 1, 0}}},
       nullptr,
       [](T& t) {
         // The script hides the object before showing it, so this result comes from the second
         // command and not from the starting state.
         EXPECT_TRUE(t.Ground().visible);
         EXPECT_NE(t.M().GetTileAttr(5, 5, 0) & CDvObject::kObjectMark, 0);
       }},
      {"OBJECT_STATE shows a decoration unmarked", {{SCRIPT_OBJECT_STATE, {1, 1, 0}}},
       [](T& t) {
         // A decoration does not block its tile. The mark is set beforehand so that the check
         // fails if showing the object leaves it there.
         t.Ground().kind = kMapObjDecoration;
         t.Ground().MarkTile(true);
       },
       [](T& t) { EXPECT_EQ(t.M().GetTileAttr(5, 5, 0) & CDvObject::kObjectMark, 0); }},
      {"SPEAKER_EFFECT over the head", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SPEAKER_EFFECT, {0}}}, nullptr,
       [](T& t) {
         // A new effect goes to the end of layer 1, so the last index is the one to look at.
         const int32_t n = t.O().LayerSize(1);
         // The layer starts with kLayer1Objects + 2 entries followed by the NPCs, and the effect
         // adds one. If the count is wrong the check stops here, because the cast below is
         // unchecked and would treat another object as an effect.
         ASSERT_EQ(n, kLayer1Objects + 2 + kNpcCount + 1);
         const auto* e = static_cast<const CDvEffectObject*>(t.O().LayerObject(1, n - 1));
         EXPECT_EQ(e->id.type, DvObjEffect);
         EXPECT_EQ(e->owner, &t.Npc(1));
         EXPECT_EQ(e->tableRow, CDvEffectObject::kSetEmoticon);
         // Over the head means the owner's own height plus the top of its sprite plus 4.
         EXPECT_EQ(e->height, t.Npc(1).height + t.Npc(1).GetSpriteTop() + 4);
       }},
      {"EFFECT_ON_SPEAKER at its height", {{SCRIPT_SET_SPEAKER, {2}}, {SCRIPT_EFFECT_ON_SPEAKER, {0, 9, 4}}}, nullptr,
       [](T& t) {
         const int32_t n = t.O().LayerSize(1);
         ASSERT_EQ(n, kLayer1Objects + 2 + kNpcCount + 1);
         const auto* e = static_cast<const CDvEffectObject*>(t.O().LayerObject(1, n - 1));
         EXPECT_EQ(e->owner, &t.Npc(2));
         // The third operand, 4, picks the set; with effect number 0 the row is the set's constant
         // itself.
         EXPECT_EQ(e->tableRow, CDvEffectObject::kSetBattle);
         // The operand 9 is added straight to the NPC's height; the sprite's top plays no part
         // here, unlike SPEAKER_EFFECT.
         EXPECT_EQ(e->height, t.Npc(2).height + 9);
       }},
      {"SHOW_FAIRY evil", {{SCRIPT_SHOW_FAIRY, {}}},
       [](T& t) {
         // The fairy must exist before the script asks to show it. A failed ASSERT in a lambda
         // only leaves the lambda, so the test body would still go on to run the commands.
         ASSERT_NE(t.O().CreateFairy(t.P().pixelX, t.P().pixelY), nullptr);
         // One below the starting alignment of 50, which the next row leaves alone and which gives
         // the good fairy. The two rows thus sit on both sides of the limit.
         t.P().SetAlignment(49);
       },
       [](T& t) {
         EXPECT_EQ(t.O().GetFairy()->fairyType, 1);
         EXPECT_TRUE(t.O().GetFairy()->visible);
       }},
      {"SHOW_FAIRY good", {{SCRIPT_SHOW_FAIRY, {}}},
       [](T& t) { ASSERT_NE(t.O().CreateFairy(t.P().pixelX, t.P().pixelY), nullptr); },
       [](T& t) { EXPECT_EQ(t.O().GetFairy()->fairyType, 0); }},
      {"PLAY_SOUND", {{SCRIPT_PLAY_SOUND, {16}}}, nullptr,
       [](T& t) { EXPECT_TRUE(t.Sound().CurrentTrack() == 16 || t.Sound().PendingTrack() == 16); }},
      {"IF_SWITCH_LESS with a negative switch", {{SCRIPT_IF_SWITCH_LESS, {4, 1}}, {SCRIPT_SET_FLAG, {0, 9}},
                                                  {SCRIPT_ENDIF, {}}},
       [](T& t) { t.Vars().switches[4] = -1; }, [](T& t) { EXPECT_EQ(t.Vars().flags[0], 9); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so everything
// else becomes an underscore: "SET_SWITCH -1 is switch 128" gives "SET_SWITCH__1_is_switch_128".
std::string CaseName(const char* name) {
  std::string out;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* p = name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

// Demands that no command waits and none is refused, so every step must lead to a new node and the
// log must stay empty.
TEST_P(ScriptCommandEffectTest, ChangesTheWorldAndGoesOn) {
  const EffectCase& c = GetParam();
  std::vector<ScriptCmd> cmds = c.cmds;
  // Gives the last command a node to go on to, so finishing the list can be told from a script
  // that ended early with a null node.
  cmds.push_back({SCRIPT_LABEL, {99}});
  ScriptNode* node = Load(cmds);
  if (c.before) c.before(*this);
  // The label was pushed last, so its index is one less than the size.
  ScriptNode* last = At(static_cast<int>(cmds.size()) - 1);
  while (node && node != last) {
    ScriptNode* next = Frame(node);
    // A command that waits returns its own node. Failing at once keeps the loop from running for
    // ever on it.
    ASSERT_NE(next, node) << "the command waited";
    node = next;
  }
  // The loop also stops on null, and this is where such an early end is reported.
  EXPECT_EQ(node, last);
  c.check(*this);
  EXPECT_EQ(LastAssert(), "");
}

// Each row becomes a separate test that can be run alone, for example
// Commands/ScriptCommandEffectTest.ChangesTheWorldAndGoesOn/SET_TIME.
INSTANTIATE_TEST_SUITE_P(Commands, ScriptCommandEffectTest, ::testing::ValuesIn(kEffectCases),
                         [](const ::testing::TestParamInfo<EffectCase>& p) { return CaseName(p.param.name); });

// ---------------------------------------------------------------------------------------------
// Bad input: each refusal leaves its log line, skips the command and never ends the game.

class ScriptCommandRefusalTest;

// One row of the refusals table. Rows are filled in by position, so a new field belongs at the end
// with a default, or every row has to change.
struct RefusalCase {
  const char* name;
  std::vector<ScriptCmd> cmds;
  // The node the script goes on with (by index), once every command ran.
  int next;
  // Only has to occur somewhere in the log line, so the rest of the line's wording is free.
  const char* message;
  std::function<void(ScriptCommandRefusalTest&)> before;
  std::function<void(ScriptCommandRefusalTest&)> check;
  // The source named at the start of the log line. It comes last so that rows can leave it out;
  // the warp to map 200 names DvMap, since the refusal is logged there and not by the command.
  const char* source = "DvScriptCommands";
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A second fixture is needed because WithParamInterface ties a class to one parameter type.
class ScriptCommandRefusalTest : public ScriptCommandsTest, public ::testing::WithParamInterface<RefusalCase> {
 public:
  using ScriptCommandsTest::Vars;
  CGameScript& S() { return *script; }
  CDvMap& M() { return *map; }
  CDvObjectMgr& O() { return *objects; }
  CDvPlayer& P() { return *player; }
  ScriptFigure& Npc(int n) { return *npcs[static_cast<size_t>(n - 1)]; }
  CDvMapObject& Ground() { return *ground; }
  CDvItemMgr& Items() { return *items; }
  CDvTimeMgr& Clock() { return *time; }
  CDvScreenEffMgr& Effects() { return *effects; }
  CKsParticleMgr& Particles() { return *particles; }
};

using R = ScriptCommandRefusalTest;

// The two messages are not interchangeable, and a row fails if the other one is logged: a tile
// past the map expects kIndex, a facing of 4 expects kParam.
constexpr const char* kIndex = kKsOutOfArrayIndex;
constexpr const char* kParam = kKsWrongParameter;

// An IF with its block: a refused index counts as false and the block is skipped.
std::vector<ScriptCmd> IfBlock(uint32_t op, int32_t index, int32_t value) {
  // The nodes are 0 for the IF, 1 for SET_FLAG, 2 for ENDIF and 3 for the label the test adds,
  // which is why these rows go on at 3. SET_FLAG leaves a trace if the block runs after all.
  return {{op, {index, value}}, {SCRIPT_SET_FLAG, {0, 9}}, {SCRIPT_ENDIF, {}}};
}
// Flag 0 would hold 9 had the block run.
void BlockSkipped(R& t) { EXPECT_EQ(t.Vars().flags[0], 0); }
// NPC 1 starts on tile 20, 20, so a refused placement must leave it there.
void NpcOneStays(R& t) {
  EXPECT_EQ(t.Npc(1).tileX, 20);
  EXPECT_EQ(t.Npc(1).tileY, 20);
}
// Covers both object commands: a hide that went through would clear visible, and an effect would
// change the tint mode.
void GroundUntouched(R& t) {
  EXPECT_TRUE(t.Ground().visible);
  EXPECT_EQ(t.Ground().tintMode, 0);
}
void NoItemMade(R& t) {
  // Layer 0 holds two objects before the script runs; a dropped item would be the third.
  EXPECT_EQ(t.O().LayerSize(0), 2);
  // The slot is of no interest, so no place to store it is passed.
  EXPECT_EQ(t.Items().FindItem(kItemHpPotion, nullptr), false);
}
std::vector<ScriptCmd> AsNpc1(std::vector<ScriptCmd> cmds) {
  // Shifts the row's own commands by one, so a row with a single command goes on at node 2 instead
  // of 1.
  cmds.insert(cmds.begin(), {SCRIPT_SET_SPEAKER, {1}});
  return cmds;
}

// Most operands sit just outside a limit, such as 4 for a facing or 1440 for a minute. The IF
// commands refuse the indexes that SET_FLAG and SET_SWITCH would wrap. Their comparison values are
// chosen to hold for any 8-bit number, greater than -1000 or less than 1000, so a read outside the
// array would run the block and be noticed.
const RefusalCase kRefusalCases[] = {
    {"IF_FLAG 4", IfBlock(SCRIPT_IF_FLAG, 4, 0), 3, kIndex, nullptr, BlockSkipped},
    {"IF_FLAG -1", IfBlock(SCRIPT_IF_FLAG, -1, 0), 3, kIndex, nullptr, BlockSkipped},
    {"IF_SWITCH 129", IfBlock(SCRIPT_IF_SWITCH, 129, 0), 3, kIndex, nullptr, BlockSkipped},
    {"IF_SWITCH -1", IfBlock(SCRIPT_IF_SWITCH, -1, 0), 3, kIndex, nullptr, BlockSkipped},
    {"IF_SWITCH_GREATER -1", IfBlock(SCRIPT_IF_SWITCH_GREATER, -1, -1000), 3, kIndex, nullptr, BlockSkipped},
    {"IF_SWITCH_LESS 129", IfBlock(SCRIPT_IF_SWITCH_LESS, 129, 1000), 3, kIndex, nullptr, BlockSkipped},
    {"IF_SWITCH_LESS INT_MIN", IfBlock(SCRIPT_IF_SWITCH_LESS, INT32_MIN, 1000), 3, kIndex, nullptr, BlockSkipped},
    {"OBJECT_STATE layer 3", {{SCRIPT_OBJECT_STATE, {1, 0, 3}}}, 1, kIndex, nullptr, GroundUntouched},
    {"OBJECT_STATE layer -1", {{SCRIPT_OBJECT_STATE, {1, 0, -1}}}, 1, kIndex, nullptr, GroundUntouched},
    {"OBJECT_EFFECT layer 3", {{SCRIPT_OBJECT_EFFECT, {3, 1, 2, 0}}}, 1, kIndex, nullptr, GroundUntouched},
    {"OBJECT_EFFECT effect 19", {{SCRIPT_OBJECT_EFFECT, {0, 1, 19, 0}}}, 1, kIndex, nullptr, GroundUntouched},
    {"OBJECT_EFFECT effect -1", {{SCRIPT_OBJECT_EFFECT, {0, 1, -1, 0}}}, 1, kIndex, nullptr, GroundUntouched},
    {"CLOSE_PORTAL past the areas", {{SCRIPT_CLOSE_PORTAL, {2, 1}}}, 1, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.M().AreaClosed(1), 0); }},
    {"CLOSE_PORTAL -1", {{SCRIPT_CLOSE_PORTAL, {-1, 1}}}, 1, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.M().AreaClosed(0), 0); }},
    {"ADD_PARTICLES 0", {{SCRIPT_ADD_PARTICLES, {1, 1, 0, 0}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Particles().EmitterCount(), 0); }},
    {"ADD_PARTICLES 34", {{SCRIPT_ADD_PARTICLES, {1, 1, 0, 34}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Particles().EmitterCount(), 0); }},
    {"PLACE_SPEAKER facing 4", AsNpc1({{SCRIPT_PLACE_SPEAKER, {5, 5, 4}}}), 2, kParam, nullptr, NpcOneStays},
    {"PLACE_SPEAKER facing -1", AsNpc1({{SCRIPT_PLACE_SPEAKER, {5, 5, -1}}}), 2, kParam, nullptr, NpcOneStays},
    {"PLACE_SPEAKER past the map", AsNpc1({{SCRIPT_PLACE_SPEAKER, {kScriptMapW, 5, 1}}}), 2, kIndex, nullptr,
     NpcOneStays},
    {"PLACE_SPEAKER x -1", AsNpc1({{SCRIPT_PLACE_SPEAKER, {-1, 5, 1}}}), 2, kIndex, nullptr, NpcOneStays},
    {"MOVE_SPEAKER past the map", AsNpc1({{SCRIPT_MOVE_SPEAKER, {5, kScriptMapH}}}), 2, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).forcedMove, 0); }},
    {"STEP_SPEAKER 4", AsNpc1({{SCRIPT_STEP_SPEAKER, {4}}}), 2, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).forcedMove, 0); }},
    {"STEP_SPEAKER -1", AsNpc1({{SCRIPT_STEP_SPEAKER, {-1}}}), 2, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).forcedMove, 0); }},
    {"SPEAKER_ACTION facing 7", AsNpc1({{SCRIPT_SPEAKER_ACTION, {0, 7}}}), 2, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).direction, 2); }},
    {"SPEAKER_ACTION step -1", AsNpc1({{SCRIPT_SPEAKER_ACTION, {1, -1}}}), 2, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).forcedMove, 0); }},
    {"SPEAKER_ACTION -1", AsNpc1({{SCRIPT_SPEAKER_ACTION, {-1, 0}}}), 2, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).action, -1); }},
    {"SPEAKER_PROPERTY hunger 3", {{SCRIPT_SPEAKER_PROPERTY, {3, 3}}}, 1, kParam,
     [](R& t) { t.P().hunger = 7; }, [](R& t) { EXPECT_EQ(t.P().hunger, 7); }},
    {"SPEAKER_PROPERTY hunger -1", {{SCRIPT_SPEAKER_PROPERTY, {3, -1}}}, 1, kParam,
     [](R& t) { t.P().hunger = 7; }, [](R& t) { EXPECT_EQ(t.P().hunger, 7); }},
    {"NPCS_ACTION facing 4", {{SCRIPT_NPCS_ACTION, {1, 3, 6, 4}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_NE(t.Npc(1).action, 6); }},
    {"MOVE_NPCS past the map", {{SCRIPT_MOVE_NPCS, {1, 3, -1, 0}}}, 1, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.Npc(1).forcedMove, 0); }},
    {"DROP_ITEM -1", {{SCRIPT_DROP_ITEM, {-1, 5, 5}}}, 1, kIndex, nullptr, NoItemMade},
    {"DROP_ITEM past the table", {{SCRIPT_DROP_ITEM, {kItemRowCount, 5, 5}}}, 1, kIndex, nullptr, NoItemMade},
    {"DROP_ITEM past the map", {{SCRIPT_DROP_ITEM, {kItemHpPotion, 5, kScriptMapH}}}, 1, kIndex, nullptr,
     NoItemMade},
    {"GIVE_ITEM -1", {{SCRIPT_GIVE_ITEM, {-1, 1}}}, 1, kIndex, nullptr, NoItemMade},
    {"GIVE_ITEM past the table", {{SCRIPT_GIVE_ITEM, {kItemRowCount, 1}}}, 1, kIndex, nullptr, NoItemMade},
    {"SET_SKILL without a free slot", {{SCRIPT_SET_SKILL, {20, 1}}}, 1, kIndex,
     [](R& t) {
       // Fills slots 0 to 15 and leaves 16 empty, so skill 20 has no slot it may use although the
       // array still has room.
       for (int i = 0; i < 16; ++i) t.P().skills[i].Set(i, 1);
     },
     [](R& t) {
       // No learned skill may be replaced, and the new one must not spill into slot 16, where the
       // effects table expects skill 48.
       for (int i = 0; i < 16; ++i) EXPECT_EQ(t.P().skills[i].id, i);
       EXPECT_FALSE(t.P().skills[16].IsValid());
     }},
    {"SET_SPEAKER past the NPCs", AsNpc1({{SCRIPT_SET_DIALOG_STYLE, {5}}, {SCRIPT_SET_SPEAKER, {kNpcCount + 1}}}), 3,
     kIndex, nullptr,
     [](R& t) {
       // A refused SET_SPEAKER must change nothing. The style 5 was set after NPC 1 was chosen,
       // and an accepted command would have reset it to 0.
       EXPECT_EQ(t.S().FindSpeaker(), &t.Npc(1));
       EXPECT_EQ(t.S().talkStyle, 5u);
     }},
    {"SET_SPEAKER -1", AsNpc1({{SCRIPT_SET_SPEAKER, {-1}}}), 2, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.S().FindSpeaker(), &t.Npc(1)); }},
    {"SET_SPEAKER INT_MAX", AsNpc1({{SCRIPT_SET_SPEAKER, {INT32_MAX}}}), 2, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.S().FindSpeaker(), &t.Npc(1)); }},
    {"SCROLL_TEXT speed 0", {{SCRIPT_SCROLL_TEXT, {100, 100, 50, 0, 255, 255, 255, 0}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Vars().scrollOffset, 0); }},
    {"SCROLL_TEXT speed -3", {{SCRIPT_SCROLL_TEXT, {100, 100, 50, 0, 255, 255, 255, -3}}}, 1, kParam, nullptr,
     nullptr},
    {"SCROLL_TEXT colour 256", {{SCRIPT_SCROLL_TEXT, {100, 100, 50, 0, 255, 256, 255, 1}}}, 1, kParam, nullptr,
     nullptr},
    {"FADE_IN colour 256", {{SCRIPT_FADE_IN, {256, 0, 0}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Effects().State(), CDvScreenEffMgr::kIdle); }},
    {"FADE_OUT colour -1", {{SCRIPT_FADE_OUT, {0, -1, 0}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Effects().State(), CDvScreenEffMgr::kIdle); }},
    {"FLASH colour 300", {{SCRIPT_FLASH, {0, 0, 300, 5}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Effects().Flash(), 0u); }},
    {"DRAW_BORDER colour -1", {{SCRIPT_DRAW_BORDER, {0, 0, 10, 10, 1, -1, 0, 0, 5}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Vars().borderFrames, 0); }},
    {"SYSTEM_MESSAGE colour 999", {{SCRIPT_SYSTEM_MESSAGE, {0, 999, 0, 0, 30}}}, 1, kParam, nullptr, nullptr},
    {"EFFECT_ON_SPEAKER set 3", AsNpc1({{SCRIPT_EFFECT_ON_SPEAKER, {0, 0, 3}}}), 2, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.O().LayerSize(1), kLayer1Objects + 2 + kNpcCount); }},
    {"EFFECT_ON_SPEAKER set 7", AsNpc1({{SCRIPT_EFFECT_ON_SPEAKER, {0, 0, 7}}}), 2, kIndex, nullptr,
     [](R& t) { EXPECT_EQ(t.O().LayerSize(1), kLayer1Objects + 2 + kNpcCount); }},
    {"WARP facing 4", {{SCRIPT_WARP, {2, 3, 3, 4}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.O().MapChangePending(), 0u); }},
    {"WARP to map 200", {{SCRIPT_WARP, {200, 3, 3, 1}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.O().MapChangePending(), 0u); }, "DvMap"},
    {"CAMERA_SET past the map", {{SCRIPT_CAMERA_SET, {kScriptMapW, 0}}}, 1, kIndex, nullptr,
     [](R& t) { EXPECT_FALSE(t.O().IsCameraFixed()); }},
    {"CAMERA_SCROLL y -1", {{SCRIPT_CAMERA_SCROLL, {0, -1}}}, 1, kIndex, nullptr,
     [](R& t) { EXPECT_FALSE(t.O().IsCameraFixed()); }},
    {"SET_TIME 1440", {{SCRIPT_SET_TIME, {1440}}}, 1, kParam, nullptr,
     [](R& t) { EXPECT_EQ(t.Clock().Minute(), CDvTimeMgr::kStartMinute); }},
};

// Passes only if the script reaches the expected node, the log names both the right source and the
// right message, and the world is as the row's check wants it.
TEST_P(ScriptCommandRefusalTest, IsLoggedAndSkipped) {
  const RefusalCase& c = GetParam();
  std::vector<ScriptCmd> cmds = c.cmds;
  cmds.push_back({SCRIPT_LABEL, {99}});
  ScriptNode* node = Load(cmds);
  if (c.before) c.before(*this);
  // The row's index counts the commands AsNpc1 or IfBlock put in, and for these rows it is the
  // label appended above.
  ScriptNode* expected = At(c.next);
  // The limit of ten frames turns a command that waits for ever into a failure on the next line
  // instead of a hang. A skipped block is jumped over, so the number of frames can be lower than
  // the number of commands.
  for (int f = 0; node && node != expected && f < 10; ++f) node = Frame(node);
  EXPECT_EQ(node, expected);
  const std::string log = LastAssert();
  // The bracket and the slash pin the whole source name, so a longer name that merely contains it
  // does not match.
  EXPECT_NE(log.find(std::string("[") + c.source + "/"), std::string::npos) << log;
  EXPECT_NE(log.find(c.message), std::string::npos) << log;
  // Rows without a check, such as SCROLL_TEXT at speed -3, rest on the log line and the node
  // alone.
  if (c.check) c.check(*this);
}

// Rows are named as in the other suite, so "WARP facing 4" can be picked out with a filter on
// WARP_facing_4.
INSTANTIATE_TEST_SUITE_P(BadInput, ScriptCommandRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return CaseName(p.param.name); });

}  // namespace
}  // namespace wipi
