// The quest popup (offer, progress, report) and its answers.
#include "CDvGameState.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsInputKey.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"

#include <cstdint>

namespace {

// XlsQUEST.
constexpr int kColName = 1;
constexpr int kColType = 2;
constexpr int kColFollowUp = 3;
// Used in place of the normal follow-up when it is not 0 and the slot's recorded answer is no.
constexpr int kColFollowUpAfterNo = 4;
constexpr int32_t kMainType = 0;
constexpr uint32_t kAnswerNo = 2;
constexpr int32_t kOfferScript = 1;

// The box and its content, from the box's corner.
constexpr int kBoxW = 158;
constexpr int kBoxH = 160;
constexpr int kTitleBarX = 6, kTitleBarY = 4, kTitleBarW = 146, kTitleBarH = 16;
constexpr int kNameX = 10, kNameY = 7, kNameW = 138, kNameH = 12;
constexpr int kTextBoxX = 6, kTextBoxY = 27, kTextBoxW = 146, kTextBoxH = 108;
// The text is as wide as the width FormatQuestText measures with, so its line breaks and height
// agree with the box.
constexpr int kTextX = 10, kTextY = 32, kTextW = CDvQuestMgr::kTextWidth, kTextH = 103;
constexpr int32_t kTextBytes = 1024;

constexpr uint32_t kGrey127 = 0xFF7F7F7F;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kDark = 0xFF343134;  // (52, 49, 52)
// The title in native pixels, its shadow at half brightness.
constexpr uint32_t kWhitePixel = 0xFFFF;
constexpr uint32_t kOrangePixel = 0xFBE0;  // (255, 127, 0)
// Halves all three channels of a 5-6-5 pixel at once. The mask drops the bit each channel shifts
// into its neighbour: 0xFFFF becomes 0x7BEF, and the orange 0xFBE0 becomes 0x79E0.
constexpr uint32_t HalfBright(uint32_t pixel) { return (pixel >> 1) & 0x7BEF; }

int32_t QuestCell(int column, int32_t quest) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsQUEST) : nullptr;
  return table ? table->GetInt(column, quest) : 0;
}

const char* QuestName(int32_t quest) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsQUEST) : nullptr;
  const char* name = table ? table->GetPtr(kColName, quest) : nullptr;
  return name ? name : "";
}

// With the quest table missing the cell reads 0, which is the main type, so the quest is then
// treated as a main quest.
bool IsMainQuest(int32_t quest) { return QuestCell(kColType, quest) == kMainType; }

bool ScriptsRun() {
  const CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  return scripts && scripts->IsRunning();
}

void ConsumeKey() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void SetScriptRunning(bool running) {
  if (CDvGameState* state = CDvGameState::Current()) state->SetScriptRunning(running);
}

void CloseAllPopups() {
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
}

void RefreshNpcMarks() {
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->UpdateNpcQuestStates();
}

// Every answer gives the game its controls back; outside a script the world runs again.
void LeaveDialog() {
  // Sent before the script check, so the controls return in either case. A running script keeps
  // the world halted and ends that itself.
  SendOverlayCommand("changeToGameControl");
  if (ScriptsRun()) return;
  ConsumeKey();
  SetScriptRunning(false);
}

}  // namespace

// Opens the box, adds the title and text to it and picks the callback for the mode. The quest goes
// to the callback through dialogQuest_, so that has to be set before an answer can arrive.
void CDvQuestMgr::ShowQuestDialog(int32_t quest, int32_t mode) {
  CloseAllPopups();
  SendOverlayCommand("changeToGameMenuControl");
  dialogQuest_ = static_cast<uint32_t>(quest);
  const bool main = IsMainQuest(quest);
  // Only a side quest's offer can be declined.
  const int kind = mode == kDialogOffer && !main ? CKsUIMgr::kBoxYesNo : CKsUIMgr::kBoxOk;
  if (!ShowMessagePopup(kind, nullptr, -1, kBoxW, kBoxH, 0, false)) return;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  CKsUIPopupUI* popup = ui ? ui->GetTopPopup() : nullptr;
  // The parts below are placed from the first part's corner, so an empty popup cannot be filled.
  if (!popup || popup->objects.Count() == 0) return;
  // The box's panel is its first part.
  const CKsUIPopupObj* box = *popup->objects.At(0);
  const int left = box->x;
  const int top = box->y;

  // A quest not carried shows the objectives it would start with.
  QuestSlot fresh;
  const int32_t index = FindSlot(quest);
  if (index < 0) {
    fresh.quest = static_cast<uint32_t>(quest);
    // This slot is only lent to FormatQuestText; showing an offer does not take up one of the
    // carried slots.
    fresh.LoadObjectives(quest);
  }
  char text[kTextBytes];
  FormatQuestText(index >= 0 ? slots[index] : fresh, text, sizeof text, mode);

  const char* name = QuestName(quest);
  const uint32_t title = main ? kOrangePixel : kWhitePixel;
  popup->AddObj(CKsUIPopupObj::kPlane, left + kTitleBarX, top + kTitleBarY, kTitleBarW, kTitleBarH, 0, kGrey127,
                kBlack);
  // The shadow sits one pixel to the right and is added before the title, so the title lies over
  // it.
  popup->AddObj(CKsUIPopupObj::kText, left + kNameX + 1, top + kNameY, kNameW, kNameH,
                reinterpret_cast<uintptr_t>(name), HalfBright(title), kDark);
  popup->AddObj(CKsUIPopupObj::kText, left + kNameX, top + kNameY, kNameW, kNameH, reinterpret_cast<uintptr_t>(name),
                title, kDark);
  popup->AddObj(CKsUIPopupObj::kPlane, left + kTextBoxX, top + kTextBoxY, kTextBoxW, kTextBoxH, 0, kGrey127, kDark);
  popup->AddObj(CKsUIPopupObj::kText, left + kTextX, top + kTextY, kTextW, kTextH, reinterpret_cast<uintptr_t>(text),
                kBlack, kDark);

  // Progress, like any unknown mode, gets the callback that only closes and changes no quest.
  switch (mode) {
    case kDialogOffer: popup->callback = &CDvQuestMgr::OnAcceptQuest; break;
    case kDialogReport: popup->callback = &CDvQuestMgr::OnReportQuest; break;
    default: popup->callback = &CDvQuestMgr::OnCancelQuestDialog; break;
  }
  // The world waits while the popup is open; inside a script it waits already.
  if (!ScriptsRun()) {
    ConsumeKey();
    SetScriptRunning(true);
  }
}

int CDvQuestMgr::OnAcceptQuest(uintptr_t, int result) {
  // No answer has been given yet, so the dialog stays as it is.
  if (result == CKsUIPopupUI::kNothing) return result;
  LeaveDialog();
  CDvQuestMgr* quests = Instance();
  if (!quests) return result;
  const auto quest = static_cast<int32_t>(dialogQuest_);
  // YES is button 0; a main quest's OK (or its cancel) cannot decline it.
  if (!IsMainQuest(quest) && (result & 0xFFFF) != 0) return result;
  // StartQuest may still refuse, for instance when the side slots are full, and shows its own
  // message then. The marks change only if the quest really started.
  if (quests->StartQuest(quest, true)) RefreshNpcMarks();
  return result;
}

// Pays the reward and then leads on to the next quest. The follow-up is only handed to its script
// here; its state and slot are untouched at this point.
int CDvQuestMgr::OnReportQuest(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  LeaveDialog();
  CDvQuestMgr* quests = Instance();
  if (!quests) return result;
  const auto quest = static_cast<int32_t>(dialogQuest_);
  int32_t followUp = QuestCell(kColFollowUp, quest);
  const int32_t afterNo = QuestCell(kColFollowUpAfterNo, quest);
  // The answer is read before the rewards empty the slot.
  const int32_t index = quests->FindSlot(quest);
  // With follow-up 12, after-no 15 and a recorded no, quest 15 comes next; with any other answer,
  // or an after-no of 0, it is 12.
  if (afterNo != 0 && index >= 0 && quests->slots[index].answer == kAnswerNo) followUp = afterNo;
  quests->GiveRewards(quest);
  // Comes after the rewards because completing the quest can open new offers, which the marks have
  // to show.
  RefreshNpcMarks();
  // Quest ids are 1-127: any other follow-up names none.
  if (followUp < 1 || followUp >= kQuestCount) return result;
  CloseAllPopups();
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->StartQuestScript(followUp, kOfferScript);
  return result;
}

// Also ends the halt of the world that ShowQuestDialog began, so closing a progress popup must
// pass through here.
int CDvQuestMgr::OnCancelQuestDialog(uintptr_t, int result) {
  if (result == CKsUIPopupUI::kNothing) return result;
  LeaveDialog();
  return result;
}
