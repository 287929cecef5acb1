/*
 * Builds a new state object on each call with a known id and keeps no pointer to it, so the caller
 * holds the only one returned.
 */
#include "DvStateFactory.h"

#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvMenuState.h"
#include "CDvTitleState.h"

#include <new>

CKsState* CreateDvState(int32_t id) {
  switch (id) {
    case DV_STATE_TITLE:
      return new (std::nothrow) CDvTitleState();
    case DV_STATE_MENU:
      return new (std::nothrow) CDvMenuState();
    case DV_STATE_GAME:
      return new (std::nothrow) CDvGameState();
    default:
      return nullptr;
  }
}
