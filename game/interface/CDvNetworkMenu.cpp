/*
 * Runs the paid-goods tab in two steps: Create only requests a page, and the next Update builds
 * the buying list and fills the draw and key task lists. Until then both lists are empty, so Draw
 * and KeyProcess have nothing to run. The key task reads the key from CKsInputKey and not from
 * KeyProcess's argument. A purchase goes from OnBuyListKey through AskBuy, which hangs
 * OnBuyConfirm on the popup; the answer checks entry, gold and bag again before anything is paid.
 * The menu owns its cursors and the buying list.
 */
#include "CDvNetworkMenu.h"

#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvShopMenu.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsKeymap.h"
#include "CKsKeymapScroll.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupUI.h"
#include "CTxBftFont.h"
#include "DvGameUtil.h"
#include "DvMessagePopup.h"
#include "KsAssert.h"
#include "KsKeyCode.h"
#include "PlatformHooks.h"

#include <new>

namespace {

constexpr char kSource[] = "DvNetworkMenu";

constexpr int kMenuSlot = 2;
constexpr int kPanelGroup = 0;
constexpr int kPanelSkip = 7;  // the panel's top rows stay uncovered
constexpr int kGoodsGroup = 6;
constexpr int kBoxGroup = 20;
constexpr int kBoxItem = 3;
constexpr int kBoxRaise = 16;
constexpr int kBoxLine = 16;
constexpr int kBoxInset = 5;
constexpr int kNameTop = 3;
constexpr int kPriceTop = 19;
constexpr int kTextTop = 37;
constexpr int kChargeText = 10;

constexpr int kTextBought = 11;
constexpr int kTextNoGold = 56;
constexpr int kTextSaved = 106;
constexpr int kSoundRefuse = 15;
constexpr int kSoundAsk = 16;
constexpr int kOkWidth = 160;
constexpr int kSavedFrames = 24;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kOrange = 0xFFFFA800;

constexpr uint8_t kCharGap = 1;
constexpr uint8_t kLineGap = 3;

// Never null, so the result can go straight into a popup.
const char* SysText(int n) {
  const char* text = GetSysString(n);
  return text ? text : "";
}

// The charge table's text of a goods record's row; none for a row the table lacks.
const char* ChargeText(const CDvItem& entry) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsChargeItem) : nullptr;
  if (!table) return nullptr;
  // The record's setId is its row in the charge table. A row outside the table gives null, and the
  // caller then leaves the description out.
  if (!KsAssertData(kSource, __LINE__, entry.setId >= 0 && entry.setId < table->GetRowCount(), kKsOutOfArrayIndex))
    return nullptr;
  return table->GetPtr(kChargeText, entry.setId);
}

}  // namespace

void CDvNetworkMenu::Create() {
  // Releases what an earlier call made, so Create may run again without leaking cursors or the
  // list.
  Destroy();
  page_ = kNoPage;
  requestedPage_ = kNoPage;
  // Rows of the four cursors. The third has 10 rows behind a window of 5 and stops at its ends;
  // the others wrap.
  static constexpr int kRows[kCursorCount] = {3, 5, 10, 5};
  for (int i = 0; i < kCursorCount; ++i) {
    CKsKeymap* cursor = i == 2 ? new (std::nothrow) CKsKeymapScroll : new (std::nothrow) CKsKeymap;
    KsAssert(kSource, __LINE__, cursor != nullptr, kKsNotEnoughMemory);
    // A cursor that could not be allocated stays null, which is why each later use tests for it.
    if (!cursor) continue;
    cursor->Init(1, kRows[i], CKsKeymap::kDigitsAsDirections, i == 2 ? 0 : CKsKeymap::kWrapY, false);
    cursors_[i] = cursor;
  }
  // The cast holds because index 2 is the one entry created as a CKsKeymapScroll; a change in the
  // loop above must be repeated here and in ResetCursor.
  if (auto* scroll = static_cast<CKsKeymapScroll*>(cursors_[2])) scroll->SetScrollWindow(0, 0, 1, 5);
  ResetCursor();
  // Only a request: CurrentPage stays -1 and there is no buying list until Update has run.
  requestedPage_ = kBuyListPage;
}

void CDvNetworkMenu::Destroy() {
  // The operations go first, so none is left that would work on the list deleted next.
  drawTasks_.Clear();
  keyTasks_.Clear();
  // The buying list is the menu's: nothing else deletes it.
  delete buyList_;
  buyList_ = nullptr;
  for (CKsKeymap*& cursor : cursors_) {
    delete cursor;
    cursor = nullptr;
  }
}

void CDvNetworkMenu::ResetCursor() {
  for (CKsKeymap* cursor : cursors_)
    if (cursor) cursor->SetPos(0, 0);
  // The window goes back with the position; otherwise the cursor could stand on row 0 while later
  // rows are visible.
  if (auto* scroll = static_cast<CKsKeymapScroll*>(cursors_[2])) scroll->SetScrollWindow(0, 0, 1, 5);
  mode = kBuyListMode;
}

void CDvNetworkMenu::Update() {
  // A request is used up when it is applied, so the list is built once per request and not on each
  // Update.
  if (requestedPage_ == kNoPage) return;
  page_ = requestedPage_;
  requestedPage_ = kNoPage;
  if (const CKsGraphics* g = CKsGraphics::Instance()) {
    if (CTxBftFont* font = g->GetFont()) {
      font->SetCharGap(kCharGap);
      font->SetLineGap(kLineGap);
    }
  }
  drawTasks_.Clear();
  keyTasks_.Clear();
  if (page_ != kBuyListPage) return;
  // A page applied again replaces its list.
  delete buyList_;
  buyList_ = new (std::nothrow) CDvShopMenu;
  // On failure the page counts as applied, but with empty task lists it draws nothing and takes no
  // keys.
  if (!KsAssertData(kSource, __LINE__, buyList_ != nullptr, kKsNotEnoughMemory)) return;
  buyList_->Create();
  buyList_->OpenList(CDvShopMenu::kKindCharge, 0);
  // The back panel is a solid black fill and has to be painted before the goods, so this push
  // order must stay matched to the order in which RunAll takes the tasks.
  drawTasks_.Push(&CDvNetworkMenu::DrawBuyItem);
  drawTasks_.Push(&CDvNetworkMenu::DrawBackPanel);
  keyTasks_.Push(&CDvNetworkMenu::OnBuyListKey);
  mode = kBuyListMode;
}

void CDvNetworkMenu::OpenList(int32_t category) {
  if (buyList_) buyList_->OpenList(CDvShopMenu::kKindCharge, category);
}

void CDvNetworkMenu::Draw() { drawTasks_.RunAll(*this); }

int CDvNetworkMenu::KeyProcess(int key) {
  // Before the first Update there is no page: the key does nothing.
  keyTasks_.RunFirst(*this);
  return key;
}

void CDvNetworkMenu::DrawBackPanel() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  CKsUIData* layout = ui ? ui->GetCurrent() : nullptr;
  CKsGraphics* g = CKsGraphics::Instance();
  if (!layout || !g || layout->GroupCount() == 0) return;
  layout->current = kPanelGroup;
  KsRect panel{};
  // A panel of 7 rows or fewer is skipped, which keeps the fill height above zero; one 100 high is
  // filled for 93 rows, starting at row 7.
  if (!DvItemRect(layout, kPanelGroup, 0, &panel) || panel.h <= kPanelSkip) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  g->FillRect(x0 + panel.x, y0 + panel.y + kPanelSkip, panel.w, panel.h - kPanelSkip, kBlack);
}

void CDvNetworkMenu::DrawBuyItem() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  CKsUIData* layout = ui ? ui->GetPage(kMenuSlot) : nullptr;
  if (!layout || !buyList_) return;
  int x0 = 0;
  int y0 = 0;
  MenuPageOrigin(&x0, &y0);
  if (layout->GroupCount() > kGoodsGroup) {
    layout->current = kGoodsGroup;
    layout->Draw(x0, y0, -1, true, false);
  }
  buyList_->DrawGoods();
  buyList_->ShowItemInfo();

  CKsGraphics* g = CKsGraphics::Instance();
  KsRect box{};
  if (!g || !DvItemRect(layout, kBoxGroup, kBoxItem, &box)) return;
  const int x = x0 + box.x;
  // The box grows upwards while its bottom stays: an element at y 100 with height 60 becomes y 84
  // with height 76, ending at 160 in both cases.
  const int y = y0 + box.y - kBoxRaise;
  const int w = box.w;
  const int h = box.h + kBoxRaise;
  g->DrawRoundRect(x, y, w, h, 1, kWhite);
  // The two lines, at 16 and 32, split the box into three bands: the name starts at 3, the price
  // at 19 and the description at 37.
  g->DrawLine(x, y + kBoxLine, x + w - 1, y + kBoxLine, kWhite);
  g->DrawLine(x, y + 2 * kBoxLine, x + w - 1, y + 2 * kBoxLine, kWhite);

  CDvItemMgr* items = CDvItemMgr::Instance();
  const CDvItem* entry = items ? items->GetListItem(buyList_->GetSelectedInventoryIndex()) : nullptr;
  // The frame is already drawn, so without a selected record an empty box remains.
  if (!entry || entry->quantity == 0) return;
  CDvGraphics* game = CDvGraphics::Instance();
  char text[96];
  // A bundle shows its count, such as "Name(*5)"; a single piece shows the name alone.
  if (entry->quantity > 1) {
    WipiFormat(text, sizeof text, "%s(*%d)", entry->GetName(), entry->quantity);
  } else {
    WipiFormat(text, sizeof text, "%s", entry->GetName());
  }
  if (game) game->DrawString(text, x + kBoxInset, y + kNameTop, static_cast<int32_t>(kOrange), -1, 0);
  // The box shows what a purchase takes.
  WipiFormat(text, sizeof text, "%lld Gold", static_cast<long long>(CDvShopMenu::ChargePrice(*entry)));
  if (game) game->DrawString(text, x + kBoxInset, y + kPriceTop, static_cast<int32_t>(kOrange), -1, 0);
  if (const char* about = ChargeText(*entry)) {
    char line[512];
    WipiFormat(line, sizeof line, "!cFFFFFF%s", about);
    KsDrawText(line, x + kBoxInset, y + kTextTop, w - kBoxInset, -1, -1, 0, 0);
  }
}

void CDvNetworkMenu::OnBuyListKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  if (!buyList_) return;
  // Without a pressed key the list still gets a call with -1, so its key handling runs on each
  // pass.
  if (!input || !input->IsPressed()) {
    buyList_->KeyProcess(-1);
    return;
  }
  const int32_t key = input->Index();
  if (key == KS_KEYIDX_SELECT) {
    const int32_t index = buyList_->GetSelectedInventoryIndex();
    CDvItemMgr* items = CDvItemMgr::Instance();
    const CDvItem* entry = items ? items->GetListItem(index) : nullptr;
    // Select on an empty record does nothing; no popup opens.
    if (entry && entry->quantity != 0) AskBuy(index);
  } else if (key == KS_KEYIDX_BACK) {
    // The host closes the tab or hands the keys back to the bar.
    if (CKsKeymap* cursor = Cursor(mode)) {
      cursor->ProcessKey(KsKeyIndexToCode(key));
      cursor->ProcessKey(KsKeyIndexToCode(key));
    }
  } else {
    buyList_->KeyProcess(key);
  }
}

bool CDvNetworkMenu::AskBuy(int32_t index) {
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items || !buyList_) return false;
  // One record is bought at a time. The count is set before the checks, so it is 1 even when no
  // popup follows.
  items->tradeCount = 1;
  // Only goods are for sale here, never the bag.
  if (index < 0 || index >= CDvItemMgr::kShopCount || items->shopList[index].IsEmpty()) return false;
  // The list opens its own popup first, so the top popup fetched below is that one. Its callback
  // and context are then replaced to bring the answer to this menu, which must outlive the popup
  // because the context is its bare address.
  if (!buyList_->OpenBuyPopup(index)) return false;
  CKsUIMgr* ui = CKsUIMgr::Instance();
  CKsUIPopupUI* popup = ui ? ui->GetTopPopup() : nullptr;
  if (!popup) return false;
  popup->callback = &CDvNetworkMenu::OnBuyConfirm;
  popup->context = reinterpret_cast<uintptr_t>(this);
  return true;
}

int CDvNetworkMenu::OnBuyConfirm(uintptr_t context, int result) {
  if (result == CKsUIPopupUI::kCancel) return CKsUIPopupUI::kCancel;
  // Nothing decided (-1) carries every bit too.
  if (result < 0 || !(result & CKsUIPopupUI::kButtonChosen)) return CKsUIPopupUI::kNothing;
  // Old popups go before any message opens below; deleting them later would take the new message
  // with them.
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteAllPopups();
  // Without the flag the result is the button number: 0 goes on with the purchase, any other
  // cancels.
  const int button = result & ~CKsUIPopupUI::kButtonChosen;
  if (button != 0) return CKsUIPopupUI::kCancel;
  auto* menu = reinterpret_cast<CDvNetworkMenu*>(context);
  CDvItemMgr* items = CDvItemMgr::Instance();
  if (!menu || !menu->buyList_ || !items) return CKsUIPopupUI::kNothing;
  // The entry the player was asked about (the cursor does not move under the popup).
  const int32_t index = menu->buyList_->TradeIndex();
  if (index < 0 || index >= CDvItemMgr::kShopCount || items->shopList[index].IsEmpty()) return CKsUIPopupUI::kNothing;
  // A copy, so goods and price stay the same to the end even if the shop list changes on the way.
  const CDvItem entry = items->shopList[index];
  const int64_t price = CDvShopMenu::ChargePrice(entry);
  // Compared in 64 bits: a price of 3,000,000,000 cut to 32 bits first would read as
  // -1,294,967,296 and pass as affordable.
  if (int64_t{items->gold} < price) {
    ShowMessagePopup(CKsUIMgr::kBoxOk, SysText(kTextNoGold), kSoundRefuse, kOkWidth, -1, 0, false);
    return CKsUIPopupUI::kNothing;
  }
  // Stored first: gold goes only for goods the bag took.
  if (items->AddItem(entry, 0, false, true) < 0) return CKsUIPopupUI::kNothing;
  items->SubtractGold(static_cast<int32_t>(price));
  CDvGameState* state = CDvGameState::Current();
  // Saved after both the goods and the gold have changed, so the save holds the whole purchase.
  // The notice appears only when AutoSave reports success.
  if (state && state->AutoSave(false)) {
    if (CDvGameUI* hud = CDvGameUI::Instance()) hud->SetNotice(SysText(kTextSaved), kWhite, kSavedFrames);
  }
  ShowMessagePopup(CKsUIMgr::kBoxOk, SysText(kTextBought), kSoundAsk, kOkWidth, -1, 0, false);
  return CKsUIPopupUI::kNothing;
}
