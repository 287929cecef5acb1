/*
 * Implements the CreateApp factory, returning a new ImageTestApp per call.
 */
#include "ImageTestApp.h"

#include "CletEntry.h"

CKsApp* CreateApp() { return new ImageTestApp(); }
