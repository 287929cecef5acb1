#include "CDvMixMenu.h"

#include "CDvGameUI.h"

void CDvMixMenu::OnClose() { ItemMenuMode = kItemMenuNormal; }
