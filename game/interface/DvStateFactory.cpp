#include "DvStateFactory.h"

#include "CDvMenuState.h"
#include "CDvSystemMenu.h"
#include "CDvTitleState.h"

#include <new>

CKsState* CreateDvState(int32_t id) {
  switch (id) {
    case DV_STATE_TITLE:
      return new (std::nothrow) CDvTitleState();
    case DV_STATE_MENU:
      return new (std::nothrow) CDvMenuState();
    default:
      return nullptr;
  }
}

void StartDvSystemMenu() {
  CDvSystemMenu* menu = new (std::nothrow) CDvSystemMenu();
  if (!menu) return;
  if (!menu->options.Load()) menu->options.Save(-1);
}

void ApplyDvOptions() {
  if (CDvSystemMenu* menu = CDvSystemMenu::Instance()) menu->options.Apply();
}

DvAppParts DvGameParts() {
  DvAppParts parts;
  parts.createState = &CreateDvState;
  parts.startSystemMenu = &StartDvSystemMenu;
  parts.applyOptions = &ApplyDvOptions;
  return parts;
}
