/*
 * Notifies through one atomic load of the callback and deletes the clip with its last holder.
 */
#include "MdaClip.h"

void MC_MdaClip::Notify(int32_t event) {
  if (MC_MdaClipCallback cb = callback.load(std::memory_order_acquire)) cb(this, event);
}

void MC_MdaClip::Release() {
  if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
