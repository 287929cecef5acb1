// The generated sample pack read back with the library's own readers, as the start, the title
// and the main menu read it: every file those screens name exists and parses, and the layout's
// rectangles land on the 320 x 240 screen where the menus put them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CDvResourceMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsStringTable.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CTxBftFont.h"
#include "CTxLightMap.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "KsFile.h"
#include "KsPzxLoaders.h"
#include "PlatformFixture.h"
#include "WaveClipHeader.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 320;
constexpr int kScreenH = 240;
// The menus' 240 x 320 page on this screen: x = (320 - 240) / 2, y = (240 - 320) / 2 - 20.
constexpr int kPageX = 40;
constexpr int kPageY = -60;

class SamplePackTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
  }

  bool Asserted() const { return fs::exists(DataDir() / "ks_assert.log"); }

  static std::string Resource(const char* name) {
    int32_t size = 0;
    uint8_t* bytes = KsLoadResourceAuto(name, &size);
    std::string out = bytes && size > 0 ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)) : "";
    if (bytes) FreeFileBuffer(bytes);
    return out;
  }
};

struct SetCase {
  const char* path;
  int images;  // at least this many of each
  int frames;
  int animations;
};

class SamplePackSetTest : public SamplePackTest, public ::testing::WithParamInterface<SetCase> {};

// Every frame's layers hold a bitmap: a layer that names a missing image would draw nothing.
TEST_P(SamplePackSetTest, LoadsWithItsImagesFramesAndAnimations) {
  const SetCase& c = GetParam();
  CTxPZxMgr* set = LoadTbxPzx(c.path, true, false);
  ASSERT_NE(set, nullptr) << c.path;
  const int images = set->images ? set->images->cacheCount : 0;
  const int frames = set->frames ? set->frames->cacheCount : 0;
  const int animations = set->anis ? set->anis->cacheCount : 0;
  EXPECT_GE(images, c.images);
  EXPECT_GE(frames, c.frames);
  EXPECT_GE(animations, c.animations);
  for (int f = 0; f < frames; ++f) {
    CTxPZxFrame* frame = set->frames->cache[f];
    ASSERT_NE(frame, nullptr) << "frame " << f;
    EXPECT_GT(frame->layerCount, 0) << "frame " << f;
    for (int l = 0; l < frame->layerCount; ++l) EXPECT_NE(frame->layers[l].bitmap, nullptr) << "frame " << f;
  }
  for (int a = 0; a < animations; ++a) {
    CTxPZxAni* ani = set->anis->cache[a];
    ASSERT_NE(ani, nullptr);
    EXPECT_GT(ani->entryCount, 0) << "animation " << a;
  }
  set->Release();
  EXPECT_FALSE(Asserted());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SamplePackSetTest,
    ::testing::Values(
        // The common group; Number holds three digit sets of 18 (DrawNumberString's glyphs).
        SetCase{"com/GameUI.pzx", 6, 6, 0}, SetCase{"com/MainUI.pzx", 18, 18, 0}, SetCase{"com/Number.pzx", 54, 0, 0},
        SetCase{"com/Shadow.pzx", 3, 3, 0}, SetCase{"com/BattleEffect.pzx", 18, 18, 1},
        SetCase{"com/StatusEffect.pzx", 4, 4, 0}, SetCase{"com/Emoticon.pzx", 4, 4, 0},
        SetCase{"com/ItemIcon.pzx", 5, 5, 0}, SetCase{"com/SkillIcon.pzx", 3, 3, 0}, SetCase{"com/Fairy.pzx", 2, 2, 1},
        SetCase{"com/UITime.pzx", 3, 3, 0},
        // The logo and the title's picture draw frame 0; the title layout's set needs image 11 and
        // animations to play.
        SetCase{"menu/logo.pzx", 1, 1, 0}, SetCase{"menu/TeamLogo.pzx", 1, 1, 0}, SetCase{"menu/Title.pzx", 12, 12, 1},
        // The title's flash draws frame 0; the title's emitter draws frame 11 of the particles.
        SetCase{"dynamic/BGEffect.pzx", 1, 1, 0}, SetCase{"ptc/ptcimg.pzx", 1, 12, 0}, SetCase{"pc/000.pzx", 1, 1, 1},
        SetCase{"pc/001.pzx", 1, 1, 1}, SetCase{"pc/002.pzx", 1, 1, 1}),
    [](const ::testing::TestParamInfo<SetCase>& param) {
      std::string name = param.param.path;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(SamplePackTest, TheStartLoadsTheCommonSetsAndEveryParticleDefinition) {
  CDvResourceMgr resources;
  CKsPzxResourceMgr* common = resources.Group(DvResCom);
  ASSERT_NE(common, nullptr);
  for (int i = 0; i < 11; ++i) EXPECT_NE(common->GetResourceWithPalette(i, -1, false), nullptr) << "common set " << i;
  for (int n = 1; n <= CDvResourceMgr::kParticleDefCount; ++n) {
    EXPECT_NE(resources.GetParticleDef(n), nullptr) << CDvResourceMgr::ParticleFileName(n);
  }
  CKsPzxResourceMgr* menu = resources.Group(DvResMenu);
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->GetResourceWithPalette(0, -1, false), nullptr) << "menu/TeamLogo.pzx";
  EXPECT_NE(menu->GetResourceWithPalette(2, -1, false), nullptr) << "menu/Title.pzx";
  CKsPzxResourceMgr* dynamic = resources.Group(DvResDynamic);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_NE(dynamic->GetResource(3, nullptr, false), nullptr) << "dynamic/BGEffect.pzx";
  EXPECT_FALSE(Asserted());
}

TEST_F(SamplePackTest, TheTitleWordSpansTheScreenWidthAtMost) {
  CTxPZxMgr* set = LoadTbxPzx("menu/Title.pzx", true, false);
  ASSERT_NE(set, nullptr);
  ASSERT_GT(set->images->cacheCount, 11);
  CTxPZxBitmap* word = set->images->cache[11];
  ASSERT_NE(word, nullptr);
  EXPECT_GT(word->GetWidth(), 0);
  EXPECT_LE(word->GetWidth(), kScreenW);
  EXPECT_LE(word->GetHeight(), kScreenH);
  set->Release();
}

// The class previews are read as animation 0 of their set and played in a loop.
TEST_F(SamplePackTest, EachClassPreviewIsAnAnimationThatPlays) {
  for (int c = 0; c < 3; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "pc/%03d.pzx", c);
    auto* preview = static_cast<CTxPZxAni*>(KsLoadPzxPart(name, 2, 0, true));
    ASSERT_NE(preview, nullptr) << name;
    ASSERT_TRUE(preview->CreateState());
    preview->Stop(true);
    preview->Play(true);
    for (int i = 0; i < 40; ++i) preview->Update();
    EXPECT_GT(preview->entryCount, 1) << name;
    preview->Release();
  }
  EXPECT_FALSE(Asserted());
}

TEST_F(SamplePackTest, TheThreeFontsLoadAndMeasureAsciiAndHangul) {
  CTxBftFont* font = nullptr;
  ASSERT_EQ(CTxBftFont::Create("font/synGak9_11.ft2", "font/tahoma_5_11.ft2", "font/exB9_11.ft2", &font), 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetLineHeight(), 11);
  font->SetCharGap(1);
  int w = 0, h = 0;
  // Thirteen 5-pixel characters with 1-pixel gaps.
  font->MeasureText("PRESS ANY KEY", -1, &w, &h, 0, false, true);
  EXPECT_EQ(w, 13 * 6 - 1);
  EXPECT_EQ(h, 11);
  // One syllable in the two-byte code (0xB0A1) takes the Hangul width.
  font->MeasureText("\xB0\xA1", -1, &w, &h, 0, false, true);
  EXPECT_EQ(w, 10);
  CTxBftFont::Destroy(font);
}

// The rectangle of a layout item placed at (dx, dy); false when the item has none.
bool Placed(CKsUIData* page, int group, int item, int dx, int dy, KsRect* out) {
  if (!page->GetItemRect(group, item, out)) return false;
  out->x += dx;
  out->y += dy;
  return true;
}

void ExpectOnScreen(const KsRect& r, const std::string& what) {
  EXPECT_GE(r.x, 0) << what;
  EXPECT_GE(r.y, 0) << what;
  EXPECT_LE(r.x + r.w, kScreenW) << what;
  EXPECT_LE(r.y + r.h, kScreenH) << what;
  EXPECT_GT(r.w, 0) << what;
  EXPECT_GT(r.h, 0) << what;
}

TEST_F(SamplePackTest, TheTitleLayoutHasThePagesTheMenusDrawOnScreen) {
  CKsUIData* page = CKsUIMgr::LoadGui("menu/Title.gui", nullptr);
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->GroupCount(), 8);
  EXPECT_GT(page->ItemCount(0), 0) << "background";
  EXPECT_GT(page->ItemCount(1), 0) << "prompt";
  KsRect body{}, bar{};
  // The page frame: the body that the options, help and slot pages fill, and the title bar.
  ASSERT_TRUE(Placed(page, 2, 0, kPageX, kPageY, &body));
  ASSERT_TRUE(Placed(page, 2, 1, kPageX, kPageY, &bar));
  ExpectOnScreen(body, "page body");
  ExpectOnScreen(bar, "title bar");
  // The slot list's three buttons (147 rows with their margins) and the help text (the body
  // less 35 rows, drawn 20 rows lower than the page) fit in the body.
  EXPECT_GE(body.h, 147);
  EXPECT_LE(body.y + 20 + 2 + body.h - 35, kScreenH);
  // The class choice: body, class name, description and preview boxes.
  for (int item : {0, 2, 3, 7}) {
    KsRect r{};
    ASSERT_TRUE(Placed(page, 7, item, kPageX, kPageY, &r)) << "class page element " << item;
    ExpectOnScreen(r, "class page element " + std::to_string(item));
  }
  delete page;
  EXPECT_FALSE(Asserted());
}

TEST_F(SamplePackTest, TheInGameLayoutsParse) {
  for (const char* name : {"com/GameUI.gui", "com/MainUI.gui"}) {
    CKsUIData* page = CKsUIMgr::LoadGui(name, nullptr);
    ASSERT_NE(page, nullptr) << name;
    EXPECT_GT(page->GroupCount(), 0) << name;
    delete page;
  }
  EXPECT_FALSE(Asserted());
}

TEST_F(SamplePackTest, TheTenSpreadsheetTablesLoad) {
  for (const char* name : {"XlsChar", "XlsPCAction", "XlsSkill", "XlsItem", "XlsMap", "XlsNPC", "XlsQUEST",
                           "XlsSetItem", "XlsBalance", "XlsChargeItem"}) {
    CKsDataTable table;
    const std::string path = std::string("data/") + name + ".zt1";
    ASSERT_EQ(table.LoadFile(path.c_str(), false), CKsDataTable::kOk) << path;
    EXPECT_GT(table.GetRowCount(), 0) << path;
    EXPECT_EQ(table.GetLastError(), CKsDataTable::kOk) << path;
  }
  // Balance(n) is read by row number up to row 70.
  CKsDataTable balance;
  ASSERT_EQ(balance.LoadFile("data/XlsBalance.zt1", false), CKsDataTable::kOk);
  EXPECT_GT(balance.GetRowCount(), 70);
  // The classes' names are the first rows of the character table.
  CKsDataTable characters;
  ASSERT_EQ(characters.LoadFile("data/XlsChar.zt1", false), CKsDataTable::kOk);
  EXPECT_STREQ(characters.GetPtr(0, 0), "PALADIN");
}

TEST_F(SamplePackTest, TheTextTablesHoldTheTextsOfTheMenus) {
  for (const char* name : {"StrQuestSum", "StrQuestDetail", "StrQuestComplete", "StrPopup", "StrHelp", "StrTip",
                           "StrSkill", "StrAllFinishText", "StrNomal_G", "StrNomal_E", "StrGuard_G", "StrGuard_E",
                           "StrChild_G", "StrChild_E", "StrPoet_G", "StrPoet_E", "StrAnimal_G", "StrAnimal_E"}) {
    CKsStringTable table;
    const std::string path = std::string("data/") + name + ".zt1";
    table.LoadFile(path.c_str(), false);
    EXPECT_GT(table.GetCount(), 0) << path;
  }
  CKsStringTable popup;
  popup.LoadFile("data/StrPopup.zt1", false);
  ASSERT_GE(popup.GetCount(), 117);
  // The slot questions and the three class descriptions.
  for (int n : {37, 38, 114, 115, 116}) {
    ASSERT_NE(popup.GetString(n), nullptr) << n;
    EXPECT_GT(std::string(popup.GetString(n)).size(), 10u) << n;
  }
  EXPECT_NE(std::string(popup.GetString(115)).find("WARRIOR"), std::string::npos);
  CKsStringTable help;
  help.LoadFile("data/StrHelp.zt1", false);
  ASSERT_GE(help.GetCount(), 11);
  for (int n = 0; n <= 10; ++n) EXPECT_FALSE(std::string(help.GetString(n)).empty()) << "help page " << n;
}

TEST_F(SamplePackTest, TheLightSpotIsEightyByFiftyBrightInTheMiddle) {
  const std::string spot = Resource("com/light80x50.zt1");
  ASSERT_EQ(spot.size(), 80u * 50u);
  // The map of the full picture, 160 x 120 cells, takes the spot.
  CTxLightMap map;
  map.width = kScreenW / 2;
  map.height = kScreenH / 2;
  EXPECT_TRUE(map.Init(reinterpret_cast<const uint8_t*>(spot.data()), static_cast<int32_t>(spot.size()), 80, 50));
  EXPECT_EQ(static_cast<int>(spot[25 * 80 + 40]), 32);
  EXPECT_EQ(static_cast<int>(spot[0]), 0);
  for (char level : spot) EXPECT_LE(static_cast<int>(level), 32);
}

// The clip player asks for "sound/%03d.mmf", which the resource lookup finds as a WAVE file.
TEST_F(SamplePackTest, TheMenuSoundsAreWaveClips) {
  for (int n : {0, 10, 15, 16, 17, 18, 108}) {
    char name[32];
    std::snprintf(name, sizeof name, "sound/%03d.mmf", n);
    int32_t size = 0;
    uint8_t* bytes = KsReadResource(name, false, &size);
    ASSERT_NE(bytes, nullptr) << name;
    WaveClipHeader header;
    EXPECT_TRUE(WaveClipHeader::Parse(bytes, size, size, false, &header)) << name;
    EXPECT_GT(header.sampleBytes, 100u) << name;
    FreeFileBuffer(bytes);
  }
}

TEST_F(SamplePackTest, TheFirstMapIsPackedAsItWasMade) { EXPECT_FALSE(Resource("map/001.map").empty()); }

}  // namespace
}  // namespace wipi
