#pragma once
// What the game interface lends the application object: its states by id, the system menu's
// start and the options.
#include "CDvApp.h"

#include <cstdint>

class CKsState;

// The title (0) and the main menu (1); null for any other id (the game state is not part of the
// library yet) or when the state cannot be allocated.
CKsState* CreateDvState(int32_t id);
// The system menu singleton with "option.sav" read, or the defaults written when it cannot be.
void StartDvSystemMenu();
// The options of the system menu applied again; nothing without the menu.
void ApplyDvOptions();
DvAppParts DvGameParts();
