#include "CDvItemMenu.h"

#include "CDvGameUI.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"

const char CDvItemMenu::kCommandNames[kCommandCount][kCommandNameBytes] = {
    "Move", "Equip", "Disarm", "Use", "Dispose", "Quick Slot", "Disable Slot", "Analyze", "Repair"};
const char CDvItemMenu::kPageTitles[kPageCount][kPageTitleBytes] = {"EQUIPMENT", "ORNAMENTS", "MISC",
                                                                    "ENCHANTMENT"};
const char* const CDvItemMenu::kAnalysisTexts[kAnalysisTextCount] = {
    "Analyzing   ", "Analyzing.  ", "Analyzing.. ", "Analyzing...", "Analyzing Complete!",
    "Where did you get this?", "Is this yours?", "Hmm...", "Not bad, not bad at all...",
    "This is a rare collectible item...", "Give this to me... My precious~!!", "You're really lucky...",
    "You're still here?"};
const char CDvItemMenu::kKindNames[5][kKindNameBytes] = {"Weapon", "Helmet", "Armor", "Glove", "Shoe"};

uint8_t CDvItemMenu::setView = 0;
uint8_t CDvItemMenu::analysisCounter = 0;

// The host's side for now: the keys come back to the tab bar.
void CDvItemMenu::OnClose() { ItemMenuMode = kItemMenuNormal; }
void CDvItemMenu::ResetCursor() {}
int CDvItemMenu::KeyProcess(int key) {
  leaveUp = 1;
  leaveDown = 1;
  return key;
}
void CDvItemMenu::Draw() {}
void CDvItemMenu::Create() {}
void CDvItemMenu::Destroy() {}
void CDvItemMenu::ShowItemInfo() {}
int32_t CDvItemMenu::GetSelectedInventoryIndex() const { return -1; }
bool CDvItemMenu::GetSlotRect(int32_t, KsRect*) { return false; }
void CDvItemMenu::SelectIndex(int32_t) {}
bool CDvItemMenu::StartItemEffect(int32_t) { return false; }
void CDvItemMenu::OnSelect(int32_t) {}
void CDvItemMenu::OnItemCommand(int32_t, int32_t) {}
void CDvItemMenu::ResetKeymaps() {}
