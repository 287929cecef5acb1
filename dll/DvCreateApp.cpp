// The library's one application object: the game's.
#include "CDvApp.h"
#include "CletEntry.h"

#include <new>

CKsApp* CreateApp() { return new (std::nothrow) CDvApp(); }
