#include "CGameScriptMgr.h"

bool CGameScriptMgr::StartCommonScript(int32_t) { return false; }

bool CGameScriptMgr::StartMapScript(int32_t, int32_t) { return false; }

uint32_t CGameScriptMgr::StartQuestScript(int32_t, int32_t) { return 0; }

bool CGameScriptMgr::Update() { return false; }

int32_t CGameScriptMgr::OnKey(int32_t key) { return key; }

void CGameScriptMgr::StopAll() {}
