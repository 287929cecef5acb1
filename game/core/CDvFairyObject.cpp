#include "CDvFairyObject.h"

CDvFairyObject::CDvFairyObject(int32_t row) : CDvObject(row) {
  id.type = DvObjFairy;
  SetActiveVisible(false, false);
}

CDvFairyObject::~CDvFairyObject() = default;

void CDvFairyObject::Process() {}

void CDvFairyObject::DrawAt(int, int) {}

void CDvFairyObject::Wander() {}

void CDvFairyObject::TryCastSkill() {}

void CDvFairyObject::SetFairyType(int32_t type) { fairyType = type; }
