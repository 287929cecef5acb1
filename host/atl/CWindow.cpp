/*
 * Moves a window so that it sits centrally over another one or the work area.
 */
#include "CWindow.h"

namespace ATL {

BOOL CWindow::CenterWindow(HWND center) {
  RECT own;
  if (!GetWindowRect(&own)) return FALSE;
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT around = area;
  if (center && ::IsWindowVisible(center) && !::IsIconic(center)) ::GetWindowRect(center, &around);

  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = (around.left + around.right) / 2 - width / 2;
  int y = (around.top + around.bottom) / 2 - height / 2;
  // Right before left, so an oversized window keeps its left edge in view: width 1200 in an area
  // from 0 to 1000 gives -100, then -200, then 0.
  if (x + width > area.right) x = area.right - width;
  if (x < area.left) x = area.left;
  if (y + height > area.bottom) y = area.bottom - height;
  if (y < area.top) y = area.top;
  return SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ATL
