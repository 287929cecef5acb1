#include "CDvFieldItemObject.h"

CDvFieldItemObject::CDvFieldItemObject() : CDvFieldItemObject(-1) {}

CDvFieldItemObject::CDvFieldItemObject(int32_t itemId) : CDvObject(itemId) { id.type = DvObjFieldItem; }

CDvFieldItemObject::~CDvFieldItemObject() = default;

void CDvFieldItemObject::Process() {}

void CDvFieldItemObject::DrawAt(int, int) {}

void CDvFieldItemObject::Setup(const void*, int32_t) {}
