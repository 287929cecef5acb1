#include "CDvSkillMenu.h"

void CDvSkillMenu::OnClose() {}
