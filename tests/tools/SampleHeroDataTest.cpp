// The sample pack's hero data read back as the game reads it: each class's body with its 76
// animations, the weapon and glow layers frame for frame with the body, the attack rows' hit
// frames inside their animations, the cloud pictures, and the world map whose town grid matches
// its picture and names only towns that have a marker.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "CDvItem.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZA.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "GameTableColumns.h"
#include "KsFile.h"
#include "KsPzxLoaders.h"
#include "PlatformFixture.h"
#include "TxLayerAttr.h"

namespace wipi {
namespace {

namespace fs = std::filesystem;
using drovane::tools::GameTableColumns;

constexpr int kClasses = 3;
constexpr int kAnimations = 76;
constexpr int kPcActionRowsPerClass = 9;
// The attack actions of XlsPCAction's rows: action 2, then 6 to 13.
constexpr int kAttackActions[kPcActionRowsPerClass] = {2, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int kFacings = 4;
constexpr int kUp = 0;
constexpr int kDown = 2;
constexpr int kWalk = 1;
constexpr int kWeaponBehind = 1;

std::string Three(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", n);
  return digits;
}

class SampleHeroDataTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const fs::path pack = DROVANE_SAMPLE_PACK_DIR;
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    fs::copy(pack, LibraryDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start();
  }

  void TearDown() override {
    for (CTxPZxMgr* set : sets_) set->Release();
    EXPECT_FALSE(fs::exists(DataDir() / "ks_assert.log"));
    PlatformTest::TearDown();
  }

  // The body set with its animations' frame lists kept, as the hero loads it.
  CTxPZxMgr* Body(int cls) {
    CTxPZxMgr* set = LoadTbxPzx(("pc/" + Three(cls) + ".pzx").c_str(), true, true);
    if (set) sets_.push_back(set);
    return set;
  }

  // A frame file over an image file, as the hero's weapon and glow layers load.
  CTxPZxMgr* Layer(const std::string& images, const std::string& frames) {
    auto* set = new (std::nothrow) CTxPZxMgr;
    if (!set) return nullptr;
    set->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
    bool ok = set->Open(images.c_str(), 0x20000000u | CTxPZxMgr::kContentImages, 0) &&
              set->Open(frames.c_str(), 0x20000000u | CTxPZxMgr::kContentFrames, 0) && set->Prepare() &&
              set->frames && set->images;
    if (ok) ok = set->images->LoadImageAll() != nullptr && set->frames->LoadFrameAll(set->images) != nullptr;
    set->Close();
    if (!ok) {
      set->Release();
      return nullptr;
    }
    sets_.push_back(set);
    return set;
  }

  static int FrameOf(CTxPZxMgr* body, int animation, int entry) {
    return body->anis->section->GetAniFrameIndex(animation, entry);
  }

 private:
  std::vector<CTxPZxMgr*> sets_;
};

// Every weapon sprite the class's weapons name (XlsItem column 0), the start weapon's first.
std::set<int> WeaponSprites(int cls) {
  std::set<int> sprites;
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* items = xls ? xls->Get(XlsItem) : nullptr;
  if (!items) return sprites;
  for (int id = 0; id < items->GetRowCount(); ++id) {
    CDvItem item;
    item.InitFromTable(id);
    if (std::string(item.GetName()).empty() || !item.IsWeapon()) continue;
    if (item.Column(CDvItem::kColumnClass) == cls) sprites.insert(item.Column(CDvItem::kColumnIcon));
  }
  return sprites;
}

TEST_F(SampleHeroDataTest, EachClassHasItsAnimationsAndLayersFrameForFrame) {
  CDvXlsMgr xls(kDvXlsTableCount);
  for (int cls = 0; cls < kClasses; ++cls) {
    SCOPED_TRACE(cls);
    CTxPZxMgr* body = Body(cls);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->anis, nullptr);
    ASSERT_NE(body->frames, nullptr);
    EXPECT_EQ(body->anis->cacheCount, kAnimations);
    const int frames = body->frames->cacheCount;
    for (int a = 0; a < body->anis->cacheCount; ++a) {
      CTxPZxAni* ani = body->anis->cache[a];
      ASSERT_NE(ani, nullptr) << a;
      EXPECT_GT(ani->entryCount, 1) << "animation " << a;
      for (int e = 0; e < ani->entryCount; ++e) {
        const int f = FrameOf(body, a, e);
        EXPECT_GE(f, 0) << a;
        EXPECT_LT(f, frames) << a;
      }
    }
    const std::set<int> sprites = WeaponSprites(cls);
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(*sprites.begin(), 0) << "the start weapon's sprite";
    for (int sprite : sprites) {
      CTxPZxMgr* weapon = Layer("pc/weapon/" + std::to_string(cls) + "/" + Three(sprite) + ".pzd",
                                "pc/weapon/" + Three(cls) + ".pzf");
      ASSERT_NE(weapon, nullptr) << "weapon sprite " << sprite;
      EXPECT_EQ(weapon->frames->cacheCount, frames) << "weapon sprite " << sprite;
      EXPECT_EQ(weapon->images->cacheCount, frames) << "weapon sprite " << sprite;
    }
    CTxPZxMgr* glow = Layer("pc/weapon/effect/" + Three(cls) + ".pzd", "pc/weapon/effect/" + Three(cls) + ".pzf");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->frames->cacheCount, frames);
  }
}

// Walking away from the viewer the weapon is held behind the body, walking toward it in front.
TEST_F(SampleHeroDataTest, TheWeaponIsBehindTheBodyOnlyWhereItIsHeldAway) {
  for (int cls = 0; cls < kClasses; ++cls) {
    SCOPED_TRACE(cls);
    CTxPZxMgr* body = Body(cls);
    ASSERT_NE(body, nullptr);
    CTxPZxMgr* weapon = Layer("pc/weapon/" + std::to_string(cls) + "/000.pzd", "pc/weapon/" + Three(cls) + ".pzf");
    ASSERT_NE(weapon, nullptr);
    auto behind = [&](int animation, int entry) {
      const int f = FrameOf(body, animation, entry);
      if (f < 0 || f >= weapon->frames->cacheCount) return -1;
      return TxFrameFindAttr(weapon->frames->cache[f]);
    };
    for (int e = 0; e < body->anis->cache[kWalk * kFacings + kUp]->entryCount; ++e)
      EXPECT_EQ(behind(kWalk * kFacings + kUp, e), kWeaponBehind) << "walking up, entry " << e;
    for (int e = 0; e < body->anis->cache[kWalk * kFacings + kDown]->entryCount; ++e)
      EXPECT_EQ(behind(kWalk * kFacings + kDown, e), 0) << "walking down, entry " << e;
  }
}

TEST_F(SampleHeroDataTest, AttackRowsHitWithinTheirAnimations) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CKsDataTable* actions = xls.Get(XlsPCAction);
  ASSERT_NE(actions, nullptr);
  ASSERT_EQ(actions->GetColumnCount(), static_cast<int>(GameTableColumns::PcAction().size()));
  const uint8_t* bytes = actions->GetBuffer();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(bytes + 10, bytes + 10 + actions->GetColumnCount()), GameTableColumns::PcAction());
  ASSERT_EQ(actions->GetRowCount(), kClasses * kPcActionRowsPerClass);
  for (int cls = 0; cls < kClasses; ++cls) {
    CTxPZxMgr* body = Body(cls);
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < kPcActionRowsPerClass; ++i) {
      const int row = i + cls * kPcActionRowsPerClass;
      const int action = kAttackActions[i];
      SCOPED_TRACE("class " + std::to_string(cls) + " action " + std::to_string(action));
      const int first = actions->GetInt(0, row);
      EXPECT_GE(first, 0) << "an attack without a hit frame never lands";
      EXPECT_GE(actions->GetInt(5, row), 0) << "attack shape";
      EXPECT_LE(actions->GetInt(5, row), 48) << "attack shape";
      for (int d = 0; d < kFacings; ++d) {
        const CTxPZxAni* ani = body->anis->cache[action * kFacings + d];
        ASSERT_NE(ani, nullptr);
        for (int c = 0; c < 3; ++c) {
          const int hit = actions->GetInt(c, row);
          if (hit == -1) continue;
          EXPECT_GE(hit, first) << "column " << c;
          // The last entry ends the window with the animation: a hit there still counts.
          EXPECT_LT(hit, ani->entryCount) << "column " << c << " facing " << d;
        }
      }
    }
  }
}

TEST_F(SampleHeroDataTest, TheCloudSetHoldsThreePictures) {
  CDvResourceMgr resources;
  CKsPzxResourceMgr* dynamic = resources.Group(DvResDynamic);
  ASSERT_NE(dynamic, nullptr);
  CKsPzxResource* cloud = dynamic->GetResource(4, nullptr, false);
  ASSERT_NE(cloud, nullptr) << "dynamic/Cloud.pzx";
  ASSERT_NE(cloud->set, nullptr);
  ASSERT_NE(cloud->set->images, nullptr);
  CTxPZDMgr* images = cloud->set->images;
  ASSERT_EQ(images->cacheCount, 3);
  for (int i = 0; i < 3; ++i) {
    CTxPZxBitmap* picture = images->GetImage(i, nullptr, 0, 0, 0, 0);
    ASSERT_NE(picture, nullptr) << i;
    EXPECT_GT(picture->GetWidth(), 16) << i;
    EXPECT_GT(picture->GetHeight(), 16) << i;
    picture->Release();
  }
}

// A town the cursor can stand on without a marker to go to fails the world map's assertion.
TEST_F(SampleHeroDataTest, TheTownGridFitsTheWorldAndNamesMarkedTownsOnly) {
  CDvXlsMgr xls(kDvXlsTableCount);
  CTxPZxMgr* world = LoadTbxPzx("map/worldmap.pzx", true, false);
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->images, nullptr);
  ASSERT_NE(world->frames, nullptr);
  CTxPZDMgr* images = world->images;
  CTxPZxBitmap* whole = images->GetImage(0, nullptr, 0, 0, 0, 0);
  ASSERT_NE(whole, nullptr);
  const int w = whole->GetWidth(), h = whole->GetHeight();
  whole->Release();
  EXPECT_LE(w, 320);
  EXPECT_LE(h, 240);
  // A marker: an image of its own, placed inside the world by the frame of its number.
  auto marked = [&](int town) {
    if (town < 1 || town >= images->cacheCount || town >= world->frames->cacheCount) return false;
    CTxPZxBitmap* marker = images->GetImage(town, nullptr, 0, 0, 0, 0);
    if (!marker) return false;
    const int mw = marker->GetWidth(), mh = marker->GetHeight();
    marker->Release();
    const CTxPZxFrame* frame = world->frames->cache[town];
    if (!frame || frame->layerCount < 1 || mw < 2 || mh < 2) return false;
    const int x = frame->layers[0].x, y = frame->layers[0].y;
    return x >= 0 && y >= 0 && x + mw <= w && y + mh <= h;
  };

  int32_t size = 0;
  uint8_t* grid = KsReadResource("map/worldmap.zt1", true, &size);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(int64_t{size}, int64_t{w} * h);
  std::set<int> named;
  for (int32_t i = 0; i < size; ++i) {
    if (grid[i] != 0) named.insert(grid[i]);
  }
  FreeFileBuffer(grid);
  EXPECT_GE(named.size(), 3u);
  for (int town : named) EXPECT_TRUE(marked(town)) << "town " << town << " has no marker";

  // The cursor's town on every map the sample has (unnamed rows are unused): a field or town map
  // itself, else its column 14 (maps from 100 fall back to the map they were entered from).
  CKsDataTable* maps = xls.Get(XlsMap);
  ASSERT_NE(maps, nullptr);
  ASSERT_GT(maps->GetRowCount(), 100);
  int rows = 0;
  for (int m = 1; m < maps->GetRowCount(); ++m) {
    if (std::string(maps->GetPtr(0, m)) == "-") continue;
    ++rows;
    const int kind = maps->GetInt(1, m);
    const int town = kind == 0 || kind == 1 ? m : maps->GetInt(14, m);
    EXPECT_TRUE(marked(town)) << "map " << m << ", town " << town;
    EXPECT_EQ(named.count(town), 1u) << "map " << m << ", town " << town << " is not on the town grid";
  }
  EXPECT_GE(rows, 4);
  world->Release();
}

}  // namespace
}  // namespace wipi
