/*
 * Plays one animation of an effect set on the map and ends the effect when that animation, its
 * owner or its loading gives out. Sets 0 to 2 load an animation the effect owns; sets 4 to 6 use
 * one from the common group. The action must be chosen before LoadSprite, because both loaders
 * depend on it. Process then advances the play state, tests for the end and follows the owner, and
 * DrawAt reads the same play state to pick zoom and alpha.
 */
#include "CDvEffectObject.h"

#include "CDvCharacter.h"
#include "CDvGameState.h"
#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZAMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxMgr.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "KsAssert.h"
#include "KsPzxLoaders.h"
#include "MCGraphics.h"
#include "TxEffect.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

constexpr const char kSource[] = "DvEffectObject";

// Indexed by set number, so the order must stay that of kSetCommon, kSetIdentify and kSetSkill.
constexpr const char* const kDynamicFiles[] = {"dynamic/ComEffect.pzx", "dynamic/IdentifyEffect.pzx",
                                               "dynamic/SkillEffect.pzx"};

// The zoomed openings: a burst of the battle set (actions 10 to 13), a skill effect (actions up
// to 8) and the hero's common effect 1; each frame's zoom and alpha.
constexpr int kBurstFirstAction = 10;
constexpr int kBurstLastAction = 13;
constexpr int kBurstMinFrames = 11;
constexpr int kBurstAlpha[] = {255, 255, 255, 255, 150, 128, 128};
constexpr int kSkillZoomLastAction = 8;
constexpr int kSkillAlpha[] = {128, 128, 64, 32, 16};
constexpr int kHeroEffectAction = 1;
constexpr int kHeroAlpha[] = {32, 64, 128, 192, 128, 64, 32};
constexpr int kOverHeadGap = 5;

constexpr int kContextAlpha = 4;
constexpr int kContextPixelOp = 5;
constexpr int kOpaque = 255;

bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

bool TimeStands() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsWorldHeld() && !state->IsScriptRunning();
}

// Set 3 lies between the two ranges and is refused.
bool IsKnownSet(int32_t set) {
  return (set >= CDvEffectObject::kSetCommon && set <= CDvEffectObject::kSetSkill) ||
         (set >= CDvEffectObject::kSetBattle && set <= CDvEffectObject::kSetEmoticon);
}

// How many animations a sprite-set file holds; -1 when its header cannot be read.
int AnimationCount(const char* file) {
  auto* set = new (std::nothrow) CTxPZxMgr;
  if (!set) return -1;
  set->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  set->Open(file, CTxPZxMgr::kModePackedPzx, 0);
  int count = -1;
  if (set->Prepare()) count = set->anis ? set->anis->cacheCount : 0;
  set->Close();
  set->Release();
  return count;
}

// Saturates instead of wrapping: 300 becomes 255, where a bare cast would give 44.
uint8_t ClampHeight(int h) { return static_cast<uint8_t>(std::clamp(h, 0, 255)); }

MC_GrpContext* Context() {
  const CKsGraphics* graphics = CKsGraphics::Instance();
  return graphics ? graphics->context : nullptr;
}

}  // namespace

CDvEffectObject::CDvEffectObject(int32_t effectSet) : CDvObject(effectSet) {
  id.type = DvObjEffect;
  spriteId = effectSet;
  source = DynamicFileName(effectSet) ? kSourceDynamic : kSourceResource;
  if (!Check(IsKnownSet(effectSet), kKsWrongResult)) Kill();
}

const char* CDvEffectObject::DynamicFileName(int32_t effectSet) {
  if (effectSet < kSetCommon || effectSet > kSetSkill) return nullptr;
  return kDynamicFiles[effectSet];
}

// The flag is needed beside the null pointer: an effect that never had an owner also holds null
// and must live on.
void CDvEffectObject::DropOwner() {
  owner = nullptr;
  ownerDropped_ = true;
}

void CDvEffectObject::ReleaseOwnAnimation() {
  if (ownAnimation && ownAnimation->state == playState) ownAnimation->SetState(nullptr);
  TxRelease(ownAnimation);
}

void CDvEffectObject::LoadSprite() {
  bool loaded = false;
  if (!Check(IsKnownSet(tableRow), kKsWrongResult)) {
    ReleaseOwnAnimation();
    resource = nullptr;
  } else if (const char* file = DynamicFileName(tableRow)) {
    loaded = LoadDynamic(file);
  } else {
    loaded = BindCommon();
  }
  // Without an animation the action cannot start: the effect is refused.
  if (!loaded) Kill();
}

// The animation count tells the causes of a failed first load apart. With 3 animations, action 3
// is a data fault and gives up at once; action 2, or a count of -1, is taken for a want of memory,
// so the texts are unloaded and the load is tried once more.
bool CDvEffectObject::LoadDynamic(const char* file) {
  ReleaseOwnAnimation();
  resource = nullptr;
  auto* ani = static_cast<CTxPZxAni*>(KsLoadPzxPart(file, 2, action, true));
  if (!ani) {
    // An action past the file's animations is a fault of the data, not a want of memory.
    const int count = AnimationCount(file);
    if (count >= 0 && !KsAssertData(kSource, __LINE__, action < count, kKsOutOfArrayIndex)) return false;
    // The texts come back on their next use.
    if (CDvStrMgr* texts = CDvStrMgr::Instance()) texts->UnloadAll();
    ani = static_cast<CTxPZxAni*>(KsLoadPzxPart(file, 2, action, true));
  }
  if (!Check(ani != nullptr, kKsNullPointer)) return false;
  ownAnimation = ani;
  return true;
}

// resource is set only after the whole chain and the action have been checked, so a refusal leaves
// it null.
bool CDvEffectObject::BindCommon() {
  ReleaseOwnAnimation();
  resource = nullptr;
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* set = common ? common->GetResourceWithPalette(tableRow, -1, true) : nullptr;
  const CTxPZAMgr* anis = set && set->set ? set->set->anis : nullptr;
  if (!anis || !anis->cache) return false;
  if (!KsAssertData(kSource, __LINE__, action >= 0 && action < anis->cacheCount, kKsOutOfArrayIndex)) return false;
  resource = set;
  return true;
}

void CDvEffectObject::Process() {
  // A held world stops every effect but the identification of an item in the menu.
  if (TimeStands() && !(tableRow == kSetIdentify && source == kSourceDynamic)) return;
  if (!IsAlive()) return;
  if (ownerDropped_) {
    Kill();
    return;
  }
  if (CTxPZxAni* ani = BoundAnimation(); ani && playState) {
    ani->SetState(playState);
    ani->Update();
  }
  // Life -1 ends the effect once the animation reports looping; other values let it loop on. A
  // finished animation ends it with life 0 or -1, and with any other life the effect stays and
  // keeps following its owner.
  if (IsAnimLooping()) {
    if (life == -1) {
      Kill();
      return;
    }
  } else if (IsAnimFinished() && (life == 0 || life == -1)) {
    Kill();
    return;
  }
  if (owner) {
    if (!owner->IsAlive() || !owner->visible || !owner->IsActive()) {
      Kill();
      return;
    }
    // Copied afresh each tick, so following needs no step of its own. A sprite top of 40 gives
    // height 45 over the head or 20 at half height.
    SetPixelPos(owner->pixelX, owner->pixelY, true, false);
    if (heightMode == kOverHead) height = ClampHeight(owner->GetSpriteTop() + kOverHeadGap);
    else if (heightMode == kHalfHeight) height = ClampHeight(owner->GetSpriteTop() / 2);
  }
  // Only an effect with a step of its own moves: the pixel setters add the offset again.
  if (stepX || stepY || stepExtraX || stepExtraY) CDvObject::Move(0, -1, 0, 0, false);
}

void CDvEffectObject::DrawAt(int x, int y) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  // The type test must come before the cast: it takes types up to DvObjBoss for characters, and
  // usingSkill is read from that class.
  if (tableRow == kSetStatus && owner && owner->id.type <= DvObjBoss &&
      static_cast<const CDvCharacter*>(owner)->usingSkill) {
    return;
  }
  ani->SetState(playState);
  const int frame = GetAnimFrame();
  int effect = tintMode;
  int32_t param = static_cast<int32_t>(CKsGraphics::PixelOf(tintColour));
  int alpha = kOpaque;
  if (tableRow == kSetBattle && action >= kBurstFirstAction && action <= kBurstLastAction &&
      GetAniFrameTotal() >= kBurstMinFrames) {
    effect = TX_EFFECT_ZOOM;
    // Frames 0 to 5 give 2, frame 6 gives 1 and frame 7 onward 0. Alpha follows its own table:
    // frame 4 has 150, and frame 9 uses the last entry, 128.
    param = std::clamp(7 - frame, 0, 2);
    alpha = kBurstAlpha[std::min(frame, static_cast<int>(std::size(kBurstAlpha)) - 1)];
  } else if (tableRow == kSetSkill && action <= kSkillZoomLastAction && frame < static_cast<int>(std::size(kSkillAlpha))) {
    effect = TX_EFFECT_ZOOM;
    // Falls from 5 at frame 0 to 1 at frame 4; the frame test in the condition keeps the alpha
    // index inside the table.
    param = 5 - frame;
    alpha = kSkillAlpha[frame];
  } else if (tableRow == kSetCommon && action == kHeroEffectAction && owner && owner->id.type == DvObjHero &&
             frame < static_cast<int>(std::size(kHeroAlpha))) {
    effect = TX_EFFECT_ZOOM;
    // Frames 0 to 6 give 0, 1, 2, 2, 0, 1, 2.
    param = std::min(frame % 4, 2);
    alpha = kHeroAlpha[frame];
  } else if (tableRow == kSetStatus && resource) {
    // Chosen again on each draw because the set comes from the common group, where another mark
    // may have left a different palette.
    resource->SetPalette(value, nullptr);
  }
  MC_GrpContext* context = Context();
  if (context && effect == TX_EFFECT_ZOOM) MC_grpSetContext(context, kContextAlpha, alpha);
  ani->Draw(x, y - height, effect, param, 0);
  // Whatever draws next may use the same context, so alpha and pixel operation are put back after
  // every draw, not just a zoomed one.
  if (context) {
    MC_grpSetContext(context, kContextAlpha, kOpaque);
    MC_grpSetContext(context, kContextPixelOp, 0);
  }
}
