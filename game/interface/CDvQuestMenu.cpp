#include "CDvQuestMenu.h"

void CDvQuestMenu::OnClose() {}
