#pragma once
// The game's states by id.
#include <cstdint>

class CKsState;

// The title (0) and the main menu (1); null for any other id (the game state is not part of the
// library yet) or when the state cannot be allocated.
CKsState* CreateDvState(int32_t id);
