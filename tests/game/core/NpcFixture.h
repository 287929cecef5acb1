#pragma once
// A started game on a 20 x 15 map with the NPC, character, skill and balance tables, the NPC
// talk tables, an NPC body and the fairy's sprite set, the 33 particle definitions, the clock,
// a hero, and stand-ins for the HUD, the quest manager and the script manager that record what
// an NPC or the fairy asked of them. The overlay commands sent to the host are recorded too.
#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "BftFontWriter.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsEmitter.h"
#include "CKsParticleMgr.h"
#include "CletEntry.h"
#include "EffectFixture.h"
#include "HostMessages.h"
#include "KsAssert.h"
#include "KstWriter.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "PtcWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi::npc {

// What the HUD was asked, one text a call.
class RecordingUi : public CDvGameUI {
 public:
  CDvMenuBase* OpenMenu(int32_t tab, int32_t kind, int32_t category) override {
    calls.push_back("menu " + std::to_string(tab) + " " + std::to_string(kind) + " " + std::to_string(category));
    return nullptr;
  }
  void TalkOpen(CDvCharacter* speaker, const char* text, int32_t frame, bool yesNo) override {
    calls.push_back(std::string("talk ") + text);
    speakers.push_back(speaker);
    (void)frame, (void)yesNo;
  }
  void DrawUiSprite(int32_t x, int32_t y, int32_t n, bool bob) override {
    sprites.push_back({x, y, n, bob});
  }
  void OpenBlacksmithPopup() override { calls.push_back("blacksmith"); }
  void AskPayment100() override { calls.push_back("pay 100"); }
  void OpenTownTravelPopup() override { calls.push_back("travel"); }
  bool IsTabModal() const override { return modal; }

  struct Sprite {
    int32_t x, y, n;
    bool bob;
    bool operator==(const Sprite&) const = default;
  };
  std::vector<std::string> calls;
  std::vector<CDvCharacter*> speakers;
  std::vector<Sprite> sprites;
  bool modal = false;
};

class RecordingQuests : public CDvQuestMgr {
 public:
  int32_t OnObjectiveEvent(int32_t kind, int32_t target) override {
    events.emplace_back(kind, target);
    return talkMet;
  }
  int32_t GetNpcQuest(CDvNPC*, int32_t* quest) override {
    *quest = offered;
    return answer;
  }
  int32_t UpdateNpcMark(CDvNPC* npc) override {
    marked.push_back(npc);
    return -1;
  }
  std::vector<std::pair<int32_t, int32_t>> events;  // kind, target
  std::vector<CDvNPC*> marked;
  int32_t talkMet = 0;   // the quest a talk objective met, or 0
  int32_t answer = -1;   // GetNpcQuest's answer
  int32_t offered = 0;   // and its quest
};

class RecordingQuestScripts : public CGameScriptMgr {
 public:
  uint32_t StartQuestScript(int32_t quest, int32_t kind) override {
    started.emplace_back(quest, kind);
    return starts ? 1 : 0;
  }
  std::vector<std::pair<int32_t, int32_t>> started;  // quest, kind
  bool starts = true;
};

// XlsNPC rows (talk kind, service kind): row 1 + k serves kind k (0..9) with talk kind 0.
inline constexpr int kRowService0 = 1;
inline constexpr int kRowService11 = 11;
inline constexpr int kRowTalk6 = 12;
// Rows 13..17: talk kinds 1..5 without an own line.
inline constexpr int kRowTalker1 = 13;
inline constexpr int kRowOwnLine = 18;    // talk kind 1, column 6 = quest 7: its own line
inline constexpr int kRowNoOwnLine = 19;  // talk kind 2, column 6 set, but no line 19 exists
inline constexpr int kRowSighted = 20;    // talk kind 1, column 5 (sight range) 100
inline constexpr int kRowLongName = 21;   // a name of 29 bytes, longer than a character's
inline constexpr int kNpcRows = 22;
inline constexpr int kOwnQuest = 7;

// XlsChar rows: 0 the hero, 1 a monster resisting every hit reaction (column 5 = 100), 2 one
// that never resists.
inline constexpr int kRowHero = 0;
inline constexpr int kRowStone = 1;
inline constexpr int kRowSoft = 2;

// The fairy's table row: its entry of the common group.
inline constexpr int kFairyRow = 9;
// Skill value D of the fairy skills at level 1, and per level.
inline constexpr int kFairyValueD = 100;
inline constexpr int kFairyValueDPerLevel = 10;

// The body of NPC sprite 1: five actions of four facings, two frames each.
inline constexpr int kTagNpc = 3;
inline constexpr int kTagFairy = 6;

class NpcTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    AddTable("XlsNPC", NpcTable());
    AddTable("XlsChar", CharTable());
    AddTable("XlsSkill", SkillTable());
    AddTable("XlsBalance", BalanceTable());
    for (const auto& [name, lines] : TalkTables()) {
      drovane::tools::KstWriter writer;
      for (const std::string& t : lines) writer.Add(t);
      const std::vector<uint8_t> zt1 = writer.BuildZt1();
      AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
    }
    AddResource("char/001.pzx", SpriteSetBytes(kTagNpc, std::vector<int>(20, 2), -24));
    AddResource("com/Fairy.pzx", SpriteSetBytes(kTagFairy, {2, 2}));
    // A font of solid 4 x 6 glyphs for the name boxes.
    const drovane::tools::Glyph solid{4, 6, std::vector<uint8_t>(24, 1)};
    const auto font = drovane::tools::MakeGlyphFont(4, 6, std::vector<drovane::tools::Glyph>(94, solid));
    AddResource("font/ascii.ft2", std::string(font.begin(), font.end()));
    // What the characters draw and show besides their bodies.
    AddResource("com/Shadow.pzx", SpriteSetBytes(kTagShadow, {1, 1, 1}));
    AddResource("com/BattleEffect.pzx", SpriteSetBytes(kTagBattle, std::vector<int>(14, 2)));
    AddResource("com/StatusEffect.pzx", SpriteSetBytes(kTagStatus, std::vector<int>(24, 2)));
    for (int n = 1; n <= CDvResourceMgr::kParticleDefCount; ++n) {
      drovane::tools::PtcWriter ptc;
      ptc.speed = n;  // tells the definitions apart
      const std::vector<uint8_t> bytes = ptc.Build();
      AddResource(CDvResourceMgr::ParticleFileName(n), std::string(bytes.begin(), bytes.end()));
    }
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    os->onSend = [this](const HeadlessOs::Message& m) -> intptr_t {
      // The command text is valid during the send only.
      if (m.message == WM_CLET_CONTROL && m.wParam) commands.emplace_back(reinterpret_cast<const char*>(m.wParam));
      return 1;
    };
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    texts = std::make_unique<CDvStrMgr>(kDvStrTableCount);
    resources = std::make_unique<CDvResourceMgr>();
    graphics = std::make_unique<CDvGraphics>();
    particles = std::make_unique<CKsParticleMgr>();
    clock = std::make_unique<CDvTimeMgr>();
    state = std::make_unique<CDvGameState>();
    ui = std::make_unique<RecordingUi>();
    quests = std::make_unique<RecordingQuests>();
    scripts = std::make_unique<RecordingQuestScripts>();
    objects = std::make_unique<CDvObjectMgr>();
    map = std::make_unique<CDvMap>();
    const std::vector<uint8_t> bytes = drovane::tools::MapWriter(20, 15, 1).Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
    hero = std::make_unique<CDvPlayer>(kRowHero);
    hero->abilities.layer[0][AbMaxHp] = 100;
    hero->hp = 100;
    hero->SetTile(5, 5, true);
    objects->SetPlayer(hero.get());
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    EXPECT_FALSE(std::filesystem::exists(DataDir() / kKsAssertLogName)) << ReadDataFile(kKsAssertLogName);
    if (os) os->onSend = nullptr;
    if (objects) objects->SetPlayer(nullptr);
    hero.reset();
    map.reset();
    objects.reset();
    scripts.reset();
    quests.reset();
    ui.reset();
    state.reset();
    clock.reset();
    particles.reset();
    graphics.reset();
    resources.reset();
    texts.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Balance rows by number; the rest read 0.
  virtual std::map<int, int64_t> Balances() const { return {{18, 100}}; }

  // The emitters started so far.
  std::vector<Started> Emitters() const {
    std::vector<Started> out;
    for (int32_t i = 0; i < particles->EmitterCount(); ++i) {
      const CKsEmitter* e = particles->Emitter(i);
      out.push_back({e->params.speed, e->frameIndex, e->params.maxAlive, e->originX, e->originY, e->params.direction});
    }
    return out;
  }
  static void SetFrame(int32_t frame) { DvApp()->frameCounter = frame; }

  std::vector<std::string> commands;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CDvStrMgr> texts;
  std::unique_ptr<CDvResourceMgr> resources;
  std::unique_ptr<CDvGraphics> graphics;
  std::unique_ptr<CKsParticleMgr> particles;
  std::unique_ptr<CDvTimeMgr> clock;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<RecordingUi> ui;
  std::unique_ptr<RecordingQuests> quests;
  std::unique_ptr<RecordingQuestScripts> scripts;
  std::unique_ptr<CDvObjectMgr> objects;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvPlayer> hero;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
  // Each personality table holds one line naming the table; the animals' "_G" table is empty
  // and their "_E" table missing. The own lines are those of NPCs 0 to 18.
  static std::map<std::string, std::vector<std::string>> TalkTables() {
    std::map<std::string, std::vector<std::string>> out;
    for (const char* n : {"StrNomal_G", "StrNomal_E", "StrGuard_G", "StrGuard_E", "StrChild_G", "StrChild_E",
                          "StrPoet_G", "StrPoet_E"}) {
      out[n] = {n};
    }
    out["StrAnimal_G"] = {};
    std::vector<std::string> own;
    for (int i = 0; i <= kRowOwnLine; ++i) own.push_back("line " + std::to_string(i));
    out["StrAllFinishText"] = own;
    return out;
  }
  // 0 portrait, 1 name, 2 talk kind, 3 service kind, 4 speed class, 5 sight, 6..8 quests.
  static std::vector<uint8_t> NpcTable() {
    drovane::tools::KxlWriter writer({4, 40, 4, 4, 4, 4, 4, 4, 4});
    auto row = [&](int64_t talk, int64_t service, int64_t sight, int64_t quest, std::string name = "Npc") {
      writer.AddRow({int64_t{0}, name, talk, service, int64_t{0}, sight, quest, int64_t{0}, int64_t{0}});
    };
    row(0, 0, 0, 0);
    for (int k = 0; k <= 9; ++k) row(0, k, 0, 0);
    row(0, 11, 0, 0);
    row(6, 0, 0, 0);
    for (int t = 1; t <= 5; ++t) row(t, 0, 0, 0);
    row(1, 0, 0, kOwnQuest);
    row(2, 0, 0, kOwnQuest);
    row(1, 0, 100, 0);
    row(1, 0, 0, 0, std::string(29, 'n'));
    return writer.BuildZt1();
  }
  // Name, then numbers 1..29: 1 kind, 5 resist, 28 sight, 29 move type.
  static std::vector<uint8_t> CharTable() {
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 29; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    auto row = [&](const char* n, int64_t resist) {
      std::vector<drovane::tools::KxlCell> cells{std::string(n)};
      for (int c = 1; c <= 29; ++c) cells.emplace_back(int64_t{c == 1 ? 1 : c == 5 ? resist : c == 13 ? -1 : 0});
      writer.AddRow(cells);
    };
    row("Hero", 0);
    row("Stone", 100);
    row("Soft", 0);
    return writer.BuildZt1();
  }
  // Rows 50 and 51: the fairy's skills (kinds 14 and 15, chance 100, 40 frames, maximum level
  // 10, D 100 plus 10 a level); other rows empty. No effect picture or particle.
  static std::vector<uint8_t> SkillTable() {
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 29; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    for (int id = 0; id <= 51; ++id) {
      const bool fairy = id == 50 || id == 51;
      std::vector<drovane::tools::KxlCell> cells{std::string("skill")};
      for (int c = 1; c <= 29; ++c) {
        int64_t v = c == 8 || c == 11 || c == 25 || c == 26 || c == 29 ? -1 : 0;
        if (fairy) {
          switch (c) {
            case 4: v = 10; break;
            case 12: v = 100; break;
            case 13: v = id == 50 ? 14 : 15; break;
            case 14: v = 40; break;
            case 15: v = 1; break;
            case 17: v = kFairyValueD; break;
            case 22: v = kFairyValueDPerLevel; break;
            default: break;
          }
        }
        cells.emplace_back(v);
      }
      writer.AddRow(cells);
    }
    return writer.BuildZt1();
  }
  std::vector<uint8_t> BalanceTable() const {
    const std::map<int, int64_t> values = Balances();
    drovane::tools::KxlWriter writer({4});
    for (int row = 0; row < 64; ++row) {
      const auto it = values.find(row);
      writer.AddRow({it == values.end() ? int64_t{0} : it->second});
    }
    return writer.BuildZt1();
  }
};

}  // namespace wipi::npc
