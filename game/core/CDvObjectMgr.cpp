#include "CDvObjectMgr.h"

CDvObject* CDvObjectMgr::CreateMapObject(int32_t, const DvMapObjectRecord&) { return nullptr; }

CDvObject* CDvObjectMgr::CreateNpcFromRecord(const DvMapNpcRecord&) { return nullptr; }
