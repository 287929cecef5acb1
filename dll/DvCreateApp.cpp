// The library's one application object: the game's, with the parts of the game interface that
// the application object reaches (it lives in the game core, below them).
#include "CDvApp.h"
#include "CletEntry.h"
#include "DvStateFactory.h"

#include <new>

CKsApp* CreateApp() { return new (std::nothrow) CDvApp(DvGameParts()); }
