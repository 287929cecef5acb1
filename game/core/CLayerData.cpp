/*
 * Parses one map layer from a byte buffer into three heap arrays. Load drops the old layer first,
 * so a failed load leaves the object empty. It checks the size of the whole layer before it
 * allocates, which is why the reading loops need no bounds checks. Free resets pointers and counts
 * together and serves Load, its failure path and the destructor.
 */
#include "CLayerData.h"

#include "CDvResourceMgr.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "TxBytes.h"

#include <new>

namespace {

// A missing manager, group or entry is passed over, so a record with an unknown image still loads.
void MarkUsed(int group, int entry) {
  CDvResourceMgr* res = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* mgr = res ? res->Group(group) : nullptr;
  if (CKsPzxResourceInfo* info = mgr ? mgr->Entry(entry) : nullptr) info->flags |= CKsPzxResourceInfo::kMapMark;
}

}  // namespace

CLayerData::~CLayerData() { Free(); }

int64_t CLayerData::Load(int32_t, int32_t count, const uint8_t* data, int64_t size, int64_t offset) {
  Free();
  if (!data || count < 0 || offset < 0 || size - offset < 8) return -1;
  const uint32_t objects32 = TxLe32(data + offset);
  const uint32_t npcs32 = TxLe32(data + offset + 4);
  // Worked out in 64 bits so that large counts from the data cannot wrap to a size that seems to
  // fit. 100 tiles without records need 8 + 200 = 208 bytes.
  const int64_t need = 8 + 2 * int64_t{count} + int64_t{DvMapObjectRecord::kBytes} * objects32 +
                       int64_t{DvMapNpcRecord::kBytes} * npcs32;
  if (need > size - offset) return -1;
  const uint8_t* p = data + offset + 8;
  tiles = new (std::nothrow) uint16_t[static_cast<size_t>(count) + 1];
  objects = new (std::nothrow) DvMapObjectRecord[objects32 + 1];
  npcs = new (std::nothrow) DvMapNpcRecord[npcs32 + 1];
  if (!tiles || !objects || !npcs) {
    Free();
    return -1;
  }
  tileCount = count;
  objectCount = static_cast<int32_t>(objects32);
  npcCount = static_cast<int32_t>(npcs32);
  for (int32_t i = 0; i < count; ++i, p += 2) tiles[i] = TxLe16(p);
  for (int32_t i = 0; i < objectCount; ++i, p += DvMapObjectRecord::kBytes) {
    objects[i] = DvMapObjectRecord::Read(p);
    MarkUsed(DvResObj, objects[i].id);
  }
  for (int32_t i = 0; i < npcCount; ++i, p += DvMapNpcRecord::kBytes) {
    npcs[i] = DvMapNpcRecord::Read(p);
    MarkUsed(DvResChar, npcs[i].sprite);
  }
  return offset + need;
}

void CLayerData::Free() {
  delete[] tiles;
  delete[] objects;
  delete[] npcs;
  tiles = nullptr;
  objects = nullptr;
  npcs = nullptr;
  tileCount = objectCount = npcCount = 0;
}
