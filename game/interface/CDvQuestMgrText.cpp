#include "CDvQuestMgr.h"

int32_t QuestObjective::Format(char* out, int32_t size) const {
  if (out && size > 0) out[0] = '\0';
  return 0;
}

int32_t CDvQuestMgr::FormatQuestText(const QuestSlot&, char* out, int32_t size, int32_t) const {
  if (out && size > 0) out[0] = '\0';
  return 0;
}
