/*
 * Supplies the framework's CreateApp with a new BenchApp per call.
 */
#include "BenchApp.h"

#include "CletEntry.h"

CKsApp* CreateApp() { return new BenchApp(); }
