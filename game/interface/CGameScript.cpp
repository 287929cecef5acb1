/*
 * Plays a script held as a linked list of command nodes: Load reads the file and picks the first
 * node, Step runs the current node through the handler table, and Stop gives the screen back to
 * the game. A handler returns the node to run next, so returning its own node makes the script
 * wait and returning null ends it. Handlers, flags, switches and counters sit in the shared
 * ScriptVariables, so creating or beginning a script resets the flags and switches for the others
 * too.
 */
#include "CGameScript.h"

#include "CDvApp.h"
#include "CDvCharacter.h"
#include "CDvGameUI.h"
#include "CDvObject.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CKsGraphics.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "CQuestSaveData.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "MCGraphics.h"
#include "TxEffect.h"

namespace {

constexpr const char kUnit[] = "DvGameScript";
constexpr int kContextAlpha = 4;
constexpr int kContextPixelOp = 5;
constexpr int kHudSlot = 1;
constexpr int kSkipMarkImage = 5;
constexpr int kSkipMarkMargin = 6;
constexpr int kAlignmentGood = 50;
constexpr int kFirstDayHour = 4;
constexpr int kLastDayHour = 19;
constexpr uint8_t kClassFlagBits = 4;

CDvGameUI* Ui() { return CDvGameUI::Instance(); }

template <typename Item>
Item* CachedAt(Item** cache, int32_t count, int32_t i) {
  return cache && i >= 0 && i < count ? cache[i] : nullptr;
}

bool IsCharacter(const CDvObject* object) {
  return object && (object->id.type == DvObjHero || object->id.type == DvObjNPC || object->id.type == DvObjMonster ||
                    object->id.type == DvObjBoss);
}

}  // namespace

CGameScript::CGameScript() {
  ScriptVariables.ClearFlagsAndSwitches();
  ScriptVariables.FillHandlers();
}

CGameScript::~CGameScript() {
  // A script that never started has no view to end.
  if (begun_) Stop();
}

bool CGameScript::Begin() {
  InitVariables();
  return true;
}

bool CGameScript::End() { return true; }

ScriptNode* CGameScript::Execute(ScriptNode* node) {
  if (!node) return nullptr;
  // An opcode past the table or without a handler is passed over by moving on to the next node, so
  // it cannot hold the script up.
  const DvScriptHandler handler =
      node->opcode < static_cast<uint32_t>(kDvScriptCommandCount) ? ScriptVariables.handlers[node->opcode] : nullptr;
  return handler ? handler(*this, node) : node->next;
}

bool CGameScript::Load(const char* name) {
  // The old script is stopped before the new file is read, so a failed load does not bring it
  // back. begun_ is set last: an object whose first load failed is destroyed without touching the
  // controls or the HUD.
  if (current) Stop();
  if (!LoadFile(name) || !Begin()) return false;
  current = firstNode;
  begun_ = true;
  return true;
}

bool CGameScript::Step() {
  if (!current) return false;
  if (paused) return true;
  // Repeated on each unpaused step, because the Stop of a called script hands the controls and the
  // HUD back to the game and its caller has to take them again.
  SendOverlayCommand("changeToSayControl");
  if (CDvGameUI* ui = Ui()) ui->SetHudVisible(false);
  DrawImage();
  const CDvApp* app = DvApp();
  // Bit 2 of the frame counter makes the mark blink: hidden on frames 0-3, shown on 4-7, and so
  // on.
  if (skipLabel != 0 && app && (app->FrameCounter() & 4) != 0) {
    CKsUIMgr* uiMgr = CKsUIMgr::Instance();
    CKsUIData* hud = uiMgr && uiMgr->slotCount > kHudSlot ? uiMgr->GetPage(kHudSlot) : nullptr;
    CTxPZxBitmap* mark = hud && hud->spriteSet ? hud->GetImage(kSkipMarkImage) : nullptr;
    const CKsGraphics* graphics = CKsGraphics::Instance();
    if (mark && graphics)
      mark->DrawAt(graphics->ScreenWidth() - mark->GetWidth() - kSkipMarkMargin, kSkipMarkMargin, TX_EFFECT_NORMAL, 0, 0);
  }
  current = Execute(current);
  if (current) return true;
  // Off the end, a GOTO to no label or an IF without ENDIF end as SCRIPT_END does.
  skipLabel = 0;
  // The picture and the controls are not given back here; that waits for Stop, which the
  // destructor calls.
  speakerId = DvObjectId{0, 0, 0};
  talkStyle = 0;
  if (CDvObjectMgr* objects = CDvObjectMgr::Instance()) objects->SetCameraTarget(objects->GetPlayer());
  return false;
}

void CGameScript::Stop() {
  ReleasePicture();
  current = nullptr;
  SendOverlayCommand("changeToGameControl");
  if (CDvGameUI* ui = Ui()) ui->SetHudVisible(true);
  End();
}

void CGameScript::ReleasePicture() { TxRelease(pictureSet); }

// Searches forward from the node after the current one; without a matching label there the script
// stays where it is. The commands jumped over are not run, so nothing they would have set is set.
void CGameScript::JumpToSkipLabel() {
  if (skipLabel == 0 || !current) return;
  for (ScriptNode* node = current->next; node; node = node->next) {
    if (node->opcode != SCRIPT_LABEL || node->P(0) != skipLabel) continue;
    current = node;
    // The command jumped over must not leave its count to the next one.
    ScriptVariables.ClearCounters();
    if (CDvGameUI* ui = Ui()) ui->TalkClose();
    return;
  }
}

// Runs the block within one call unless a command jumps or waits. For IF, A, ELSE, B, ENDIF, C
// with skipping true, A is passed over, ELSE turns skipping off, B runs and C is returned; with
// skipping false A runs and B is passed over.
ScriptNode* CGameScript::RunBlock(ScriptNode* first, bool skipping) {
  ScriptNode* node = first;
  while (node) {
    if (node->opcode == SCRIPT_ELSE) {
      skipping = !skipping;
      node = node->next;
      continue;
    }
    if (node->opcode == SCRIPT_ENDIF) return node->next;
    if (skipping) {
      node = node->next;
      continue;
    }
    // The target may lie outside the block, so the loop must not go on from it: the commands there
    // would run in this same call up to some ENDIF.
    if (node->opcode == SCRIPT_GOTO) return Execute(node);
    ScriptNode* next = Execute(node);
    // Called again here it would wait forever: the script waits on it from the next frame.
    if (!KsAssertData(kUnit, __LINE__, next != node, kKsWrongParameter)) return node;
    node = next;
  }
  return nullptr;
}

// The speaker is kept as an id and looked up on each call, so no pointer is held to an object that
// may leave the map. An object of another type counts as no speaker.
CDvCharacter* CGameScript::FindSpeaker() const {
  CDvObjectMgr* objects = CDvObjectMgr::Instance();
  CDvObject* object = objects ? objects->FindObject(speakerId.Word()) : nullptr;
  return IsCharacter(object) ? static_cast<CDvCharacter*>(object) : nullptr;
}

CDvCharacter* CGameScript::GetSpeaker() {
  CDvCharacter* speaker = FindSpeaker();
  KsAssertData(kUnit, __LINE__, speaker != nullptr, kKsNullPointer);
  return speaker;
}

void CGameScript::DrawImage() {
  if (!pictureSet) return;
  switch (pictureMode) {
    case kPictureImage: {
      CTxPZDMgr* images = pictureSet->images;
      CTxPZxBitmap* image = images ? CachedAt(images->cache, images->cacheCount, pictureIndex) : nullptr;
      if (!image) return;
      image->DrawAt(pictureX, pictureY, TX_EFFECT_ZOOM, 2, 0);
      const CKsGraphics* graphics = CKsGraphics::Instance();
      MC_GrpContext* context = graphics ? graphics->context : nullptr;
      // Two copies at alpha 128 of 255, one pixel to the left and one pixel up, go over the solid
      // picture and soften its edges.
      if (context) MC_grpSetContext(context, kContextAlpha, 128);
      image->DrawAt(pictureX - 1, pictureY, TX_EFFECT_ZOOM, 2, 0);
      image->DrawAt(pictureX, pictureY - 1, TX_EFFECT_ZOOM, 2, 0);
      if (context) {
        // Later drawing uses the same context and would stay half transparent without this.
        MC_grpSetContext(context, kContextAlpha, 255);
        MC_grpSetContext(context, kContextPixelOp, 0);
      }
      return;
    }
    case kPictureFrame: {
      CTxPZFMgr* frames = pictureSet->frames;
      if (CTxPZxFrame* frame = frames ? CachedAt(frames->cache, frames->cacheCount, pictureIndex) : nullptr)
        frame->Draw(pictureX, pictureY, TX_EFFECT_NORMAL, 0, 0);
      return;
    }
    case kPictureAnimation: {
      CTxPZAMgr* anis = pictureSet->anis;
      if (CTxPZxAni* ani = anis ? CachedAt(anis->cache, anis->cacheCount, pictureIndex) : nullptr) {
        ani->Draw(pictureX, pictureY, TX_EFFECT_NORMAL, 0, 0);
        ani->Update();
      }
      return;
    }
    default:
      return;
  }
}

void CGameScript::InitVariables() {
  ScriptVariables.ClearFlagsAndSwitches();
  uint8_t* flags = ScriptVariables.flags;
  if (const CDvPlayer* hero = DvHero()) flags[1] = hero->GetAlignment() < kAlignmentGood ? 1 : 0;
  if (const CDvTimeMgr* time = CDvTimeMgr::Instance()) {
    const int32_t hour = time->Hour();
    // Both ends count: hours 4 to 19 give 1, hours 20 to 3 give 0.
    flags[2] = hour >= kFirstDayHour && hour <= kLastDayHour ? 1 : 0;
  }
  // A value of 4 or more means a bit above the lowest two is set: 3 gives 0, 4 gives 1.
  if (const CDvSystemMenu* menu = CDvSystemMenu::Instance();
      menu && menu->currentSlot >= 0 && menu->currentSlot < COptionSaveData::kSlots)
    flags[3] = menu->options.Slot(menu->currentSlot).classBits >= kClassFlagBits ? 1 : 0;
  if (const CDvQuestMgr* quests = CDvQuestMgr::Instance()) {
    // Byte n goes to switch n and byte 0 is left out, so the block must hold at least kSwitchCount
    // bytes. Bytes are taken as signed: 255 becomes -1.
    uint8_t block[CQuestSaveData::kBytes];
    quests->Write(block);
    // Switches 1-127 are the quest states, 128 the first byte of the first slot.
    for (int32_t n = 1; n < DvScriptVariables::kSwitchCount; ++n)
      ScriptVariables.switches[n] = static_cast<int8_t>(block[n]);
  }
}
