#pragma once
// The script commands' world: the HUD's fixture with a 60 x 40 map whose layer 1 places two map
// objects and three NPCs (so NPC n is the object of layer 1 with uid 2 + n + 1), figures of the
// test standing in for them, a map object on layer 0 (number 1: uid 0 of any layer is the
// hero), the hero on tile (10, 10), a script manager and one game script whose nodes the test
// builds. Refusals are read from the assertion log, which SetUp leaves empty.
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

// The map: 60 x 40 tiles, two portal areas; layer 1 places two map objects and three NPCs, so
// NPC n is the object of layer 1 with uid 2 + n + 1.
constexpr int kScriptMapW = 60;
constexpr int kScriptMapH = 40;
constexpr int kLayer1Objects = 2;
constexpr int kNpcCount = 3;
constexpr int kAreas = 2;
constexpr int kHeroX = 10;
constexpr int kHeroY = 10;
constexpr int kSkillRows = 60;

// A figure that stands where it is put: no sprite, no step of its own.
class ScriptFigure : public CDvNPC {
 public:
  explicit ScriptFigure(uint8_t type) : CDvNPC(type, 1) { hp = 1; }
  void DrawAt(int, int) override {}
  void Process() override {}
};

class ScriptObjects : public CDvObjectMgr {
 public:
  using CDvObjectMgr::Insert;
};

struct ScriptCmd {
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
    MapWriter writer(kScriptMapW, kScriptMapH, 1);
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
    // The test's script never began, so its destructor leaves the picture alone.
    if (script) script->ReleasePicture();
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
      set.animations.animations.push_back(Animation{{AniEntry{static_cast<uint16_t>(i), 2, 0, 0, {}}}});
    }
    set.frames.boxLayout = 1;
    return MakePzx(set);
  }
  void AddResources() override {
    GameUiTest::AddResources();
    const std::vector<uint8_t> set = SmallSet();
    // The map objects' sprite, the item icons of field items, the emoticons of SPEAKER_EFFECT, the
    // fairy and a picture for the image commands.
    for (const char* name :
         {"Obj/001.pzx", "com/ItemIcon.pzx", "com/Emoticon.pzx", "com/Fairy.pzx", "script/pic.pzx"}) {
      AddResource(name, std::string(set.begin(), set.end()));
    }
    const std::vector<uint8_t> skills = Columns::Build(Columns::Skill(), kSkillRows, {}).BuildZt1();
    AddResource("data/XlsSkill.zt1", std::string(skills.begin(), skills.end()));
  }

  ScriptFigure* Add(uint8_t type, int layer, int x, int y) {
    auto* f = new ScriptFigure(type);
    f->SetTile(x, y, true);
    f->direction = 2;
    if (!world->Insert(f, layer)) {
      delete f;
      return nullptr;
    }
    return f;
  }

  // The commands as the script's nodes, the first one current.
  ScriptNode* Load(const std::vector<ScriptCmd>& cmds) {
    script->FreeNodes();
    ScriptNode** tail = &script->firstNode;
    for (const ScriptCmd& c : cmds) {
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
  std::vector<ScriptFigure*> npcs;
  CDvMapObject* ground = nullptr;
  std::unique_ptr<CGameScriptMgr> scripts;
  std::unique_ptr<CGameScript> script;
};

}  // namespace wipi
