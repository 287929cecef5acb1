// The hero's damage taken, hit reactions, the three death stages, the instant-revive popup and
// the revive itself, and the cure of statuses.
#include "CDvPlayer.h"

#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"
#include "CKsUIPopupObj.h"
#include "CKsUIPopupUI.h"
#include "DvGameUtil.h"
#include "KsRandom.h"
#include "PlatformHooks.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kActionLightHit = 3;
constexpr int kActionHeavyHit = 4;
constexpr int kActionDeath = 5;
constexpr int kDeathThrow = 4;
constexpr int kHeavyShake = 7;
constexpr int kDamageFlashFrames = 3;
constexpr int kColumnResist = 5;
constexpr int kStatusFrozen = 11;
constexpr int kStatusStunned = 12;
constexpr int kStatusCloak = 9;
constexpr int kCureSlot = 3;

// The dying and dead stages of the death status.
constexpr uint8_t kDying = 1;
constexpr uint8_t kDead = 2;
// The dead stage lasts at least this many frames, however short the death animation is.
constexpr int16_t kMinDeadFrames = 20;

// Damage scaling rows of the balance table by attacker.
constexpr int kBalanceMonsterScale = 61;
constexpr int kBalanceBoss43Scale = 62;
constexpr int kBoss43 = 43;
constexpr int kScaledBossFirst = 73;
constexpr int kScaledBossLast = 79;
// Boss rows 73 to 79 map to balance rows 63 to 69, just after the two rows above: boss 75 reads
// row 65.
constexpr int kScaledBossRowShift = 10;

// The revive.
constexpr int32_t kItemOrigin = 503;
// The price is also written out in kGoldText, so the two must change together.
constexpr int32_t kRevivePrice = 3000;
constexpr int32_t kMainMenuMap = 85;
constexpr int32_t kPenaltyPercent = 10;
constexpr int kSysTitle = 43;
constexpr int kSysPenalty = 44;
constexpr int kSysUseOrigin = 45;
constexpr int kSysPenaltyNotice = 94;
constexpr int kSysOriginNotice = 95;
constexpr int32_t kNoticeFrames = 48;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kRed = 0xFFC00000u;
constexpr int kReviveWidth = 175;
constexpr int kReviveHeight = 165;
constexpr uint32_t kGrey127 = 0xFF7F7F7Fu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kPanelFill = 0xFF343134u;
constexpr uint32_t kBoxBorder = 0xFFA0A0A0u;
constexpr int kCureParticle = 10;
constexpr int kCureSound = 14;
constexpr int kReviveEffect = 0;
constexpr int kDeathEffect = 2;

constexpr const char kGoldText[] =
    "!CInstant Continue!N!c2424AARevive without penalty!N!cFF2F2FNo Origin of Life left!NRevive for 3000 Gold.";
constexpr const char kNoGoldText[] =
    "!CInstant Continue!N!cFF2F2FYou don't have enough!NGold to purchase!NOrigin of Life";
constexpr const char kMainMenuText[] = "!C!NGo to Main Menu";

// Gives an empty string where the table has no text, so the result can go straight to a %s.
const char* SysText(int n) {
  const char* text = GetSysString(n);
  return text ? text : "";
}

// The data's texts are not trusted as printf formats: each %d takes the next of the penalty
// figures (10, 5, 10), %% is one %, anything else is copied as it stands.
void FormatPenalty(char* out, size_t size, const char* format) {
  if (!out || size == 0) return;
  static constexpr int32_t kFigures[] = {10, 5, 10};
  size_t n = 0;
  size_t next = 0;
  // Room for any 32-bit number: at most 11 characters with the sign, and the terminator.
  char digits[16];
  // The test on n + 1 keeps one byte free for the terminator, so a buffer of 4 takes 3 characters
  // and longer text is cut. A lone % at the end is copied, since p[1] is then the terminator and
  // matches neither pair.
  for (const char* p = format ? format : ""; *p && n + 1 < size; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      // A fourth %d and those after it print 0 and never read past the figures.
      WipiFormat(digits, sizeof digits, "%d", static_cast<int>(next < 3 ? kFigures[next] : 0));
      ++next;
      for (const char* d = digits; *d && n + 1 < size; ++d) out[n++] = *d;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out[n++] = '%';
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
}

void ClearKeys() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void Notice(const char* text, uint32_t colour) {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetNotice(text, colour, kNoticeFrames);
}

bool HasOrigin() {
  int32_t index = 0;
  const CDvItemMgr* items = CDvItemMgr::Instance();
  return items && items->FindItem(kItemOrigin, &index);
}

bool CanBuyRevive() {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  return items && items->gold > static_cast<uint32_t>(kRevivePrice);
}

// Map 85 as a boss dungeon: the second choice there leaves for the main menu.
bool OnMainMenuMap() {
  const CDvMap* map = CDvMap::Instance();
  return map && map->currentMap == kMainMenuMap && map->GetMapType(kMainMenuMap) == kDvMapBossDungeon;
}

// Returns the balance row that scales this attacker's damage, or -1 for no scaling, which covers a
// null attacker, other object types and the bosses not listed.
int BalanceRowOf(const CDvCharacter* attacker) {
  if (!attacker) return -1;
  if (attacker->id.type == DvObjMonster) return kBalanceMonsterScale;
  if (attacker->id.type != DvObjBoss) return -1;
  if (attacker->tableRow == kBoss43) return kBalanceBoss43Scale;
  if (attacker->tableRow >= kScaledBossFirst && attacker->tableRow <= kScaledBossLast)
    return attacker->tableRow - kScaledBossRowShift;
  return -1;
}

}  // namespace

bool CDvPlayer::TakeDamage(int32_t damage, CDvCharacter* attacker, bool critical, int element, bool show) {
  // The flash and the armour wear are skipped while a hit reaction is playing, so a quick series
  // of blows costs armour once per reaction. The damage itself is still dealt below. The test uses
  // the damage before scaling.
  if (damage > 0 && action != kActionLightHit && action != kActionHeavyHit) {
    if (CDvGameUI* ui = CDvGameUI::Instance()) ui->SetDamageFlash(kDamageFlashFrames);
    if (CDvItemMgr* items = CDvItemMgr::Instance()) items->WearArmour();
  }
  const int row = BalanceRowOf(attacker);
  if (row >= 0) {
    const int32_t scale = Balance(row);
    // A scale of 100, zero or less leaves the damage as it came; a scale of 150 turns a hit of 20
    // into 30.
    if (scale > 0 && scale != 100) damage = PercentOf(damage, scale, true);
  }
  return CDvCharacter::TakeDamage(damage, attacker, critical, element, show);
}

void CDvPlayer::OnHit(int kind, CDvCharacter* attacker, int tiles) {
  // Only kinds below 3 can be resisted, and only by a living hero, so the death throw always gets
  // past this line. The roll starts at 1, so a resistance of 0 never succeeds; with rolls of 1 to
  // 100, a resistance of 30 stops 30 hits in 100.
  if (IsAlive() && kind < 3 && GetCharColumn(kColumnResist) >= Random(100) + 1) return;
  // A hero who is frozen, stunned, being moved or using a skill shows no reaction, and the base
  // class is not told of the hit either. The damage is not affected, as TakeDamage handles it
  // apart from this.
  if (HasStatus(kStatusFrozen) || HasStatus(kStatusStunned) || forcedMove || usingSkill) return;
  if (heldObject) ReleasePushedObject();
  // The hero turns to face the attacker; without one, or when no direction comes out (as when both
  // share a tile), he keeps the way he faces.
  int toward = direction;
  if (attacker) {
    const int d = DirectionToward(tileX, tileY, attacker->tileX, attacker->tileY, -1);
    if (IsDirection(d)) toward = d;
  }
  // Kind 1 flinches without turning, kind 2 flinches towards the attacker, kinds 3 and 4 are heavy
  // and shake the map. Other kinds set no action here but still reach the base class.
  if (kind == 1) {
    SetAction(kActionLightHit, -1, false, true);
  } else if (kind == 2) {
    SetAction(kActionLightHit, toward, false, true);
  } else if (kind == 3 || kind == 4) {
    SetAction(kActionHeavyHit, toward, false, true);
    if (CDvMap* map = CDvMap::Instance()) map->SetShake(kHeavyShake);
  }
  CDvCharacter::OnHit(kind, attacker, tiles);
}

// Moves death on by at most one stage per call, so it has to be called again and again until the
// popup opens. The stage is kept in deathStatus, and both arguments are ignored.
void CDvPlayer::Die(bool, bool) {
  switch (deathStatus.Type()) {
    case kJustKilled:
      // Has to come before OnHit, which returns at once for a frozen or stunned hero and would
      // leave out the throw.
      ClearAllStatus();
      SetMainStatus(kDying);
      OnHit(kDeathThrow, currentTarget, 0);
      SpawnSkillEffect(pixelX, pixelY, kDeathEffect);
      break;
    case kDying:
      // The fall waits for the end of both the throw's movement and its animation, so the body
      // does not drop in mid-flight.
      if (forcedMove || !IsAnimFinished()) break;
      SetAction(kActionDeath, -1, false, true);
      {
        const int frames = GetAniFrameTotal();
        // Interval 1: the time counts on every frame the world runs.
        deathStatus.Set(kDead, static_cast<int16_t>(frames > kMinDeadFrames ? frames : kMinDeadFrames), 1, 0, 0);
      }
      break;
    case kDead:
      if (deathStatus.Elapsed() < static_cast<uint16_t>(deathStatus.Duration())) break;
      // The base class finishes the death only now, after the body has lain for its time; the
      // popup comes last because it holds the world.
      CDvCharacter::Die(true, false);
      ClearMainStatus();
      ShowInstantRevivePopup();
      break;
    default:
      break;
  }
}

// Holds the world and offers two boxes: revive on the spot, or accept the penalty (on the main
// menu map, leave). The answer comes back later through OnRevivePopupAnswer, and OnRevivePopup
// releases the world once the hero is revived.
void CDvPlayer::ShowInstantRevivePopup() {
  SendOverlayCommand("changeToPopUIInstantRevive");
  ClearKeys();
  if (CDvGameState* state = CDvGameState::Current()) state->HoldWorld();
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return;
  auto* popup = new CKsUIPopupUI;
  int screenW = 320;
  int screenH = 240;
  if (const CKsGraphics* g = CKsGraphics::Instance()) {
    screenW = g->ScreenWidth();
    screenH = g->ScreenHeight();
  }
  // Centres the panel: on a 320 by 240 screen it starts at 72, 37.
  const int x = (screenW - kReviveWidth) / 2;
  const int y = (screenH - kReviveHeight) / 2;
  const bool origin = HasOrigin();
  // Kept in a member because OnRevivePopup needs it later to refuse the first box.
  reviveBox1Disabled = !origin && !CanBuyRevive();
  char title[128];
  WipiFormat(title, sizeof title, "!C!cFFFF00%s", SysText(kSysTitle));
  char second[256];
  if (OnMainMenuMap()) WipiFormat(second, sizeof second, "%s", kMainMenuText);
  else FormatPenalty(second, sizeof second, SysText(kSysPenalty));
  // An Origin of Life in the bag is offered before gold, the same order in which OnRevivePopup
  // spends them.
  const char* first = origin ? SysText(kSysUseOrigin) : reviveBox1Disabled ? kNoGoldText : kGoldText;
  auto text = [](const char* t) { return reinterpret_cast<uintptr_t>(t); };
  popup->AddObj(CKsUIPopupObj::kPlane, x, y, kReviveWidth, kReviveHeight, 0, kGrey127, kBlack);
  popup->AddObj(CKsUIPopupObj::kPlane, x + 6, y + 4, 163, 16, 0, kGrey127, kBlack);
  popup->AddObj(CKsUIPopupObj::kText, x + 6, y + 6, 163, 14, text(title), kGrey127, kBlack);
  popup->AddObj(CKsUIPopupObj::kPlane, x + 3, y + 24, 169, 137, 0, kGrey127, kPanelFill);
  popup->AddObj(CKsUIPopupObj::kButton, x + 10, y + 30, 155, 60, 0, kBoxBorder, kBlack);
  popup->AddObj(CKsUIPopupObj::kText, x + 14, y + 34, 147, 52, text(first), kBoxBorder, kBlack);
  popup->AddObj(CKsUIPopupObj::kButton, x + 10, y + 96, 155, 60, 0, kBoxBorder, kBlack);
  popup->AddObj(CKsUIPopupObj::kText, x + 14, y + 100, 147, 52, text(second), kBoxBorder, kBlack);
  // The focus starts on the second box when the first cannot be chosen.
  popup->focus = static_cast<int16_t>(reviveBox1Disabled ? 1 : 0);
  popup->callback = &CDvPlayer::OnRevivePopupAnswer;
  popup->context = reinterpret_cast<uintptr_t>(this);
  // The popup belongs to the list once appended; if that fails it is still ours to delete.
  if (!ui->popups.Append(popup)) delete popup;
}

// The popup holds a plain function pointer, so this static function turns the context back into
// the player and passes the answer on.
int CDvPlayer::OnRevivePopupAnswer(uintptr_t context, int result) {
  auto* player = reinterpret_cast<CDvPlayer*>(context);
  return player ? player->OnRevivePopup(result) : CKsUIPopupUI::kNothing;
}

int CDvPlayer::OnRevivePopup(int answer) {
  if (answer == CKsUIPopupUI::kNothing) return CKsUIPopupUI::kNothing;
  // A chosen button carries its number in the low 16 bits beside the flag; other answers are
  // compared as they are.
  const int button = (answer & CKsUIPopupUI::kButtonChosen) ? answer & 0xFFFF : answer;
  bool firstBox = false;
  // Cancel counts as the second box, so closing the popup accepts the penalty, or leaves for the
  // menu on map 85.
  if (answer != CKsUIPopupUI::kCancel && button != 1) {
    // A disabled first box answers as if nothing was pressed: nothing is paid and nobody is
    // revived.
    if (reviveBox1Disabled) return CKsUIPopupUI::kNothing;
    firstBox = button == 0;
  }
  CDvItemMgr* items = CDvItemMgr::Instance();
  CDvMap* map = CDvMap::Instance();
  if (firstBox) {
    int32_t index = 0;
    // The item is looked up again because its bag index is needed to remove it. Gold is taken only
    // when none is found.
    if (items && items->FindItem(kItemOrigin, &index)) {
      items->RemoveItem(index, 1);
      Notice(SysText(kSysOriginNotice), kYellow);
    } else if (items) {
      items->SubtractGold(kRevivePrice);
    }
  } else if (OnMainMenuMap()) {
    // Leaving for the menu returns here, so neither the penalty nor the revive below is run.
    if (CDvApp* app = DvApp()) app->SetState(DV_STATE_MENU, false);
    return 0;
  } else {
    // The loss is a share of what the next level needs, not of what the hero has. With 5000 needed
    // it is 500: 1200 becomes 700, and 300 becomes 0, as the unsigned subtraction would otherwise
    // wrap.
    const int32_t loss = PercentOf(static_cast<int32_t>(nextLevelExp), kPenaltyPercent, true);
    experience = static_cast<int32_t>(experience) > loss ? experience - static_cast<uint32_t>(loss) : 0u;
    if (items) {
      for (int32_t s = 0; s <= CDvItem::kSlotShoe; ++s) {
        CDvItem& item = items->items[s];
        if (item.IsEmpty()) continue;
        // Wear is taken from the maximum, so a piece with a maximum of 80 loses 8, and one with 5
        // left stops at 0.
        const int32_t wear = PercentOf(item.maxDurability, kPenaltyPercent, true);
        item.durability = static_cast<uint8_t>(item.durability > wear ? item.durability - wear : 0);
      }
    }
    char notice[CDvGameUI::kNoticeBytes];
    FormatPenalty(notice, sizeof notice, SysText(kSysPenaltyNotice));
    Notice(notice, kRed);
    CDvObjectMgr* objects = CDvObjectMgr::Instance();
    // The penalty also moves the hero: out of a boss dungeon to the previous map, elsewhere back
    // to where he entered this one. A paid revive leaves him where he fell.
    if (map && map->GetMapType(map->currentMap) == kDvMapBossDungeon) {
      if (map->SetNextMap(map->previousMap, map->returnX, map->returnY, -1)) map->TakePendingArrival();
      if (objects) objects->SetMapChangePending(1);
    } else if (map) {
      // The mark is taken off the old tile before SetTile changes the position, and the camera
      // follows last because it reads the new pixel position.
      MarkTile(false);
      SetTile(map->arrivalX, map->arrivalY, true);
      map->SetCamera(pixelX, pixelY);
      if (objects) objects->ResetMonsterStates();
    }
  }
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) effects->Start(CDvScreenEffMgr::kFadeFromBlack, 0);
  Revive(nullptr, true, -1, -1, 4);
  SendOverlayCommand("changeToGameControl");
  ClearKeys();
  if (CDvGameState* state = CDvGameState::Current()) state->ReleaseWorld();
  return 0;
}

// With a record the hero's state comes from the save, and a record that does not apply ends the
// call before the effect. Without one he is restored in place. The last three arguments are not
// used.
void CDvPlayer::Revive(const PlayerSaveRecord* record, bool reviveStatus, int32_t, int32_t, int32_t) {
  if (record) {
    if (!ApplySaveRecord(*record)) return;
  } else {
    pendingExp = 0;
    ClearAllStatus();
    ClearMainStatus();
    SetActiveVisible(true, true);
    SetHungerLevel(2, false);
    // The abilities are worked out before HP and SP are filled, so that the maximums read below
    // are up to date.
    RecalcAbilities(false, false);
    hp = GetMaxHP();
    SetSP(GetMaxSP());
    Stand(direction, true, true, -1, -1);
  }
  SpawnSkillEffect(pixelX, pixelY, kReviveEffect);
  const CDvMap* map = CDvMap::Instance();
  if (reviveStatus && map && map->CheckMapKind(0)) ApplyStatus(kStatusCloak, 45, 1, 0, 0);
}

// The particles and the sound play even when there is nothing to cure. A type of -1 clears the
// slot whatever it holds; another type clears it only if the hero has that status.
void CDvPlayer::CureStatus(int32_t type) {
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (particles && resources) {
    particles->AddEmitter(resources->GetParticleDef(kCureParticle), pixelX, pixelY, 18, 64, false, false, false);
  }
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kCureSound, -1, false);
  if (type == -1 || HasStatus(type)) ClearStatusSlot(kCureSlot);
}

void CDvPlayer::ApplyStatusEffects() {
  // The objects of the old map were deleted with it: the marks are made again.
  for (int slot = 0; slot < kStatusSlotCount; ++slot) {
    const CDvCharStatus& s = status[slot];
    if (s.IsEmpty() || s.Value() == 0 || s.Mark() < 0) continue;
    ShowStatusEffect(slot, s.Mark());
  }
}
