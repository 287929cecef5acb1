#include "CDvNetworkMenu.h"

void CDvNetworkMenu::OnClose() {}
