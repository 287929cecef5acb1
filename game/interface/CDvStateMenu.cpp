#include "CDvStateMenu.h"

void CDvStateMenu::OnClose() {}
