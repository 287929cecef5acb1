#include "DvScriptCommands.h"

#include "CDvCharacter.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvNPC.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvScreenEffMgr.h"
#include "CDvTimeMgr.h"
#include "CGameScript.h"
#include "CGameScriptMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "DvObjectId.h"
#include "DvScriptOpcode.h"
#include "DvScriptVariables.h"
#include "GameUiFixture.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "MapWriter.h"
#include "ScriptNode.h"
#include "SpriteSetWriter.h"
#include "ZeroImageEncoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wipi {
namespace {

// The map: 60 x 40 tiles, two portal areas; layer 1 places two map objects and three NPCs, so
// NPC n is the object of layer 1 with uid 2 + n + 1.
constexpr int kMapW = 60;
constexpr int kMapH = 40;
constexpr int kLayer1Objects = 2;
constexpr int kNpcCount = 3;
constexpr int kAreas = 2;
constexpr int kHeroX = 10;
constexpr int kHeroY = 10;
constexpr int kSkillRows = 60;

// A figure that stands where it is put: no sprite, no step of its own.
class Figure : public CDvNPC {
 public:
  explicit Figure(uint8_t type) : CDvNPC(type, 1) { hp = 1; }
  void DrawAt(int, int) override {}
  void Process() override {}
};

class ScriptObjects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
};

struct Cmd {
  uint32_t op;
  std::vector<int32_t> p;
};

class ScriptCommandsTest : public GameUiTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    if (HasFatalFailure()) return;
    objects->SetPlayer(nullptr);
    objects.reset();
    auto own = std::make_unique<ScriptObjects>();
    world = own.get();
    objects = std::move(own);
    objects->SetPlayer(player.get());

    using namespace drovane::tools;
    MapWriter writer(kMapW, kMapH, 1);
    for (int a = 0; a < kAreas; ++a) writer.AddArea(MapArea{0, 2 * a, 0, 0, 2, 0, 0, 5, 5});
    for (int i = 0; i < kLayer1Objects; ++i) writer.AddObject(1, MapObject{1, 0, 0, 30 + i, 30});
    for (int i = 0; i < kNpcCount; ++i) writer.AddNpc(1, MapNpc{1, 0, 0, 20 + i, 20, 1, 0, 1});
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));

    // Layer 1: uids 0 to 3 are others, NPCs 1 to 3 follow.
    for (int i = 0; i < kLayer1Objects + 2; ++i) ASSERT_NE(Add(DvObjNPC, 1, 40 + i, 5), nullptr);
    for (int n = 0; n < kNpcCount; ++n) {
      npcs.push_back(Add(DvObjNPC, 1, 20 + n, 20));
      ASSERT_NE(npcs.back(), nullptr);
    }
    // uid 0 of any layer is the hero: the object addressed on layer 0 is number 1.
    ASSERT_NE(Add(DvObjNPC, 0, 4, 5), nullptr);
    ground = new CDvMapObject(1);
    ground->id.type = DvObjMapObject;
    ground->kind = kMapObjChest;
    ground->SetTile(5, 5, true);
    ASSERT_TRUE(world->Insert(ground, 0));
    player->SetTile(kHeroX, kHeroY, true);
    player->direction = 2;
    state->SetScriptRunning(true);
    scripts = std::make_unique<CGameScriptMgr>();
    script = std::make_unique<CGameScript>();
    ASSERT_FALSE(Down()) << LastAssert();
    std::filesystem::remove(DataDir() / kKsAssertLogName);
  }
  void TearDown() override {
    EXPECT_FALSE(Down()) << LastAssert();
    script.reset();
    scripts.reset();
    if (objects) objects->ClearAll(true);
    GameUiTest::TearDown();
  }

  // A set of two images (8 x 4 and 10 x 6), two frames and two animations.
  static std::vector<uint8_t> SmallSet() {
    using namespace drovane::tools;
    SpriteSet set;
    for (int i = 0; i < 2; ++i) {
      ZeroImage image;
      image.width = static_cast<uint16_t>(8 + 2 * i);
      image.height = static_cast<uint16_t>(4 + 2 * i);
      image.palette = {0, 0xFFFF};
      image.stream = EncodeZeroImage(image.width, image.height, std::vector<int>(image.width * image.height, 1));
      set.images.images.push_back(image);
      drovane::tools::Frame frame;
      frame.boxes = {{0, 0, 4, 4}};
      frame.layers = {{static_cast<uint16_t>(i), 0, 0, {}}};
      set.frames.frames.push_back(frame);
      set.animations.animations.push_back(Animation{{AniEntry{static_cast<uint16_t>(i), 2}}});
    }
    set.frames.boxLayout = 1;
    return MakePzx(set);
  }
  void AddResources() override {
    GameUiTest::AddResources();
    const std::vector<uint8_t> set = SmallSet();
    // The map objects' sprite, the item icons of field items, the emoticons of SPEAKER_EFFECT.
    for (const char* name : {"Obj/001.pzx", "com/ItemIcon.pzx", "com/Emoticon.pzx"}) {
      AddResource(name, std::string(set.begin(), set.end()));
    }
    const std::vector<uint8_t> skills = Columns::Build(Columns::Skill(), kSkillRows, {}).BuildZt1();
    AddResource("data/XlsSkill.zt1", std::string(skills.begin(), skills.end()));
  }

  Figure* Add(uint8_t type, int layer, int x, int y) {
    auto* f = new Figure(type);
    f->SetTile(x, y, true);
    f->direction = 2;
    if (!world->Insert(f, layer)) {
      delete f;
      return nullptr;
    }
    return f;
  }

  // The commands as the script's nodes, the first one current.
  ScriptNode* Load(const std::vector<Cmd>& cmds) {
    script->FreeNodes();
    ScriptNode** tail = &script->firstNode;
    for (const Cmd& c : cmds) {
      auto* node = new ScriptNode;
      node->opcode = c.op;
      node->paramCount = static_cast<uint32_t>(c.p.size());
      if (!c.p.empty()) {
        node->params = new ScriptParam[c.p.size()];
        for (size_t i = 0; i < c.p.size(); ++i) node->params[i].value = c.p[i];
      }
      *tail = node;
      tail = &node->next;
      ++script->nodeCount;
    }
    script->current = script->firstNode;
    return script->firstNode;
  }
  ScriptNode* At(int i) const {
    ScriptNode* n = script->firstNode;
    while (n && i-- > 0) n = n->next;
    return n;
  }
  // One frame of the command: its handler, then the key tracker's end of frame.
  ScriptNode* Frame(ScriptNode* node) {
    ScriptNode* next = script->Execute(node);
    input->Update();
    return next;
  }
  // Frames until the command leaves itself (at most limit).
  int FramesUntilDone(ScriptNode* node, int limit, const std::function<void(int)>& each = nullptr) {
    for (int f = 1; f <= limit; ++f) {
      if (each) each(f);
      if (Frame(node) != node) return f;
    }
    return -1;
  }
  // The record the last refusal left ("" for none).
  std::string LastAssert() const {
    const std::string log = ReadDataFile(kKsAssertLogName);
    return log.substr(0, log.find('\0'));
  }
  void ClearLog() { std::filesystem::remove(DataDir() / kKsAssertLogName); }
  uint16_t NpcUid(int n) const { return static_cast<uint16_t>(kLayer1Objects + n + 1); }
  DvScriptVariables& Vars() { return ScriptVariables; }

  ScriptObjects* world = nullptr;
  std::vector<Figure*> npcs;
  CDvMapObject* ground = nullptr;
  std::unique_ptr<CGameScriptMgr> scripts;
  std::unique_ptr<CGameScript> script;
};

// ---------------------------------------------------------------------------------------------
// Commands that complete at once: what each does to the world.

class ScriptCommandEffectTest;

struct EffectCase {
  const char* name;
  std::vector<Cmd> cmds;
  std::function<void(ScriptCommandEffectTest&)> before;
  std::function<void(ScriptCommandEffectTest&)> check;
};

class ScriptCommandEffectTest : public ScriptCommandsTest, public ::testing::WithParamInterface<EffectCase> {
 public:
  // What the table's checks reach.
  using ScriptCommandsTest::Vars;
  CGameScript& S() { return *script; }
  CDvMap& M() { return *map; }
  CDvObjectMgr& O() { return *objects; }
  CDvPlayer& P() { return *player; }
  Figure& Npc(int n) { return *npcs[static_cast<size_t>(n - 1)]; }
  CDvMapObject& Ground() { return *ground; }
  CDvItemMgr& Items() { return *items; }
  CDvTimeMgr& Clock() { return *time; }
  CDvScreenEffMgr& Effects() { return *effects; }
  CKsParticleMgr& Particles() { return *particles; }
  CKsSound& Sound() { return *sound; }
  uint16_t Uid(int n) const { return NpcUid(n); }
};

using T = ScriptCommandEffectTest;

uint32_t Pixel565(int r, int g, int b) { return CKsGraphics::PixelOf(0xFF000000u | r << 16 | g << 8 | b); }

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
         EXPECT_EQ(t.S().speakerId.uid, t.Uid(2));
         EXPECT_EQ(t.S().FindSpeaker(), &t.Npc(2));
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
         EXPECT_NE(t.M().GetTileAttr(5, 6, 0) & CDvObject::kObjectMark, 0);
         EXPECT_EQ(t.M().GetTileAttr(20, 20, 0) & CDvObject::kObjectMark, 0);
       }},
      {"SPEAKER_STATE 0 hides and unmarks", {{SCRIPT_SET_SPEAKER, {1}}, {SCRIPT_SPEAKER_STATE, {0}}},
       [](T& t) { t.Npc(1).MarkTile(true); },
       [](T& t) {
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
         EXPECT_EQ(t.Ground().tintMode, 12);
         EXPECT_EQ(t.Ground().tintColour, 0x1234u);
       }},
      {"WARP", {{SCRIPT_WARP, {2, 3, 4, 1}}}, nullptr,
       [](T& t) {
         EXPECT_EQ(t.M().nextMap, 2);
         EXPECT_EQ(t.M().nextX, 3);
         EXPECT_EQ(t.M().nextY, 4);
         EXPECT_EQ(t.M().nextFacing, 1);
         EXPECT_EQ(t.O().MapChangePending(), 1u);
         EXPECT_EQ(t.Effects().Kind(), CDvScreenEffMgr::kFadeFromBlack);
       }},
      {"WARP 0 keeps the pending move", {{SCRIPT_WARP, {0, 99, 99, 9}}}, [](T& t) { t.M().nextMap = 7; },
       [](T& t) {
         EXPECT_EQ(t.M().nextMap, 7);
         EXPECT_EQ(t.O().MapChangePending(), 1u);
       }},
      {"CAMERA_FOLLOW", {{SCRIPT_SET_SPEAKER, {2}}, {SCRIPT_CAMERA_FOLLOW, {}}}, nullptr,
       [](T& t) { EXPECT_EQ(t.O().GetCameraTarget(), &t.Npc(2)); }},
      {"CAMERA_SET centres on the tile and stays", {{SCRIPT_CAMERA_SET, {30, 20}}}, nullptr,
       [](T& t) {
         EXPECT_EQ(t.O().GetCameraTarget(), nullptr);
         t.M().Update();
         const CKsGraphics* g = CKsGraphics::Instance();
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
         EXPECT_EQ(t.Effects().Flash() >> 24, 15u);
       }},
      {"CLOSE_PORTAL", {{SCRIPT_CLOSE_PORTAL, {1, 7}}}, nullptr,
       [](T& t) {
         EXPECT_EQ(t.M().AreaClosed(1), 1);
         EXPECT_EQ(t.M().AreaClosed(0), 0);
       }},
      {"DROP_ITEM", {{SCRIPT_DROP_ITEM, {kItemHpPotion, 12, 13}}}, nullptr,
       [](T& t) {
         bool found = false;
         for (int32_t i = 0; i < t.O().LayerSize(0); ++i) {
           const CDvObject* o = t.O().LayerObject(0, i);
           found = found || (o->id.type == DvObjFieldItem && o->tileX == 12 && o->tileY == 13);
         }
         EXPECT_TRUE(found);
       }},
      {"GIVE_ITEM clamps the count to 99", {{SCRIPT_GIVE_ITEM, {kItemHpPotion, 150}}}, nullptr,
       [](T& t) {
         int32_t slot = -1;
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
         EXPECT_NE(t.Npc(1).action, 6);
         EXPECT_EQ(t.Npc(2).action, 6);
         EXPECT_EQ(t.Npc(3).action, 6);
         EXPECT_EQ(t.Npc(3).direction, 3);
       }},
      {"NPCS_ACTION first past last does nothing", {{SCRIPT_NPCS_ACTION, {3, 2, 6, 3}}}, nullptr,
       [](T& t) { EXPECT_NE(t.Npc(3).action, 6); }},
      {"IF_SWITCH_LESS with a negative switch", {{SCRIPT_IF_SWITCH_LESS, {4, 1}}, {SCRIPT_SET_FLAG, {0, 9}},
                                                  {SCRIPT_ENDIF, {}}},
       [](T& t) { t.Vars().switches[4] = -1; }, [](T& t) { EXPECT_EQ(t.Vars().flags[0], 9); }},
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

TEST_P(ScriptCommandEffectTest, ChangesTheWorldAndGoesOn) {
  const EffectCase& c = GetParam();
  std::vector<Cmd> cmds = c.cmds;
  cmds.push_back({SCRIPT_LABEL, {99}});
  ScriptNode* node = Load(cmds);
  if (c.before) c.before(*this);
  ScriptNode* last = At(static_cast<int>(cmds.size()) - 1);
  while (node && node != last) {
    ScriptNode* next = Frame(node);
    ASSERT_NE(next, node) << "the command waited";
    node = next;
  }
  EXPECT_EQ(node, last);
  c.check(*this);
  EXPECT_EQ(LastAssert(), "");
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptCommandEffectTest, ::testing::ValuesIn(kEffectCases),
                         [](const ::testing::TestParamInfo<EffectCase>& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace wipi
