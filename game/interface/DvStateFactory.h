#pragma once
// The game's states by id.
#include <cstdint>

class CKsState;

// The title (0), the main menu (1) and the game (2); null for any other id or when the state
// cannot be allocated.
CKsState* CreateDvState(int32_t id);
