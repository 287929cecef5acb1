#pragma once
// One item: a row of the item table with its count, wear, grade, random options and set. The
// 28-byte record is stored unchanged in the save slot, so its layout is a file format.
#include <cstddef>
#include <cstdint>

class CTxPZxMgr;

class CDvItem {
 public:
  static constexpr size_t kRecordSize = 28;
  static constexpr int kOptionCount = 4;
  static constexpr int16_t kNoId = -1;
  static constexpr int8_t kNoSet = -1;
  static constexpr uint8_t kNoOption = 0xFF;
  static constexpr int kMaxQuantity = 99;

  // Kinds (item table column 5).
  static constexpr int kKindEquipment = 0;
  static constexpr int kKindEquipment2 = 1;
  static constexpr int kKindConsumable = 2;
  static constexpr int kKindOther = 3;  // materials, gems
  static constexpr int kKindCount = 4;

  // Equipment slots (column 6 of equipment).
  static constexpr int kSlotWeapon = 0;
  static constexpr int kSlotHelmet = 1;
  static constexpr int kSlotArmor = 2;
  static constexpr int kSlotGlove = 3;
  static constexpr int kSlotShoe = 4;
  static constexpr int kSlotOrb = 5;
  static constexpr int kSlotNecklace = 6;
  static constexpr int kSlotCape = 7;
  static constexpr int kSlotRing = 8;
  static constexpr int kSlotCharm = 9;
  static constexpr int kSlotCount = 10;
  // Slots 0-4 pair with slots 5-9 in a set.
  static constexpr int kSetPairOffset = 5;

  // Grades.
  static constexpr int kGradeNormal = 0;
  static constexpr int kGradeMagic = 1;
  static constexpr int kGradeRare = 2;
  static constexpr int kGradeEpic = 3;
  static constexpr int kGradeUnique = 4;
  static constexpr int kGradeCount = 5;

  // Quick kinds: which HUD cool-down gauge a quick-usable item shares.
  static constexpr int kQuickNone = -1;
  static constexpr int kQuickHp = 1;
  static constexpr int kQuickSp = 2;
  static constexpr int kQuickScroll = 3;  // use types 11 and 27
  static constexpr int kQuickCure = 4;

  // Option forms: the ability layer the value goes to.
  static constexpr int kFormFlat = 0;
  static constexpr int kFormPercent = 1;
  static constexpr int kFormTriggeredFlat = 2;
  static constexpr int kFormTriggeredPercent = 3;

  // Item table columns.
  static constexpr int kColumnIcon = 0;  // also the weapon sprite number
  static constexpr int kColumnName = 1;
  static constexpr int kColumnUsable = 2;
  static constexpr int kColumnCharge = 4;  // 1: the set byte holds a charge row
  static constexpr int kColumnKind = 5;
  static constexpr int kColumnType = 6;  // equipment slot or consumable use type
  static constexpr int kColumnClass = 7;
  static constexpr int kColumnWeight = 8;
  static constexpr int kColumnPrice = 9;
  static constexpr int kColumnDurability = 10;
  static constexpr int kColumnLevel = 11;
  static constexpr int kColumnOption0Type = 12;
  static constexpr int kColumnOption0Value = 13;  // also the cure kind of cure items
  static constexpr int kColumnOption0Form = 14;
  static constexpr int kColumnOption1Type = 15;
  static constexpr int kColumnOption1Value = 16;
  static constexpr int kColumnOption1Form = 17;
  static constexpr int kColumnCount = 18;

  // Set table columns.
  static constexpr int kSetColumnName = 0;
  static constexpr int kSetColumnType = 1;
  static constexpr int kSetColumnValue = 2;
  static constexpr int kSetColumnForm = 3;
  static constexpr int kSetColumnText = 4;

  struct Option {
    uint8_t type = kNoOption;  // ability number, 255 none
    uint8_t form = kNoOption;
    int16_t value = -1;
    bool IsSet() const { return type != kNoOption; }
  };

  // The description box.
  static constexpr int kDescriptionWidth = 190;
  static constexpr int kDescriptionHeight = 92;
  static constexpr int kDescriptionLineCount = 12;
  static constexpr int kDescriptionLineBytes = 64;
  struct DescriptionLine {
    char text[kDescriptionLineBytes] = {};
    uint32_t colour = 0;
  };
  struct Description {
    DescriptionLine lines[kDescriptionLineCount];
    int count = 0;
    const char* scrollText = nullptr;  // the scrolling line under the options, or none
  };

  CDvItem() = default;

  // The 28 bytes of the save slot.
  void Read(const uint8_t* p);
  void Write(uint8_t* p) const;

  // Empties the record; a quick-usable item also empties the HUD quick slot pointing at
  // inventory slot (-1: none).
  void Clear(int32_t slot = -1);
  bool IsEmpty() const { return id == kNoId || quantity == 0; }

  // A cell of the item table on this item's row; 0 for an empty record.
  int32_t Column(int column) const;
  // A cell of row itemId of the item table; 0 for -1 and rows the table lacks.
  static int32_t ItemColumn(int column, int32_t itemId);

  int32_t GetKind() const;
  int32_t GetEquipType() const;
  int32_t GetPrice() const;
  bool IsEquipment() const;
  bool IsWeapon() const;
  bool IsUnidentified() const;
  bool IsQuickUsable() const;
  bool IsChargeItem() const;
  // Option i (0..3); a none option for any other index.
  Option GetOption(int i) const;
  bool IsBroken() const;
  bool IsDurabilityLow() const;

  void AddQuantity(int32_t n);
  void SubtractQuantity(int32_t n, bool emptyAtZero);
  int32_t GetRepairCost() const;
  void Repair(bool full);
  bool ExtendDurability(int32_t percent);
  // A wear roll of chance %; true when the item ends broken.
  bool RollWear(int32_t chance, int32_t amount);
  bool Identify();
  void AddOption(int32_t type, int32_t value, int32_t form);
  int32_t GetAttackBonus() const;
  // The element (0..3) of the strongest elemental attack among options 2 and 3, or -1.
  int32_t GetMainElement() const;
  int32_t GetOptionDiff(int i, const CDvItem& other) const;
  // Above 0 when this item is the better one than the equipped item (null: nothing worn).
  int32_t CompareWithEquipped(const CDvItem* equipped) const;
  bool IsSetMatch() const;

  // The name, with the set's name after it; in one shared buffer until the next call.
  const char* GetName() const;
  int32_t GetSellPrice() const;
  uint32_t GetGradeColor() const;
  static uint32_t GradeColor(int32_t grade);

  // Image of the item icon set (0..13), and the set itself (null when not loaded).
  int32_t GetIconIndex() const;
  static CTxPZxMgr* GetIconSprite();
  void DrawIcon(int32_t x, int32_t y, int32_t effect, int32_t parameter, bool showQuantity) const;
  int32_t GetQuickKind() const;
  // The HUD cool-down of this item's quick kind over the rectangle.
  void DrawQuickGauge(int32_t x, int32_t y, int32_t w, int32_t h) const;

  // The text of option i ("" for none); the weapon's attack range takes options 0 and 1.
  void FormatOption(int i, char* out, size_t size) const;
  // The colour of option i's line in the description.
  uint32_t OptionColor(int i) const;
  // The option lines against another item (item menu), one line height apart from y.
  void DrawOptions(const CDvItem* other, int32_t x, int32_t y) const;
  // The lines of the description box.
  static void BuildDescriptionLines(const CDvItem& item, bool showSetName, Description& out);
  // Draws the description box of the item.
  static void BuildDescription(const CDvItem* item, bool showSetName, uint32_t frameColour,
                               uint32_t backColour);

  void RollGrade();
  void RollSetAffix();
  void RollOptions(int32_t level);
  void RollUnidentified();
  // Grade, set, then options at level 1.
  void Randomize();
  // A fresh record of itemId from the table: durability, base options, quantity 1.
  void InitFromTable(int32_t itemId);
  void SetUnidentified(bool flag);

  int16_t id = kNoId;
  uint8_t durability = 0;
  uint8_t maxDurability = 0;
  uint8_t quantity = 0;
  int8_t setId = kNoSet;  // set row, or the charge row when column 4 is 1
  uint8_t mixSelected = 0;
  uint8_t unidentified = 0;
  uint32_t grade = kGradeNormal;
  Option options[kOptionCount];
};
