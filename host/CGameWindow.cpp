#include "CGameWindow.h"

#include "ClickScaling.h"
#include "OverlayCommands.h"
#include "OverlayHost.h"
#include "TouchOverlayFactory.h"

#include <string>
#include <vector>

namespace {

// Token 1 is not used; 2 to 5 are the directory, the data folder name, the resource library and
// the library file.
constexpr wchar_t kArgumentText[] = LR"("NOTOUCH" ".\" "_drovane" "Resource.dll" "drovane.dll")";
constexpr size_t kArgumentTokens = 5;

}  // namespace

CGameWindow::~CGameWindow() {
  // Destroyed here, while the members OnDestroy uses still exist.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CGameWindow::StartClet() {
  std::vector<std::wstring> tokens;
  if (CopyHostText(argumentText_, kHostTextChars, kArgumentText) && SplitArgumentText(argumentText_, &tokens) &&
      tokens.size() == kArgumentTokens &&
      clet_.Init(m_hWnd, tokens[1].c_str(), tokens[2].c_str(), tokens[3].c_str(), tokens[4].c_str())) {
    clet_.Load();
  }
  if (!overlay_) overlay_ = CreateTouchOverlay();
  clet_.Start();

  OverlayHost& host = TheOverlayHost();
  host.gameWindow = reinterpret_cast<uintptr_t>(m_hWnd);
  overlay_->Init(kFrameWidth, kFrameHeight);
  overlay_->SetVisible(true);
  host.handleCletEvent = clet_.handleCletEvent;
}

LRESULT CGameWindow::OnKey(UINT message, WPARAM wParam, LPARAM, BOOL&) {
  clet_.OnKey(message, wParam);
  return 0;
}

void CGameWindow::Touch(LPARAM position, int state) {
  if (!overlay_) return;
  const std::optional<FramePoint> point =
      ScaleClick(static_cast<uint32_t>(position), client_.right - client_.left, client_.bottom - client_.top);
  if (point) overlay_->DispatchTouch(point->x, point->y, state);
}

// A double click's second press comes as WM_LBUTTONDBLCLK (the class has CS_DBLCLKS): it is a
// press like any other, or quick taps would lose every second one.
LRESULT CGameWindow::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&) {
  Touch(lParam, 1);
  return 0;
}

LRESULT CGameWindow::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
  Touch(lParam, 2);
  return 0;
}

LRESULT CGameWindow::OnIgnore(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CGameWindow::OnControl(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The text lives for the send only; it is read now and not kept.
  if (overlay_) RunOverlayCommand(*overlay_, reinterpret_cast<const char*>(wParam), lParam);
  return 0;
}

LRESULT CGameWindow::OnOverlayDC(UINT, WPARAM wParam, LPARAM, BOOL&) {
  OverlayHost& host = TheOverlayHost();
  if (!host.drawTarget) host.drawTarget = static_cast<uintptr_t>(wParam);
  if (overlay_) overlay_->Draw();
  return 0;
}

LRESULT CGameWindow::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
  GetClientRect(&client_);
  return 0;
}

LRESULT CGameWindow::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  overlay_.reset();
  clet_.Destroy();
  clet_.Unload();
  // The library is gone: nothing may reach it through the overlay's values any more.
  TheOverlayHost() = OverlayHost{};
  handled = FALSE;
  return 0;
}
