/*
 * Holds the active driver, taking DefaultOsDriver() whenever Os() finds it null.
 */
#include "OsDriver.h"

namespace wipi {

namespace {
OsDriver* g_driver = nullptr;
}

OsDriver& Os() {
  if (!g_driver) g_driver = DefaultOsDriver();
  return *g_driver;
}

void SetOsDriver(OsDriver* driver) { g_driver = driver; }

}  // namespace wipi
