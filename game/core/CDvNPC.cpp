/*
 * Places a map character from its record, steps and draws it, and turns a talk into a quest
 * script, a spoken line or a menu. Setup fixes tile, pose and visibility; Process then runs the
 * base character's step before the NPC's own thinking. Interact tries CheckQuest first and only
 * then Say or a service, so a waiting quest goes ahead of a shop. Table columns are read through
 * NpcColumn when they are needed, and a missing table reads as 0.
 */
#include "CDvNPC.h"

#include "CDvApp.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvStrMgr.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CGameScriptMgr.h"
#include "CKsDataTable.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResourceMgr.h"
#include "CKsStringTable.h"
#include "CTxBftFont.h"
#include "DvGameUtil.h"
#include "DvMapNpcRecord.h"
#include "KsAssert.h"
#include "KsRandom.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr const char kSource[] = "DvNPC";

// XlsNPC columns.
constexpr int kColumnService = 3;
constexpr int kColumnOwnLine = 6;
// Column 6 serves twice: IsQuestGiver reads it as the first of three quest ids, while Say only
// tests it for non-zero to pick the NPC's own line. An NPC with an id there speaks from
// StrAllFinishText once CheckQuest has nothing to start.
constexpr int kColumnFirstQuest = 6;
constexpr int kQuestColumns = 3;
// XlsChar and XlsNPC readers of the character.
constexpr int kColumnResist = 5;
constexpr int kColumnMoveType = 29;
constexpr int kColumnSight = 28;

constexpr int kMoveTurret = 3;
constexpr int kMovePassive = 4;
constexpr int kStatusFrozen = 11;
constexpr int kStatusStunned = 12;
constexpr int kActionHit = 3;
constexpr int kActionThrown = 4;

// Objective event of a talk; quest script kinds of a talk objective met, and of the quest
// manager's answers 0 (new), 1 (in progress), 2 (report).
constexpr int32_t kEventTalk = 6;
constexpr int32_t kScriptTalkMet = 4;
constexpr int32_t kScriptOffer = 1;
constexpr int32_t kClockStepsNpc = 3;

// The night shops (service kinds 7, 8, 9) appear on these maps from the base hour + kind - 7.
constexpr int32_t kNightShopMaps[] = {1, 10, 24, 26, 86};
// Pairs by index with kNightShopMaps, so both arrays must keep the same length and order. Map 24
// is entry 2 with base hour 0: kind 7 shows at hour 0, kind 8 at 1, kind 9 at 2. The highest base,
// 21, gives 23 for kind 9, so the sum needs no wrap at midnight.
constexpr int32_t kNightShopHours[] = {2, 21, 0, 20, 1};
constexpr int32_t kNightShopFirst = 7;

// Tints of the shops of kinds 7 and 8.
constexpr uint8_t kTintAddColour = 13;
constexpr uint32_t kTintKind7 = 0xFF800000;
constexpr uint32_t kTintKind8 = 0xFF000080;

// The name box: near within 2 tiles, padded 5, 10 above the head, the name 3 inside.
constexpr int32_t kNameReach = 2;
constexpr int kNamePad = 5;
constexpr int kNameGap = 10;
constexpr int kNameInset = 3;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kQuestMarkRaise = 10;
// UI sprites of the quest marks on the map (0..2, mark 3 drawn as 2) and on the minimap (3..5).
constexpr int32_t kMarkDone = 3;
constexpr int32_t kMarkReport = 2;
constexpr int32_t kMinimapMarkFirst = 3;
constexpr int32_t kMinimapMarkLast = 5;
constexpr int kMinimapOrigin = 2;

// Rows whose NPCs glitter: row 2 with definition 2, row 3 with definition 1.
constexpr int32_t kGlitterRowA = 2;
constexpr int32_t kGlitterRowB = 3;
constexpr int kGlitterFrame = 13;

const CDvGameState* State() { return CDvGameState::Current(); }

bool ScriptRuns() { return State() && State()->IsScriptRunning(); }

int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

int32_t NpcColumn(int column, int row) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsNPC) : nullptr;
  return table ? table->GetInt(column, row) : 0;
}

// A text of table t: entry n, or a random one for n -1; none for a missing or empty table.
const char* TalkText(int32_t t, int32_t n) {
  if (t < 0 || t >= kDvStrTableCount) return nullptr;
  CDvStrMgr* texts = CDvStrMgr::Instance();
  CKsStringTable* table = texts ? texts->Get(t) : nullptr;
  if (!table || table->GetCount() <= 0) return nullptr;
  if (n == -1) n = Random(table->GetCount());
  if (n < 0 || n >= table->GetCount()) return nullptr;
  // An empty entry counts as no text, which lets Say give up before it sends a command.
  const char* text = table->GetString(n);
  return text && *text ? text : nullptr;
}

// The map whose night shop hours apply: the current one, or the one the hero came from.
int32_t ShopMap() {
  const CDvMap* map = CDvMap::Instance();
  if (!map) return -1;
  return CDvMap::IsHighNumberedMap(map->currentMap) ? map->previousMap : map->currentMap;
}

int32_t Hour() {
  const CDvTimeMgr* clock = CDvTimeMgr::Instance();
  return clock ? clock->Hour() : 0;
}

}  // namespace

// A virtual call in a constructor does not reach a subclass's override, so a subclass must run its
// own part of Reset itself.
CDvNPC::CDvNPC(uint8_t type, int32_t row) : CDvCharacter(type, row) { CDvNPC::Reset(); }

CDvNPC::~CDvNPC() = default;

bool CDvNPC::IsAlive() { return action != 5; }

void CDvNPC::Reset() {
  questMark = -1;
  CDvCharacter::Reset();
}

int32_t CDvNPC::GetKind() const { return id.type == DvObjNPC ? NpcColumn(kColumnService, tableRow) : -1; }

int32_t CDvNPC::GetTalkKind() const { return GetCharKind(); }

bool CDvNPC::IsQuestGiver(int32_t questId) const {
  // A missing table makes NpcColumn answer 0, so without this test quest id 0 would match any NPC.
  if (questId <= 0 || id.type != DvObjNPC) return false;
  for (int i = 0; i < kQuestColumns; ++i) {
    if (NpcColumn(kColumnFirstQuest + i, tableRow) == questId) return true;
  }
  return false;
}

// With init zero only direction, tile, pose and visibility are renewed; name, speed and aiState
// stay as they are. Visibility is settled in order: shown by init, hidden by the record, then
// decided by the night shop hour, so on a listed map the last step overrides the record.
void CDvNPC::Setup(const void* data, int32_t init) {
  if (!data) return;
  const auto& record = *static_cast<const DvMapNpcRecord*>(data);
  direction = static_cast<int8_t>(record.facing & 3);
  if (init) {
    height = record.drawOffset;
    // A name the table gives too long is refused; the NPC goes on without one.
    const char* text = GetCharName();
    const bool fits = text && std::strlen(text) < sizeof name;
    if (KsAssertData(kSource, __LINE__, fits, kKsOutOfArrayIndex)) SetName(text);
    else name[0] = '\0';
    speedClass = static_cast<uint8_t>(GetCharColumn(4));
    SetActiveVisible(true, true);
    aiState = 0;
  }
  SetTile(record.tileX, record.tileY, true);
  Stand(direction, true, true, record.tileX, record.tileY);
  if (playState && GetAniFrameTotal() > 0) playState->current = static_cast<uint8_t>(Random(GetAniFrameTotal()));
  if (record.hidden) {
    SetActiveVisible(false, false);
    MarkTile(false);
  }
  const int32_t kind = GetKind();
  if (ScriptRuns() || GetTalkKind() != kTalkService || kind < kNightShopFirst || kind > kServiceLast) return;
  const int32_t map = ShopMap();
  for (size_t i = 0; i < sizeof kNightShopMaps / sizeof kNightShopMaps[0]; ++i) {
    if (kNightShopMaps[i] != map) continue;
    // Open for exactly one hour: on map 1 (base 2) kind 9 needs 2 + 9 - 7 = 4. Process does not
    // repeat this test.
    const bool open = Hour() == kNightShopHours[i] + kind - kNightShopFirst;
    SetActiveVisible(open, open);
    MarkTile(open);
    break;
  }
}

void CDvNPC::UpdateMoveTarget(int x, int y, int radius) {
  const int cx = x != -1 ? x : spawnTile & 0xFF;
  const int cy = y != -1 ? y : spawnTile >> 8;
  // Tiles are packed with x in the low byte and y in the high one, so (5, 3) becomes 5 + 3 * 256 =
  // 773.
  const auto centre = static_cast<uint16_t>((cx & 0xFF) | (cy & 0xFF) << 8);
  const int32_t moveType = moveTypeOverride != -1 ? moveTypeOverride : GetCharColumn(kColumnMoveType);
  const CDvMap* map = CDvMap::Instance();
  // With column 28 at 0, a passive move type or no map, the home is the centre itself and no free
  // tile is searched for.
  if (GetCharColumn(kColumnSight) == 0 || moveType == kMovePassive || !map) {
    homeTile = centre;
    return;
  }
  homeTile = map->FindFreeTileNear(centre, radius);
}

bool CDvNPC::IsNearSpawn() const {
  // The larger of the two axis distances counts, so the area is a square: radius 2 gives 5 x 5
  // tiles, radius 0 only the spawn tile.
  return ChebyshevDistance(tileX, tileY, spawnTile & 0xFF, spawnTile >> 8) <= wanderRadius;
}

void CDvNPC::Process() {
  CDvCharacter::Process();
  if (forcedMove || !IsAlive() || IsDying()) return;
  // A held world stops only the thinking here; the glitter below goes on.
  if (!DvWorldHeld()) Think();
  if (id.type != DvObjNPC || (tableRow != kGlitterRowA && tableRow != kGlitterRowB)) return;
  if (FrameCounter() % 2 != 0) return;
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (!particles || !resources) return;
  const int definition = tableRow == kGlitterRowA ? 2 : 1;
  particles->AddEmitter(resources->GetParticleDef(definition), pixelX, pixelY - GetSpriteTop(), kGlitterFrame, -1,
                        false, false, false);
}

int CDvNPC::GetAniIndex(int act, int dir) { return CDvCharacter::GetAniIndex(act, dir); }

void CDvNPC::LoadSprite() {
  if (resource) return;
  if (spriteId < 0 || spriteId >= DvMapNpcRecord::kSpriteCount) return;
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* group = resources ? resources->Group(DvResChar) : nullptr;
  if (group) resource = group->GetResource(spriteId, nullptr, true);
}

bool CDvNPC::Interact() {
  if (id.type != DvObjNPC) return false;
  // The clock is advanced before anything is decided, so this happens even for a talk that ends in
  // false.
  if (CDvTimeMgr* clock = CDvTimeMgr::Instance()) clock->AdvanceRandom(kClockStepsNpc);
  if (const CDvPlayer* hero = DvHero()) {
    const int toward = DirectionToward(tileX, tileY, hero->tileX, hero->tileY, -1);
    Stand(IsDirection(toward) ? toward : direction, false, true, -1, -1);
  }
  // A started quest script ends the talk here, so a shopkeeper's menu opens only when CheckQuest
  // starts nothing.
  if (CheckQuest()) return true;
  const int32_t talk = GetTalkKind();
  if (talk > kTalkService && talk <= kTalkLast) return Say();
  if (talk != kTalkService) return false;
  CDvGameUI* ui = CDvGameUI::Instance();
  const int32_t kind = GetKind();
  if (!ui || kind < 0 || kind > kServiceLast) return false;
  switch (kind) {
    case kServiceBlacksmith:
      SendOverlayCommand("changeToGameMenuControl");
      ui->OpenBlacksmithPopup();
      break;
    case kServiceInn:
      SendOverlayCommand("changeToGameMenuControl");
      ui->AskPayment100();
      break;
    case kServiceStorage:
      ui->OpenMenu(kTabNetwork, kServiceStorage, kServiceStorage);
      break;
    case kServiceTravel:
      SendOverlayCommand("changeToGameMenuControl");
      ui->OpenTownTravelPopup();
      break;
    default: {
      // The weapon shops sell for the hero's class.
      const CDvPlayer* hero = DvHero();
      const bool byClass = kind == 0 || kind == 7;
      ui->OpenMenu(kTabStore, kind, byClass && hero ? hero->GetClass() : 0);
      break;
    }
  }
  return true;
}

bool CDvNPC::CheckQuest() {
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  if (!quests || !scripts) return false;
  // The talk objective is reported before an offer is looked up. Once it is met, this branch
  // returns whatever StartQuestScript answers, so a script that does not start never falls through
  // to an offer.
  if (const int32_t met = quests->OnObjectiveEvent(kEventTalk, tableRow); met != 0) {
    quests->UpdateNpcMark(this);
    return scripts->StartQuestScript(met, kScriptTalkMet) != 0;
  }
  int32_t quest = 0;
  const int32_t answer = quests->GetNpcQuest(this, &quest);
  if (answer < 0 || answer > 2) return false;
  // The answer is also the offset of the script kind: 0 gives 1, 1 gives 2 and 2 gives 3.
  return scripts->StartQuestScript(quest, kScriptOffer + answer) != 0;
}

bool CDvNPC::Say() {
  const int32_t talk = GetTalkKind();
  const char* text = nullptr;
  // The own line takes precedence and has no fallback: if its entry is missing, Say returns false
  // without trying the personality's table.
  if (NpcColumn(kColumnOwnLine, tableRow) != 0) {
    text = TalkText(StrAllFinishText, tableRow);
  } else if (talk > kTalkService && talk <= kTalkLast) {
    const CDvPlayer* hero = DvHero();
    const bool evil = hero && hero->GetAlignment() < 50;
    // Tables come in pairs per personality, good then evil, so the enum order matters. Personality
    // 3 with an alignment of 40 gives StrNomal_G + 2 * 2 + 1, five tables on; without a hero the
    // good one is used.
    text = TalkText(StrNomal_G + 2 * (talk - 1) + (evil ? 1 : 0), -1);
  }
  if (!text) return false;
  SendOverlayCommand("changeToSayControl");
  CDvGameUI* ui = CDvGameUI::Instance();
  if (ui && !ui->IsTabModal()) ui->TalkOpen(this, text, 0, false);
  return true;
}

void CDvNPC::OnHit(int kind, CDvCharacter* attacker, int tiles) {
  // A boss goes back to standing and skips all the rest, the base OnHit included.
  if (GetCharKind() == kBossKind) {
    Stand(-1, false, true, -1, -1);
    return;
  }
  if ((kind == 1 || kind == 2) && IsAlive()) {
    const int32_t resist = GetCharColumn(kColumnResist);
    // The roll runs from 1 to 100, so a resist of 30 stops 30 in 100 hits of kinds 1 and 2, and
    // 100 stops them all. A resisted hit does not reach the base OnHit.
    if (resist > 0 && Random(100) + 1 <= resist) return;
  }
  const int32_t moveType = moveTypeOverride != -1 ? moveTypeOverride : GetCharColumn(kColumnMoveType);
  if (HasStatus(kStatusFrozen) || HasStatus(kStatusStunned) || moveType == kMoveTurret) return;
  int toward = attacker ? GetDirectionTo(attacker, -1, false, 4) : -1;
  // Without a usable attacker direction the current facing serves; if that is invalid too, the
  // action stays but the base OnHit still runs.
  if (!IsDirection(toward)) toward = direction;
  if (IsDirection(toward)) SetAction(kind <= 2 ? kActionHit : kActionThrown, toward, false, true);
  CDvCharacter::OnHit(kind, attacker, tiles);
}

void CDvNPC::DrawAt(int x, int y) {
  if (id.type == DvObjNPC) {
    const int32_t kind = GetKind();
    if (kind == 7) SetTint(kTintAddColour, kTintKind7);
    else if (kind == 8) SetTint(kTintAddColour, kTintKind8);
  }
  CDvCharacter::DrawAt(x, y);
  if (ScriptRuns()) return;
  const bool named = DrawNameBox(x, y);
  DrawQuestMark(x, y, named);
}

bool CDvNPC::DrawNameBox(int x, int y) {
  const CDvPlayer* hero = DvHero();
  if (!hero || ChebyshevDistance(tileX, tileY, hero->tileX, hero->tileY) > kNameReach) return false;
  CKsGraphics* graphics = CKsGraphics::Instance();
  CTxBftFont* font = graphics ? graphics->GetFont() : nullptr;
  if (!font || !name[0]) return false;
  int w = 0, h = 0;
  font->MeasureText(name, -1, &w, &h, 0, false, true);
  // A text of 40 x 12 gives a box of 45 x 17 with left at x - 22; top then subtracts 27 beyond the
  // sprite's own offsets, the gap of 10 plus the box's 17.
  const int boxW = w + kNamePad, boxH = h + kNamePad;
  const int left = x - boxW / 2;
  const int top = y - height - GetSpriteTop() - kNameGap - boxH;
  graphics->DrawRect(left, top, boxW, boxH, kWhite);
  if (CDvGraphics* game = CDvGraphics::Instance()) {
    // -1 would keep the font's colour: white goes as a native pixel.
    const auto white = static_cast<int32_t>(CKsGraphics::PixelOf(kWhite));
    game->DrawString(name, left + kNameInset, top + kNameInset, white, -1, 0);
  }
  return true;
}

void CDvNPC::DrawQuestMark(int x, int y, bool raised) {
  if (questMark < 0 || questMark > kMarkDone) return;
  CDvGameUI* ui = CDvGameUI::Instance();
  if (!ui) return;
  const int32_t sprite = questMark == kMarkDone ? kMarkReport : questMark;
  int bottom = y - height - GetSpriteTop() - (raised ? kQuestMarkRaise : 0);
  ui->DrawUiSprite(x, bottom, sprite, true);
}

void CDvNPC::DrawQuestMarkOnMap() {
  if (questMark < 0 || !active || !visible) return;
  CDvGameUI* ui = CDvGameUI::Instance();
  if (!ui) return;
  int32_t sprite = questMark + kMinimapMarkFirst;
  if (sprite > kMinimapMarkLast) sprite = kMinimapMarkLast;
  // One pixel stands for one tile: (10, 7) is drawn at (12, 9).
  ui->DrawUiSprite(tileX + kMinimapOrigin, tileY + kMinimapOrigin, sprite, false);
}
