// The sample pack's scripts and quests as the game reads them: every ".mls" parses and names only
// dialogue texts that "output.dlg" holds, the opening scene can be skipped to its end, each quest
// has its three scripts, and the quest table's rows, texts and NPCs fit each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsStringTable.h"
#include "CScript.h"
#include "CScriptTexts.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxMgr.h"
#include "DvMapNpcRecord.h"
#include "GameTableColumns.h"
#include "DlgWriter.h"
#include "KsPzxLoaders.h"
#include "MlsAssembler.h"
#include "PlatformFixture.h"
#include "SamplePack.h"
#include "SourceText.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;
using drovane::tools::GameTableColumns;

constexpr uint32_t kEnd = 0;
constexpr uint32_t kLabel = 7;
constexpr uint32_t kShowImage = 10;
constexpr uint32_t kAsk = 37;
constexpr uint32_t kSay = 20;
constexpr uint32_t kSetSpeaker = 18;
constexpr uint32_t kDialogStyle = 19;
constexpr uint32_t kSkipLabel = 54;

// XlsQUEST columns.
constexpr int kType = 2, kFollowUp = 3, kFollowUpNo = 4, kStartItem = 5, kPrerequisite = 6;
constexpr int kObjective1 = 11, kObjective2 = 14, kReportNpc = 17, kExtraType = 21;
constexpr int kKindMonster = 4, kKindItem = 5;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The dialogue-text parameters of a command: text positions of the commands that show texts.
std::vector<uint32_t> TextParams(const ScriptNode& n) {
  switch (n.opcode) {
    case 10: case 11: case 12: case 20: case 38: case 39: return {0};
    case kAsk: return n.P(0) > 0 ? std::vector<uint32_t>{0, 1} : std::vector<uint32_t>{1};
    case 40: return {3};
    default: return {};
  }
}

std::vector<const ScriptNode*> Nodes(const CScript& s) {
  std::vector<const ScriptNode*> out;
  for (const ScriptNode* n = s.firstNode; n; n = n->next) out.push_back(n);
  return out;
}

class SampleScriptsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(fs::is_directory(Pack())) << Pack();
    fs::copy(Pack(), LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
    ASSERT_TRUE(texts.Parse(Dlg().data(), static_cast<int32_t>(Dlg().size())));
  }

  static fs::path Pack() { return DROVANE_SAMPLE_PACK_DIR; }
  static const std::vector<uint8_t>& Dlg() {
    static const std::vector<uint8_t> bytes = ReadBytes(Pack() / "script" / "output.dlg");
    return bytes;
  }
  // The script of the pack, parsed as the game parses it.
  std::unique_ptr<CScript> Load(const std::string& name) {
    auto script = std::make_unique<CScript>();
    const std::vector<uint8_t> bytes = ReadBytes(Pack() / "script" / name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(script->Parse(bytes.data(), static_cast<int32_t>(bytes.size()))) << name;
    return script;
  }
  bool Asserted() const { return fs::exists(DataDir() / "ks_assert.log"); }

  CScriptTexts texts;
};

TEST_F(SampleScriptsTest, EveryScriptParsesAndNamesTextsOfTheDialogueFile) {
  std::vector<std::string> scripts;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(Pack() / "script")) {
    if (e.path().extension() != ".mls") continue;
    const std::string name = fs::relative(e.path(), Pack() / "script").generic_string();
    SCOPED_TRACE(name);
    scripts.push_back(name);
    const auto script = Load(name);
    ASSERT_GT(script->nodeCount, 0);
    for (const ScriptNode* n : Nodes(*script)) {
      for (uint32_t p : TextParams(*n)) {
        const int32_t index = n->P(p) & 0xFFFF;
        ASSERT_LT(index, texts.Count()) << "opcode " << n->opcode;
        EXPECT_STRNE(texts.GetText(index), "") << "opcode " << n->opcode;
      }
    }
    EXPECT_EQ(Nodes(*script).back()->opcode, kEnd) << "ends without SCRIPT_END";
  }
  // The opening, the inn's rest, the refusals of the road, the two warp and the two travel
  // scenes, the field's and the hollow's first visits, the warden's death and the quests' offers,
  // progress and reports.
  std::vector<std::string> expected = {"com/000.mls",     "com/001.mls",     "com/003.mls",    "com/004.mls",
                                       "com/005.mls",     "com/006.mls",     "com/007.mls",    "com/008.mls",
                                       "map/001_002.mls", "map/050_002.mls", "map/050_099.mls"};
  for (const char* quest : {"001", "002", "003"}) {
    for (const char* kind : {"_E", "_M", "_S"}) expected.push_back(std::string("quest/") + quest + kind + ".mls");
  }
  std::sort(scripts.begin(), scripts.end());
  EXPECT_EQ(scripts, expected);
  EXPECT_FALSE(Asserted());
}

// "#" jumps forward from the current command to the skip label: the label stands after every
// talk line and before the end, and the picture the scene shows is in the pack.
TEST_F(SampleScriptsTest, TheOpeningSceneTalksShowsItsPictureAndSkipsToItsEnd) {
  const auto script = Load("com/000.mls");
  const std::vector<const ScriptNode*> nodes = Nodes(*script);
  ASSERT_FALSE(nodes.empty());
  ASSERT_EQ(nodes.front()->opcode, kSkipLabel);
  const int32_t label = nodes.front()->P(0);
  EXPECT_NE(label, 0);
  const auto at = std::find_if(nodes.begin(), nodes.end(),
                               [&](const ScriptNode* n) { return n->opcode == kLabel && n->P(0) == label; });
  ASSERT_NE(at, nodes.end()) << "no label " << label;
  const auto talk = [](const ScriptNode* n) { return n->opcode == kAsk || n->opcode == kSay; };
  EXPECT_GE(std::count_if(nodes.begin(), at, talk), 2);
  EXPECT_EQ(std::count_if(at, nodes.end(), talk), 0) << "talk after the skip label";
  ASSERT_EQ(at + 2, nodes.end());
  EXPECT_EQ((*(at + 1))->opcode, kEnd);

  // The speaker is an NPC of the scene's map whose figure loads in the scene (sprites 25, 26).
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  auto resources = std::make_unique<CDvResourceMgr>();
  auto map = std::make_unique<CDvMap>();
  ASSERT_TRUE(map->LoadMap(73, false));
  const CDvLayer* figures = map->Layer(1);
  ASSERT_NE(figures, nullptr);
  CKsDataTable* npcs = xls->Get(XlsNPC);
  ASSERT_NE(npcs, nullptr);
  int speakers = 0;
  int portrait = -1;
  for (auto n = nodes.begin(); n != at; ++n) {
    if ((*n)->opcode == kDialogStyle) {
      // The style is the frame of the speaker's portrait set (XlsNPC column 0).
      ASSERT_GE(portrait, 0) << "a style before the speaker";
      CTxPZxMgr* face = LoadTbxPzx(("face/00" + std::to_string(portrait) + ".pzx").c_str(), true, false);
      ASSERT_NE(face, nullptr) << portrait;
      ASSERT_NE(face->frames, nullptr);
      EXPECT_LT((*n)->P(0), face->frames->cacheCount);
      face->Release();
    }
    if ((*n)->opcode != kSetSpeaker || (*n)->P(0) == 0) continue;
    ++speakers;
    const int npc = (*n)->P(0);
    ASSERT_GE(npc, 1);
    ASSERT_LE(npc, figures->npcCount);
    const DvMapNpcRecord& r = figures->npcs[npc - 1];
    EXPECT_TRUE(r.sprite == 25 || r.sprite == 26) << r.sprite;
    ASSERT_LT(r.charId, npcs->GetRowCount());
    portrait = npcs->GetInt(0, r.charId);
    ASSERT_LT(portrait, 10);
    // The talk box shows the speaker's portrait (a missing set would end the game).
    CTxPZxMgr* face = LoadTbxPzx(("face/00" + std::to_string(portrait) + ".pzx").c_str(), true, false);
    ASSERT_NE(face, nullptr) << portrait;
    EXPECT_NE(face->frames, nullptr);
    face->Release();
    CTxPZxMgr* figure = LoadTbxPzx(("char/0" + std::to_string(r.sprite) + ".pzx").c_str(), true, false);
    EXPECT_NE(figure, nullptr);
    if (figure) figure->Release();
  }
  EXPECT_GE(speakers, 1);

  const auto image = std::find_if(nodes.begin(), at, [](const ScriptNode* n) { return n->opcode == kShowImage; });
  ASSERT_NE(image, at);
  const std::string set = texts.GetText((*image)->P(0) & 0xFFFF);
  CTxPZxMgr* pictures = LoadTbxPzx(set.c_str(), true, false);
  ASSERT_NE(pictures, nullptr) << set;
  ASSERT_NE(pictures->images, nullptr);
  EXPECT_LT((*image)->P(1), pictures->images->cacheCount);
  pictures->Release();
  EXPECT_FALSE(Asserted());
}

// The road's common scenes: the warps and the travels end by taking the move the map already
// holds (map 0), never one of their own; the refusals leave the hero where it stands.
TEST_F(SampleScriptsTest, TheRoadsScenesTakeOnlyTheMoveTheMapHolds) {
  constexpr uint32_t kWarp = 29;
  struct Scene {
    const char* name;
    bool moves;
  };
  for (const Scene& scene : {Scene{"com/001.mls", false}, Scene{"com/003.mls", false}, Scene{"com/004.mls", false},
                             Scene{"com/005.mls", true}, Scene{"com/006.mls", true}, Scene{"com/007.mls", true},
                             Scene{"com/008.mls", true}}) {
    SCOPED_TRACE(scene.name);
    const auto script = Load(scene.name);
    const std::vector<const ScriptNode*> nodes = Nodes(*script);
    std::vector<const ScriptNode*> warps;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(warps),
                 [&](const ScriptNode* n) { return n->opcode == kWarp; });
    if (!scene.moves) {
      EXPECT_TRUE(warps.empty());
      continue;
    }
    ASSERT_EQ(warps.size(), 1u);
    EXPECT_EQ(warps[0]->P(0), 0) << "a map of its own";
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[nodes.size() - 2], warps[0]) << "the warp is the last command";
  }
  EXPECT_FALSE(Asserted());
}

// The quests' rows in the game's columns: 1 the main quest followed by 2, 2 a kill quest of the
// field's slime followed by 3, 3 a fetch quest that needs 2; each with its offer, progress and
// report scripts, its three texts and a report NPC that stands on map 100.
TEST_F(SampleScriptsTest, TheQuestsFitTheirTablesTextsScriptsAndNpcs) {
  CKsDataTable raw;
  ASSERT_EQ(raw.LoadFile("data/XlsQUEST.zt1", false), CKsDataTable::kOk);
  ASSERT_EQ(raw.GetColumnCount(), static_cast<int>(GameTableColumns::Quest().size()));
  EXPECT_EQ(std::vector<uint8_t>(raw.GetBuffer() + 10, raw.GetBuffer() + 10 + raw.GetColumnCount()),
            GameTableColumns::Quest());

  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  auto resources = std::make_unique<CDvResourceMgr>();
  CKsDataTable* quests = xls->Get(XlsQUEST);
  CKsDataTable* chars = xls->Get(XlsChar);
  CKsDataTable* items = xls->Get(XlsItem);
  CKsDataTable* npcs = xls->Get(XlsNPC);
  ASSERT_TRUE(quests && chars && items && npcs);
  ASSERT_EQ(quests->GetRowCount(), 4);

  struct Row {
    int quest, type, followUp, prerequisite, kind;
  };
  for (const Row& r : {Row{1, 0, 2, 0, -1}, Row{2, 1, 3, 1, kKindMonster}, Row{3, 1, 0, 2, kKindItem}}) {
    SCOPED_TRACE("quest " + std::to_string(r.quest));
    EXPECT_STRNE(quests->GetPtr(1, r.quest), "");
    EXPECT_EQ(quests->GetInt(kType, r.quest), r.type);
    EXPECT_EQ(quests->GetInt(kFollowUp, r.quest), r.followUp);
    EXPECT_EQ(quests->GetInt(kFollowUpNo, r.quest), 0);
    EXPECT_EQ(quests->GetInt(kStartItem, r.quest), -1);
    EXPECT_EQ(quests->GetInt(kPrerequisite, r.quest), r.prerequisite);
    for (int c : {7, 9}) EXPECT_EQ(quests->GetInt(c, r.quest), -1) << "condition " << c;
    EXPECT_EQ(quests->GetInt(kObjective1, r.quest), r.kind);
    EXPECT_EQ(quests->GetInt(kObjective2, r.quest), -1);
    const int target = quests->GetInt(kObjective1 + 1, r.quest);
    if (r.kind == kKindMonster) {
      ASSERT_LT(target, chars->GetRowCount());
      EXPECT_STREQ(chars->GetPtr(0, target), "Slime");
      EXPECT_EQ(chars->GetInt(1, target), 1) << "a monster";
      EXPECT_EQ(quests->GetInt(kObjective1 + 2, r.quest), 3);
    }
    if (r.kind == kKindItem) {
      ASSERT_LT(target, items->GetRowCount());
      EXPECT_STRNE(items->GetPtr(1, target), "");
      EXPECT_GE(quests->GetInt(kObjective1 + 2, r.quest), 1);
      // The field's monsters drop it.
      bool dropped = false;
      for (int row = 0; row < chars->GetRowCount(); ++row) {
        for (int c = 30; c <= 32; ++c) dropped |= chars->GetInt(1, row) == 1 && chars->GetInt(c, row) == target;
      }
      EXPECT_TRUE(dropped);
    }
    const int npc = quests->GetInt(kReportNpc, r.quest);
    ASSERT_GE(npc, 1);
    ASSERT_LT(npc, npcs->GetRowCount());
    EXPECT_STRNE(npcs->GetPtr(1, npc), "");
    for (int c = 18; c <= 20; ++c) EXPECT_GT(quests->GetInt(c, r.quest), 0) << "reward " << c;
    const int extra = quests->GetInt(kExtraType, r.quest);
    EXPECT_GE(extra, -1);
    EXPECT_LE(extra, 2);
    if (extra == 0) {
      EXPECT_STRNE(items->GetPtr(1, quests->GetInt(kExtraType + 1, r.quest)), "");
    }

    for (const char* table : {"data/StrQuestSum.zt1", "data/StrQuestDetail.zt1", "data/StrQuestComplete.zt1"}) {
      CKsStringTable strings;
      strings.LoadFile(table, false);
      ASSERT_LT(r.quest - 1, strings.GetCount()) << table;
      EXPECT_STRNE(strings.GetString(r.quest - 1), "") << table;
    }
    for (char kind : {'S', 'M', 'E'}) {
      char name[32];
      std::snprintf(name, sizeof name, "quest/%03d_%c.mls", r.quest, kind);
      EXPECT_GT(Load(name)->nodeCount, 0) << name;
    }
  }

  // The NPCs offering quests name rows of the table; the report NPCs stand on map 100.
  std::vector<int> offered;
  for (int row = 1; row < npcs->GetRowCount(); ++row) {
    for (int c = 6; c <= 8; ++c) {
      const int q = npcs->GetInt(c, row);
      if (q <= 0) continue;
      ASSERT_LT(q, quests->GetRowCount()) << npcs->GetPtr(1, row);
      EXPECT_STRNE(quests->GetPtr(1, q), "");
      offered.push_back(q);
    }
  }
  for (int q : {2, 3}) EXPECT_NE(std::find(offered.begin(), offered.end(), q), offered.end()) << q;
  auto map = std::make_unique<CDvMap>();
  ASSERT_TRUE(map->LoadMap(100, false));
  for (int q = 1; q <= 3; ++q) {
    bool placed = false;
    for (int l = 0; l < map->LayerCount(); ++l) {
      const CDvLayer* layer = map->Layer(l);
      for (int i = 0; i < layer->npcCount; ++i) {
        const DvMapNpcRecord& n = layer->npcs[i];
        placed |= static_cast<int32_t>(n.npcFlag) > 0 && n.charId == quests->GetInt(kReportNpc, q);
      }
    }
    EXPECT_TRUE(placed) << "quest " << q;
  }
  EXPECT_FALSE(Asserted());
}

}  // namespace
}  // namespace wipi

namespace drovane::samplepack {
namespace {

// The manifest's "scripts" kind: every source below the folder, sub-folders kept, with one text
// file for all; a bad line names its file and line.
TEST(SampleScriptsKindTest, ScriptsKeepTheirFoldersAndShareOneTextFile) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() /
                        ("samplepack-scripts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "src" / "s" / "com");
  std::ofstream(root / "src" / "pack.txt") << "scripts script s\n";
  std::ofstream(root / "src" / "s" / "com" / "000.txt") << "ASK 0 \"one\"\nEND\n";
  std::ofstream(root / "src" / "s" / "001.txt") << "# a comment\nSAY \"two\"\nEND\n";
  std::ofstream(root / "src" / "s" / "notes.md") << "not a script";
  const std::vector<std::string> written = SamplePack::Build(root / "src", root / "out");
  EXPECT_EQ(written, (std::vector<std::string>{"script/001.mls", "script/com/000.mls", "script/output.dlg"}));

  tools::DlgWriter texts;
  tools::MlsAssembler assembler(texts);
  const std::vector<uint8_t> first = assembler.Assemble("SAY \"two\"\nEND\n");
  const std::vector<uint8_t> second = assembler.Assemble("ASK 0 \"one\"\nEND\n");
  auto file = [&](const char* name) {
    const std::string bytes = ReadWholeFile(root / "out" / "script" / name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(file("001.mls"), first);
  EXPECT_EQ(file("com/000.mls"), second);
  EXPECT_EQ(file("output.dlg"), texts.Build());

  std::ofstream(root / "src" / "s" / "001.txt") << "SAY \"two\"\nWAIT 1 2\n";
  try {
    SamplePack::Build(root / "src", root / "out");
    ADD_FAILURE() << "a command with a parameter too many";
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("001.txt: line 2:"), std::string::npos) << e.what();
  }
  fs::remove_all(root / "src" / "s");
  EXPECT_THROW(SamplePack::Build(root / "src", root / "out"), SourceError);
  fs::remove_all(root);
}

}  // namespace
}  // namespace drovane::samplepack
