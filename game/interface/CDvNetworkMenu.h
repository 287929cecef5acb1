#pragma once
// The ITEMS tab an NPC opens: the paid goods of the charge table, sold for gold. Its one page,
// the buying list, is applied by the first Update after a request; the page's drawing and key
// operations then run from two task lists.
#include "CDvMenuBase.h"
#include "DvStateTask.h"

#include <cstdint>

class CDvShopMenu;
class CKsKeymap;

class CDvNetworkMenu : public CDvMenuBase {
 public:
  static constexpr int32_t kNoPage = -1;
  static constexpr int32_t kBuyListPage = 0;
  static constexpr int32_t kCursorCount = 4;
  // The buying list has the fourth cursor.
  static constexpr int32_t kBuyListMode = 3;

  CDvNetworkMenu() { CDvNetworkMenu::Create(); }
  ~CDvNetworkMenu() override { CDvNetworkMenu::Destroy(); }

  void OnClose() override {}
  void ResetCursor() override;
  // Runs the page's key operation; the key comes back unchanged.
  int KeyProcess(int key) override;
  void Draw() override;
  // Applies a requested page.
  void Update() override;
  void Create() override;
  // The cursors, the buying list and the page's operations.
  virtual void Destroy();

  // The goods the NPC opening the tab asks for (category wrapped): rebuilt at once when the
  // page is applied, else by the first Update.
  void OpenList(int32_t category);
  // Asks to buy goods record index (0-17) of the buying list; false when nothing opened.
  bool AskBuy(int32_t index);
  // The buy popup's answer; menu is the menu's address.
  static int OnBuyConfirm(uintptr_t menu, int result);
  // A page's operations never leave the game.
  bool HasLeft() const { return false; }

  int32_t CurrentPage() const { return page_; }
  int32_t RequestedPage() const { return requestedPage_; }
  CDvShopMenu* BuyList() const { return buyList_; }
  CKsKeymap* Cursor(int32_t i) const { return i >= 0 && i < kCursorCount ? cursors_[i] : nullptr; }
  int DrawTaskCount() const { return drawTasks_.Count(); }
  int KeyTaskCount() const { return keyTasks_.Count(); }

 private:
  void DrawBackPanel();
  void DrawBuyItem();
  void OnBuyListKey();
  int32_t page_ = kNoPage;
  int32_t requestedPage_ = kNoPage;
  CKsKeymap* cursors_[kCursorCount] = {};
  CDvShopMenu* buyList_ = nullptr;
  DvStateTaskList<CDvNetworkMenu> drawTasks_;
  DvStateTaskList<CDvNetworkMenu> keyTasks_;
};
