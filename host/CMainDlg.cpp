/*
 * Runs the main dialog, switching it between the start page and the game. OnInitDialog starts the
 * page's navigation; a "StartGame" status text, or a first navigation that fails, leads to
 * StartGame, which swaps the controls and arms a timer. The timer's tick creates the game window
 * the first time and resumes it later; OnBack pauses and hides it and brings the page back. Each
 * change of look goes through SetSkin, which keeps the bitmap in a memory device context for
 * OnPaint and cuts the window to a region made from its pixels.
 */
#include "CMainDlg.h"

#include "AxHost.h"
#include "CAboutDlg.h"
#include "CAppModule.h"
#include "CMessageLoop.h"
#include "SkinRegion.h"

#include <cstdint>
#include <vector>

namespace {

// BitmapToRegion leaves pixels of this colour out of the window's region, so they are neither
// drawn nor clickable.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);
// The res protocol reads the page from the named executable's resources, so the name must match
// the built program's file name.
constexpr wchar_t kStartPage[] = L"res://ValdrisWin32.exe//205";
constexpr int kButtonSize = 83;

// The game window's two places in the landscape skin (client coordinates of the dialog).
constexpr RECT kGameLarge = {64, 29, 544, 349};
// Centres 320 x 240 in the large place: 64 + (480 - 320) / 2 = 144 and 29 + (320 - 240) / 2 = 69.
constexpr POINT kGameSmallAt = {144, 69};

// The halves are signed: during a drag the pointer can be left of or above the client area, where
// 0xFFFF means -1, not 65535.
int SignedX(LPARAM lParam) { return static_cast<short>(lParam & 0xFFFF); }
int SignedY(LPARAM lParam) { return static_cast<short>((lParam >> 16) & 0xFFFF); }

// The primary monitor's desktop without the taskbar; all zero if the call fails.
RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

CMainDlg::~CMainDlg() {
  // Destroyed here, while the members the handlers use still exist.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  FreeSkin();
}

// The game's current client width tells which size it has, so no separate state is kept. At a
// width other than 480 or 320, Page Up and Page Down change nothing.
BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
  // Only key presses count as size keys: other messages carry 33 to 36 for other reasons.
  if (msg->message != WM_KEYDOWN || !gameWindow_.IsWindow()) return FALSE;
  RECT client;
  gameWindow_.GetClientRect(&client);
  const int gameWidth = client.right - client.left;
  switch (msg->wParam) {
    case VK_NEXT:
      if (gameWidth == 480) PlaceGameWindow(kGameSmallAt.x, kGameSmallAt.y, 320, 240);
      break;
    case VK_PRIOR:
      if (gameWidth == 320) PlaceGameWindow(kGameLarge.left, kGameLarge.top, 480, 320);
      break;
    case VK_END:
      // OnBack disables the game window, so this test keeps End and Home from replacing the
      // portrait skin while the start page is showing.
      if (gameWindow_.IsWindowEnabled()) {
        // SetSkin comes first because it gives the dialog the size that CenterWindow works from.
        SetSkin(IDB_SKIN_LANDSCAPE);
        CenterWindow();
        PlaceGameWindow(kGameLarge.left, kGameLarge.top, 480, 320);
      }
      break;
    case VK_HOME:
      if (gameWindow_.IsWindowEnabled()) {
        SetSkin(0);
        const RECT area = WorkArea();
        PlaceGameWindow(0, 0, area.right - area.left, area.bottom - area.top);
      }
      break;
    default:
      break;
  }
  // FALSE lets the key travel on, so a size key also reaches the game through OnForwardKey.
  return FALSE;
}

BOOL CMainDlg::OnIdle() { return FALSE; }

void CMainDlg::OnStatusTextChange(const wchar_t* text) {
  if (text && lstrcmpiW(text, L"StartGame") == 0) StartGame();
}

// Once the first page has arrived, OnNavigateError ignores later failures.
void CMainDlg::OnNavigateComplete() { startPageSettled_ = true; }

void CMainDlg::OnNavigateError() {
  if (startPageSettled_) return;
  startPageSettled_ = true;
  ReportFailedNavigation();
}

void CMainDlg::ReportFailedNavigation() { PostMessageW(kNavigationFailed); }

LRESULT CMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  browserWindow_.Attach(GetDlgItem(IDC_BROWSER));
  IUnknown* control = nullptr;
  if (SUCCEEDED(ATL::AtlAxGetControl(browserWindow_, &control)) && control) {
    // Connected before Navigate2 is called, so that the outcome of the first navigation is not
    // missed.
    browserEvents_.Connect(control);
    control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_));
    // Drops the reference AtlAxGetControl gave; browser_ holds its own from QueryInterface until
    // OnDestroy. If that query fails, browser_ stays null and the start page counts as failed
    // below.
    control->Release();
  }

  SetWindowTextW(L"ORBELLE");
  HINSTANCE instance = ATL::ModuleInstance();
  // LR_SHARED icons stay with the system, so nothing here destroys them.
  SetIcon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED)),
          TRUE);
  SetIcon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED)),
          FALSE);

  if (WTL::CMessageLoop* loop = WTL::AppModule().GetMessageLoop()) {
    loop->AddMessageFilter(this);
    loop->AddIdleHandler(this);
  }

  // The game's large place turned on its side: 64, 29 with 480 x 320 becomes 29, 64 with 320 x
  // 480.
  browserWindow_.SetWindowPos(nullptr, 29, 64, 320, 480, SWP_NOZORDER | SWP_NOACTIVATE);
  bool navigating = false;
  if (browser_) {
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(kStartPage);
    VARIANT empty;
    VariantInit(&empty);
    // A string that could not be allocated counts as a failed navigation. The empty variants stand
    // for the optional arguments.
    navigating = url.bstrVal && SUCCEEDED(browser_->Navigate2(&url, &empty, &empty, &empty, &empty));
    VariantClear(&url);
  }
  // A browser that cannot be had is a failed navigation too. Under wine the failure comes later,
  // as NavigateError, often before Navigate2 has even returned.
  if (!navigating && !startPageSettled_) {
    // Set before reporting, so that a NavigateError arriving later does not post a second report.
    startPageSettled_ = true;
    ReportFailedNavigation();
  }

  exitButton_.SubclassWindow(GetDlgItem(IDC_EXIT));
  exitButton_.SetImageList(ImageList_LoadImageW(instance, MAKEINTRESOURCEW(IDB_EXIT_BUTTON), kButtonSize, 0,
                                                CLR_NONE, IMAGE_BITMAP, LR_CREATEDIBSECTION));
  // The strip is cut every 83 pixels: image 0 is the button at rest, image 1 the button pressed.
  exitButton_.SetImages(0, 1);
  exitButton_.SetToolTipText(L"Close");
  exitButton_.SetWindowPos(nullptr, 146, 544, kButtonSize, kButtonSize, SWP_NOZORDER | SWP_NOACTIVATE);

  backButton_.SubclassWindow(GetDlgItem(IDC_BACK));
  backButton_.SetImageList(ImageList_LoadImageW(instance, MAKEINTRESOURCEW(IDB_BACK_BUTTON), kButtonSize, 0,
                                                CLR_NONE, IMAGE_BITMAP, LR_CREATEDIBSECTION));
  backButton_.SetImages(0, 1);
  backButton_.SetToolTipText(L"Close");
  // The exit button's coordinates swapped, to suit the landscape skin. It stays hidden until
  // StartGame shows it.
  backButton_.SetWindowPos(nullptr, 544, 146, kButtonSize, kButtonSize, SWP_NOZORDER | SWP_NOACTIVATE);
  backButton_.ShowWindow(SW_HIDE);

  SetSkin(IDB_SKIN_PORTRAIT);
  CenterWindow();
  // FALSE: the dialog manager gives the focus to no control.
  return FALSE;
}

LRESULT CMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  // Events are cut off before the browser is released, while this object can still receive them.
  browserEvents_.Disconnect();
  if (browser_) browser_->Release();
  browser_ = nullptr;
  if (WTL::CMessageLoop* loop = WTL::AppModule().GetMessageLoop()) {
    loop->RemoveMessageFilter(this);
    loop->RemoveIdleHandler(this);
  }
  // Left unhandled so that the default processing of the message still runs.
  handled = FALSE;
  return 0;
}

// The dialog manager would hand the focus on to a control (button 1002 once it is shown, which
// Space and Enter would then click); the dialog keeps it to forward keys to the game.
LRESULT CMainDlg::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CMainDlg::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without a skin: they validate the window, and without them
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(m_hWnd, &paint);
  if (dc && skinDC_) BitBlt(dc, 0, 0, skinSize_.cx, skinSize_.cy, skinDC_, 0, 0, SRCCOPY);
  EndPaint(m_hWnd, &paint);
  return 0;
}

LRESULT CMainDlg::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam != kGameTimer) {
    handled = FALSE;
    return 0;
  }
  // Killed before the tick's work: a message box of the library load runs a modal loop, which
  // would otherwise deliver the same tick again inside it.
  KillTimer(kGameTimer);
  if (!gameWindow_.IsWindow()) {
    // If creation fails there is still no window, so the next StartGame tries again from here.
    if (gameWindow_.Create(m_hWnd, kGameLarge, L"", WS_CHILD | WS_CLIPCHILDREN)) {
      gameWindow_.StartClet();
      gameWindow_.ShowWindow(SW_SHOW);
    }
  } else {
    // Undoes OnBack: the window and its library were kept, so the game goes on instead of starting
    // anew.
    gameWindow_.ResumeClet();
    gameWindow_.EnableWindow(TRUE);
    gameWindow_.ShowWindow(SW_SHOW);
  }
  // Keys reach the game only through the dialog's OnForwardKey, so the focus has to come back
  // here.
  SetFocus();
  return 0;
}

LRESULT CMainDlg::OnForwardKey(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
  if (gameWindow_.IsWindow()) gameWindow_.SendMessageW(message, wParam, lParam);
  return 0;
}

LRESULT CMainDlg::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (!dragging_) {
    dragging_ = true;
    dragStart_ = {SignedX(lParam), SignedY(lParam)};
    // With the capture, moves and the button's release arrive even when the pointer leaves the
    // window.
    SetCapture(m_hWnd);
  }
  return 0;
}

LRESULT CMainDlg::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
  if (dragging_) {
    RECT window;
    GetWindowRect(&window);
    // Moves the window by the pointer's distance from the grabbed point. Grabbed at 100, 50 and
    // now at 110, 45, it goes 10 right and 5 up, which puts the pointer back over 100, 50;
    // dragStart_ therefore stays fixed for the whole drag.
    SetWindowPos(nullptr, window.left + SignedX(lParam) - dragStart_.x, window.top + SignedY(lParam) - dragStart_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT CMainDlg::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
  if (dragging_) {
    dragging_ = false;
    ReleaseCapture();
  }
  return 0;
}

LRESULT CMainDlg::OnNavigationFailed(UINT, WPARAM, LPARAM, BOOL&) {
  if (gameAsked_) return 0;
  MessageBoxW(m_hWnd, L"Navigate2 Error", L"ERROR", MB_OK);
  // Asked again because the message box runs its own message loop, in which a "StartGame" text may
  // have started the game already.
  if (!gameAsked_) StartGame();
  return 0;
}

LRESULT CMainDlg::OnExit(WORD, WORD, HWND, BOOL&) {
  CAboutDlg prompt;
  if (prompt.DoModal(::GetActiveWindow()) == IDOK) {
    FreeSkin();
    // The button's id doubles as the quit code handed to PostQuitMessage.
    CloseDialog(IDC_EXIT);
  }
  return 0;
}

// The reverse of StartGame. The game window is hidden, not destroyed, so OnTimer can resume it,
// and gameAsked_ stays set, so a late navigation failure shows no message.
LRESULT CMainDlg::OnBack(WORD, WORD, HWND, BOOL&) {
  if (gameWindow_.IsWindow()) {
    gameWindow_.EnableWindow(FALSE);
    gameWindow_.ShowWindow(SW_HIDE);
    gameWindow_.PauseClet();
  }
  browserWindow_.ShowWindow(SW_SHOW);
  browserWindow_.EnableWindow(TRUE);
  backButton_.ShowWindow(SW_HIDE);
  backButton_.EnableWindow(FALSE);
  exitButton_.ShowWindow(SW_SHOW);
  exitButton_.EnableWindow(TRUE);
  SetSkin(IDB_SKIN_PORTRAIT);
  return 0;
}

void CMainDlg::StartGame() {
  gameAsked_ = true;
  browserWindow_.ShowWindow(SW_HIDE);
  browserWindow_.EnableWindow(FALSE);
  exitButton_.ShowWindow(SW_HIDE);
  exitButton_.EnableWindow(FALSE);
  backButton_.ShowWindow(SW_SHOW);
  backButton_.EnableWindow(TRUE);
  SetSkin(IDB_SKIN_LANDSCAPE);
  // The tick does the loading, so the browser event that may have led here returns first. Calling
  // again before the tick only restarts the same timer.
  SetTimer(kGameTimer, 1);
}

void CMainDlg::PlaceGameWindow(int x, int y, int width, int height) {
  gameWindow_.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainDlg::FreeSkin() {
  // The bitmap is put out of the memory context first: a selected bitmap cannot be deleted.
  if (skinDC_) {
    if (skinDCBitmap_) SelectObject(skinDC_, skinDCBitmap_);
    DeleteDC(skinDC_);
  }
  if (skin_) DeleteObject(skin_);
  // Cleared handles make a second call harmless and stop OnPaint from copying.
  skinDC_ = nullptr;
  skinDCBitmap_ = nullptr;
  skin_ = nullptr;
}

void CMainDlg::SetSkin(UINT skinId) {
  FreeSkin();
  HRGN region = nullptr;
  HDC windowDC = ::GetDC(m_hWnd);
  if (skinId) {
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageW(ATL::ModuleInstance(), MAKEINTRESOURCEW(skinId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info;
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
      if (bitmap) DeleteObject(bitmap);
      ::ReleaseDC(m_hWnd, windowDC);
      // The old skin is already freed, so the window keeps its size and region and OnPaint copies
      // nothing until another skin loads.
      return;
    }
    // Read before the bitmap goes into a device context, where GetDIBits may not read it.
    region = BitmapToRegion(bitmap, kKeyColour);
    skinDC_ = CreateCompatibleDC(windowDC);
    skinDCBitmap_ = SelectObject(skinDC_, bitmap);
    skin_ = bitmap;
    skinSize_ = {info.bmWidth, info.bmHeight};
    SetWindowPos(nullptr, 0, 0, skinSize_.cx, skinSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const RECT area = WorkArea();
    region = CreateRectRgnIndirect(&area);
    skinDC_ = CreateCompatibleDC(windowDC);
    skinSize_ = {area.right - area.left, area.bottom - area.top};
    // No SWP_NOMOVE here, unlike the bitmap skins: the dialog also moves to the screen's top left
    // corner.
    SetWindowPos(nullptr, 0, 0, skinSize_.cx, skinSize_.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ReleaseDC(m_hWnd, windowDC);
  // Once set, the region belongs to the window, which deletes it when the next one replaces it;
  // the dialog keeps no handle to it.
  if (!SetWindowRgn(region, TRUE) && region) DeleteObject(region);
  Invalidate();
}

// Copies the pixels out with GetDIBits, lets SkinRuns turn them into rectangles and builds one
// region from these. The caller owns the result.
HRGN CMainDlg::BitmapToRegion(HBITMAP bitmap, COLORREF keyColour) {
  BITMAP info;
  if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
  int depth = info.bmBitsPixel;
  // Other depths are read as 32 bits; GetDIBits does the conversion.
  if (depth != 8 && depth != 16 && depth != 24) depth = 32;

  // A header with room for 256 colours (8 bits) or the three masks (16 bits). 5-6-5 is asked
  // for, but the pixels may come back in the bitmap's own layout (wine keeps 5-5-5 sections so):
  // the masks given back are what the key colour is reduced to.
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
  bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi->bmiHeader.biWidth = info.bmWidth;
  bmi->bmiHeader.biHeight = -info.bmHeight;  // rows from the top
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = static_cast<WORD>(depth);
  bmi->bmiHeader.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
  if (depth == 16) {
    auto* masks = reinterpret_cast<DWORD*>(bmi->bmiColors);
    masks[0] = 0xF800;
    masks[1] = 0x07E0;
    masks[2] = 0x001F;
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  const size_t stride = ((static_cast<size_t>(info.bmWidth) * depth + 31) / 32) * 4;
  std::vector<uint8_t> bits(stride * static_cast<size_t>(info.bmHeight));
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), bits.data(), bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  // A partial read would give a wrong shape, so it counts as failure.
  if (lines != info.bmHeight) return nullptr;

  std::vector<uint32_t> palette;
  if (depth == 8) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& c = bmi->bmiColors[i];
      palette.push_back((static_cast<uint32_t>(c.rgbRed) << 16) | (c.rgbGreen << 8) | c.rgbBlue);
    }
  }
  SkinPixels pixels;
  pixels.width = info.bmWidth;
  pixels.height = info.bmHeight;
  pixels.bitsPerPixel = depth;
  // The pixel and palette pointers lead into local vectors, which must outlive the SkinRuns call.
  pixels.bits = bits.data();
  pixels.size = bits.size();
  pixels.stride = stride;
  pixels.palette = palette.data();
  pixels.paletteSize = palette.size();
  if (depth == 16) {
    const auto* masks = reinterpret_cast<const DWORD*>(bmi->bmiColors);
    if (bmi->bmiHeader.biCompression == BI_BITFIELDS) {
      pixels.redMask = masks[0];
      pixels.greenMask = masks[1];
      pixels.blueMask = masks[2];
    } else {
      pixels.redMask = 0x7C00;  // 16 bits without bit fields are 5-5-5
      pixels.greenMask = 0x03E0;
      pixels.blueMask = 0x001F;
    }
  }
  // A COLORREF has red in its low byte, while the palette above has it in the high one: RGB(255,
  // 0, 0) is 0x0000FF and becomes 0xFF0000.
  const uint32_t keyRgb = (static_cast<uint32_t>(GetRValue(keyColour)) << 16) | (GetGValue(keyColour) << 8) |
                          GetBValue(keyColour);
  std::vector<RegionRect> runs;
  if (!SkinRuns(pixels, keyRgb, &runs)) return nullptr;

  // ExtCreateRegion takes one block: the header, then the rectangles directly behind it.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh.dwSize = sizeof(RGNDATAHEADER);
  region->rdh.iType = RDH_RECTANGLES;
  region->rdh.nCount = static_cast<DWORD>(runs.size());
  region->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  region->rdh.rcBound = {0, 0, info.bmWidth, info.bmHeight};
  auto* rects = reinterpret_cast<RECT*>(region->Buffer);
  for (size_t i = 0; i < runs.size(); ++i) rects[i] = {runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
}

void CMainDlg::CloseDialog(int code) {
  // The buttons get their own window procedures back while their windows still exist.
  // DestroyWindow then runs OnDestroy before the quit message is posted.
  exitButton_.UnsubclassWindow();
  backButton_.UnsubclassWindow();
  DestroyWindow();
  PostQuitMessage(code);
}
