#include "CDvShopMenu.h"

#include "CDvGameUI.h"

void CDvShopMenu::OnClose() { ItemMenuMode = kItemMenuNormal; }
