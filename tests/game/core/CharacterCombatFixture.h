#pragma once
// A started game on an open 8 x 8 map with the balance, character and skill tables, the HUD's
// notice line, the sound manager, a hero, and an object manager that hands out a given attack
// area and records the spawns and effect objects it is asked for.
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvXlsMgr.h"
#include "CKsSound.h"
#include "CletEntry.h"
#include "KsRandom.h"
#include "KxlWriter.h"
#include "MapWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"
#include "RecordingClipPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

class CombatRecordingObjects : public CDvObjectMgr {
 public:
  struct Spawn {
    int32_t row;
    uint16_t tile;
    int32_t radius;
  };
  int32_t ApplyAttack(int32_t shape, CDvCharacter* attacker, int32_t direction, bool) override {
    attacks.emplace_back(shape, direction);
    for (CDvCharacter*& t : attacker->targets) t = nullptr;
    for (CDvCharacter* t : area) attacker->AddTarget(t);
    return static_cast<int32_t>(area.size());
  }
  CDvObject* SpawnMonster(int32_t row, uint16_t tile, int32_t radius) override {
    spawns.push_back({row, tile, radius});
    return nullptr;
  }
  CDvObject* CreateEffectOnObject(CDvObject* owner, int32_t, int32_t, int32_t, int32_t effectSet, int32_t action,
                                  int32_t, bool, int32_t, int32_t) override {
    ownerEffects.push_back({owner, effectSet * 100 + action});
    return nullptr;
  }
  void ShowStatusMark(CDvCharacter* who, int slot, int kind) override { marks.push_back({who, slot * 100 + kind}); }

  std::vector<CDvCharacter*> area;            // what every attack area holds
  std::vector<std::pair<int, int>> attacks;   // shape, direction
  std::vector<Spawn> spawns;
  std::vector<std::pair<CDvObject*, int>> ownerEffects;  // owner, set x 100 + action
  std::vector<std::pair<CDvCharacter*, int>> marks;      // who, slot x 100 + kind
};

// A fighter that records its hit reactions and the AI's questions to the monster's choices.
class CombatFighter : public CDvCharacter {
 public:
  struct Hit {
    int kind;
    CDvCharacter* attacker;
    int tiles;
  };
  explicit CombatFighter(uint8_t type = DvObjMonster, int32_t row = 1) : CDvCharacter(type, row) {}
  void OnHit(int kind, CDvCharacter* attacker, int tiles) override {
    hits.push_back({kind, attacker, tiles});
    if (realHits) CDvCharacter::OnHit(kind, attacker, tiles);
  }
  bool ChooseSkill() override {
    ++choices;
    return false;
  }
  bool TryAttack() override {
    ++attackAsks;
    return false;
  }
  bool AiReturnHome() override {
    ++homeAsks;
    return CDvCharacter::AiReturnHome();
  }
  bool AiFlee() override {
    const bool fled = CDvCharacter::AiFlee();
    fleeSteps += fled;
    return fled;
  }
  // Max HP and HP, the attack range of the damage steps, accuracy that never misses.
  void Arm(int32_t maxHp, int32_t attack) {
    abilities.layer[0][AbMaxHp] = maxHp;
    abilities.layer[0][AbAttackMin] = abilities.layer[0][AbAttackMax] = attack;
    abilities.layer[0][AbAccuracy] = 10000;
    hp = maxHp;
  }
  // One frame of the NPC step: the character step, then the AI unless a step runs.
  void Frame() {
    Process();
    if (!forcedMove && IsAlive() && !IsDying()) Think();
  }
  std::vector<Hit> hits;
  bool realHits = false;
  int choices = 0;
  int attackAsks = 0;
  int homeAsks = 0;
  int fleeSteps = 0;
};

// XlsChar rows (sight 3, attack range 2, move type 1 unless said).
inline constexpr int kRowSlime = 1;
inline constexpr int kRowHelper = 2;   // assists other monsters
inline constexpr int kRowGolem = 3;    // size class 2
inline constexpr int kRowOgre = 4;     // a boss of kind 6
inline constexpr int kRowBlind = 5;    // no sight range
inline constexpr int kRowHero = 6;

// XlsSkill rows.
inline constexpr int kSkillStrike = 1;   // damage flag, sound 7, SP 5
inline constexpr int kSkillShove = 2;    // kind 16: thrown D = 3 tiles
inline constexpr int kSkillGuard = 3;    // kind 14: status 3
inline constexpr int kSkillHide = 4;     // kind 21: status 9
inline constexpr int kSkillMend = 5;     // kind 18, C 1, column 16 1, D 25
inline constexpr int kSkillCall = 6;     // kind 27: A 2 of row C 1 within D 3
inline constexpr int kSkillBlink = 7;    // kind 29 within D 2
inline constexpr int kSkillBurn = 8;     // status 13, B 100, D 50, column 16 1, damage flag
inline constexpr int kSkillSlow = 9;     // status 10, B 50
inline constexpr int kSkillBless = 10;   // status 18, D 10
inline constexpr int kSkillCurse = 11;   // status 19, D 10
inline constexpr int kSkillFakeBless = 12;  // kind 15 on another id
inline constexpr int kSkillNova = 13;    // kind 14 with the damage flag
inline constexpr int kSkillDaze = 14;    // status 10, B 5
inline constexpr int kSkillPoison = 15;  // status 14, B 100, D 50, column 16 1, damage flag
inline constexpr int kSkillMendLess = 16;  // kind 18 with C 2
inline constexpr int kSkillFairyGuard = 50;
inline constexpr int kSkillFairyBless = 51;

class CharacterCombatTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    AddTable("XlsBalance", BalanceTable());
    AddTable("XlsChar", CharTable());
    AddTable("XlsSkill", SkillTable());
    FillHostArgs();
    ASSERT_EQ(startClet(6, args), 1);
    RecordingClipPlayer::Install();
    sound = std::make_unique<CKsSound>(2, false, "sound");
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    objects = std::make_unique<CombatRecordingObjects>();
    state = std::make_unique<CDvGameState>();
    ui = std::make_unique<CDvGameUI>();
    map = std::make_unique<CDvMap>();
    LoadMap(drovane::tools::MapWriter(8, 8, 1));
    hero = std::make_unique<CDvPlayer>(kRowHero);
    hero->abilities.layer[0][AbMaxHp] = 100;
    hero->hp = 100;
    objects->SetPlayer(hero.get());
  }
  void TearDown() override {
    objects->SetPlayer(nullptr);
    hero.reset();
    map.reset();
    ui.reset();
    state.reset();
    objects.reset();
    xls.reset();
    sound.reset();
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  void LoadMap(const drovane::tools::MapWriter& writer) {
    const std::vector<uint8_t> bytes = writer.Build();
    ASSERT_TRUE(map->ParseMap(bytes.data(), static_cast<int32_t>(bytes.size())));
  }
  // The 8 x 8 map with walls on the given tiles.
  void LoadMapWithWalls(const std::vector<std::pair<int, int>>& walls) {
    drovane::tools::MapWriter writer(8, 8, 1);
    for (const auto& w : walls) writer.SetTile(0, w.first, w.second, 0, 0x01);
    LoadMap(writer);
  }

  bool Down() const { return Platform().down; }
  bool SoundAsked(int n) const { return sound->CurrentTrack() == n || sound->PendingTrack() == n; }

  // A seed whose next Random(n) + 1 satisfies want.
  static uint32_t SeedFor(int n, const std::function<bool(int)>& want) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      SetRandomSeed(seed);
      if (want(Random(n) + 1)) {
        SetRandomSeed(seed);
        return seed;
      }
    }
    ADD_FAILURE() << "no seed";
    return 1;
  }

  std::unique_ptr<CKsSound> sound;
  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<CombatRecordingObjects> objects;
  std::unique_ptr<CDvGameState> state;
  std::unique_ptr<CDvGameUI> ui;
  std::unique_ptr<CDvMap> map;
  std::unique_ptr<CDvPlayer> hero;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
  }
  static std::vector<uint8_t> BalanceTable() {
    drovane::tools::KxlWriter writer({4});
    // Row 35: a critical hit deals twice the damage.
    for (int row = 0; row < 64; ++row) writer.AddRow({int64_t{row == 35 ? 2 : 0}});
    return writer.BuildZt1();
  }
  // Name, then number columns 1..29 (1 kind, 2 assists, 3 size, 20..22 hit frames, 27 attack
  // range, 28 sight, 29 move type).
  static std::vector<uint8_t> CharTable() {
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 29; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    auto row = [&](const char* n, int64_t kind, int64_t assists, int64_t size, int64_t sight) {
      std::vector<drovane::tools::KxlCell> cells{std::string(n)};
      for (int c = 1; c <= 29; ++c) {
        int64_t v = 0;
        switch (c) {
          case 1: v = kind; break;
          case 2: v = assists; break;
          case 3: v = size; break;
          case 13: v = -1; break;  // no element
          case 20: v = 2; break;
          case 21: v = -1; break;
          case 22: v = 4; break;
          case 27: v = 2; break;
          case 28: v = sight; break;
          case 29: v = 1; break;
          default: break;
        }
        cells.emplace_back(v);
      }
      writer.AddRow(cells);
    };
    row("none", 0, 0, 0, 3);
    row("Slime", 1, 0, 0, 3);
    row("Helper", 1, 1, 0, 3);
    row("Golem", 1, 0, 2, 3);
    row("Ogre", 6, 0, 0, 3);
    row("Blind", 1, 0, 0, 0);
    row("Hero", 0, 0, 0, 3);
    return writer.BuildZt1();
  }
  // Name, then number columns 1..29; level 1 values (no per-level growth), maximum level 5,
  // no effect picture (column 26 -1) and no sound (column 29 -1) unless said.
  static std::vector<uint8_t> SkillTable() {
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 29; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    // (row, column) -> value.
    std::map<std::pair<int, int>, int64_t> cells = {
        {{kSkillStrike, 9}, 1},       {{kSkillStrike, 5}, 5},      {{kSkillStrike, 29}, 7},
        {{kSkillShove, 13}, 16},      {{kSkillShove, 17}, 3},
        {{kSkillGuard, 13}, 14},      {{kSkillGuard, 12}, 100},    {{kSkillGuard, 14}, 40},
        {{kSkillGuard, 17}, 6},
        {{kSkillHide, 13}, 21},       {{kSkillHide, 12}, 100},     {{kSkillHide, 14}, 40},
        {{kSkillMend, 13}, 18},       {{kSkillMend, 14}, 1},       {{kSkillMend, 16}, 1},
        {{kSkillMend, 17}, 25},
        {{kSkillMendLess, 13}, 18},   {{kSkillMendLess, 14}, 2},   {{kSkillMendLess, 16}, 1},
        {{kSkillMendLess, 17}, 25},
        {{kSkillCall, 13}, 27},       {{kSkillCall, 10}, 2},       {{kSkillCall, 14}, 1},
        {{kSkillCall, 17}, 3},
        {{kSkillBlink, 13}, 29},      {{kSkillBlink, 17}, 2},
        {{kSkillBurn, 9}, 1},         {{kSkillBurn, 11}, 13},      {{kSkillBurn, 12}, 100},
        {{kSkillBurn, 14}, 30},       {{kSkillBurn, 15}, 5},       {{kSkillBurn, 16}, 1},
        {{kSkillBurn, 17}, 50},
        {{kSkillPoison, 9}, 1},       {{kSkillPoison, 11}, 14},    {{kSkillPoison, 12}, 100},
        {{kSkillPoison, 14}, 30},     {{kSkillPoison, 15}, 5},     {{kSkillPoison, 16}, 1},
        {{kSkillPoison, 17}, 50},
        {{kSkillSlow, 11}, 10},       {{kSkillSlow, 12}, 50},      {{kSkillSlow, 14}, 30},
        {{kSkillSlow, 17}, -2},
        {{kSkillDaze, 11}, 10},       {{kSkillDaze, 12}, 5},       {{kSkillDaze, 14}, 30},
        {{kSkillDaze, 17}, -2},
        {{kSkillBless, 11}, 18},      {{kSkillBless, 12}, 100},    {{kSkillBless, 14}, 20},
        {{kSkillBless, 17}, 10},
        {{kSkillCurse, 11}, 19},      {{kSkillCurse, 12}, 100},    {{kSkillCurse, 14}, 20},
        {{kSkillCurse, 17}, 10},
        {{kSkillFakeBless, 13}, 15},  {{kSkillFakeBless, 12}, 100},
        {{kSkillNova, 9}, 1},         {{kSkillNova, 13}, 14},      {{kSkillNova, 12}, 100},
        {{kSkillNova, 14}, 40},       {{kSkillNova, 17}, 6},
        {{kSkillFairyGuard, 13}, 14}, {{kSkillFairyGuard, 12}, 100}, {{kSkillFairyGuard, 14}, 40},
        {{kSkillFairyBless, 13}, 15}, {{kSkillFairyBless, 12}, 100}, {{kSkillFairyBless, 14}, 40},
    };
    const char* names[] = {"none",  "Strike", "Shove", "Guard", "Hide",  "Mend",  "Call",  "Blink", "Burn",
                           "Slow",  "Bless",  "Curse", "Fake",  "Nova",  "Daze",  "Poison", "Mend2"};
    for (int row = 0; row <= kSkillFairyBless; ++row) {
      const bool known = row < static_cast<int>(sizeof names / sizeof names[0]);
      std::vector<drovane::tools::KxlCell> out{std::string(known ? names[row] : row == 50 ? "Ward" : "Grace")};
      for (int c = 1; c <= 29; ++c) {
        int64_t v = c == 4 ? 5 : c == 8 ? -1 : c == 11 ? -1 : c == 25 ? -1 : c == 26 ? -1 : c == 27 ? 0 : c == 29 ? -1 : 0;
        if (const auto it = cells.find({row, c}); it != cells.end()) v = it->second;
        out.emplace_back(v);
      }
      writer.AddRow(out);
    }
    return writer.BuildZt1();
  }
};

}  // namespace wipi
