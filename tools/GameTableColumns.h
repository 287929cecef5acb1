#pragma once
// The column types of the game's item, skill, set, charge, balance, character, NPC and map tables
// as the game reads them, for the sample pack and the test fixtures, and a table builder from a
// few set cells.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "KxlWriter.h"

namespace drovane::tools {

class GameTableColumns {
 public:
  // XlsItem 0-17: icon frame, name, usable, -, charge flag, kind, slot or use type, class
  // (-1 any), weight, price, durability, required level, two base options (type, value, form).
  static const std::vector<uint8_t>& Item();
  // XlsSkill 0-29: name, then numbers (prerequisite, action and the effect columns may be -1).
  static const std::vector<uint8_t>& Skill();
  // XlsSetItem 0-4: name, bonus type, value, form, description.
  static const std::vector<uint8_t>& SetItem();
  // XlsChargeItem 0-10: numbers, column 10 the description.
  static const std::vector<uint8_t>& ChargeItem();
  // XlsPCAction 0-5: three hit frames (-1 none), two spare columns, the attack shape; row i +
  // class x 9 (i 0 for action 2, action - 5 for actions 6 to 13).
  static const std::vector<uint8_t>& PcAction();
  // XlsBalance: one i32 column, Balance(n) at row n.
  static const std::vector<uint8_t>& Balance();
  // XlsChar 0-43: name; kind (0 class, 6 and 7 bosses), assists, size class, speed class, resist
  // percent, level; attack, defense, Max HP, Max SP, evade, critical; element (-1 none), its
  // attack, four resists; attack shape and three hit frames (-1 none); height, -, attack
  // cool-down, respawn frames, attack range, sight range, move type, experience; three drop ids
  // and the quest drop (-1 none); three skill patterns (skill id -1 none, level, chance).
  static const std::vector<uint8_t>& Char();
  // XlsNPC 0-8: -, name, talk kind, service kind, speed class, sight range, three quest ids (0
  // none).
  static const std::vector<uint8_t>& Npc();
  // XlsMap 0-14: name, kind, palette, darkness, weather, quests to start first (alignment 50 and
  // up, below 50), time rule, entry quests (50 and up, below 50), the maps north, east, south and
  // west on a signpost, the town on the world map.
  static const std::vector<uint8_t>& Map();
  // XlsQUEST 0-25: -, name, type (0 main, 2 repeatable), follow-ups after YES and NO (0 none),
  // start item (-1 none), prerequisite, two conditions (type -1 always, value), two objectives
  // (kind -1 none, target, required), report NPC, experience, completion points, gold, extra
  // reward (type -1 none, value, amount), the towns on the world map before and after the start.
  // Targets and counts are wider than the quest block keeps them.
  static const std::vector<uint8_t>& Quest();

  // A table of rowCount rows of those columns: the given (row, column) cells, 0 or "" elsewhere.
  // Throws std::invalid_argument for a cell outside the table or one KxlWriter refuses.
  using Cells = std::map<std::pair<int, int>, KxlCell>;
  static KxlWriter Build(const std::vector<uint8_t>& types, int rowCount, const Cells& cells);
  // A one-column balance table of rowCount rows from (row, value).
  static KxlWriter BuildBalance(int rowCount, const std::map<int, int64_t>& values);
};

}  // namespace drovane::tools
