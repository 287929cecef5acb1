/*
 * Boots the game on a test platform with data tables built in memory, so the numbers a test
 * expects can be traced to rows written here. SetUp registers the tables as resources, starts the
 * clet and then creates the managers; TearDown undoes this in reverse. Calls for damage numbers
 * and status marks end in plain lists on the object manager, which tests read after acting on a
 * character. A derived fixture changes the balance by overriding Balances.
 */
#pragma once
// A started game with the balance and character tables, the in-game flags and an object
// manager that records the damage numbers and status marks it is asked for.
#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvObjectMgr.h"
#include "CDvXlsMgr.h"
#include "CletEntry.h"
#include "KxlWriter.h"
#include "PlatformFixture.h"
#include "PlatformState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wipi {

// The overrides don't call the base class, so no number or mark object is created. The character
// pointer is dropped, which leaves plain values to compare.
class RecordingCharObjects : public CDvObjectMgr {
 public:
  void AddDamageNumber(CDvCharacter*, int32_t value, bool, int sizeStep) override {
    numbers.emplace_back(value, sizeStep);
  }
  void ShowStatusMark(CDvCharacter*, int slot, int kind) override { marks.emplace_back(slot, kind); }
  void RemoveStatusMark(CDvCharacter*, int slot) override { removed.push_back(slot); }
  std::vector<std::pair<int32_t, int>> numbers;  // value, size step
  std::vector<std::pair<int, int>> marks;        // slot, kind
  std::vector<int> removed;
};

// A character whose class base accuracy can be set.
class TestCharacter : public CDvCharacter {
 public:
  explicit TestCharacter(uint8_t type = DvObjMonster, int32_t row = 1) : CDvCharacter(type, row) {}
  int GetClassBaseAccuracy() const override { return baseAccuracy; }
  // Replaces the class's own reaction: a hit leaves just its kind in the list, in order of
  // arrival.
  void OnHit(int kind, CDvCharacter*, int) override { hits.push_back(kind); }
  int baseAccuracy = 0;
  std::vector<int> hits;
};

// The one row of SkillTable with values other than 0.
inline constexpr int kSkillRow = 3;

// XlsChar rows: 1 monster (kind 1, size 0, evade 8500), 2 size 1, 3 size 2, 4 a boss of kind 7.
inline constexpr int kRowMonster = 1;
inline constexpr int kRowSize1 = 2;
inline constexpr int kRowSize2 = 3;
// The Dragon row, the last that CharTable adds.
inline constexpr int kRowBoss = 4;

class CharacterTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The tables have to be registered before the game starts and before CDvXlsMgr is created.
    AddTable("XlsBalance", BalanceTable());
    AddTable("XlsChar", CharTable());
    AddTable("XlsSkill", SkillTable());
    FillHostArgs();
    // If the start fails, SetUp ends here with the managers still null, which TearDown copes with.
    ASSERT_EQ(startClet(6, args), 1);
    xls = std::make_unique<CDvXlsMgr>(kDvXlsTableCount);
    objects = std::make_unique<RecordingCharObjects>();
    state = std::make_unique<CDvGameState>();
  }
  void TearDown() override {
    state.reset();
    objects.reset();
    xls.reset();
    // Skipped when no app exists, for instance after a failed start.
    if (GetApp()) destroyClet();
    PlatformTest::TearDown();
  }

  // Balance rows by number; the rest read 0.
  virtual std::map<int, int64_t> Balances() const {
    // Virtual so that derived fixtures can supply other values. SetUp calls it after construction,
    // so the override is in force. Keys from 64 up would be ignored, as BalanceTable writes rows 0
    // to 63.
    return {{31, 0}, {32, 100}, {33, 100}, {34, 100}, {35, 2}, {36, 0}, {58, 20}, {59, 10}};
  }

  bool Down() const { return Platform().down; }
  // Sets the counter directly, so whatever depends on the frame can be tested at a chosen one.
  static void SetFrame(int32_t frame) { DvApp()->frameCounter = frame; }

  std::unique_ptr<CDvXlsMgr> xls;
  std::unique_ptr<RecordingCharObjects> objects;
  std::unique_ptr<CDvGameState> state;

 private:
  void AddTable(const std::string& name, const std::vector<uint8_t>& zt1) {
    // Built from the iterator range, since the packed bytes may contain zeros that would end a C
    // string.
    AddResource("data/" + name + ".zt1", std::string(zt1.begin(), zt1.end()));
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
  // XlsSkill row 3: maximum level 5, cool-down 30, value A 20 plus 5 a level; other rows 0.
  static std::vector<uint8_t> SkillTable() {
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 19; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    for (int row = 0; row < 4; ++row) {
      std::vector<drovane::tools::KxlCell> cells{std::string("skill")};
      for (int c = 1; c <= 19; ++c) {
        int64_t v = 0;
        // Columns 4, 6, 10 and 19 hold, in this order, the maximum level, the cool-down, value A
        // and its gain per level.
        if (row == 3) v = c == 4 ? 5 : c == 6 ? 30 : c == 10 ? 20 : c == 19 ? 5 : 0;
        cells.emplace_back(v);
      }
      writer.AddRow(cells);
    }
    return writer.BuildZt1();
  }
  static std::vector<uint8_t> CharTable() {
    // Name, then columns 1..13 as numbers.
    std::vector<uint8_t> types{30};
    for (int c = 1; c <= 13; ++c) types.push_back(4);
    drovane::tools::KxlWriter writer(types);
    auto row = [&](const char* n, int64_t kind, int64_t size, int64_t evade) {
      // The name and three numbers fill columns 0 to 3 and the loop adds 4 to 13, which makes the
      // 14 cells that types declares. Evade goes to column 11.
      std::vector<drovane::tools::KxlCell> cells{std::string(n), kind, int64_t{0}, size};
      for (int c = 4; c <= 13; ++c) cells.emplace_back(int64_t{c == 11 ? evade : 0});
      writer.AddRow(cells);
    };
    // Fills row 0 so that Slime lands on row 1. The order of these calls must match the kRow
    // constants.
    row("none", 0, 0, 0);
    row("Slime", 1, 0, 8500);
    row("Wolf", 1, 1, 0);
    row("Golem", 1, 2, 0);
    row("Dragon", 7, 2, 0);
    return writer.BuildZt1();
  }
};

}  // namespace wipi
