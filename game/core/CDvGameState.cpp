#include "CDvGameState.h"

CDvGameState::CDvGameState() { current_ = this; }

CDvGameState::~CDvGameState() {
  if (current_ == this) current_ = nullptr;
}

bool CDvGameState::AutoSave(bool) { return false; }
