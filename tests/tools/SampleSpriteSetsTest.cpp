// The sample pack's figure, object and effect sets: every set a sample map places and every set
// of the effect table hold the animations the game asks of them (a missing set stops the game, an
// action past a set's animations is refused), and a new game's town and first field run with
// their figures and every fixed effect without an assertion. Also the sources' figure and copied
// animations.
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvEffectObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvLayer.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvSkillMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsUIMgr.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "CletEntry.h"
#include "DvManagerTable.h"
#include "DvMapNpcRecord.h"
#include "DvMapObjectRecord.h"
#include "HeroSource.h"
#include "KsAssert.h"
#include "PixelFont.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "SourceText.h"
#include "SpriteSource.h"
#include "TxBlitRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace wipi {
namespace {

namespace fs = std::filesystem;
using drovane::samplepack::HeroSource;
using drovane::samplepack::PixelFont;
using drovane::samplepack::SourceError;
using drovane::samplepack::SourceText;
using drovane::samplepack::SpriteSource;

// A figure's animation is action x 4 + facing, actions 0-5.
constexpr int kFigureAnimations = 6 * 4;
constexpr int kSkillEffectsColumn = 26;
constexpr int kFirstFacedEffect = 17;

// How many animations a set holds; -1 when the group cannot give it.
int AnimationCount(CDvResourceMgr& resources, int group, int entry) {
  CKsPzxResourceMgr* mgr = resources.Group(group);
  CKsPzxResource* resource = mgr ? mgr->GetResource(entry, nullptr, true) : nullptr;
  const CTxPZAMgr* anis = resource && resource->set ? resource->set->anis : nullptr;
  return anis ? anis->cacheCount : -1;
}

const CTxPZxAni* Animation(CDvResourceMgr& resources, int group, int entry, int index) {
  CKsPzxResourceMgr* mgr = resources.Group(group);
  CKsPzxResource* resource = mgr ? mgr->GetResource(entry, nullptr, true) : nullptr;
  const CTxPZAMgr* anis = resource && resource->set ? resource->set->anis : nullptr;
  return anis && anis->cache && index >= 0 && index < anis->cacheCount ? anis->cache[index] : nullptr;
}

class SampleSpriteSetsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
  }
  void TearDown() override {
    EXPECT_FALSE(fs::exists(DataDir() / kKsAssertLogName)) << ReadDataFile(kKsAssertLogName);
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }
};

struct SetCase {
  const char* name;
  int group;
  int entry;
  int animations;  // the highest action the code asks, plus one
};

class SampleEffectSetTest : public SampleSpriteSetsTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SampleEffectSetTest, HoldsEveryActionTheCodeAsks) {
  const SetCase& c = GetParam();
  CDvResourceMgr resources;
  const int count = AnimationCount(resources, c.group, c.entry);
  ASSERT_GE(count, c.animations) << c.name;
  for (int a = 0; a < count; ++a) {
    const CTxPZxAni* ani = Animation(resources, c.group, c.entry, a);
    ASSERT_NE(ani, nullptr) << a;
    EXPECT_GT(ani->entryCount, 0) << a;
  }
  EXPECT_FALSE(Platform().down);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SampleEffectSetTest,
    ::testing::Values(
        // 0 hit spark, 3-5 dying dust by size, 6-8 death dust, 10-13 the quake's bursts.
        SetCase{"BattleEffect", DvResCom, CDvEffectObject::kSetBattle, 14},
        // Status types 0-19.
        SetCase{"StatusEffect", DvResCom, CDvEffectObject::kSetStatus, 20},
        // 1 full, 11 hungry, 12 overloaded.
        SetCase{"Emoticon", DvResCom, CDvEffectObject::kSetEmoticon, 13},
        // Fairy types 0 and 1.
        SetCase{"Fairy", DvResCom, 9, 2},
        // 1 level-up and aura, 3-6 the water ripples.
        SetCase{"ComEffect", DvResDynamic, CDvEffectObject::kSetCommon, 7},
        // The analysis: 0, 1-4 by chance, 5-7 by grade.
        SetCase{"IdentifyEffect", DvResDynamic, CDvEffectObject::kSetIdentify, 8},
        // 14 the teleport.
        SetCase{"SkillEffect", DvResDynamic, CDvEffectObject::kSetSkill, 15},
        // The field's slime, which no sample map places yet.
        SetCase{"char_001", DvResChar, 1, kFigureAnimations}),
    [](const ::testing::TestParamInfo<SetCase>& param) { return std::string(param.param.name); });

// The quake's bursts are long enough to open zoomed; the ripples' first step has a frame.
TEST_F(SampleSpriteSetsTest, BurstsOpenZoomedAndRipplesHaveTheirPicture) {
  CDvResourceMgr resources;
  for (int a = 10; a <= 13; ++a) {
    const CTxPZxAni* burst = Animation(resources, DvResCom, CDvEffectObject::kSetBattle, a);
    ASSERT_NE(burst, nullptr) << a;
    EXPECT_GE(burst->entryCount, 11) << a;
  }
  for (int a = 3; a <= 6; ++a) {
    const CTxPZxAni* ripple = Animation(resources, DvResDynamic, CDvEffectObject::kSetCommon, a);
    ASSERT_NE(ripple, nullptr) << a;
    ASSERT_GT(ripple->entryCount, 0) << a;
    EXPECT_NE(ripple->entries[0].frame, nullptr) << a;
  }
}

// Every NPC and monster a map places has a figure of all its actions, every map object the
// animations of its action and, for the kinds that open, the next one; every skill's picture lies
// in the skill set in each facing.
TEST_F(SampleSpriteSetsTest, EverySetTheMapsAndSkillsNameHoldsItsAnimations) {
  auto xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
  CDvResourceMgr resources;
  int maps = 0;
  int placed = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DROVANE_SAMPLE_PACK_DIR) / "map")) {
    if (e.path().extension() != ".map") continue;
    const int number = std::atoi(e.path().stem().string().c_str());
    SCOPED_TRACE("map " + std::to_string(number));
    auto map = std::make_unique<CDvMap>();
    ASSERT_TRUE(map->LoadMap(number, false));
    ++maps;
    for (int l = 0; l < map->LayerCount(); ++l) {
      const CDvLayer* layer = map->Layer(l);
      ASSERT_NE(layer, nullptr);
      for (int i = 0; i < layer->npcCount; ++i, ++placed) {
        const int sprite = layer->npcs[i].sprite;
        EXPECT_GE(AnimationCount(resources, DvResChar, sprite), kFigureAnimations) << "char " << sprite;
      }
      for (int i = 0; i < layer->objectCount; ++i, ++placed) {
        const DvMapObjectRecord& r = layer->objects[i];
        const bool opens = r.kind == kMapObjDoor || r.kind == kMapObjChest || r.kind == kMapObjBreakable ||
                           r.kind == kMapObjKeptChest;
        EXPECT_GE(AnimationCount(resources, DvResObj, r.id), r.action + (opens ? 2 : 1)) << "Obj " << r.id;
      }
    }
  }
  EXPECT_GE(maps, 3);
  EXPECT_GE(placed, 3);
  CKsDataTable* skills = xls->Get(XlsSkill);
  ASSERT_NE(skills, nullptr);
  const int skillPictures = AnimationCount(resources, DvResDynamic, CDvEffectObject::kSetSkill);
  for (int row = 0; row < skills->GetRowCount(); ++row) {
    const int effect = skills->GetInt(kSkillEffectsColumn, row);
    if (effect < 0 || effect == 110 || effect == 201) continue;  // the quake and the aura draw no skill picture
    const int last = effect >= kFirstFacedEffect ? 4 * (effect - kFirstFacedEffect) + kFirstFacedEffect + 3 : effect;
    EXPECT_LT(last, skillPictures) << "skill " << row;
  }
  EXPECT_FALSE(Platform().down);
}

// The world of a new game on a sample map: the hero, the map's figures and objects, then every
// action of the map's figures and every fixed effect, for a few seconds of frames.
class SampleWorldRunTest : public SampleSpriteSetsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SampleSpriteSetsTest::SetUp();
    if (HasFatalFailure()) return;
    app = DvApp();
    ASSERT_NE(app, nullptr);
    app->CDvApp::EvAppStart();
    app->frameTimer.Stop();
    delete app->state;
    app->state = nullptr;
    state = new CDvGameState();
    scripts = new CGameScriptMgr();
    map = new CDvMap();
    objects = new CDvObjectMgr();
    items = new CDvItemMgr();
    quests = new CDvQuestMgr();
    skills = new CDvSkillMgr();
    ui = new CDvGameUI();
    objects->InitGrid();
    hero = objects->CreatePlayer(8, 9, kWarrior);
    ASSERT_NE(hero, nullptr);
    items->InitNewGame(kWarrior, false);
    hero->RecalcAbilities(true, false);
    ASSERT_TRUE(hero->DoLoad());
    hero->Setup(nullptr, 1);
  }
  void TearDown() override {
    if (CKsUIMgr* popups = CKsUIMgr::Instance()) popups->DeleteAllPopups();
    delete ui;
    delete skills;
    delete quests;
    delete items;
    delete objects;
    delete map;
    delete scripts;
    delete state;
    DvDestroyManagers(DvAppManagers());
    TxResetRegistriesForTest();
    SampleSpriteSetsTest::TearDown();
  }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      objects->Update();
      for (int l = 0; l < 3; ++l) objects->DrawLayer(l);
    }
  }

  static constexpr int kWarrior = 1;
  CDvApp* app = nullptr;
  CDvGameState* state = nullptr;
  CGameScriptMgr* scripts = nullptr;
  CDvMap* map = nullptr;
  CDvObjectMgr* objects = nullptr;
  CDvItemMgr* items = nullptr;
  CDvQuestMgr* quests = nullptr;
  CDvSkillMgr* skills = nullptr;
  CDvGameUI* ui = nullptr;
  CDvPlayer* hero = nullptr;
};

TEST_P(SampleWorldRunTest, FiguresObjectsAndEffectsRunWithoutAnAssertion) {
  ASSERT_TRUE(map->LoadMap(GetParam(), false));
  objects->SetCameraTarget(hero);
  ASSERT_GE(objects->GetTypeCount(DvObjNPC) + objects->GetTypeCount(DvObjMapObject), 2);
  RunFrames(60);
  // Each action of the NPCs in each facing (action 5 ends an NPC: it comes last).
  for (int act = 0; act <= 5; ++act) {
    for (int dir = 0; dir < 4; ++dir) {
      for (int layer = 0; layer < 3; ++layer) {
        for (int uid = 1; uid < 64; ++uid) {
          CDvObject* o = objects->FindObject(DvObjectId{DvObjNPC, static_cast<uint8_t>(layer),
                                                        static_cast<uint16_t>(uid)}
                                                 .Word());
          if (o && o->id.type == DvObjNPC) EXPECT_TRUE(o->SetAction(act, dir, false, true)) << act << " " << dir;
        }
      }
      // An NPC that died is deleted by the next update: its last action's facings go unplayed.
      if (act < 5) RunFrames(2);
    }
  }
  const std::vector<std::pair<int, int>> effects = {
      {CDvEffectObject::kSetBattle, 0},    {CDvEffectObject::kSetBattle, 3},    {CDvEffectObject::kSetBattle, 4},
      {CDvEffectObject::kSetBattle, 5},    {CDvEffectObject::kSetBattle, 6},    {CDvEffectObject::kSetBattle, 7},
      {CDvEffectObject::kSetBattle, 8},    {CDvEffectObject::kSetBattle, 10},   {CDvEffectObject::kSetBattle, 13},
      {CDvEffectObject::kSetStatus, 0},    {CDvEffectObject::kSetStatus, 19},   {CDvEffectObject::kSetEmoticon, 1},
      {CDvEffectObject::kSetEmoticon, 11}, {CDvEffectObject::kSetEmoticon, 12}, {CDvEffectObject::kSetCommon, 1},
      {CDvEffectObject::kSetIdentify, 7},  {CDvEffectObject::kSetSkill, 14}};
  for (const auto& [set, action] : effects) {
    EXPECT_NE(objects->CreateEffectOnObject(hero, 0, 0, 0, set, action, 1, false, -1, CDvEffectObject::kNoHeightMode),
              nullptr)
        << set << " " << action;
  }
  RunFrames(60);
  EXPECT_FALSE(Platform().down);
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleWorldRunTest, ::testing::Values(100, 1));

// The sources' generators: a figure is the hero's body of actions 0-5 and holds no weapon; an
// animation with copies repeats its steps.
TEST(SampleSpriteSourcesTest, FigureAndCopiedAnimations) {
  const std::string look =
      "skin #f0d8b0\nhair #806040\nheadgear hood #705030\narmour #806040\ntrim #c0a060\nlegs #604020\n"
      "boots #302010\nshoulders 10\nglow #ffffff\n";
  const auto figure = HeroSource::ParseFigure(SourceText::Parse("figure", look));
  EXPECT_EQ(figure.animations.animations.size(), static_cast<size_t>(kFigureAnimations));
  EXPECT_THROW(HeroSource::ParseFigure(SourceText::Parse("figure", look + "weapon 0 sword #ffffff #000000\n")),
               SourceError);
  EXPECT_THROW(HeroSource::Parse(SourceText::Parse("hero", look)), SourceError);

  const PixelFont font = PixelFont::Parse(SourceText::Parse("font", "font ascii 5 1\nglyph A\n#####\n"));
  const auto set = SpriteSource::Parse(
      SourceText::Parse("set", "image 2 2\nfill #ffffff\nframes-per-image\nanimation 4\nstep 0 3\nstep 0 2 0 -1\n"
                               "animation\nstep 0 1\n"),
      font);
  ASSERT_EQ(set.animations.animations.size(), 5u);
  for (size_t a = 0; a < 4; ++a) {
    ASSERT_EQ(set.animations.animations[a].entries.size(), 2u) << a;
    EXPECT_EQ(set.animations.animations[a].entries[1].y, -1) << a;
  }
  EXPECT_EQ(set.animations.animations[4].entries.size(), 1u);
  EXPECT_THROW(SpriteSource::Parse(SourceText::Parse("set", "image 2 2\nanimation 0\nstep 0 1\n"), font), SourceError);
}

}  // namespace
}  // namespace wipi
