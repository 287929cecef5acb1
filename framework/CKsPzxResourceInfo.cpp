/*
 * Deletes a resource early only when neither holding flag is set, while destroying the entry
 * deletes it regardless.
 */
#include "CKsPzxResourceInfo.h"

#include "CKsPzxResource.h"

CKsPzxResourceInfo::~CKsPzxResourceInfo() { delete resource; }

bool CKsPzxResourceInfo::Free() {
  if (!resource || IsHeld()) return false;
  delete resource;
  resource = nullptr;
  return true;
}
