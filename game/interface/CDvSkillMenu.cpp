/*
 * Draws the hero's skills as a two-page tree and handles learning and quick slots. BuildSkillTable
 * maps each tree cell to an index into the hero's skills, and drawing, moves and commands go
 * through that map, so it has to be built before the tree shows anything. Keys move between the
 * page tabs and the cells, and Select opens a popup of the commands that apply. Popup answers
 * return through static callbacks with the menu as context and act on the cell selected at that
 * moment. Skill data is read from the hero anew on each use.
 */
#include "CDvSkillMenu.h"

#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvSkill.h"
#include "CDvStrMgr.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsStringBBF.h"
#include "CKsStringTable.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "CTxPZFMgr.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kSource[] = "DvSkillMenu";
constexpr int kNumberFont = 2;
constexpr int kSkillIconEntry = 8;  // "SkillIcon" of the common group
constexpr int32_t kCellColumn = 24;
constexpr int32_t kPageColumn = 2;
// Effects whose absolute values are in hundredths; the two continuous damages.
constexpr int32_t kPoisonEffect = 23;
constexpr int32_t kBleedEffect = 24;
constexpr int32_t kNameOnlyEffects = 6;  // 0-5

// Indexed by a skill's effect kind, so the order is fixed.
constexpr const char* kEffectNames[CDvSkillMenu::kEffectNameCount] = {
    "HP/Health Increase",  "SP/Stamina",      "Attack/Strength",       "Attack/Movement",
    "Evade/Movement",      "Critical/Movement", "Strength",            "Physical Attack",
    "Physical Defense",    "Magic Attack",    "Magic Resistance",      "Critical Attack Damage",
    "Final Damage",        "Accuracy",        "Evade Chance",          "Critical Attack Chance",
    "Knock Down",          "Evade Critical Attack", "HP Restore",      "Numbing",
    "Stun",                "Cloak",           "Slow",                  "Poisoned",
    "Bleeding",            "Confusion",       "Rage",                  "Summon",
    "Damage Reflect",      "Teleport"};
// Indexed by the command value, so the labels must follow the order of the kCommand constants.
constexpr const char* kCommandLabels[CDvSkillMenu::kCommandCount] = {"Learn", "Quick Slot", "Disable Slot"};

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF7F7F7F;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kLime = 0xFFAFFF00;  // (175, 255, 0)
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kOrange = 0xFFFF7F00;
constexpr uint32_t kSpBlue = 0xFF8080FF;  // (128, 128, 255)
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kButtonGrey = 0xFFA0A0A0;  // (160, 160, 160)
constexpr uint32_t kBlack = 0xFF000000;

// The command popup's geometry, and the quick-slot choice's.
constexpr int kPopupGap = 2;
constexpr int kPopupRise = 21;
constexpr int kEntryPitch = 16;
constexpr int kEntryHeight = 14;
constexpr int kLabelInset = 2;
constexpr int kGlyphAdvance = 6;
constexpr int kChoiceW = 20;
// Room for four boxes at the pitch below: 4 * 18 + 2 = 74.
constexpr int kChoiceH = 74;
constexpr int kChoiceBox = 16;
constexpr int kChoicePitch = 18;
// The information box: its lines and the description's box.
constexpr int kInfoElement = 3;
constexpr int kInfoLineHeight = 14;
constexpr int kDescriptionW = 225;

void Origin(int* x, int* y) { MenuPageOrigin(x, y); }

void DrawText(const char* text, int x, int y, uint32_t colour) {
  CKsStringBBF renderer(0);
  renderer.SetColor(CKsGraphics::PixelOf(colour));
  renderer.DrawText(text, x, y, -1, -1, -1, 0, -1, nullptr);
}

void DrawNumbers(int x, int y, const char* text, uint32_t colour) {
  if (CDvGraphics* graphics = CDvGraphics::Instance())
    graphics->DrawNumberString(kNumberFont, x, y, text, 0, static_cast<int32_t>(colour), false, true);
}

// Takes down a quick-slot choice together with the command popup it was opened from.
void CloseAllPopups() {
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
}

// The icon frame of a skill (one reference the caller releases), or null.
CTxPZxFrame* SkillIconFrame(const CDvSkill& skill) {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* icons = common ? common->GetResource(kSkillIconEntry, nullptr, true) : nullptr;
  CTxPZxMgr* set = icons ? icons->set : nullptr;
  if (!set || !set->frames || !skill.IsValid()) return nullptr;
  const int32_t icon = skill.GetIconId();
  // The icon id comes from the skill's data, so it is checked against the frame cache before use.
  if (icon < 0 || icon >= set->frames->cacheCount) return nullptr;
  return set->frames->GetFrame(icon, set->images, 0, 0, 0);
}

// The button index of a popup's answer, -1 for anything else.
int ChosenButton(int result) {
  return (result & CKsUIPopupUI::kButtonChosen) ? result & 0xFFFF : -1;
}

// Needs a free skill point besides the hero's own conditions. It decides the green colour as well
// as the Learn command, so the two agree.
bool Learnable(const CDvPlayer& hero, const CDvSkill& skill) {
  return hero.skillPoints > 0 && hero.CanLearnSkill(skill);
}

}  // namespace

void CDvSkillMenu::OnClose() {}

void CDvSkillMenu::Create() {
  std::fill(commands, commands + kCommandCount, kCommandNone);
  // -1 marks a cell without a skill, as index 0 is a real one.
  std::fill(firstCells, firstCells + kFirstCells, int8_t{-1});
  std::fill(secondCells, secondCells + kSecondCells, int8_t{-1});
  // Names no cell until ResetCursor or entering the tree sets it to 0.
  selectedCell = -1;
  treePage = 0;
  nextLevel = 0;
}

// Puts the focus back on the tabs with the first page showing; the cell tables and the next-level
// switch keep their values.
void CDvSkillMenu::ResetCursor() {
  mode = kModeTabs;
  selectedCell = 0;
  treePage = 0;
}

void CDvSkillMenu::BuildSkillTable() {
  // Cleared before the hero is looked up, so without a hero both pages are empty instead of
  // showing old entries.
  std::fill(firstCells, firstCells + kFirstCells, int8_t{-1});
  std::fill(secondCells, secondCells + kSecondCells, int8_t{-1});
  const CDvPlayer* hero = DvHero();
  if (!hero) return;
  // Cells store the index, not a pointer, and as int8_t, so skill indices have to stay below 128.
  // If two skills name the same cell, the later one takes it.
  for (int i = 0; i < kSkillSlots; ++i) {
    const CDvSkill& skill = hero->skills[i];
    if (!skill.IsValid()) continue;
    // Only a page column of exactly 1 means the second page; other values fall on the first.
    const bool second = skill.GetColumn(kPageColumn) == 1;
    const int32_t cell = skill.GetColumn(kCellColumn);
    // A cell the page lacks (-1 among them) leaves the skill off the tree.
    if (!KsAssertData(kSource, __LINE__, cell >= 0 && cell < (second ? kSecondCells : kFirstCells), kKsWrongResult))
      continue;
    (second ? secondCells : firstCells)[cell] = static_cast<int8_t>(i);
  }
}

// Gives -1 for an empty cell as well as for a page or cell out of range, so callers need a single
// test.
int32_t CDvSkillMenu::CellSkill(int32_t page, int32_t cell) const {
  if (page == 0) return cell >= 0 && cell < kFirstCells ? firstCells[cell] : -1;
  if (page == 1) return cell >= 0 && cell < kSecondCells ? secondCells[cell] : -1;
  return -1;
}

// The pointer leads into the hero's own array, so LevelUp changes the real skill through it.
CDvSkill* CDvSkillMenu::SelectedSkill() const {
  const int32_t index = SelectedSkillIndex();
  CDvPlayer* hero = DvHero();
  if (!hero || index < 0 || index >= kSkillSlots) return nullptr;
  return &hero->skills[index];
}

// Tells whether there is a next level to show: the skill is learned and below its maximum. Skill
// points play no part here; Learnable tests those.
bool CDvSkillMenu::CanLearn() const {
  const CDvSkill* skill = SelectedSkill();
  return skill && skill->IsLearned() && skill->level < skill->GetMaxLevel();
}

// OpenCommandPopup fills the entries from the front, so the first empty one ends them.
int32_t CDvSkillMenu::CommandCount() const {
  int32_t n = 0;
  while (n < kCommandCount && commands[n] != kCommandNone) ++n;
  return n;
}

int CDvSkillMenu::KeyProcess(int key) {
  if (mode != kModeTree) {
    // leaveUp is raised by Up on the tabs and dropped by the next other key.
    if (key == KS_KEYIDX_UP) {
      leaveUp = 1;
    } else {
      leaveUp = 0;
      leaveDown = 0;
    }
    if (key == KS_KEYIDX_DOWN || key == KS_KEYIDX_SELECT) {
      mode = kModeTree;
      // Entry is at cell 0 even when that cell is empty; drawing and commands both accept an empty
      // selection.
      selectedCell = 0;
      // Restarts the description's scrolling for the newly selected skill.
      if (CDvGameUI* ui = CDvGameUI::Instance()) ui->ResetScrollingText();
    } else if (key == KS_KEYIDX_LEFT || key == KS_KEYIDX_RIGHT) {
      // With two pages, Left and Right both simply switch to the other one.
      treePage = treePage == 0 ? 1 : 0;
    }
    return key;
  }
  if (key == KS_KEYIDX_HASH) {
    // The switch stays on when the selection moves, so DrawSkillInfo tests CanLearn again for the
    // skill it shows.
    if (CanLearn()) nextLevel = nextLevel ? 0 : 1;
  } else if (key >= KS_KEYIDX_UP && key <= KS_KEYIDX_RIGHT) {
    // The range test before this relies on the four direction keys lying between Up and Right.
    MoveSelection(key);
  } else if (key == KS_KEYIDX_SELECT) {
    OpenCommandPopup();
  }
  return key;
}

void CDvSkillMenu::MoveSelection(int key) {
  // Remembered to tell at the end whether a different skill was reached.
  const int32_t before = SelectedSkillIndex();
  if (treePage == 1) {
    int32_t cell = selectedCell;
    if (key == KS_KEYIDX_UP) {
      // On the second page, Up from any cell of the top row returns to the tabs.
      if (selectedCell < kSecondColumns) {
        mode = kModeTabs;
        selectedCell = 0;
        return;
      }
      cell -= kSecondColumns;
    } else if (key == KS_KEYIDX_DOWN) {
      cell += kSecondColumns;
    } else if (key == KS_KEYIDX_LEFT) {
      // Cells lie in pairs, the even one on the left: Left takes 3 to 2 but leaves 2 alone, so
      // sideways moves stay in their row.
      if (selectedCell % 2 == 1) --cell;
    } else if (selectedCell % 2 == 0) {
      ++cell;
    }
    // A step past the last row is dropped. Empty cells are accepted on this page, unlike on the
    // first.
    if (cell >= 0 && cell < kSecondCells) selectedCell = cell;
  } else {
    // On the first page only cell 0 leads back to the tabs; Up from another cell looks for a skill
    // above it.
    if (key == KS_KEYIDX_UP && selectedCell == 0) {
      mode = kModeTabs;
      return;
    }
    const int32_t step = key == KS_KEYIDX_UP     ? -kFirstColumns
                         : key == KS_KEYIDX_DOWN ? kFirstColumns
                         : key == KS_KEYIDX_LEFT ? -1
                                                 : 1;
    // Walks on in the same direction over empty cells to the next skill: from 3, Right passes an
    // empty 4 and lands on a filled 5. Sideways steps have no row limit, so they can run into the
    // neighbouring row. If nothing is found the selection stays.
    for (int32_t cell = selectedCell + step; cell >= 0 && cell < kFirstCells; cell += step) {
      if (firstCells[cell] >= 0) {
        selectedCell = cell;
        break;
      }
    }
  }
  // A key that does not change the skill leaves the description scrolling undisturbed.
  if (SelectedSkillIndex() != before) {
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->ResetScrollingText();
  }
}

bool CDvSkillMenu::SelectedCellRect(int* x, int* y, int* w, int* h) const {
  int x0 = 0;
  int y0 = 0;
  Origin(&x0, &y0);
  KsRect rect{};
  // The outputs are written only on success, so callers must test the result.
  if (!DvItemRect(DvMenuLayout(), kTreeGroup + treePage, selectedCell, &rect)) return false;
  *x = x0 + rect.x;
  *y = y0 + rect.y;
  *w = rect.w;
  *h = rect.h;
  return true;
}

void CDvSkillMenu::OpenCommandPopup() {
  CloseAllPopups();
  // Cleared before the early returns, so commands of the previous skill cannot be answered later.
  std::fill(commands, commands + kCommandCount, kCommandNone);
  const CDvSkill* skill = SelectedSkill();
  const CDvPlayer* hero = DvHero();
  // An empty cell (the second page's moves and the entry at cell 0 reach them) opens nothing.
  if (!skill || !hero || !skill->IsValid()) return;
  const int32_t index = SelectedSkillIndex();
  const bool learnable = Learnable(*hero, *skill);
  const CDvGameUI* ui = CDvGameUI::Instance();
  // Quick slots hold the skill index as one byte, hence the cast for the search.
  const bool onBar = ui && ui->FindQuickSlotIndex(CDvGameUI::kQuickSkill, static_cast<uint8_t>(index)) >= 0;
  const int32_t slotCommand = onBar ? kCommandDisableSlot : kCommandQuickSlot;
  int n = 0;
  // On the first page a skill at its maximum offers only its slot command. One at level 2 of 5
  // offers Learn, if a point is free, and the slot command; one at level 0 can offer Learn alone.
  // The second page never offers slots.
  if (treePage == 0 && skill->level >= skill->GetMaxLevel()) {
    commands[n++] = slotCommand;
  } else {
    if (learnable) commands[n++] = kCommandLearn;
    if (skill->level > 0 && treePage == 0) commands[n++] = slotCommand;
  }
  if (n == 0) return;
  int cx = 0, cy = 0, cw = 0, ch = 0;
  if (!SelectedCellRect(&cx, &cy, &cw, &ch)) return;
  size_t longest = 0;
  for (int i = 0; i < n; ++i) longest = std::max(longest, std::strlen(kCommandLabels[commands[i]]));
  // One glyph more than the longest label, plus 4: "Disable Slot" has 12 letters and gives 6 * 13
  // + 4 = 82, "Learn" alone gives 40.
  const int w = kGlyphAdvance * (static_cast<int>(longest) + 1) + 4;
  const int h = kEntryPitch * n + 2;
  const int x = cx + cw + kPopupGap;
  const int y = cy - kPopupRise;
  if (!ShowMessagePopupAt(x, y, CKsUIMgr::kBoxPlain, nullptr, -1, w, h, 0, false)) return;
  CKsUIPopupUI* popup = CKsUIMgr::Instance()->GetTopPopup();
  if (!popup) return;
  for (int i = 0; i < n; ++i) {
    const int by = y + 1 + kEntryPitch * i;
    // The colour prefix takes 8 characters and the longest label 12, so 32 bytes are enough with
    // the terminator.
    char label[32];
    std::snprintf(label, sizeof label, "!c000000%s", kCommandLabels[commands[i]]);
    // Buttons are added in the order of commands, because the answer's button number is used as
    // the index into that array.
    popup->AddObj(CKsUIPopupObj::kButton, x, by, w, kEntryHeight, 0, kBlack, kButtonGrey);
    popup->AddObj(CKsUIPopupObj::kText, x + kLabelInset, by + kLabelInset, w - kLabelInset, kEntryHeight - kLabelInset,
                  reinterpret_cast<uintptr_t>(label), kBlack, kButtonGrey);
  }
  popup->focus = 0;
  popup->callback = &CDvSkillMenu::OnCommandPopup;
  popup->context = reinterpret_cast<uintptr_t>(this);
}

int CDvSkillMenu::OnCommandPopup(uintptr_t context, int result) {
  // These two go back before the masking below, which would turn -1 into entry 65535.
  if (result == CKsUIPopupUI::kNothing || result == CKsUIPopupUI::kCancel) return result;
  auto* menu = reinterpret_cast<CDvSkillMenu*>(context);
  return menu ? menu->OnCommand(result & 0xFFFF) : CKsUIPopupUI::kNothing;
}

int CDvSkillMenu::OnCommand(int32_t entry) {
  // An answer past the entries means nothing.
  if (entry < 0 || entry >= CommandCount()) return CKsUIPopupUI::kNothing;
  switch (commands[entry]) {
    case kCommandLearn: return LevelUp();
    // Returning kNothing leaves the command popup in place beneath the choice; OnSkillCommand
    // closes both.
    case kCommandQuickSlot: OpenQuickSlotChoice(); return CKsUIPopupUI::kNothing;
    case kCommandDisableSlot: return ClearQuickSlot();
    default: return CKsUIPopupUI::kNothing;
  }
}

// Takes it that Learn was offered by OpenCommandPopup, which checked the point and the hero's
// conditions; neither is tested again here.
int CDvSkillMenu::LevelUp() {
  CDvSkill* skill = SelectedSkill();
  CDvPlayer* hero = DvHero();
  if (!skill || !hero) return CKsUIPopupUI::kNothing;
  // The clamp holds the level at its maximum: 4 of 5 becomes 5, and 5 stays 5.
  skill->level = static_cast<uint8_t>(std::clamp<int32_t>(skill->level + 1, 0, skill->GetMaxLevel()));
  hero->skillPoints = static_cast<int16_t>(std::max(0, hero->skillPoints - 1));
  // Comes after the level change, so the recalculation already sees the new level.
  hero->RecalcAbilities(false, false);
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kLearnSound, -1, false);
  return 0;
}

int CDvSkillMenu::ClearQuickSlot() {
  CDvGameUI* ui = CDvGameUI::Instance();
  const int32_t index = SelectedSkillIndex();
  if (ui && index >= 0) {
    // The slot is searched anew, as the popup entry carries only the command and not the slot
    // number.
    const int32_t slot = ui->FindQuickSlotIndex(CDvGameUI::kQuickSkill, static_cast<uint8_t>(index));
    if (slot >= 0) ui->ClearQuickSlot(slot);
  }
  return 0;
}

void CDvSkillMenu::OpenQuickSlotChoice() {
  int cx = 0, cy = 0, cw = 0, ch = 0;
  CDvGameUI* ui = CDvGameUI::Instance();
  const CDvPlayer* hero = DvHero();
  if (!ui || !hero || !SelectedCellRect(&cx, &cy, &cw, &ch)) return;
  const int x = cx + cw + kPopupGap;
  const int y = cy - kPopupRise;
  if (!ShowMessagePopupAt(x, y, CKsUIMgr::kBoxPlain, nullptr, -1, kChoiceW, kChoiceH, 0, false)) return;
  CKsUIPopupUI* popup = CKsUIMgr::Instance()->GetTopPopup();
  if (!popup) return;
  // Button k stands for quick slot k, so the answer can be used directly as the slot number.
  for (int k = 0; k < kSkillQuickSlots; ++k) {
    const int bx = x + (kChoiceW - kChoiceBox) / 2;
    const int by = y + 1 + kChoicePitch * k;
    popup->AddObj(CKsUIPopupObj::kButton, bx, by, kChoiceBox, kChoiceBox, 0, kBlack, kButtonGrey);
    const uint8_t id = ui->QuickSlotId(k);
    // Slots holding something other than a skill keep a plain button. The id is checked before it
    // indexes the hero's skills.
    if (ui->QuickSlotKind(k) != CDvGameUI::kQuickSkill || id >= kSkillSlots) continue;
    if (CTxPZxFrame* frame = SkillIconFrame(hero->skills[id])) {
      popup->AddObj(CKsUIPopupObj::kFrame, bx, by, kChoiceBox, kChoiceBox, reinterpret_cast<uintptr_t>(frame), kBlack,
                    kButtonGrey);
      // Gives back the reference SkillIconFrame took, after the popup has been handed the frame.
      frame->Release();
    }
  }
  popup->focus = 0;
  popup->callback = &CDvSkillMenu::OnSkillCommand;
  popup->context = reinterpret_cast<uintptr_t>(this);
}

int CDvSkillMenu::OnSkillCommand(uintptr_t context, int result) {
  if (result == CKsUIPopupUI::kCancel) return result;
  const int slot = ChosenButton(result);
  auto* menu = reinterpret_cast<CDvSkillMenu*>(context);
  // The range test also turns away kNothing, which is -1: it passes the flag test and its low 16
  // bits read as 65535.
  if (!menu || slot < 0 || slot >= kSkillQuickSlots) return CKsUIPopupUI::kNothing;
  // The skill is the one selected when the answer arrives, as the popup does not carry it.
  menu->AssignQuickSlot(menu->SelectedSkillIndex(), slot);
  CloseAllPopups();
  return result;
}

void CDvSkillMenu::AssignQuickSlot(int32_t skillIndex, int32_t slot) {
  KsAssert(kSource, __LINE__, slot >= 0 && slot < kSkillQuickSlots, kKsOutOfArrayIndex);
  // Repeats the asserted condition, so a bad slot is refused even where the assertion does not
  // stop the program.
  if (slot < 0 || slot >= kSkillQuickSlots) return;
  const CDvPlayer* hero = DvHero();
  CDvGameUI* ui = CDvGameUI::Instance();
  if (!hero || !ui || skillIndex < 0 || skillIndex >= kSkillSlots) return;
  // A skill that is not yet learned cannot be put on a slot.
  if (!hero->skills[skillIndex].IsLearned()) return;
  ui->SetQuickSlot(slot, CDvGameUI::kQuickSkill, static_cast<uint8_t>(skillIndex));
}

void CDvSkillMenu::Draw() {
  CKsUIData* page = DvMenuLayout();
  const CDvPlayer* hero = DvHero();
  CKsGraphics* g = CKsGraphics::Instance();
  if (!page || !hero || !g) return;
  int x0 = 0;
  int y0 = 0;
  Origin(&x0, &y0);
  const int group = kTreeGroup + (treePage == 1 ? 1 : 0);
  page->DrawGroup(x0, y0, group);
  const int cells = treePage == 1 ? kSecondCells : kFirstCells;
  for (int cell = 0; cell < cells; ++cell) {
    const int32_t index = CellSkill(treePage, cell);
    KsRect rect{};
    // Cells without a skill, or without an element in the layout, are left as the page background
    // shows them.
    if (index < 0 || !DvItemRect(page, group, cell, &rect)) continue;
    const CDvSkill& skill = hero->skills[index];
    if (!skill.IsValid()) continue;
    const bool learnable = Learnable(*hero, skill);
    const int x = x0 + rect.x;
    const int y = y0 + rect.y;
    // Learnable is tested first, so a learned skill that can still be raised shows green and not
    // yellow.
    g->FillRect(x, y, rect.w, rect.h, learnable ? kGreen : skill.IsLearned() ? kYellow : kGrey);
    if (CTxPZxFrame* frame = SkillIconFrame(skill)) {
      // Subtracting the frame's own offset centres the visible picture. A frame 20 wide with left
      // -10 in a cell 24 wide is drawn at x + 12 and covers x + 2 to x + 22.
      frame->Draw(x + rect.w / 2 - frame->left - frame->width / 2, y + rect.h / 2 - frame->top - frame->height / 2,
                  0, 0, 0);
      frame->Release();
    }
    char text[8];
    std::snprintf(text, sizeof text, "%2d", static_cast<int>(skill.GetRequiredLevel()));
    // The required level is white once the hero has reached it, whatever else is missing for
    // learning.
    DrawNumbers(x + 1, y + rect.h - 6, text, hero->level >= skill.GetRequiredLevel() ? kWhite : kGrey);
  }
  KsRect box{};
  if (DvItemRect(page, kTabsGroup, kPointsElement, &box)) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(hero->skillPoints));
    DrawText(text, x0 + box.x + 2, y0 + box.y + 1, hero->skillPoints > 0 ? kLime : kRed);
  }
  const bool onTree = mode == kModeTree;
  // On the tabs the page number is also the tab's element. The frame lies one pixel outside the
  // box and is drawn after the cells, so they do not cover it.
  if (onTree ? DvItemRect(page, group, selectedCell, &box) : DvItemRect(page, kTabsGroup, treePage, &box))
    g->DrawRect(x0 + box.x - 1, y0 + box.y - 1, box.w + 2, box.h + 2, kOrange);
  if (onTree) DrawSkillInfo();
}

void CDvSkillMenu::DrawSkillInfo() {
  CKsUIData* page = DvMenuLayout();
  const CDvSkill* skill = SelectedSkill();
  CDvPlayer* hero = DvHero();
  KsRect box{};
  // An empty cell has no box.
  if (!skill || !hero || !skill->IsValid() || !DvItemRect(page, kTabsGroup, kInfoElement, &box)) return;
  int x0 = 0;
  int y0 = 0;
  Origin(&x0, &y0);
  const int x = x0 + box.x + 2;
  int y = y0 + box.y + 2;
  // A skill that is unlearned or at its maximum ignores the next-level switch.
  const bool next = nextLevel && CanLearn();
  const int32_t maxLevel = skill->GetMaxLevel();
  const int32_t shown = next ? skill->level + 1 : skill->level;
  // A skill at level 0 has no values yet, so level 1 is looked up: the box reads "0/5" above the
  // cost and effect of level 1.
  const int32_t at = std::max(1, shown);
  char text[128];
  // Draws the current text and moves down one line, so an omitted optional line leaves no gap.
  auto line = [&](uint32_t colour) {
    DrawText(text, x, y, colour);
    y += kInfoLineHeight;
  };
  if (next) {
    std::snprintf(text, sizeof text, "%s", "Next LVL");
    line(kOrange);
  } else {
    const char* name = skill->GetName();
    std::snprintf(text, sizeof text, "%s", name ? name : "");
    // Yellow at the maximum, green when a point can be spent now, red otherwise.
    line(skill->level >= maxLevel ? kYellow : Learnable(*hero, *skill) ? kGreen : kRed);
  }
  std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(shown), static_cast<int>(maxLevel));
  line(kWhite);
  const int32_t cost = hero->CalcSPCost(skill->GetSpCost(at), true);
  // A cost of 1 shows no text, but the line is still drawn and keeps its height.
  if (cost == 1) text[0] = '\0';
  else std::snprintf(text, sizeof text, "[SP%d]", static_cast<int>(cost));
  // Red means the cost is above the hero's maximum SP, not merely above what is left.
  line(hero->GetAbility(AbMaxSp) < cost ? kRed : kSpBlue);
  const int32_t extra = skill->GetValueA(at);
  if (extra > 0) {
    std::snprintf(text, sizeof text, "%s(%d%%)", "Additional Damage", static_cast<int>(extra));
    line(kWhite);
  }
  const int32_t effect = skill->GetEffectKind();
  // An effect kind outside the name table adds no effect lines.
  if (effect >= 0 && effect < kEffectNameCount) {
    const int32_t chance = skill->GetValueB(at);
    const int32_t duration = skill->GetValueC(at);
    int32_t value = skill->GetValueD(at);
    const bool percent = skill->GetPercentFlag() == 1;
    const char* unit = percent ? "%" : "";
    if (effect < kNameOnlyEffects) {
      std::snprintf(text, sizeof text, "%s", kEffectNames[effect]);
      line(kCyan);
    } else {
      // Poison and bleeding take this form only with both a damage value and a duration; otherwise
      // they are shown like other effects.
      if ((effect == kPoisonEffect || effect == kBleedEffect) && value > 0 && duration > 0) {
        std::snprintf(text, sizeof text, "Continuous Damage(%d%s)", static_cast<int>(value), unit);
      } else if (chance != 100) {
        // A chance below certainty is shown in place of the value; at exactly 100 the value
        // appears instead.
        std::snprintf(text, sizeof text, "%s(Chance:%d%s)", kEffectNames[effect], static_cast<int>(chance), "%");
      } else {
        // Accuracy, the evade chance and both critical chances are held in hundredths unless they
        // are percentages. The division drops the fraction, so 250 shows as 2.
        if (!percent && (effect == 13 || effect == 14 || effect == 15 || effect == 17)) value /= 100;
        std::snprintf(text, sizeof text, "%s(%d%s)", kEffectNames[effect], static_cast<int>(value), unit);
      }
      line(kWhite);
      if (duration > 0) {
        std::snprintf(text, sizeof text, "Duration(%dF)", static_cast<int>(duration));
        line(kWhite);
      }
    }
  }
  CDvStrMgr* strings = CDvStrMgr::Instance();
  CKsStringTable* table = strings ? strings->Get(StrSkill) : nullptr;
  // Looked up by the skill's id, not by its place in the hero's array. The text starts at the y
  // left by the lines above it.
  const char* description = table ? table->GetString(skill->id) : nullptr;
  if (description) {
    if (CDvGameUI* ui = CDvGameUI::Instance())
      ui->DrawScrollingText(description, x, y, kDescriptionW, kInfoLineHeight, 0, 1);
  }
}
