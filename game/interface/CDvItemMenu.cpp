#include "CDvItemMenu.h"

#include "CDvGameUI.h"

void CDvItemMenu::OnClose() { ItemMenuMode = kItemMenuNormal; }
