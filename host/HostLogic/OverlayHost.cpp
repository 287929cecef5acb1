/*
 * Builds the one shared host record on first use and returns it by reference.
 */
#include "OverlayHost.h"

OverlayHost& TheOverlayHost() {
  static OverlayHost host;
  return host;
}
