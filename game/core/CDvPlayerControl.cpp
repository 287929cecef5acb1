// The hero's keys: walking with wall slides, the dash, holding and pushing blocks, the action
// key, the three-step combo and skills from the quick slots.
#include "CDvPlayer.h"

#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvFieldItemObject.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvMapObject.h"
#include "CDvObjectMgr.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvSkillMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "DvGameUtil.h"
#include "DvTileAttr.h"
#include "KsAssert.h"
#include "KsMath.h"
#include "KsRandom.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char kSource[] = "DvPlayer";

constexpr int kActionStand = 0;
constexpr int kActionWalk = 1;
constexpr int kActionCombo1 = 2;
constexpr int kActionLightHit = 3;
constexpr int kActionHeavyHit = 4;
constexpr int kActionDeath = 5;
constexpr int kActionSkill = 13;
constexpr int kActionHold = 14;
constexpr int kActionHoldWalk = 15;
constexpr int kActionEat = 18;
constexpr int kComboActions[3] = {2, 6, 7};
constexpr int kPcActionRows = 9;

constexpr int kKeyUp = 12;
constexpr int kKeyDown = 13;
constexpr int kKeyLeft = 14;
constexpr int kKeyRight = 15;
constexpr int kKeyAction = 16;

constexpr int kStatusSlow = 10;
constexpr int kStatusStop = 11;
constexpr int kStatusSleep = 12;
constexpr int kStatusReverse = 15;
constexpr int kStatusCritical = 9;

// Balance rows.
constexpr int kBalanceDashBase = 22;
constexpr int kBalanceDashDivisor = 23;
constexpr int kBalanceAccuracy = 24;
constexpr int kBalanceElement = 28;
constexpr int kBalanceComboDamage = 39;
constexpr int kBalanceReactionFirst = 12;
constexpr int kBalanceReactionThird = 15;
constexpr int kSpeedClassRow = 9;

// Columns.
constexpr int kColumnHitFrame0 = 0;
constexpr int kColumnShape = 5;
constexpr int kCharColumnLevel = 6;

// Indexed by playerClass and loaded into dashTimer, which Process lowers by one a frame.
constexpr int kDashFrames[3] = {17, 24, 10};
constexpr int kDashStep = 16;
constexpr int kDashDistance = 48;
constexpr int kSoundDash = 12;
constexpr int kSoundSkill = 22;
constexpr int kSoundCritical = 7;
constexpr int kSoundHit = 4;
constexpr int kSoundSwing = 1;
constexpr int kShakeCritical = 7;
constexpr int kNoticeFrames = 24;
constexpr uint32_t kRed = 0xFFC00000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCriticalFlash = 0xFF0000FF;
constexpr uint32_t kSkillLineColour = 0xFF8FBFFF;
constexpr int kTextOverload = 96;
constexpr int kTextOverloadStop = 97;
constexpr int kTextNoSp = 98;
constexpr int kOverloadEffect = 12;
constexpr int kHeadEffectSet = 6;
constexpr int kAfterBlurLife = 3;
constexpr int kFinalQuestHungerLoad = 110;
constexpr int kFootprintLife = 48;
// Footsteps are actions of the battle set, beside the death dusts of the same grounds.
constexpr int kFootstepSet = 4;
constexpr int kWaterStep = 7;
constexpr int kGround2Step = 8;
constexpr int kFootprintStep = 9;

// The hidden ten-direction sequence that warps home.
constexpr int8_t kHiddenSequence[CDvPlayer::kHiddenLength] = {3, 1, 0, 2, 3, 1, 2, 0, 1, 3};

bool Check(bool condition, const char* message) {
  KS_ASSERT_IN(kSource, condition, message);
  return condition;
}

CDvMap* Map() { return CDvMap::Instance(); }
CDvObjectMgr* Objects() { return CDvObjectMgr::Instance(); }

void PlaySound(int n) {
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(n, -1, false);
}

void Notice(const char* text, uint32_t colour) {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(text ? text : "", colour, kNoticeFrames);
}

void NoticeNumber(int text, int32_t value, uint32_t colour) {
  // The data's text is no printf format: only its first %d takes the number.
  const char* format = GetSysString(text);
  if (!format) format = "%d";
  char line[CDvGameUI::kNoticeBytes];
  char digits[16];
  WipiFormat(digits, sizeof digits, "%d", static_cast<int>(value));
  size_t n = 0;
  bool done = false;
  // The n + 1 bound keeps one byte for the terminator, so a long text is cut off instead of
  // running past the line.
  for (const char* p = format; *p && n + 1 < sizeof line; ++p) {
    if (!done && p[0] == '%' && p[1] == 'd') {
      for (const char* d = digits; *d && n + 1 < sizeof line; ++d) line[n++] = *d;
      done = true;
      ++p;
    } else {
      line[n++] = *p;
    }
  }
  line[n] = '\0';
  Notice(line, colour);
}

bool ScriptRuns() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsScriptRunning();
}

int32_t CurrentMap() {
  const CDvMap* map = Map();
  return map ? map->currentMap : 0;
}

bool IsMapObject(const CDvObject* o) { return o && o->id.type == DvObjMapObject; }

// Directions run 0 up, 1 right, 2 down, 3 left, so two steps round give the opposite: 3 becomes (3
// + 2) % 4 = 1. Anything that is no direction passes through unchanged.
int Reverse(int d) { return CDvObject::IsDirection(d) ? (d + 2) % 4 : d; }

// Key index to direction; -1 for other keys.
int KeyDirection(int key) {
  switch (key) {
    case kKeyUp: return 0;
    case kKeyRight: return 1;
    case kKeyDown: return 2;
    case kKeyLeft: return 3;
    default: return -1;
  }
}

}  // namespace

// --- per frame --------------------------------------------------------------------------------

void CDvPlayer::Process() {
  CDvCharacter::Process();
  // Kill experience waits until the running animation ends. It is cleared whether or not it was
  // granted, so a hero who has died in the meantime loses it.
  if (action != kActionDeath && IsAnimFinished() && pendingExp > 0) {
    if (IsAlive()) {
      if (AddExp(pendingExp, false)) LevelUp(1, 0);
      if (clockFlag == 1) {
        if (CDvTimeMgr* clock = CDvTimeMgr::Instance()) clock->AdvanceRandom(2);
      }
    }
    pendingExp = 0;
    clockFlag = 0;
  }
  const CDvGameState* state = CDvGameState::Current();
  // While the world is held, the base processing and the experience above still run, but keys,
  // restore timers, cool-downs and the dash countdown stand still.
  if (state && state->IsWorldHeld()) return;
  if (!IsAlive()) {
    Die(true, false);
    return;
  }
  if (currentTarget && (!currentTarget->IsAlive() || !currentTarget->IsActive() || !currentTarget->HasTargets()))
    currentTarget = nullptr;
  // Going from the last slot down, a removal that closes the gap cannot make the loop skip an
  // entry.
  for (int i = kTargetCapacity - 1; i >= 0; --i) {
    CDvCharacter* t = targets[i];
    if (t && (!t->IsAlive() || !t->IsActive())) RemoveTarget(i);
  }
  // This comes before the keys are read: Stand starts a queued combo attack, while a direction key
  // handled first would clear queuedAction in MoveInDirection. A held object keeps the call coming
  // even when the animation has not finished.
  if (!attacking && !usingSkill && (IsAnimFinished() || heldObject)) Stand(-1, false, true, -1, -1);
  ProcessControl();
  ProcessRestore();
  TickSkillCooldowns();
  if (dashing) {
    if (CDvObjectMgr* objects = Objects()) objects->CreateAfterBlur(this, 0, 0, id.layer, kAfterBlurLife);
  }
  if (dashTimer > 0) --dashTimer;
}

void CDvPlayer::ClearHiddenSequence() {
  for (int8_t& d : hiddenRing) d = -1;
  hiddenPos = 0;
  controlTicks = 0;
}

void CDvPlayer::ProcessControl() {
  const CDvGameState* state = CDvGameState::Current();
  if (state && state->IsPrologue()) return;
  if (HasStatus(kStatusSleep) || HasStatus(kStatusStop)) return;
  const CKsInputKey* input = CKsInputKey::Instance();
  if (!input || input->State() == CKsInputKey::kNone || input->Index() < 0) return;
  if (ScriptRuns()) return;
  const int key = input->Index();
  int d = KeyDirection(key);
  if (d >= 0) {
    // The entry before the write position, wrapping round: at position 0 this reads slot 9, which
    // is -1 as long as the ring is empty.
    const int last = hiddenRing[(hiddenPos + kHiddenLength - 1) % kHiddenLength];
    const bool first = hiddenPos == 0 && last == -1;
    // A key held down counts once, because a direction equal to the last one is not stored again.
    // The first entry of an empty ring is taken only on a control tick divisible by 3.
    if (d != last && (!first || controlTicks % 3 == 0)) {
      hiddenRing[hiddenPos] = static_cast<int8_t>(d);
      hiddenPos = static_cast<uint8_t>((hiddenPos + 1) % kHiddenLength);
      bool match = true;
      // The ring is compared slot by slot from 0, not from the oldest entry, so the sequence must
      // begin at slot 0. AttackTargets empties the ring on an attack frame, which sets the
      // position back there.
      for (int i = 0; i < kHiddenLength && match; ++i) match = hiddenRing[i] == kHiddenSequence[i];
      if (match) {
        if (CDvMap* map = Map()) map->WarpToHomeTown();
        ClearHiddenSequence();
        return;
      }
    }
  }
  ++controlTicks;
  if (d >= 0) {
    // Pressing away from the held object lets go of it and uses up the key for this frame. A step
    // under way is finished first, unless the hero is being knocked back. The key's own direction
    // is compared here, before the reverse status turns it.
    if ((!forcedMove || hitKind >= 1) && heldObject && d != direction) {
      ReleasePushedObject();
      return;
    }
    if (HasStatus(kStatusReverse)) d = Reverse(d);
    MoveInDirection(d);
    return;
  }
  // Only a fresh press counts for the action key, while the directions above also act as long as
  // they are held.
  if (key == kKeyAction && input->State() == CKsInputKey::kPressed) OnActionKey();
}

// --- walking ----------------------------------------------------------------------------------

int32_t CDvPlayer::GetWeightLoad() const {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  // Without a weight limit nothing weighs.
  return items ? PercentRatio(static_cast<int32_t>(items->weight), weightLimit) : 0;
}

void CDvPlayer::MoveInDirection(int d) {
  if (!Check(IsDirection(d), kKsOutOfArrayIndex)) return;
  queuedAction = 0;
  // Turning forgets the current targets, so the next attack no longer looks first toward the one
  // fought before.
  if (d != direction) {
    for (CDvCharacter*& t : targets) t = nullptr;
  }
  const CKsInputKey* input = CKsInputKey::Instance();
  const bool doublePress = input && input->IsDoublePress();
  // A step cannot be interrupted: a double press is only noted here, and OnStepEnd starts the
  // dash. Until dashTimer reaches 0 the request is not taken.
  if (forcedMove) {
    if (doublePress && dashTimer == 0 && !heldObject) dashRequested = 1;
    return;
  }
  if (hitKind >= 1 && !IsAnimFinished()) return;
  // An immediate dash needs a fresh double press in the direction already faced. If Dash refuses,
  // for lack of SP for example, the key still gives an ordinary step.
  if (doublePress && !heldObject && dashTimer == 0 && input->State() == CKsInputKey::kPressed &&
      KeyDirection(input->Index()) == d && d == direction) {
    if (Dash(d, d, kDashStep, kDashDistance, false)) return;
  }
  Move(d, d, -1, kTileSize, heldObject != nullptr);
}

// d is the direction faced and m the direction travelled; -1 stands for the current facing in d
// and for d in m. The checks come in order: held object, obstacles ahead, weight, then the step
// itself. Steps already under way skip the obstacle search, and knock-backs skip the weight rules.
void CDvPlayer::Move(int d, int m, int speed, int distance, bool flag) {
  if (attacking || usingSkill) return;
  if (d == -1) d = direction;
  if (m == -1) m = d;
  if (!Check(IsDirection(d) && IsDirection(m), kKsOutOfArrayIndex)) return;
  CDvMap* map = Map();
  const bool knocked = hitKind >= 1;
  CDvMapObject* block = IsMapObject(heldObject) ? static_cast<CDvMapObject*>(heldObject) : nullptr;
  // With an object held the hero moves only the way he faces, at half speed but at least 1: a
  // speed of 5 gives 2, a speed of 1 gives 1 instead of 0.
  if (heldObject) {
    if (d != direction) return;
    const int step = GetMoveSpeed() / 2;
    speed = step < 1 ? 1 : step;
  } else if (!forcedMove) {
    // A tile marked by the hero or an object stops him facing it; the sidestep search below is not
    // tried, so he does not slide around what he may want to use.
    if (!knocked && map && (map->GetAttrInDir(m, tileX, tileY, 1) & (kHeroMark | kObjectMark))) {
      CDvCharacter::Stand(m, false, true, -1, -1);
      return;
    }
    // The search may return another direction than m, which makes the slide along walls. When
    // facing and travel were the same, the facing follows the slide. With no way found he only
    // turns, and at the map's edge the area of his own tile is entered.
    const int found = map ? map->FindPassableDir(m, tileX, tileY, direction, m == direction ? 2 : 0) : -1;
    if (found < 0) {
      CDvCharacter::Stand(d, false, true, -1, -1);
      if (map && map->IsOutOfBounds(d, tileX, tileY) && !knocked) map->EnterArea(tileX, tileY);
      return;
    }
    if (m == d) d = found;
    m = found;
  }
  // A knock-back moves the hero whatever he carries, and it also breaks into eating, which
  // otherwise holds him until its animation ends.
  if (!knocked) {
    if (action == kActionEat && !IsAnimFinished()) return;
    const int32_t load = GetWeightLoad();
    if (load >= 100) {
      if (CDvGameUI* ui = CDvGameUI::Instance()) ui->ClearNotice();
      // The hunger test keeps this from repeating: once the level is 0, the abilities are not
      // rebuilt on later steps.
      if (load >= kFinalQuestHungerLoad && GetHungerLevel() > 0) {
        const CDvQuestMgr* quests = CDvQuestMgr::Instance();
        if (!quests || !quests->IsFinalQuestDone()) {
          SetHungerLevel(0, false);
          RecalcAbilities(false, false);
        }
      }
    }
    // From double the limit on, only a crawl is left, with speed and distance both 1 in place of a
    // whole tile. The notice comes when the crawl starts from another action, not while he is
    // already walking.
    if (load >= 200) {
      speed = 1;
      distance = 1;
      if (action != kActionWalk && IsAnimFinished()) {
        NoticeNumber(kTextOverloadStop, load, kRed);
        CDvObjectMgr* objects = Objects();
        // The pointer allows one mark at a time. Forget clears it when the mark is freed, after
        // which a new one can be made.
        if (!overloadEffect && objects) {
          overloadEffect = objects->CreateEffectOnObject(this, 0, 0, GetSpriteTop(), kHeadEffectSet, kOverloadEffect,
                                                         id.layer, false, -1, 0);
        }
      }
    } else if (load >= 100) {
      // The held case has already halved the speed above; halving again would leave a quarter.
      if (!heldObject) {
        const int step = GetMoveSpeed() / 2;
        speed = step < 1 ? 1 : step;
      }
      // Tied to the last frame of the walk animation, so the notice and the sweat follow its cycle
      // and do not come with every call.
      if (action == kActionWalk && GetAniFrameTotal() > 0 && GetAnimFrame() == GetAniFrameTotal() - 1) {
        NoticeNumber(kTextOverload, load, kRed);
        SpawnSweat(m);
      }
    }
    StepOffSwitch();
  }
  if (block && !forcedMove) {
    // The block ahead moves with the step: the tile beyond it must be free.
    if (!map || IsTileBlocked(map->GetAttrInDir(m, tileX, tileY, 2))) return;
    block->MarkTile(false);
    CDvCharacter::Move(d, m, speed, distance, flag);
    block->MarkTile(true);
  } else {
    CDvCharacter::Move(d, m, speed, distance, flag);
  }
  // forcedMove is read again after the base call: the block is pushed only if a step is really
  // under way, and stays where it is when the move was refused.
  if (block && forcedMove) block->PushBy(true, this);
}

void CDvPlayer::SpawnSweat(int m) {
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (!particles || !resources) return;
  bool left = m == 3;
  // Walking up or down has no side of its own, so one is drawn: 0 is left, 1 is right, and 2
  // leaves the sweat out this time.
  if (m == 0 || m == 2) {
    const int roll = Random(3);
    if (roll == 2) return;
    left = roll == 0;
  }
  const int x = left ? pixelX + 4 : pixelX - 4;
  particles->AddEmitter(resources->GetParticleDef(left ? 31 : 30), x, pixelY - GetSpriteTop(), 0, -1, false, false,
                        false);
}

bool CDvPlayer::Dash(int d, int m, int speed, int distance, bool flag) {
  if (heldObject || GetWeightLoad() >= 100 || HasStatus(kStatusSlow)) return false;
  int32_t cost = 1;
  int32_t base = Balance(kBalanceDashBase);
  const int32_t divisor = Balance(kBalanceDashDivisor);
  if (divisor > 0) {
    // The share of maximum SP falls with the level. With a base of 10 and a divisor of 5, for
    // example, level 20 pays 10 - 20 / 5 = 6 percent. When the share reaches 0 or less, or the
    // divisor is not positive, the cost stays at 1.
    base -= level / divisor;
    if (base > 0) cost = CalcSPCost(PercentOf(GetMaxSP(), base, true), true);
  }
  if (sp < cost) return false;
  ResetSkillState();
  Move(d, -1, speed, distance, flag);
  // Move returns nothing, so forcedMove tells whether the step began. SP is taken only after this
  // test, and a dash against a wall costs none.
  if (!forcedMove) return false;
  (void)m;
  const int32_t map = CurrentMap();
  const int32_t kind = Map() ? Map()->GetMapType(map) : 0;
  // In towns, on special maps and from kHighMap on, dashing is free and sets no waiting time.
  if (map < CDvMap::kHighMap && kind != kDvMapTown && kind != kDvMapSpecial) {
    SetSP(sp - cost);
    if (playerClass >= 0 && playerClass < 3) dashTimer = kDashFrames[playerClass];
  }
  PlaySound(kSoundDash);
  dashing = 1;
  return true;
}

void CDvPlayer::OnStepEnd() {
  // A stand also ends the step through here: only a step that reached its end counts.
  if (!forcedMove || knockPixelsLeft > 0) {
    CDvCharacter::OnStepEnd();
    return;
  }
  const bool knocked = hitKind >= 1;
  const int stepDirection = moveDirection;
  CDvMap* map = Map();
  CDvObjectMgr* objects = Objects();
  // A block that presses a switch is let go before any script starts, so the script does not begin
  // with the hero still holding it. The script runs only when the objects sharing the switch's
  // parameter all match.
  if (heldObject) {
    CDvMapObject* pressed = IsMapObject(heldObject) ? static_cast<CDvMapObject*>(heldObject)->PressSwitchBelow() : nullptr;
    if (pressed) {
      ReleasePushedObject();
      if (objects && objects->AllMapObjectsMatch(pressed->parameter)) {
        if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->StartMapScript(CurrentMap(), pressed->parameter);
      }
    }
  } else if (!knocked && action == kActionWalk && map) {
    map->EnterArea(tileX, tileY);
  }
  StepOnSwitch();
  if (objects) {
    // Stepping on an item only shows its name. Picking it up is left to the action key.
    if (auto* field = static_cast<CDvFieldItemObject*>(objects->FindFieldItemAt(tileX, tileY))) {
      const char* itemName = field->item.GetName();
      Notice(itemName, kWhite);
    }
  }
  if (map && objects) {
    const uint8_t attr = map->GetTileAttr(tileX, tileY, 0);
    // Walking straight, every fourth tile sounds: (3, 5) adds up to 8 and does, (4, 5) adds up to
    // 9 and does not. The visible effect is made on each such tile regardless.
    const bool soundTile = !ScriptRuns() && (tileX + tileY) % 4 == 0;
    if (attr & kDvTileWater) {
      objects->CreateEffect(pixelX, pixelY + 1, kFootstepSet, kWaterStep, 0, 0, false, -1);
      if (soundTile) PlaySound(34);
    } else if (attr & kDvTileGround2) {
      objects->CreateEffect(pixelX, pixelY + 1, kFootstepSet, kGround2Step, 0, 0, false, -1);
      if (soundTile) PlaySound(35);
    } else if (attr & kDvTileFootprint) {
      objects->CreateEffect(pixelX, pixelY + 1, kFootstepSet, kFootprintStep, 0, 0, false, kFootprintLife);
      if (soundTile && map->IsSnowMap(0)) PlaySound(13);
    }
  }
  CDvCharacter::OnStepEnd();
  // The noted dash starts after the base class has ended the old step, so the two do not overlap.
  // With no request, dashing ends here and the after-images stop.
  if (dashRequested) {
    dashRequested = 0;
    if (!heldObject) Dash(direction, stepDirection, kDashStep, kDashDistance, false);
  } else {
    dashing = 0;
  }
}

// Kind 1 is a decoration: no floor plate lies anywhere.
void CDvPlayer::StepOnSwitch() {}

void CDvPlayer::StepOffSwitch() {}

// --- action key and grabbing ------------------------------------------------------------------

void CDvPlayer::OnActionKey() {
  // A press that comes too early is kept as a single flag, so several presses during one swing
  // give one follow-up. Stand uses it when the action has ended.
  if (forcedMove || attacking) {
    queuedAction = 1;
    return;
  }
  CDvObjectMgr* objects = Objects();
  // The first of these to accept the key ends the handling, in this order: picking up, letting go,
  // using what is in front, attacking. The attack is therefore what remains when nothing else
  // applies.
  if (objects && objects->PickUpItem()) return;
  if (TryReleaseGrab(-1)) return;
  if (InteractFront()) return;
  BeginSkill(-1);
}

bool CDvPlayer::InteractFront() {
  // Only a hero standing idle uses what is in front of him; in any other action the key goes on to
  // the attack.
  if (action != kActionStand || forcedMove || !IsDirection(direction)) return false;
  CDvObjectMgr* objects = Objects();
  if (!objects) return false;
  CDvObject* front = objects->GetObjectAtTile(tileX + kStepX[direction], tileY + kStepY[direction]);
  if (!front || front == this) return false;
  return front->Interact();
}

bool CDvPlayer::TryReleaseGrab(int d) {
  if (forcedMove && hitKind < 1) return false;
  // Called with -1, which differs from every facing, this releases whatever is held. Called with a
  // direction, it releases only when that is not the one faced.
  if (d == direction || !heldObject) return false;
  return ReleasePushedObject();
}

bool CDvPlayer::ReleasePushedObject() {
  if (!heldObject) return false;
  CDvObject* held = heldObject;
  // Let go first: holding, the stand would become the holding action.
  heldObject = nullptr;
  if (IsMapObject(held)) static_cast<CDvMapObject*>(held)->PushBy(false, this);
  SetAction(kActionStand, direction, true);
  return true;
}

bool CDvPlayer::SetAction(int act, int dir, bool loop, bool force) {
  const CDvGameState* state = CDvGameState::Current();
  // While something is held, walking shows as 15, eating stays 18 and any other action becomes 14.
  // An attack could therefore not be shown, which is why BeginSkill refuses while holding. The
  // prologue leaves the actions as asked.
  if (heldObject && !(state && state->IsPrologue())) {
    if (act == kActionWalk) act = kActionHoldWalk;
    else if (act != kActionEat) act = kActionHold;
  }
  return CDvCharacter::SetAction(act, dir, loop, force);
}

// --- combo ------------------------------------------------------------------------------------

int32_t CDvPlayer::GetActionColumn(int column, int act) const {
  if (act == -1) act = action;
  // Each class has nine rows: action 2 is row 0, and 6 to 13 are rows 1 to 8. Class 1 with action
  // 7 reads row 2 + 1 * 9 = 11. Standing, walking, hits and death have no row and give -1.
  int i = -1;
  if (act == kActionCombo1) i = 0;
  else if (act >= 6 && act <= kActionSkill) i = act - 5;
  if (i < 0 || playerClass < 0 || playerClass > 2) return -1;
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsPCAction) : nullptr;
  const int row = i + playerClass * kPcActionRows;
  if (!table || row >= table->GetRowCount() || column >= table->GetColumnCount()) return -1;
  return table->GetInt(column, row);
}

int CDvPlayer::GetAttackShape() { return GetActionColumn(kColumnShape); }
int CDvPlayer::GetHitFrame0() { return GetActionColumn(kColumnHitFrame0); }
int CDvPlayer::GetHitFrame1() { return GetActionColumn(kColumnHitFrame0 + 1); }
int CDvPlayer::GetHitFrame2() { return GetActionColumn(kColumnHitFrame0 + 2); }

int CDvPlayer::GetClassBaseAccuracy() const {
  if (playerClass < 0 || playerClass > 2) return 0;
  return Balance(kBalanceAccuracy + playerClass) * 100;
}

int CDvPlayer::FindAttackTargets(int act, int* outDirection) {
  const int shape = GetActionColumn(kColumnShape, act);
  CDvObjectMgr* objects = Objects();
  int chosen = direction;
  int found = 0;
  if (objects && shape >= 0) {
    // Five places are needed, because the facing is added without a check for repeats: toward 1
    // and facing 1 give 1, 1, 0, 2, 3. The remaining directions are added only if not yet listed.
    int order[5];
    int n = 0;
    CDvCharacter* first = targets[0];
    if (first && first->IsAlive()) {
      // None (255) toward it tries nothing.
      const int toward = GetDirectionTo(first, 255, false, 4);
      if (IsDirection(toward)) order[n++] = toward;
    }
    if (IsDirection(direction)) order[n++] = direction;
    for (int d = 0; d < kDirectionCount; ++d) {
      bool tried = false;
      for (int k = 0; k < n; ++k) tried = tried || order[k] == d;
      if (!tried) order[n++] = d;
    }
    // The search stops at the first direction that finds a target, so the current opponent goes
    // before the facing, and the facing before the other sides. With nothing found, the facing is
    // kept.
    for (int k = 0; k < n && found == 0; ++k) {
      found = objects->ApplyAttack(shape, this, order[k], false);
      if (found > 0) chosen = order[k];
    }
  }
  // Stored even when nothing was found, so the count and shape of the previous attack do not carry
  // over.
  hitCount = static_cast<uint8_t>(found);
  attackShape = shape;
  if (outDirection) *outDirection = chosen;
  return found;
}

void CDvPlayer::SetComboAction(int act, int dir) {
  // The counter still holds the attacks already made: 0 gives action 2, 1 gives 6, 2 or more gives
  // 7. It is raised afterwards, so during the swing AttackTargets sees 1 to 3.
  if (act == -1) act = kComboActions[comboCounter < 2 ? comboCounter : 2];
  int chosen = dir;
  FindAttackTargets(act, &chosen);
  SetAction(act, IsDirection(chosen) ? chosen : direction, false, true);
  ++comboCounter;
  CDvCharacter::BeginSkill(-1);
}

bool CDvPlayer::BeginSkill(int dir) {
  if (heldObject || attacking) return false;
  // After a full chain a new one starts from the first attack.
  if (comboCounter >= 3) comboCounter = 0;
  SetComboAction(-1, dir);
  return true;
}

bool CDvPlayer::StartAttackSwing() { return BeginSkill(-1); }

void CDvPlayer::AttackTargets() {
  if (!IsAttackFrame()) return;
  ClearHiddenSequence();
  const int element = GetAttackElement();
  // A skill can run with the counter at 0, which is treated as a first attack to stay within the
  // damage rows. Class 1 on its second attack reads row 39 + 1 * 3 + 2 = 44.
  const int counter = comboCounter == 0 ? 1 : comboCounter;
  const bool third = counter >= 3;
  bool anyHit = false;
  bool anyCritical = false;
  for (CDvCharacter* target : targets) {
    if (!target || !target->IsAlive() || target->IsDying()) continue;
    bool critical = HasStatus(kStatusCritical);
    int32_t damage = CalcHitDamage(target, Balance(kBalanceComboDamage + playerClass * 3 + counter));
    if (playerClass >= 0 && playerClass < 3) {
      int32_t chance = Balance(kBalanceElement + playerClass);
      // The third attack has twice the usual chance for its element.
      if (third) chance *= 2;
      damage = ApplyElement(damage, target, element, false, chance);
    }
    // The steps build on each other: element first, then critical, then the final adjustment. The
    // critical flag goes in already set when the hero has the critical status, and is read back
    // for the flash, the reaction and the sound.
    damage = ApplyCritical(damage, target, &critical);
    damage = ApplyFinalDamage(damage, target);
    if (critical) {
      if (CDvScreenEffMgr* screen = CDvScreenEffMgr::Instance()) screen->SetFlash(kCriticalFlash, 5, 1);
    }
    // A hit the target does not take neither counts for weapon wear nor causes a reaction. A
    // target killed by it counts, but is not pushed.
    if (!target->TakeDamage(damage, this, critical, element, true)) continue;
    anyHit = true;
    anyCritical = anyCritical || critical;
    if (!target->IsAlive()) continue;
    int reaction = -1;
    if (critical) {
      reaction = 3;
    } else if (usingSkill) {
      reaction = 2;
    } else {
      // The third attack has its own three chances, in rows 15 to 17 instead of 12 to 14. The
      // heaviest is tried first, each with a new roll from 1 to 100. With chances of 20 and 50,
      // the second comes about in 80 percent of 50, or 40 percent of hits.
      const int rows = third ? kBalanceReactionThird : kBalanceReactionFirst;
      if (GetAbility(AbKnockDown, Balance(rows)) >= Random(100) + 1) reaction = 3;
      else if (Balance(rows + 1) >= Random(100) + 1) reaction = 2;
      else if (Balance(rows + 2) >= Random(100) + 1) reaction = 1;
    }
    target->OnHit(reaction, this, 0);
  }
  // Wear, shake, sounds and vibration belong to the combo; a skill has played its sound in
  // UseSkill. A hit draws one of sounds 4 to 6, while a miss plays 1 plus the class.
  if (!usingSkill) {
    if (anyHit) {
      if (CDvItemMgr* items = CDvItemMgr::Instance()) items->WearWeapon();
      if (anyCritical) {
        if (CDvMap* map = Map()) map->SetShake(kShakeCritical);
        PlaySound(kSoundCritical);
      } else {
        PlaySound(kSoundHit + Random(3));
      }
      if (CKsSound* sound = CKsSound::Instance()) sound->Vibrate(80, 100);
    } else {
      PlaySound(kSoundSwing + playerClass);
    }
  }
  // Missing with the second attack breaks the chain, so the strong third one cannot follow and the
  // next attack is a first again.
  if (!anyHit && comboCounter == 2) comboCounter = 0;
}

void CDvPlayer::Stand(int dir, bool flag, bool mark, int x, int y) {
  if (flag) SetAction(kActionStand, dir == -1 ? direction : dir, true);
  if (forcedMove) return;
  // Holding, stand and walk show as actions 14 and 15.
  const bool standOrWalk =
      action == kActionStand || action == kActionWalk || action == kActionHold || action == kActionHoldWalk;
  // Any other action must have played to its end before the hero goes back to standing. A looping
  // one never gets past this test.
  if (!standOrWalk && (IsAnimLooping() || !IsAnimFinished())) return;
  // The early press continues the chain without passing through the stand, which would set the
  // counter back to 0. After the third attack the press is dropped and the chain ends.
  if (queuedAction) {
    queuedAction = 0;
    if (comboCounter < 3) {
      ResetSkillState();
      SetComboAction(-1, -1);
      return;
    }
  }
  comboCounter = 0;
  CDvCharacter::Stand(dir, false, mark, x, y);
}

// --- skills -----------------------------------------------------------------------------------

bool CDvPlayer::UseSkill(int skillId, int skillLevel, int dir) {
  if (!Check(skillId >= 0 && skillLevel >= 1, kKsWrongParameter)) return false;
  if ((action == kActionEat && !IsAnimFinished()) || heldObject || forcedMove || usingSkill ||
      action == kActionLightHit || action == kActionHeavyHit)
    return false;
  // Set before the SP test because the cost is read from it, and cleared again on refusal so that
  // no unused skill stays current.
  currentSkill.Set(skillId, skillLevel);
  if (sp < CalcSPCost(currentSkill.GetSpCost(), true)) {
    currentSkill.Clear();
    const char* text = GetSysString(kTextNoSp);
    Notice(text, kRed);
    return false;
  }
  ResetSkillState();
  int act = currentSkill.GetPlayerAction();
  // Only 8 to 13 are skill actions with rows of their own; any other number falls back to 13.
  if (act < 8 || act > kActionSkill) act = kActionSkill;
  SetAction(act, IsDirection(dir) ? dir : direction, false, true);
  int shape = GetActionColumn(kColumnShape, act);
  // The class's table goes first, and the skill's own shape is used only when the table gives
  // none.
  if (shape < 0) shape = currentSkill.GetAttackShape();
  if (CDvObjectMgr* objects = Objects(); objects && shape >= 0) {
    hitCount = static_cast<uint8_t>(objects->ApplyAttack(shape, this, direction, false));
  }
  attackShape = shape;
  const CDvGraphics* graphics = CDvGraphics::Instance();
  if (graphics && graphics->Quality() > 0) {
    if (CDvObjectMgr* objects = Objects()) {
      for (int i = 0; i < 12; ++i) {
        // Twelve lines start on a circle of radius 160 around the hero, 30 degrees apart with up
        // to 5 either way: the fourth lies between 85 and 95. Adding 180 turns each of them
        // inward.
        const int angle = i * 30 + Random(11) - 5;
        const int x = pixelX + KsCos100(angle) * 160 / 100;
        const int y = pixelY + KsSin100(angle) * 160 / 100;
        objects->CreateLineEffect(x, y, angle + 180, RandomRange(28, 32), 16, 1, kSkillLineColour, 2);
      }
    }
  }
  PlaySound(kSoundSkill);
  // The base class's UseSkill may set its own shape, so the one chosen here is put back
  // afterwards.
  const int keptShape = attackShape;
  const bool used = CDvCharacter::UseSkill(skillId, skillLevel, dir);
  attackShape = keptShape;
  return used;
}

bool CDvPlayer::UseSkillSlot(int slot) {
  if (!Check(slot >= 0 && slot < kSkillSlotCount, kKsOutOfArrayIndex)) return false;
  CDvSkill& skill = skills[slot];
  if (skill.id == CDvSkill::kNone || skill.level <= 0) return false;
  if (!UseSkill(skill.id, skill.level, direction)) return false;
  // Reached only when the skill was really used, so a refusal for lack of SP starts no cool-down.
  skill.StartCooldown();
  return true;
}

// --- set-up -----------------------------------------------------------------------------------

void CDvPlayer::Setup(const void*, int32_t firstTime) {
  // The hero's character row is its class.
  if (tableRow >= 0 && tableRow < 3) playerClass = tableRow;
  // The order matters: the next-level amount needs the level, the abilities need the base stats,
  // and the full HP and SP need the finished abilities. Later calls skip this part and keep the
  // progression, setting only class, name and stance.
  if (firstTime) {
    SetActiveVisible(true, true);
    int32_t lvl = GetCharColumn(kCharColumnLevel);
    level = static_cast<uint8_t>(lvl < 1 ? 1 : lvl > 99 ? 99 : lvl);
    nextLevelExp = CalcNextLevelExp(-1);
    const int32_t speed = Balance(playerClass + kSpeedClassRow);
    speedClass = static_cast<uint8_t>(speed < 0 ? 0 : speed > 7 ? 7 : speed);
    if (CDvSkillMgr* skillMgr = CDvSkillMgr::Instance()) skillMgr->SetUpSkills(this, level);
    abilities = AbilityLayers{};
    for (int i = AbStrength; i <= AbStamina; ++i) SetBaseStat(i, kStartStat);
    RecalcAbilities(true, false);
    alignment = 50;
    SetHungerLevel(1, false);
    hp = GetMaxHP();
    sp = spCap != 0 ? spCap : GetMaxSP();
  }
  if (const char* n = GetCharName()) SetName(n);
  CDvCharacter::Stand(2, true, true, -1, -1);
}

void CDvPlayer::Reset() {
  pendingExp = 0;
  clockFlag = 0;
  comboCounter = 0;
  queuedAction = 0;
  // Only the pointer is dropped; unlike ReleasePushedObject, the object itself is not told.
  heldObject = nullptr;
  spGainAccumulator = 0;
  ResetRestoreTimers(false);
  CDvCharacter::Reset();
}
