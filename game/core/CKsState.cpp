/*
 * Deletes a state's objects and nulls the array, so repeated calls do nothing.
 */
#include "CKsState.h"

CKsState::~CKsState() { FreeTaskArray(); }

void CKsState::FreeTaskArray() {
  if (!objects) return;
  for (int32_t i = 0; i < objects->Count(); ++i) delete *objects->At(i);
  delete objects;
  objects = nullptr;
}
