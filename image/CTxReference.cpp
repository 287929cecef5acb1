/*
 * Gives up one hold on an object. A count of 1 means two holders: the first Release answers 0, the
 * second deletes.
 */
#include "CTxReference.h"

int CTxReference::Release() {
  if (refCount > 0) return --refCount;
  if (refCount < 0) return refCount;
  delete this;
  return -1;
}
