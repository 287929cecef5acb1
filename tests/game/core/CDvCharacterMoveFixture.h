#pragma once
// A started game with a character table that has sight ranges and move types, the in-game
// flags, an object manager that counts the small hit effects, and small maps made with the map
// writer.
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvXlsMgr.h"
#include "CTxPZxAni.h"
#include "CletEntry.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi::charmove {

class HitEffectObjects : public CDvObjectMgr {
 public:
  void SpawnSmallHitEffect(CDvCharacter*) override { ++smallHits; }
  int smallHits = 0;
};

// A character that counts the per-frame steps of its running attack and skill.
class Walker : public CDvCharacter {
 public:
  explicit Walker(int32_t row, uint8_t type = DvObjMonster) : CDvCharacter(type, row) {}
  void AttackTargets() override { ++attackFrames; }
  void ProcessAttack() override { ++skillFrames; }
  int attackFrames = 0;
  int skillFrames = 0;
};

// XlsChar rows: 1 size 0, 2 size 1, 3 size 2 (all sight 5, move type 1); bosses of kind 7:
// 4 without sight, 5 with sight, 6 of move type 4.
inline constexpr int kRowSmall = 1;
inline constexpr int kRowWide = 2;
inline constexpr int kRowBig = 3;
inline constexpr int kRowBlindBoss = 4;
inline constexpr int kRowActiveBoss = 5;
inline constexpr int kRowSleepingBoss = 6;

using Tiles = std::vector<std::pair<int, int>>;

class CharacterMoveTest : public PlatformTest {
 protected:
  static constexpr int kMapWidth = 12;
  static constexpr int kMapHeight = 6;

  void SetUp() override {
    PlatformTest::SetUp();
    const std::vector<uint8_t> table = CharTable();
    AddResource("data/XlsChar.zt1", std::string(table.begin(), table.end()));
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    objects = std::make_unique<HitEffectObjects>();
    state = std::make_unique<CDvGameState>();
    map = std::make_unique<CDvMap>();
    LoadMap({});
  }
  void TearDown() override {
    EXPECT_FALSE(Platform().down);
    map.reset();
    state.reset();
    objects.reset();
    xls.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // An open map of kMapWidth x kMapHeight with the given layer-0 attributes.
  void LoadMap(std::initializer_list<std::pair<std::pair<int, int>, int>> attrs) {
    drovane::tools::MapWriter writer(kMapWidth, kMapHeight, 1);
    for (const auto& a : attrs) writer.SetTile(0, a.first.first, a.first.second, 0, a.second);
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }

  // The tiles of layer 0 that carry the bit, in row order.
  Tiles Marked(uint8_t bit) const {
    Tiles out;
    for (int y = 0; y < kMapHeight; ++y)
      for (int x = 0; x < kMapWidth; ++x)
        if (map->GetTileAttr(x, y, 0) & bit) out.emplace_back(x, y);
    return out;
  }

  // Placed on the tile's anchor facing the direction, marked.
  static void Place(CDvCharacter& c, int x, int y, int direction) {
    c.SetTile(x, y, true);
    c.direction = static_cast<int8_t>(direction);
    c.MarkTile(true);
  }

  // An own one-shot animation with these entry delays.
  static void GiveAnimation(CDvCharacter& c, std::initializer_list<uint8_t> delays) {
    auto* ani = new CTxPZxAni;
    auto* entries = new TxPZxAniEntry[delays.size()];
    int i = 0;
    for (uint8_t d : delays) entries[i++] = TxPZxAniEntry{nullptr, 0, 0, d};
    ani->SetEntries(entries, static_cast<uint8_t>(delays.size()));
    c.ownAnimation = ani;
  }

  // The pixels moved along the axis in each frame until the step ends: the starting call, then
  // the frames of Process (at most limit of them).
  template <typename Start>
  static std::vector<int> Steps(CDvCharacter& c, Start start, int limit = 40) {
    std::vector<int> steps;
    auto position = [&] { return c.pixelX + c.pixelY; };
    int before = position();
    start();
    if (position() != before) steps.push_back(position() - before > 0 ? position() - before : before - position());
    for (int i = 0; i < limit && c.forcedMove; ++i) {
      before = position();
      c.Process();
      steps.push_back(position() - before > 0 ? position() - before : before - position());
    }
    return steps;
  }

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<HitEffectObjects> objects;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvMap> map;

 private:
  static std::vector<uint8_t> CharTable() {
    // Name, then columns 1..29 as numbers.
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 29; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    auto row = [&](const char* n, int64_t kind, int64_t size, int64_t sight, int64_t moveType) {
      std::vector<drovane::tools::KxlCell> cells{std::string(n)};
      for (int c = 1; c <= 29; ++c) {
        const int64_t v = c == 1 ? kind : c == 3 ? size : c == 28 ? sight : c == 29 ? moveType : 0;
        cells.emplace_back(v);
      }
      writer.AddRow(cells);
    };
    row("none", 0, 0, 0, 0);
    row("Slime", 1, 0, 5, 1);
    row("Wolf", 1, 1, 5, 1);
    row("Golem", 1, 2, 5, 1);
    row("Idol", 7, 0, 0, 1);
    row("Dragon", 7, 0, 5, 1);
    row("Sleeper", 7, 0, 5, 4);
    return writer.BuildZt1();
  }
};

}  // namespace wipi::charmove
