#include "CDvMapObject.h"

CDvMapObject::CDvMapObject(int32_t objectId) : CDvObject(objectId) {
  id.type = DvObjMapObject;
  spriteId = objectId;
}

CDvMapObject::~CDvMapObject() = default;

bool CDvMapObject::DoLoad() { return false; }

void CDvMapObject::Process() {}

void CDvMapObject::DrawAt(int, int) {}

void CDvMapObject::Setup(const void*, int32_t) {}

bool CDvMapObject::Interact() { return false; }

void CDvMapObject::PushBy(bool, CDvCharacter*) {}

bool CDvMapObject::IsBlocking() const { return false; }

void CDvMapObject::SetPressed(bool pressed) { used = pressed ? 1 : 0; }

bool CDvMapObject::CheckSwitch(int32_t) const { return true; }

void CDvMapObject::PressSwitchBelow() {}

void CDvMapObject::ShowSignpost(int32_t) {}
