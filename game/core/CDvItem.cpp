/*
 * Keeps one item as a small record and answers questions about it by looking its id up in the item
 * table. InitFromTable resets the record and must come before the rolls; Randomize then rolls
 * grade, set and options in that order, because the options depend on the grade, and
 * RollUnidentified also needs the grade. Read and Write move the record to and from a fixed byte
 * layout. For display, FormatOption turns an option into text, BuildDescriptionLines collects
 * coloured lines and BuildDescription paints them. The icon, price and comparison methods work
 * from the same record and table columns.
 */
#include "CDvItem.h"

#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTcxFrame.h"
#include "CTxBftFont.h"
#include "CTxPZDMgr.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "PlatformHooks.h"
#include "TxBytes.h"
#include "TxEffect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char kSource[] = "DvItem";

constexpr int kItemIconEntry = 7;  // "ItemIcon" of the common group
// The icon frame shared by items that differ only in tint; DrawIcon picks the tint by item id.
constexpr int kColourIconFrame = 21;
constexpr int kQuantityDigitSet = 1;
constexpr int kMarkSize = 12;
constexpr int kMarkOffset = 5;
constexpr int kNameBytes = 64;
constexpr int kTextBytes = CDvItem::kDescriptionLineBytes;
constexpr int kScrollHeight = 14;

constexpr int kBalanceUnidentified = 37;
constexpr int kBalanceGradeBase = 48;  // rows 49-52: grades 1-4
constexpr int kBalanceSet = 53;

constexpr int kChargeColumnText = 10;

// System texts of the description's scrolling line.
constexpr int kSpecialItems[] = {532, 558, 559, 560};
// Paired by position with the ids above: item 558 scrolls system text 111.
constexpr int kSpecialItemTexts[] = {110, 111, 112, 113};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kDurabilityOrange = 0xFFFF5B00;
constexpr uint32_t kSetGreen = 0xFF00CC00;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kYellowGreen = 0xFFAFFF00;
constexpr uint32_t kGrey = 0xFF969696;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGaugeRed = 0xFFFF0000;

// Indexed by grade, from 0 for a normal item to 4.
constexpr uint32_t kGradeColours[CDvItem::kGradeCount] = {
    0xFFFFFFFF, 0xFF3F7FFF, 0xFFFFFF00, 0xFFCC00FF, 0xFFFFA800,
};

constexpr const char* const kSlotNames[CDvItem::kSlotCount] = {
    "Weapon", "Helmet", "Armor", "Glove", "Shoe", "Orb", "Necklace", "Cape", "Ring", "Charm",
};
constexpr const char* const kClassNames[] = {"PALADIN", "WARRIOR", "ASSASSIN"};
constexpr int kClassCount = 3;
// "Triggered", after the value of forms 2 and 3.
constexpr const char kTriggered[] = "\xB9\xDF\xB5\xBF";

// The base options' growth by grade, before the random -2..2.
constexpr int kGrowth[CDvItem::kGradeCount] = {2, 5, 10, 15, 20};

// Grade 4's extra options 27-33 and their fixed values.
constexpr int kUniqueFirstType = 27;
constexpr int kUniqueValues[] = {30, 30, 50, 100, 1, 100, 100};
constexpr int kUniqueCount = 7;

// The lists from here on hold the option types that an item of grade 1 to 3 can roll as its extra
// option: first by weapon class, then by equipment slot. Grade 4 doesn't use them.
constexpr int kClass0Types[] = {7, 9, 10, 11, 12, 13, 20, 21, 22};
constexpr int kClass1Types[] = {7, 9, 18, 20, 21, 22};
constexpr int kClass2Types[] = {7, 9, 19, 20, 21, 22};
constexpr int kHeadBodyTypes[] = {8, 14, 15, 16, 17, 21, 22};
constexpr int kGloveTypes[] = {8, 14, 15, 16, 17, 18, 19, 21, 22};
constexpr int kShoeTypes[] = {8, 14, 15, 16, 17, 20, 21, 22};
constexpr int kJewelFirstType = 7;  // slots 5-9: types 7 to 22
constexpr int kJewelTypeCount = 16;
constexpr int kOtherFirstType = 4;  // kind 3: types 4 to 22
constexpr int kOtherTypeCount = 19;

constexpr int kTypeAttackMin = 4;
constexpr int kTypeAttackMax = 5;
constexpr int kTypeFirstElement = 10;
constexpr int kTypeLastElement = 13;
constexpr int kTypeSpUsage = 20;
constexpr int kTypeHpRestore = 23;
constexpr int kTypeSpRestore = 24;
constexpr int kTypeLast = 33;

// Use types.
constexpr int kUseRestore = 10;
constexpr int kUseQuick11 = 11;
constexpr int kUseTravel = 13;
constexpr int kUseCure = 26;
constexpr int kUseQuick27 = 27;

struct TypeList {
  const int* types;
  int count;
};

// Taking the array by reference makes the count follow the array, so a list can grow without a
// second number to change.
template <size_t N>
constexpr TypeList List(const int (&types)[N]) {
  return {types, static_cast<int>(N)};
}

// Hands the condition back, so that the caller can still refuse bad input when execution goes on
// after the assertion.
bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

CKsDataTable* Table(int t) {
  CDvXlsMgr* mgr = CDvXlsMgr::Instance();
  return mgr ? mgr->Get(t) : nullptr;
}

// A negative row, a missing table and a real 0 look the same to the caller. Where 0 is also a
// valid entry, as in the class column, test for an empty item first.
int32_t TableInt(int t, int column, int32_t row) {
  if (row < 0) return 0;
  CKsDataTable* table = Table(t);
  return table ? table->GetInt(column, row) : 0;
}

// Falls back to an empty string, so callers may read the first character without a null check.
const char* TableText(int t, int column, int32_t row) {
  if (row < 0) return "";
  CKsDataTable* table = Table(t);
  const char* text = table ? table->GetPtr(column, row) : nullptr;
  return text ? text : "";
}

// Cuts to the range instead of wrapping: 40000 becomes 32767.
int16_t ToI16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Appends src to out (size bytes, already terminated at len) as far as whole characters fit; a
// byte of 0x80 or more starts a two-byte character.
void AppendCut(char* out, size_t size, const char* src) {
  size_t len = std::strlen(out);
  for (const char* p = src; *p;) {
    // A lead byte with nothing behind it counts as one byte, so the step can't jump over the
    // terminator.
    const size_t step = static_cast<unsigned char>(*p) >= 0x80 && p[1] ? 2 : 1;
    // One byte is kept for the terminator: with 62 of 64 bytes used, a single-byte character still
    // fits but a two-byte one doesn't. The copy stops at the first character that is too long, so
    // the result is an unbroken beginning of the text.
    if (len + step >= size) break;
    std::memcpy(out + len, p, step);
    len += step;
    p += step;
  }
  out[len] = '\0';
}

// The base value of a random option of type (below 27) at grade 0-3.
int32_t OptionBase(int type, int grade) {
  static constexpr int32_t kSmall[] = {0, 20, 40, 60};
  static constexpr int32_t kAttack[] = {0, 100, 200, 300};
  static constexpr int32_t kRates[] = {0, 10, 20, 30};
  static constexpr int32_t kElements[] = {0, 30, 60, 90};
  static constexpr int32_t kPools[] = {0, 300, 500, 700};
  // Grade 4 is left out because RollOptions takes its values from kUniqueValues. As an example,
  // type 12 at grade 2 has the base 60.
  if (grade < 0 || grade > 3) return 0;
  if ((type >= 0 && type <= 3) || type == 6) return kSmall[grade];
  if (type == 4 || type == 5 || type == 18 || type == 19) return kAttack[grade];
  if ((type >= 7 && type <= 9) || type == 26) return kRates[grade];
  if (type >= 10 && type <= 17) return kElements[grade];
  if (type >= 20 && type <= 25) return kPools[grade];
  return 0;
}

// Flat values of these types are stored times 100: RollOptions stores a rolled 12 of type 7 as
// 1200, and FormatOption divides it again for display.
bool IsHundredths(int type) { return (type >= 7 && type <= 9) || type == 26; }

// "!cRRGGBB" of a colour value.
void ColourCode(uint32_t colour, char* out, size_t size) {
  // The alpha byte is dropped: 0xFF3F7FFF becomes "!c3F7FFF".
  WipiFormat(out, size, "!c%02X%02X%02X", static_cast<unsigned>((colour >> 16) & 0xFF),
             static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>(colour & 0xFF));
}

void AddLine(CDvItem::Description& out, const char* text, uint32_t colour) {
  // Lines beyond the description's capacity are dropped without notice. The text is copied, so
  // callers may reuse their buffer for the next line.
  if (out.count >= CDvItem::kDescriptionLineCount) return;
  CDvItem::DescriptionLine& line = out.lines[out.count++];
  line.text[0] = '\0';
  AppendCut(line.text, sizeof line.text, text);
  line.colour = colour;
}

// One line in the colour through the text renderer (which reads the inline codes).
void DrawLine(const char* text, uint32_t colour, int x, int y, int width) {
  // The extra 16 bytes make room for the eight-character colour code in front. Codes inside the
  // text come later and so take over from it.
  char line[kTextBytes + 16] = {};
  ColourCode(colour, line, sizeof line);
  AppendCut(line, sizeof line, text);
  KsDrawText(line, x, y, width, -1, 1, 0, 0);
}

int LineStep() {
  const CDvGraphics* graphics = CDvGraphics::Instance();
  const CTxBftFont* font = graphics ? graphics->GetFont() : nullptr;
  return font ? font->GetLineHeight() + font->GetLineGap() : 12;
}

}  // namespace

// Reads 12 fixed bytes, then four for each option: type, form and a little-endian 16-bit value.
// The values are taken as stored, which is why other methods test the grade's range and a maximum
// durability of 0 themselves.
void CDvItem::Read(const uint8_t* p) {
  id = TxLe16s(p);
  durability = p[2];
  maxDurability = p[3];
  quantity = p[4];
  // The byte is signed so that 0xFF comes back as -1, no set.
  setId = static_cast<int8_t>(p[5]);
  mixSelected = p[6];
  unidentified = p[7];
  grade = TxLe32(p + 8);
  for (int i = 0; i < kOptionCount; ++i) {
    const uint8_t* o = p + 12 + 4 * i;
    options[i].type = o[0];
    options[i].form = o[1];
    options[i].value = TxLe16s(o + 2);
  }
}

// The exact mirror of Read; a change to one layout needs the same change in the other.
void CDvItem::Write(uint8_t* p) const {
  TxPutLe16(p, static_cast<uint16_t>(id));
  p[2] = durability;
  p[3] = maxDurability;
  p[4] = quantity;
  p[5] = static_cast<uint8_t>(setId);
  p[6] = mixSelected;
  p[7] = unidentified;
  TxPutLe32(p + 8, grade);
  for (int i = 0; i < kOptionCount; ++i) {
    uint8_t* o = p + 12 + 4 * i;
    o[0] = options[i].type;
    o[1] = options[i].form;
    TxPutLe16(o + 2, static_cast<uint16_t>(options[i].value));
  }
}

void CDvItem::Clear(int32_t slot) {
  // The quick slot has to be released before the reset below, because IsQuickUsable needs the id.
  // A slot outside one byte skips this step, and only the record is cleared.
  if (slot >= 0 && slot <= UINT8_MAX && IsQuickUsable()) {
    if (CDvGameUI* ui = CDvGameUI::Instance()) {
      const int32_t quick = ui->FindQuickSlotIndex(CDvGameUI::kQuickItem, static_cast<uint8_t>(slot));
      if (quick >= 0) ui->ClearQuickSlot(quick);
    }
  }
  *this = CDvItem();
}

int32_t CDvItem::Column(int column) const { return ItemColumn(column, id); }

int32_t CDvItem::ItemColumn(int column, int32_t itemId) { return TableInt(XlsItem, column, itemId); }

int32_t CDvItem::GetKind() const { return Column(kColumnKind); }

int32_t CDvItem::GetEquipType() const { return Column(kColumnType); }

int32_t CDvItem::GetPrice() const { return Column(kColumnPrice); }

bool CDvItem::IsEquipment() const {
  // An empty item is answered without the table, since a failed lookup would read as kind 0.
  if (id == kNoId) return false;
  const int32_t kind = GetKind();
  return kind == kKindEquipment || kind == kKindEquipment2;
}

// Only equipment: the slot column of consumables holds their use type.
bool CDvItem::IsWeapon() const { return IsEquipment() && GetEquipType() == kSlotWeapon; }

// The flag alone isn't enough: on anything but equipment it is ignored.
bool CDvItem::IsUnidentified() const { return unidentified != 0 && IsEquipment(); }

bool CDvItem::IsQuickUsable() const {
  if (id == kNoId) return false;
  const int32_t use = GetEquipType();
  // The column that holds a use type here holds the slot number for equipment. Slots run from 0 to
  // 9 and these use types start at 10, so the two can't be confused.
  return use == kUseRestore || use == kUseQuick11 || use == kUseTravel || use == kUseCure || use == kUseQuick27;
}

bool CDvItem::IsChargeItem() const { return Column(kColumnCharge) == 1; }

CDvItem::Option CDvItem::GetOption(int i) const {
  // A bad index gives a default option instead of reading outside the array.
  if (!Check(i >= 0 && i < kOptionCount, kKsOutOfArrayIndex)) return Option();
  return options[i];
}

// The table test keeps items that have no durability at all from counting as broken at 0.
bool CDvItem::IsBroken() const { return durability == 0 && Column(kColumnDurability) > 0; }

// At a maximum of 50 this holds from 10 downwards, a broken item included.
bool CDvItem::IsDurabilityLow() const { return maxDurability > 0 && durability <= maxDurability / 5; }

// Callers check for 99 first; the sum is cut there all the same, so a stack never wraps.
void CDvItem::AddQuantity(int32_t n) {
  if (quantity >= kMaxQuantity) return;
  // A stack of 95 plus 10 ends at 99, and a negative n can't take it below 0.
  quantity = static_cast<uint8_t>(std::clamp<int64_t>(int64_t{quantity} + n, 0, kMaxQuantity));
}

void CDvItem::SubtractQuantity(int32_t n, bool emptyAtZero) {
  const int64_t left = std::max<int64_t>(0, int64_t{quantity} - n);
  // With emptyAtZero the whole record is reset; without it the item keeps its id and stays with a
  // quantity of 0.
  if (left == 0 && emptyAtZero) {
    Clear();
    return;
  }
  quantity = static_cast<uint8_t>(std::min<int64_t>(left, kMaxQuantity));
}

int32_t CDvItem::GetRepairCost() const {
  // This also catches a maximum of 0, which would otherwise be the divisor below.
  if (durability >= maxDurability) return 0;
  // At 30 of 50 the cost is 20 * 300 / 50 = 120; a fully worn item costs 300 whatever its maximum.
  return std::max(1, (maxDurability - durability) * 300 / maxDurability);
}

void CDvItem::Repair(bool full) {
  if (full)
    durability = maxDurability;
  else
    durability = static_cast<uint8_t>(std::min(int32_t{maxDurability}, durability + 10));
}

bool CDvItem::ExtendDurability(int32_t percent) {
  const int32_t table = Column(kColumnDurability);
  // Twice the table's durability, as far as the byte holds it.
  const int32_t cap = std::min(PercentOf(table, 200, true), int32_t{UINT8_MAX});
  // A table value of 150 has the cap 255, not 300. An item already at its cap is refused, so the
  // caller can tell that nothing was used.
  if (percent < 1 || maxDurability >= cap) return false;
  int64_t add = PercentOf(table, percent, true);
  // A broken item gains the table's full durability on top. This must be asked before durability
  // is refilled below, as it would no longer count as broken.
  if (IsBroken()) add += table;
  maxDurability = static_cast<uint8_t>(std::clamp<int64_t>(maxDurability + add, 0, cap));
  durability = maxDurability;
  return true;
}

bool CDvItem::RollWear(int32_t chance, int32_t amount) {
  if (IsBroken()) return true;
  // The roll is 1 to 100, so a chance of 100 hits every time and 0 doesn't hit at all.
  if (chance >= Random(100) + 1) {
    durability = static_cast<uint8_t>(std::clamp<int64_t>(int64_t{durability} - amount, 0, maxDurability));
  }
  // Tells whether the item is broken after the roll, not whether this roll wore it down.
  return IsBroken();
}

bool CDvItem::Identify() {
  if (!IsUnidentified()) return false;
  unidentified = 0;
  return true;
}

void CDvItem::AddOption(int32_t type, int32_t value, int32_t form) {
  if (type < 0 || type > UINT8_MAX || form < 0 || form > UINT8_MAX) return;
  // An option with the same type and form is added to in place, so two equal bonuses share one
  // entry. The sum is cut to 16 bits.
  for (Option& o : options) {
    if (o.IsSet() && o.type == type && o.form == form) {
      o.value = ToI16(int64_t{o.value} + value);
      return;
    }
  }
  // A new pair takes the first free entry; when none is free the option is dropped without notice.
  for (Option& o : options) {
    if (!o.IsSet()) {
      o.type = static_cast<uint8_t>(type);
      o.form = static_cast<uint8_t>(form);
      o.value = ToI16(value);
      return;
    }
  }
}

int32_t CDvItem::GetAttackBonus() const {
  int32_t sum = 0;
  for (const Option& o : options) {
    // Minimum and maximum are simply added: a weapon of 10-20 counts as 30. The sum serves for
    // comparing weapons, not as a damage figure.
    if (o.type == kTypeAttackMin || o.type == kTypeAttackMax) sum += o.value;
  }
  return sum;
}

int32_t CDvItem::GetMainElement() const {
  int best = -1;
  // The search starts behind the two base options, at the entry RollOptions fills. On equal values
  // the earlier option stays.
  for (int i = 2; i < kOptionCount; ++i) {
    const Option& o = options[i];
    if (o.type < kTypeFirstElement || o.type > kTypeLastElement) continue;
    if (best < 0 || o.value > options[best].value) best = i;
  }
  // Types 10 to 13 become elements 0 to 3, so type 12 gives 2.
  return best < 0 ? -1 : options[best].type - kTypeFirstElement;
}

int32_t CDvItem::GetOptionDiff(int i, const CDvItem& other) const {
  const Option mine = GetOption(i);
  if (!mine.IsSet()) return 0;
  for (const Option& o : other.options) {
    // Only the type is matched, not the form, and the first match decides. An option the other
    // item lacks gives 0, not its full value.
    if (o.type == mine.type) return mine.value - o.value;
  }
  return 0;
}

int32_t CDvItem::CompareWithEquipped(const CDvItem* equipped) const {
  if (IsUnidentified()) return 0;
  if (equipped && !equipped->IsEmpty()) {
    // Weapons are judged by attack alone; their other options play no part.
    if (IsWeapon()) return GetAttackBonus() - equipped->GetAttackBonus();
    for (int i = 0; i < kOptionCount; ++i) {
      const int32_t diff = GetOptionDiff(i, *equipped);
      // The first option that differs decides, so the order of the options matters and later ones
      // can't outweigh it.
      if (diff != 0) return diff;
    }
    return 0;
  }
  // With nothing worn in its place, a piece of equipment counts as an improvement.
  return IsEquipment() ? 1 : 0;
}

bool CDvItem::IsSetMatch() const {
  if (setId < 0 || !IsEquipment() || IsChargeItem()) return false;
  const int32_t slot = GetEquipType();
  // Only the lower slot of a pair can report a match; its partner is worn kSetPairOffset slots
  // higher. Asking the upper piece gives false.
  if (slot < 0 || slot >= kSetPairOffset) return false;
  const CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items) return false;
  const CDvItem& partner = items->items[slot + kSetPairOffset];
  return !partner.IsEmpty() && partner.setId == setId;
}

const char* CDvItem::GetName() const {
  // One buffer is shared by all items, so the next call overwrites the name. Copy it before asking
  // for another.
  static char name[kNameBytes];
  name[0] = '\0';
  AppendCut(name, sizeof name, TableText(XlsItem, kColumnName, id));
  const bool withSet = id != kNoId && setId >= 0 && !IsChargeItem();
  const char* set = withSet ? TableText(XlsSetItem, kSetColumnName, setId) : "";
  if (set[0]) {
    AppendCut(name, sizeof name, " ");
    AppendCut(name, sizeof name, set);
  }
  return name;
}

int32_t CDvItem::GetSellPrice() const {
  // The price of an unidentified item depends on its grade alone: grade 3 sells for 300 and grade
  // 0 for 1.
  if (IsUnidentified()) return static_cast<int32_t>(std::clamp<int64_t>(int64_t{grade} * 100, 1, INT32_MAX));
  // The divisor grows with the level and lies between 5 and 68, so it can't be 0. At level 20 it
  // is 10: a price of 1000 gives 100, and with durability at 25 of 50 the wear share adds another
  // 25.
  int32_t p = GetPrice() / ((Column(kColumnLevel) & 0xFF) / 4 + 5);
  // A save may hold a maximum of 0: the wear share then counts nothing.
  if (Column(kColumnDurability) > 0 && maxDurability > 0) p += durability * (p / 2) / maxDurability;
  return p;
}

uint32_t CDvItem::GetGradeColor() const { return IsUnidentified() ? kWhite : GradeColor(static_cast<int32_t>(grade)); }

// A grade outside the table, as a stored record may hold, is shown in white.
uint32_t CDvItem::GradeColor(int32_t g) { return g >= 0 && g < kGradeCount ? kGradeColours[g] : kWhite; }

int32_t CDvItem::GetIconIndex() const {
  if (id == kNoId) return -1;
  const int32_t kind = GetKind();
  // Weapons use images 0 to 2, one for each class, and the remaining slots follow from 3 on as
  // slot + 2; these two kinds have their images after them.
  if (kind == kKindConsumable || kind == kKindOther) return kind + 10;
  if (kind != kKindEquipment && kind != kKindEquipment2) return -1;
  const int32_t slot = GetEquipType();
  if (slot == kSlotWeapon) {
    const int32_t cls = Column(kColumnClass);
    return cls >= 0 && cls < kClassCount ? cls : -1;
  }
  return slot > kSlotWeapon && slot < kSlotCount ? slot + 2 : -1;
}

CTxPZxMgr* CDvItem::GetIconSprite() {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* icons = common ? common->GetResource(kItemIconEntry, nullptr, true) : nullptr;
  return icons ? icons->set : nullptr;
}

void CDvItem::DrawIcon(int32_t x, int32_t y, int32_t effect, int32_t parameter, bool showQuantity) const {
  CTxPZxMgr* set = GetIconSprite();
  const int32_t index = GetIconIndex();
  // Without an icon image nothing at all is drawn, neither the quantity nor the coloured mark.
  if (!set || !set->images || index < 0 || index >= set->images->cacheCount) return;
  CTxPZxBitmap* image = set->images->GetImage(index, nullptr, 0, 0, 0, 0);
  if (!image) return;
  // An icon image is a row of square icons as high as the image.
  const int side = image->GetHeight();
  // An image of 240 by 16 holds 15 icons. A height of 0 gives no frames, so the division is
  // skipped.
  const int frames = side > 0 ? image->GetWidth() / side : 0;
  const int32_t frame = std::max(0, Column(kColumnIcon));
  TcxGraphics* g = GetAppGraphics();
  if (frame < frames && g) {
    if (Column(kColumnIcon) == kColourIconFrame) {
      uint32_t colour = 0;
      if (id == 532) colour = 0xFF400040;
      else if (id == 560) colour = 0xFF004000;
      else if (id == 574) colour = 0xFF000040;
      if (colour != 0) {
        // The tint replaces the effect and parameter the caller passed, for the three ids above
        // only.
        effect = TX_EFFECT_ADDCOLOR;
        parameter = static_cast<int32_t>(CKsGraphics::PixelOf(colour));
      }
    }
    // The caller's clip is saved, narrowed to the part of the icon square inside it, and put back
    // after drawing. If nothing of the square is visible, the clip isn't touched.
    const int16_t cx = g->clipX, cy = g->clipY, cw = g->clipWidth, ch = g->clipHeight;
    const int x0 = std::max<int>(cx, x), y0 = std::max<int>(cy, y);
    const int x1 = std::min<int>(cx + cw, x + side), y1 = std::min<int>(cy + ch, y + side);
    if (x0 < x1 && y0 < y1) {
      g->clipX = static_cast<int16_t>(x0);
      g->clipY = static_cast<int16_t>(y0);
      g->clipWidth = static_cast<int16_t>(x1 - x0);
      g->clipHeight = static_cast<int16_t>(y1 - y0);
      // The whole strip is drawn, moved left so that the wanted icon lands on x, and the clip
      // hides its neighbours. Frame 3 of 16-pixel icons at x = 100 puts the strip at 52.
      image->DrawAt(x - frame * side, y, effect, parameter, 0);
      g->clipX = cx;
      g->clipY = cy;
      g->clipWidth = cw;
      g->clipHeight = ch;
    }
  }
  image->Release();

  if (showQuantity && quantity > 1) {
    if (CDvGraphics* graphics = CDvGraphics::Instance()) {
      // From 10 on the number starts four pixels further left to make room for the second digit.
      graphics->DrawNumber(kQuantityDigitSet, quantity < 10 ? x + 3 : x - 1, y + side - 6, quantity, 0,
                           static_cast<int32_t>(kWhite), false, true);
    }
  }

  CKsGraphics* screen = CKsGraphics::Instance();
  if (!screen) return;
  const CDvPlayer* player = DvHero();
  bool mayNotWear = false;
  if (IsEquipment() && player) {
    const int32_t cls = Column(kColumnClass);
    // A class of -1 fits everyone; otherwise both the class and the level must suit the hero.
    mayNotWear = (cls != -1 && cls != player->playerClass) || Column(kColumnLevel) > player->level;
  }
  const CDvApp* app = DvApp();
  // Bit 1 of the frame counter changes every two frames, so the mark is on for two and off for
  // two.
  const bool blink = app && (app->FrameCounter() & 2) != 0;
  // Only one mark is shown, the first that applies, so an unidentified item doesn't reveal that it
  // is broken or can't be worn.
  if (IsUnidentified())
    screen->DrawRect(x - kMarkOffset, y - kMarkOffset, kMarkSize, kMarkSize, kBlue);
  else if (mayNotWear || IsBroken())
    screen->DrawRect(x - kMarkOffset, y - kMarkOffset, kMarkSize, kMarkSize, kRed);
  else if (IsDurabilityLow() && blink)
    screen->DrawRect(x - kMarkOffset, y - kMarkOffset, kMarkSize, kMarkSize, kOrange);
}

int32_t CDvItem::GetQuickKind() const {
  if (id == kNoId) return kQuickNone;
  const int32_t use = GetEquipType();
  if (use == kUseRestore) {
    // Restoring items share one use type, so their first option tells which of the two timers they
    // run on.
    if (options[0].type == kTypeHpRestore) return kQuickHp;
    if (options[0].type == kTypeSpRestore) return kQuickSp;
    return kQuickNone;
  }
  if (use == kUseQuick11 || use == kUseQuick27) return kQuickScroll;
  if (use == kUseCure) return kQuickCure;
  // The travel use type ends here: it can sit in a quick slot but has no timer gauge.
  return kQuickNone;
}

void CDvItem::DrawQuickGauge(int32_t x, int32_t y, int32_t w, int32_t h) const {
  const int32_t kind = GetQuickKind();
  const CDvGameUI* ui = CDvGameUI::Instance();
  CKsGraphics* screen = CKsGraphics::Instance();
  if (kind == kQuickNone || !ui || !screen) return;
  const int32_t left = ui->QuickTimerLeft(kind);
  const int32_t total = ui->QuickTimerTotal(kind);
  if (left <= 0 || total <= 0) return;
  // The last tick shows as a white frame instead of a bar.
  if (left == 1) {
    screen->DrawRect(x, y, w, h, kWhite);
    return;
  }
  // With 30 of 120 left the share is 25, so a gauge 16 high shows 4 rows, standing on the bottom
  // edge. The cut at 100 keeps the bar inside the gauge.
  const int32_t bar = PercentOf(h, static_cast<int32_t>(std::min<int64_t>(int64_t{left} * 100 / total, 100)), true);
  screen->FillRect(x, y + h - bar, w, bar, kGaugeRed);
}

void CDvItem::FormatOption(int i, char* out, size_t size) const {
  if (!out || size == 0) return;
  out[0] = '\0';
  const Option o = GetOption(i);
  // Unset or unknown options leave the text empty, which the callers take as "no line".
  if (!o.IsSet() || o.type > kTypeLast || o.form > kFormTriggeredPercent) return;
  const char* label = AbilityLabel(o.type);
  if (!label) return;
  // A weapon whose first option is the attack minimum shows options 0 and 1 as one range: values
  // 10 and 20 appear as "10-20" after the label, and option 1 alone gives no text.
  const bool range = IsWeapon() && options[0].type == kTypeAttackMin;
  if (range && i == 1) return;  // shown with option 0
  if (range && i == 0) {
    WipiFormat(out, size, "%s %d-%d", label, int{options[0].value}, int{options[1].value});
    return;
  }
  int32_t value = o.value;
  // Only the flat forms are stored in hundredths; a percent value is shown as it stands.
  if (IsHundredths(o.type) && (o.form == kFormFlat || o.form == kFormTriggeredFlat)) value /= 100;
  const bool percent = o.form == kFormPercent || o.form == kFormTriggeredPercent;
  WipiFormat(out, size, percent ? "%s %d%%" : "%s %d", label, static_cast<int>(value));
  if (o.form >= kFormTriggeredFlat) {
    AppendCut(out, size, " ");
    AppendCut(out, size, kTriggered);
  }
}

uint32_t CDvItem::OptionColor(int i) const {
  const Option o = GetOption(i);
  // A triggered option is cyan whatever its type, so the form is tested before the type.
  if (o.form == kFormTriggeredFlat || o.form == kFormTriggeredPercent) return kCyan;
  if (o.type >= 7 && o.type <= kTypeLast) return kYellowGreen;
  return kWhite;
}

void CDvItem::DrawOptions(const CDvItem* other, int32_t x, int32_t y) const {
  const int step = LineStep();
  for (int i = 0; i < kOptionCount; ++i) {
    char text[kTextBytes];
    FormatOption(i, text, sizeof text);
    // An empty option takes no row, since y moves on only after a drawn line.
    if (!text[0]) continue;
    int32_t diff = 0;
    if (other && !other->IsEmpty()) {
      // Minimum and maximum share one line, so its colour follows the summed attack, not the
      // difference of the minimum alone.
      diff = IsWeapon() && (options[i].type == kTypeAttackMin || options[i].type == kTypeAttackMax)
                 ? GetAttackBonus() - other->GetAttackBonus()
                 : GetOptionDiff(i, *other);
    }
    DrawLine(text, diff > 0 ? kYellowGreen : diff < 0 ? kGrey : kWhite, x, y, kDescriptionWidth);
    y += step;
  }
}

void CDvItem::BuildDescriptionLines(const CDvItem& item, bool showSetName, Description& out) {
  out = Description();
  if (item.id == kNoId) return;
  const CDvPlayer* player = DvHero();
  const int32_t playerLevel = player ? player->level : 0;
  // Without a hero, level 0 and class -1 make every level requirement red and every class-bound
  // item foreign.
  const int32_t playerClass = player ? player->playerClass : -1;
  char text[kTextBytes];
  const int32_t level = std::max(1, item.Column(kColumnLevel));
  WipiFormat(text, sizeof text, "Required Level %d", static_cast<int>(level));
  const uint32_t levelColour = level > playerLevel ? kRed : kWhite;

  // An unidentified item ends after three lines, so its grade colour, wear and options stay
  // hidden.
  if (item.IsUnidentified()) {
    AddLine(out, item.GetName(), kWhite);
    AddLine(out, text, levelColour);
    AddLine(out, "!c0060FF(Unable to Analyze)", kWhite);
    return;
  }

  const bool charge = item.IsChargeItem();
  if (showSetName && item.setId >= 0 && !charge) {
    char setName[kTextBytes];
    WipiFormat(setName, sizeof setName, "%s Set", TableText(XlsSetItem, kSetColumnName, item.setId));
    AddLine(out, setName, kSetGreen);
  } else if (charge) {
    // A charge item's set byte is a row of the charge table, so it isn't read as a set name here.
    AddLine(out, TableText(XlsItem, kColumnName, item.id), item.GetGradeColor());
  } else {
    AddLine(out, item.GetName(), item.GetGradeColor());
  }

  const int32_t kind = item.GetKind();
  const char* what = "";
  bool foreign = false;
  if (item.IsEquipment()) {
    const int32_t cls = item.Column(kColumnClass);
    const int32_t slot = item.GetEquipType();
    if (cls >= 0 && cls < kClassCount) what = kClassNames[cls];
    else if (cls == -1 && slot >= 0 && slot < kSlotCount) what = kSlotNames[slot];
    // Equipment open to all classes has -1 here and shows its slot name instead of a class name.
    foreign = cls != -1 && cls != playerClass;
  } else if (kind == kKindConsumable) {
    what = "Misc";
  } else if (kind == kKindOther) {
    what = "Gem";
  }
  char kindText[kTextBytes];
  WipiFormat(kindText, sizeof kindText, foreign ? "!cFF0000%s" : "%s", what);
  const int32_t weight = item.Column(kColumnWeight);
  char line2[kTextBytes];
  if (weight != 0)
    WipiFormat(line2, sizeof line2, "%s!cFFFFFF/Weight %d", kindText, static_cast<int>(weight));
  else
    WipiFormat(line2, sizeof line2, "%s", kindText);
  AddLine(out, line2, kWhite);

  // The buffer still holds the level text made at the top, so this line must be added before the
  // durability and option lines reuse it.
  AddLine(out, text, levelColour);

  if (item.Column(kColumnDurability) > 0) {
    WipiFormat(text, sizeof text, "Durability %d/%d", int{item.durability}, int{item.maxDurability});
    uint32_t colour = kWhite;
    if (item.IsBroken()) colour = kRed;
    else if (item.durability * 10 <= item.maxDurability) colour = kDurabilityOrange;
    AddLine(out, text, colour);
  }

  for (int i = 0; i < kOptionCount; ++i) {
    item.FormatOption(i, text, sizeof text);
    if (text[0]) AddLine(out, text, item.OptionColor(i));
  }

  if (charge) {
    // The scrolling text is kept as a pointer into the table and isn't copied, unlike the lines.
    out.scrollText = item.setId >= 0 ? TableText(XlsChargeItem, kChargeColumnText, item.setId) : nullptr;
  } else {
    for (size_t k = 0; k < sizeof kSpecialItems / sizeof kSpecialItems[0]; ++k) {
      if (item.id == kSpecialItems[k]) out.scrollText = GetSysString(kSpecialItemTexts[k]);
    }
  }
}

void CDvItem::BuildDescription(const CDvItem* item, bool showSetName, uint32_t frameColour, uint32_t backColour) {
  CKsGraphics* screen = CKsGraphics::Instance();
  if (!item || !screen) return;
  // The box stands 18 pixels to the right of the centre: with 18 taken away, equal margins remain
  // on both sides.
  const int x = (screen->ScreenWidth() - kDescriptionWidth) / 2 + 18;
  const int y = screen->ScreenHeight() - 93;
  screen->FillRect(x, y, kDescriptionWidth, kDescriptionHeight, backColour);
  screen->DrawRect(x, y, kDescriptionWidth, kDescriptionHeight, frameColour);
  Description lines;
  BuildDescriptionLines(*item, showSetName, lines);
  const int step = LineStep();
  const int tx = x + 4;
  int ty = y + 3;
  for (int i = 0; i < lines.count; ++i) {
    const DescriptionLine& line = lines.lines[i];
    // The first line of a known item stands out with a shadow.
    if (i == 0 && !item->IsUnidentified()) DrawLine(line.text, kBlack, tx + 1, ty, kDescriptionWidth);
    DrawLine(line.text, line.colour, tx, ty, kDescriptionWidth);
    ty += step;
  }
  // The scrolling text follows directly below the last line, so its height on the screen depends
  // on how many lines the item has.
  if (lines.scrollText) {
    if (CDvGameUI* ui = CDvGameUI::Instance())
      ui->DrawScrollingText(lines.scrollText, x, ty, kDescriptionWidth, kScrollHeight, 0, 1);
  }
}

void CDvItem::RollGrade() {
  grade = kGradeNormal;
  if (GetKind() == kKindConsumable) return;
  // The best grade is tried first and each grade gets its own roll, so a lower grade's real chance
  // shrinks by what the higher ones took. With rates of 1 and 5 for grades 4 and 3, grade 3 comes
  // up in 99% of 5%, or 4.95%.
  for (int g = kGradeUnique; g >= kGradeMagic; --g) {
    if (Random(100) + 1 <= Balance(kBalanceGradeBase + g)) {
      grade = static_cast<uint32_t>(g);
      return;
    }
  }
}

void CDvItem::RollSetAffix() {
  // The set byte of a charge item holds its charge row.
  if (IsChargeItem()) return;
  setId = kNoSet;
  if (!IsEquipment()) return;
  const int32_t slot = GetEquipType();
  if (slot < 0 || slot >= kSlotCount) return;
  if (Random(100) + 1 <= Balance(kBalanceSet)) {
    // Both slots of a pair reduce to the same s and draw from the same two sets. That lets an
    // upper and a lower piece carry the same set, which IsSetMatch looks for.
    const int32_t s = slot % kSetPairOffset;
    setId = static_cast<int8_t>(Random(2) == 0 ? s : s + kSetPairOffset);
  }
}

void CDvItem::RollOptions(int32_t level) {
  if (grade >= static_cast<uint32_t>(kGradeCount)) return;
  const int g = static_cast<int>(grade);
  if (IsEquipment()) {
    for (int i = 0; i < 2; ++i) {
      Option& o = options[i];
      if (!o.IsSet()) continue;
      // At grade 2 the growth is 8 to 12 percent: a value of 50 at 12 percent becomes 56. Small
      // positive values still grow by at least 1, and only grade 0 can draw 0 and stay unchanged.
      const int32_t m = kGrowth[g] + Random(5) - 2;
      if (m != 0) o.value = ToI16(o.value + std::max<int64_t>(1, int64_t{o.value} * m / 100));
    }
  }
  if (g == kGradeNormal) return;

  int32_t type = -1;
  int32_t value = 0;
  // The top grade takes one of seven fixed options, whatever the item's kind, slot or level.
  if (g == kGradeUnique) {
    const int k = Random(kUniqueCount);
    type = kUniqueFirstType + k;
    value = kUniqueValues[k];
  } else {
    int32_t rollLevel = std::max(1, Column(kColumnLevel));
    if (GetKind() == kKindOther) {
      type = kOtherFirstType + Random(kOtherTypeCount);
      // Items of this kind use the caller's level, while equipment uses the level from its own
      // table row.
      rollLevel = level;
    } else if (IsWeapon()) {
      static constexpr TypeList kClassLists[kClassCount] = {List(kClass0Types), List(kClass1Types),
                                                           List(kClass2Types)};
      const int32_t cls = Column(kColumnClass);
      if (cls < 0 || cls >= kClassCount) return;
      const TypeList& list = kClassLists[cls];
      type = list.types[Random(list.count)];
    } else if (IsEquipment()) {
      const int32_t slot = GetEquipType();
      if (slot == kSlotHelmet || slot == kSlotArmor) {
        type = kHeadBodyTypes[Random(List(kHeadBodyTypes).count)];
      } else if (slot == kSlotGlove) {
        type = kGloveTypes[Random(List(kGloveTypes).count)];
      } else if (slot == kSlotShoe) {
        type = kShoeTypes[Random(List(kShoeTypes).count)];
      } else if (slot >= kSlotOrb && slot < kSlotCount) {
        type = kJewelFirstType + Random(kJewelTypeCount);
      } else {
        return;
      }
    } else {
      return;
    }
    // Type 12 at grade 2 starts from 60; a roll of +4 makes it 64, and at level 50 half of that is
    // stored, 32. Both steps keep at least 1, so low levels don't lose the option.
    value = std::max(1, OptionBase(type, g) + Random(19) - 9);
    value = std::max<int32_t>(1, static_cast<int32_t>(int64_t{rollLevel} * value / 100));
  }

  int32_t form = kFormFlat;
  // SP usage is a cost, so the bonus is stored as a negative number.
  if (type == kTypeSpUsage) value = -value;
  if (type >= 7 && type <= 9) value *= 100;
  if (type == 27 || type == 28) form = kFormPercent;
  // The extra option has its fixed place behind the two base options and overwrites what was
  // there, so rolling again replaces it and doesn't add to it.
  Option& extra = options[2];
  extra.type = static_cast<uint8_t>(type);
  extra.form = static_cast<uint8_t>(form);
  extra.value = ToI16(value);
}

void CDvItem::RollUnidentified() {
  if (!IsEquipment() || grade < static_cast<uint32_t>(kGradeMagic)) return;
  const int64_t g = std::min<uint32_t>(grade, kGradeUnique);
  // Each grade below 4 lowers the balance rate by 10: a rate of 60 gives 30, 40, 50 and 60 for
  // grades 1 to 4. The chance doesn't fall below 10.
  const int64_t chance = std::max<int64_t>(10, Balance(kBalanceUnidentified) + (g * 5 - 20) * 2);
  if (Random(100) + 1 <= chance) unidentified = 1;
}

void CDvItem::Randomize() {
  RollGrade();
  RollSetAffix();
  // The level of 1 matters only for items of the other kind; equipment ignores it.
  RollOptions(1);
}

void CDvItem::InitFromTable(int32_t itemId) {
  *this = CDvItem();
  // An id that doesn't fit leaves the item empty, with a quantity as in a fresh record.
  if (itemId < 0 || itemId > INT16_MAX) return;
  id = static_cast<int16_t>(itemId);
  const int32_t wear = std::clamp(Column(kColumnDurability), 0, int32_t{UINT8_MAX});
  durability = static_cast<uint8_t>(wear);
  maxDurability = static_cast<uint8_t>(wear);
  for (int base = 0; base < 2; ++base) {
    // Each base option takes three columns in a row: type, value and form. A type of -1 means
    // there is none.
    const int column = kColumnOption0Type + 3 * base;
    const int32_t type = Column(column);
    if (type != -1) AddOption(type, Column(column + 1), Column(column + 2));
  }
  quantity = 1;
}

void CDvItem::SetUnidentified(bool flag) {
  // On anything but equipment the call has no effect.
  if (IsEquipment()) unidentified = flag ? 1 : 0;
}
