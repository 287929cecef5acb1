/*
 * Runs the playing state from building the world to tearing it down, and reads and writes its save
 * slots. Enter builds the managers, loads a slot or sets up a new game, then hands over to play or
 * to the opening scene, whose end makes UpdateWorld rebuild the map and start play. ApplySubState
 * picks the draw, key and update tasks for either mode. Loading and saving share one container
 * object, so its tick always belongs to the file handled last. AutoSave ties the record, the slot
 * summary and the final file move together, and their order matters.
 */
#include "CDvGameState.h"

#include "BgmPlayer.h"
#include "CDvApp.h"
#include "CDvFairyObject.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvItemMgr.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvQuestMgr.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvSkillMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CGameScriptMgr.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "DvGameUtil.h"
#include "DvManagerTable.h"
#include "DvMessagePopup.h"
#include "DvSaveSlot.h"
#include "KsAssert.h"
#include "KsFile.h"
#include "KsRandom.h"
#include "KsUtility.h"
#include "MCFileSystem.h"
#include "MCKernel.h"

#include <cstring>
#include <new>

namespace {

constexpr const char kUnit[] = "DvGameState";
constexpr int kLoadingSteps = 5;
constexpr const char kLoadingText[] = "Data loding";
// Display lists of the UI manager: the HUD's and the menus'.
constexpr int kHudLayout = 1;
constexpr int kMenuLayout = 2;
constexpr int kHudImageSet = 1;
constexpr int kMenuImageSet = 4;
constexpr int kHiddenHudGroups[] = {3, 4, 5, 6};
// Exit releases the sprite groups from this index upward; lower ones stay loaded.
constexpr int kFirstReleasedGroup = DvResChar;
constexpr int kEnterPauseMs = 100;
constexpr int kPrologueScript = 0;
constexpr int kPrologueFromMap = 11;
constexpr int kFacingDown = 2;
// The fairy's place beside the hero, in pixels.
constexpr int kFairySpreadX = 30;
constexpr int kFairySpreadY = 50;
// Status 9 given on entering an open map: duration, interval, value, level.
constexpr int kEnterStatus = 9;
constexpr int32_t kEnterStatusFrames = 45;
constexpr int kBossDungeonKind = 3;
constexpr uint32_t kReturnWaitMs = 2000;
constexpr const char kMainMenuMusic[] = "sound/108.mmf";
constexpr int kNameBytes = 16;
// The four extra bytes hold the ".tmp" that the pending name adds to the slot name.
constexpr int kPendingBytes = kNameBytes + 4;

uint32_t NowTick() { return static_cast<uint32_t>(MC_knlCurrentTime()); }
uint32_t NowSeconds() { return NowTick() / 1000; }

CDvSystemMenu* SystemMenu() { return CDvSystemMenu::Instance(); }

// Stores the lowest byte first whatever the host's byte order: 360, or 0x168, becomes 68 01 00 00.
// Le32 reverses it.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Le32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not run
  // into a sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void ResetScreenEffects() {
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) {
    effects->SetFlash(0, 0, 0);
    effects->FreeCapture();
  }
}

bool FadeRunning() {
  const CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance();
  return effects && effects->State() == CDvScreenEffMgr::kRunning;
}

void StartFadeIn() {
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) effects->Start(CDvScreenEffMgr::kFadeFromBlack, 0);
}

void ClearKeys() {
  if (CKsInputKey* input = CKsInputKey::Instance()) input->ClearKey(true);
}

void LoadingStep(int step) {
  if (CDvGraphics* graphics = CDvGraphics::Instance()) graphics->DrawLoadingBox(step, kLoadingSteps, kLoadingText, true);
}

// The world managers of the game state, made in this order and deleted in the reverse one.
void CreateScripts() { new (std::nothrow) CGameScriptMgr(); }
void CreateMap() { new (std::nothrow) CDvMap(); }
void CreateObjects() { new (std::nothrow) CDvObjectMgr(); }
void CreateItems() { new (std::nothrow) CDvItemMgr(); }
void CreateQuests() { new (std::nothrow) CDvQuestMgr(); }
void CreateSkills() { new (std::nothrow) CDvSkillMgr(); }
void CreateHud() { new (std::nothrow) CDvGameUI(); }
void Nothing() {}

// The create functions drop the pointer they make, and the rest of the code reaches the managers
// through Instance(). The screen effect entry owns no object: it only resets state on creation and
// has an empty function for deletion.
const DvManagerEntry kWorldManagers[] = {
    {&CreateScripts, &DvDeleteInstance<CGameScriptMgr>},
    {&ResetScreenEffects, &Nothing},
    {&CreateMap, &DvDeleteInstance<CDvMap>},
    {&CreateObjects, &DvDeleteInstance<CDvObjectMgr>},
    {&CreateItems, &DvDeleteInstance<CDvItemMgr>},
    {&CreateQuests, &DvDeleteInstance<CDvQuestMgr>},
    {&CreateSkills, &DvDeleteInstance<CDvSkillMgr>},
    {&CreateHud, &DvDeleteInstance<CDvGameUI>},
};

CTxPZxMgr* CommonSet(int entry) {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* resource = common ? common->GetResourceWithPalette(entry, -1, false) : nullptr;
  return resource ? resource->set : nullptr;
}

// Needs the common sprite group. The HUD layout is current only while it is set up; the menu
// layout, if it can be made, is left as the current one.
void CreateLayouts() {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return;
  if (CKsUIData* hud = ui->CreateUI(kHudLayout, CommonSet(kHudImageSet))) {
    ui->SetCurrent(kHudLayout);
    for (int group : kHiddenHudGroups)
      if (group < hud->visible.Count()) *hud->visible.At(group) = 0;
  }
  if (ui->CreateUI(kMenuLayout, CommonSet(kMenuImageSet))) ui->SetCurrent(kMenuLayout);
}

}  // namespace

CDvGameState::CDvGameState() { current_ = this; }

// The pointer is cleared only if it still names this state, so a newer state that has already
// registered itself keeps its place.
CDvGameState::~CDvGameState() {
  Leave();
  if (current_ == this) current_ = nullptr;
}

// The cast keeps only the lowest byte of the XOR. For 0x12345678 that is 78 ^ 56 ^ 34 ^ 12, which
// gives 08.
uint8_t CDvGameState::CheckByte(uint32_t tick) {
  return static_cast<uint8_t>(tick ^ tick >> 8 ^ tick >> 16 ^ tick >> 24);
}

// --- entering and leaving ---

void CDvGameState::Enter() {
  // Allows saving again on every entry, whatever SetSaveAllowed left behind.
  saveAllowed_ = true;
  SendOverlayCommand("changeToEmpty");
  if (CDvGraphics* graphics = CDvGraphics::Instance()) {
    if (CKsGraphics* g = graphics->Graphics()) {
      g->FillRect(0, 0, g->ScreenWidth(), g->ScreenHeight(), 0);
      if (g->graphics && g->graphics->frameBuffer)
        MC_grpFlushLcd(0, g->graphics->frameBuffer, 0, g->TopOffset(), g->ScreenWidth(), g->ScreenHeight());
    }
    graphics->ShowLoadingTip();
  }
  LoadingStep(0);
  // The managers and the hero must exist before LoadSlot, because ReadRecord fails if one of them
  // is missing.
  BuildWorld();

  CDvSystemMenu* menu = SystemMenu();
  const int32_t slot = menu ? menu->currentSlot : -1;
  const int32_t chosenClass = menu ? menu->chosenClass : -1;
  const bool slotUsed = menu && slot >= 0 && slot < kDvSaveSlots && menu->options.Slot(slot).IsUsed();
  // An unused slot skips the load. After a failed one the return is essential: the world is
  // already gone, and the steps below would work on it.
  if (slotUsed && !LoadSlot(slot)) {
    LeaveForMainMenu();
    return;
  }

  CDvPlayer* player = DvHero();
  CDvMap* map = CDvMap::Instance();
  // A class of 0 or more means a new game, even on a used slot. The old record has then just been
  // loaded, and these lines replace its map, level, class, position, items and clock.
  if (chosenClass >= 0) {
    if (map) map->currentMap = static_cast<uint8_t>(kFirstMap);
    if (player) {
      player->level = 1;
      player->playerClass = chosenClass;
      player->tableRow = chosenClass;
      player->SetTile(kStartTileX, kStartTileY, true);
    }
    if (CDvItemMgr* items = CDvItemMgr::Instance()) items->InitNewGame(chosenClass, slotUsed);
    if (CDvTimeMgr* time = CDvTimeMgr::Instance()) time->SetMinute(kStartMinute);
    if (CDvQuestMgr* quests = CDvQuestMgr::Instance()) quests->StartQuest(1, false);
  }

  LoadingStep(2);
  if (player) {
    player->RecalcAbilities(true, false);
    player->DoLoad();
    // The second argument is true only for a newly chosen class, so a loaded character is set up
    // without it.
    player->Setup(nullptr, chosenClass >= 0);
  }
  LoadingStep(3);
  CDvObjectMgr* objectMgr = CDvObjectMgr::Instance();
  if (CDvFairyObject* fairy = objectMgr ? objectMgr->GetFairy() : nullptr; fairy && player) {
    const int dx = Random(kFairySpreadX);
    // A second draw picks the side: with the hero at x 200 and dx 12 the fairy starts at 212 or
    // 188.
    const int x = Random(100) + 1 <= 50 ? player->pixelX + dx : player->pixelX - dx;
    fairy->SetPixelPos(x, player->pixelY - Random(kFairySpreadY), true, false);
  }
  if (map) map->LoadSpecialTileset();
  LoadingStep(4);

  // The slot file decides here, not the chosen class: with a file present play starts directly,
  // without one the opening scene comes first.
  if (slot >= 0 && SaveExists(slot)) {
    // A saved map that does not load is a slot that does not load.
    if (!EnterPlay()) {
      LeaveForMainMenu();
      return;
    }
  } else {
    EnterPrologue();
  }
  LoadingStep(5);
  KsWaitMs(kEnterPauseMs);
  ClearKeys();
  // EnterPlay has cleared prologue_ and EnterPrologue has set it, so the status is given only when
  // play itself was entered, and only on a map of kind 0.
  if (map && player && map->CheckMapKind(0) && !prologue_)
    player->ApplyStatus(kEnterStatus, kEnterStatusFrames, 1, 0, 0);
  SendOverlayCommand("changeToGameControl");
}

void CDvGameState::BuildWorld() {
  // Set before anything is created, so Exit also clears up a world that was only partly built.
  worldBuilt_ = true;
  DvCreateManagers(kWorldManagers);
  CreateLayouts();
  LoadingStep(1);
  CDvObjectMgr* objectMgr = CDvObjectMgr::Instance();
  // Without an object manager or a hero the build just stops; Enter tests both for null before
  // using them.
  if (!objectMgr) return;
  CDvPlayer* player = objectMgr->CreatePlayer(kStartTileX, kStartTileY, 0);
  if (!player) return;
  if (CDvSkillMgr* skills = CDvSkillMgr::Instance()) skills->SetUpSkills(player, player->level);
  objectMgr->CreateFairy(player->pixelX, player->pixelY);
}

// The popup has to come last, because Exit deletes all open popups, including one LoadSlot may
// have shown for the same failure.
void CDvGameState::LeaveForMainMenu() {
  // Exit runs once: the switch below deletes this state without closing the popup after it.
  Exit();
  if (CDvApp* app = DvApp()) app->SetState(DV_STATE_MENU, true);
  ShowMessagePopup(CKsUIMgr::kBoxOk, kInvalidSaveText, CDvSystemMenu::kFatalBoxSound, CDvSystemMenu::kFatalBoxWidth,
                   -1, 0, false);
}

void CDvGameState::Exit() {
  // The flag drops before the work starts, so a second call, such as the one from the destructor's
  // path after LeaveForMainMenu, finds nothing to do.
  if (!worldBuilt_) return;
  worldBuilt_ = false;
  // Teardown runs against the build order: layouts and popups first, then the managers, and the
  // sprite groups last.
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) {
    ui->DeleteGui(kHudLayout);
    ui->DeleteGui(kMenuLayout);
    ui->DeleteAllPopups();
  }
  DvDestroyManagers(kWorldManagers);
  if (CDvResourceMgr* resources = CDvResourceMgr::Instance()) {
    for (int g = kFirstReleasedGroup; g < CDvResourceMgr::kGroupCount; ++g)
      if (CKsPzxResourceMgr* group = resources->Group(g)) group->ReleaseAll(true);
  }
}

bool CDvGameState::EnterPlay() {
  // True here means only that no load failed. While a fade runs nothing is entered, so a caller
  // that needs play to start must wait for the fade to end, as UpdateWorld does.
  if (FadeRunning()) return true;
  RequestSubState(kSubPlay);
  CDvMap* map = CDvMap::Instance();
  CDvPlayer* player = DvHero();
  if (!map || !map->LoadMap(-1, true)) return false;
  // A saved tile the map does not have is the arrival point's.
  if (player && (player->tileX >= map->Width() || player->tileY >= map->Height()))
    player->SetTile(map->arrivalX, map->arrivalY, true);
  // Coming from ReloadMap the flag is still set, so the entry script and the music are skipped
  // here and the visited mark is the one ReloadMap made. That is why prologue_ is cleared only
  // further down.
  if (!prologue_) {
    map->SetMapFlag(map->currentMap, kDvMapVisited);
    // The map's own music starts only when no entry script did.
    if (!map->RunEnterScript()) map->PlayMapBgm();
  }
  // The reset has to precede the fade-in, so that a leftover flash or captured screen does not
  // carry over into it.
  ResetScreenEffects();
  StartFadeIn();
  // Play time counts from here, so loading and the opening scene are left out of it.
  playTimeMark_ = NowSeconds();
  if (CDvObjectMgr* objectMgr = CDvObjectMgr::Instance()) objectMgr->SetCameraTarget(nullptr);
  if (player) map->SetCamera(player->pixelX, player->pixelY);
  prologue_ = false;
  ClearKeys();
  return true;
}

void CDvGameState::EnterPrologue() {
  // With a fade running the scene is not started and no sub-state is requested.
  if (FadeRunning()) return;
  prologue_ = true;
  RequestSubState(kSubScript);
  if (CDvMap* map = CDvMap::Instance()) map->LoadMap(kPrologueMap, true);
  StartFadeIn();
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  // A scene whose script does not start would never end: it is over at once.
  if (!scripts || !scripts->StartCommonScript(kPrologueScript)) sceneFinished_ = true;
  // The hero is hidden and its tile mark removed for the scene; ReloadMap makes it active and
  // visible again.
  if (CDvPlayer* player = DvHero()) {
    player->SetActiveVisible(false, false);
    player->MarkTile(false);
  }
}

void CDvGameState::ReloadMap() {
  // The map object is replaced as a whole, so the special tileset that Enter loaded has to be
  // loaded again into the new one.
  delete CDvMap::Instance();
  CDvMap* map = new (std::nothrow) CDvMap();
  if (map) map->LoadSpecialTileset();
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->StopAll();
  CDvObjectMgr* objectMgr = CDvObjectMgr::Instance();
  // Scripts are stopped and the scene's objects cleared before the hero is shown and moved to the
  // start tile.
  if (objectMgr) objectMgr->ClearAll(false);
  if (CDvPlayer* player = DvHero()) {
    player->SetActiveVisible(true, true);
    if (objectMgr) objectMgr->SetCameraTarget(player);
    player->WarpTo(kStartTileX, kStartTileY, kFacingDown);
  }
  if (map) {
    map->previousMap = static_cast<uint8_t>(kPrologueFromMap);
    map->currentMap = static_cast<uint8_t>(kFirstMap);
    // Play enters map 100 outside the scene (its entry script still waits for a later visit):
    // the first save already holds it visited, as every later one does.
    map->SetMapFlag(kFirstMap, kDvMapVisited);
  }
  ResetScreenEffects();
  // prologue_ is still true at this call, and EnterPlay relies on that to tell the end of the
  // scene from an ordinary entry.
  EnterPlay();
}

// --- frame ---

void CDvGameState::ApplySubState() {
  if (!BeginSubState()) return;
  // The two modes differ only in the overlay and the key handler; effects, map and world update
  // are common to both.
  if (subState == kSubPlay) {
    SendOverlayCommand("changeToGameControl");
    drawTasks_.Push(&CDvGameState::DrawHud);
    keyTasks_.Push(&CDvGameState::PlayKey);
  } else {
    drawTasks_.Push(&CDvGameState::DrawScriptOverlay);
    keyTasks_.Push(&CDvGameState::ScriptKey);
  }
  // The order of these pushes settles what is drawn over what, so a new draw task must be placed
  // with care.
  drawTasks_.Push(&CDvGameState::DrawEffects);
  drawTasks_.Push(&CDvGameState::DrawMap);
  updateTasks_.Push(&CDvGameState::UpdateWorld);
}

void CDvGameState::DrawMap() {
  if (CDvMap* map = CDvMap::Instance()) map->Draw(prologue_);
}

void CDvGameState::DrawEffects() {
  if (CKsParticleMgr* particles = CKsParticleMgr::Instance()) particles->DrawAll();
  if (CDvScreenEffMgr* effects = CDvScreenEffMgr::Instance()) effects->Update();
  const CDvPlayer* player = DvHero();
  // While item effect 0 runs on the hero, the darkness is left out and the map shows at full
  // brightness.
  if (player && player->IsItemEffectRunning(0)) return;
  if (CDvGraphics* graphics = CDvGraphics::Instance()) graphics->ApplyDarkness();
}

void CDvGameState::DrawHud() {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->Draw();
  if (CDvPlayer* player = DvHero()) player->UpdateTargetInfo();
  // Scripts advance in the draw task, not in UpdateWorld. In play the result is ignored; in the
  // scene DrawScriptOverlay takes a true result as its end.
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->Update();
}

void CDvGameState::DrawScriptOverlay() {
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->DrawOverlay();
  CGameScriptMgr* scripts = CGameScriptMgr::Instance();
  if (scripts && scripts->Update()) sceneFinished_ = true;
}

void CDvGameState::UpdateWorld() {
  if (CDvTimeMgr* time = CDvTimeMgr::Instance()) time->Tick();
  if (CDvObjectMgr* objectMgr = CDvObjectMgr::Instance()) objectMgr->Update();
  CDvMap* map = CDvMap::Instance();
  if (map) map->Update();
  if (CDvGameUI* ui = CDvGameUI::Instance()) ui->Update(paused_);
  // Particles come after the map update, so they use the camera position of this frame; without a
  // map the offset is zero.
  if (CKsParticleMgr* particles = CKsParticleMgr::Instance())
    particles->UpdateAll(map ? map->CameraX() : 0, map ? map->CameraY() : 0);
  // The rebuild waits for the scene's fade, which would hold play back.
  if (sceneFinished_ && !FadeRunning()) {
    // Cleared first so that the rebuild happens once. ReloadMap deletes the map that the local
    // pointer names, so nothing after it may use that pointer.
    sceneFinished_ = false;
    ReloadMap();
  }
}

void CDvGameState::ScriptKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  // Only a fresh press is passed on; held and released keys are ignored.
  if (!input || input->State() != CKsInputKey::kPressed) return;
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) scripts->OnKey(input->Index());
}

void CDvGameState::PlayKey() {
  CDvPlayer* player = DvHero();
  if (!player || !player->IsAlive()) return;
  CDvGameUI* ui = CDvGameUI::Instance();
  // The world map sees the key before the pressed test, so it can react to other key states as
  // well, and a true result ends the handling.
  if (ui && ui->WorldMapKey()) return;
  const CKsInputKey* input = CKsInputKey::Instance();
  if (!input || input->State() != CKsInputKey::kPressed) return;
  int32_t key = input->Index();
  // A running script may change or swallow the key: whatever it returns goes to the HUD, except
  // -1, which goes nowhere.
  if (CGameScriptMgr* scripts = CGameScriptMgr::Instance()) key = scripts->OnKey(key);
  if (key != -1 && ui) ui->OnKey(key);
}

// Returning to the game opens the menu on the requested last tab rather than dropping the player
// straight into the action, unless a script runs or the hero is dead.
void CDvGameState::Resume() {
  if (scriptRunning_) return;
  CDvPlayer* player = DvHero();
  CDvGameUI* ui = CDvGameUI::Instance();
  if (ui && player && player->IsAlive()) ui->OpenMenu(CDvGameUI::kLastTabRequest);
}

void CDvGameState::ReturnToMainMenu() {
  KsWaitMs(kReturnWaitMs);
  // The switch is deferred here, unlike in LeaveForMainMenu, so this state is still alive while
  // the music changes.
  if (CDvApp* app = DvApp()) app->SetState(DV_STATE_MENU, false);
  BgmPlayer& music = BgmPlayer::Instance();
  music.Stop(nullptr);
  music.Play(kMainMenuMusic);
}

// --- save slots ---

bool CDvGameState::SaveExists(int32_t slot) { return ::SaveExists(slot); }

// The leading colons select the free function; without them the method would call itself without
// end.
bool CDvGameState::DeleteSaveSlot(int32_t slot) { return ::DeleteSaveSlot(slot); }

// Loads the file into the shared container and frees the buffer again. This replaces the stored
// tick, so a caller must not count on a tick from before this call.
bool CDvGameState::FilePasses(const char* name, const DvSlotSummary& summary, bool whole) {
  if (!KsFileExists(name) || !file_.LoadBegin(name)) return false;
  bool passes = CheckByte(file_.Tick()) == summary.check;
  if (whole) {
    uint8_t head[2] = {};
    // The payload must be at least a full record, and its first two bytes are level and class.
    // With a summary level of 12, a level byte of 12 or 13 passes and 11 fails; the class must be
    // 0 to 2.
    passes = passes && file_.TotalLength() - CEncryptFile::kOverhead >= kRecordBytes && file_.Read(head, 2) &&
             head[0] >= summary.level && head[1] < 3;
  }
  file_.FreeBuffer();
  return passes;
}

bool CDvGameState::SettleSlot(int32_t slot) {
  char name[kNameBytes];
  char pending[kPendingBytes];
  CDvSystemMenu* menu = SystemMenu();
  if (!menu || !DvSaveSlotName(slot, name, kNameBytes) || !CEncryptFile::PendingName(name, pending, kPendingBytes))
    return true;
  if (!KsFileExists(pending)) return true;
  const DvSlotSummary& summary = menu->options.Slot(slot);
  // If a save stopped before the options were written, the slot file still matches the summary and
  // the pending file is ignored. If it stopped after them, the slot file normally fails its check
  // and the matching pending file moves in.
  if (FilePasses(name, summary, false) || !FilePasses(pending, summary, true)) return true;
  return CEncryptFile::CommitPending(name);
}

// The order of the blocks is the file format: ReadRecord must read them in the same order, and
// together they must fill the kRecordBytes promised to SaveBegin.
bool CDvGameState::WriteRecord() {
  CDvPlayer* player = DvHero();
  CDvItemMgr* items = CDvItemMgr::Instance();
  CDvMap* map = CDvMap::Instance();
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  CDvGameUI* ui = CDvGameUI::Instance();
  CDvTimeMgr* time = CDvTimeMgr::Instance();
  if (!player || !items || !map || !quests || !ui || !time) return false;
  uint8_t itemBlock[CItemSaveData::kBytes];
  uint8_t mapBlock[CMapSaveData::kBytes];
  uint8_t questBlock[CQuestSaveData::kBytes];
  uint8_t hudBlock[CDvGameUI::kSaveBlockBytes];
  uint8_t clock[4];
  items->Write(itemBlock);
  map->Encode(mapBlock);
  quests->Write(questBlock);
  ui->WriteSaveBlock(hudBlock);
  PutLe32(clock, static_cast<uint32_t>(time->Minute()));
  return player->Save(file_) && file_.Write(itemBlock, sizeof itemBlock) && file_.Write(mapBlock, sizeof mapBlock) &&
         file_.Write(questBlock, sizeof questBlock) && file_.Write(hudBlock, sizeof hudBlock) &&
         file_.Write(clock, sizeof clock);
}

bool CDvGameState::SaveSlot(int32_t slot) {
  char name[kNameBytes];
  if (!DvSaveSlotName(slot, name, kNameBytes)) return false;
  // A pending file that must take the slot's place goes there before a new one is written.
  if (!SettleSlot(slot)) return false;
  // The full file size must be free, since the pending file is written beside the old slot file.
  // The popup gets the shortfall, so 100 missing bytes are reported as 100.
  const int32_t free = MC_fsAvailable();
  if (free < static_cast<int32_t>(kFileBytes)) {
    ShowNotEnoughMemory(static_cast<int32_t>(kFileBytes) - free);
    return false;
  }
  file_.SetIdentity(kDvSaveIdentity);
  if (!file_.SaveBegin(kRecordBytes)) return false;
  if (!WriteRecord()) {
    // SaveBegin has set up a buffer that SavePending will now not consume, so it is freed here.
    file_.FreeBuffer();
    return false;
  }
  return file_.SavePending(name);
}

bool CDvGameState::ReadRecord() {
  CDvPlayer* player = DvHero();
  CDvItemMgr* items = CDvItemMgr::Instance();
  CDvMap* map = CDvMap::Instance();
  CDvQuestMgr* quests = CDvQuestMgr::Instance();
  CDvGameUI* ui = CDvGameUI::Instance();
  CDvTimeMgr* time = CDvTimeMgr::Instance();
  if (!player || !items || !map || !quests || !ui || !time) return false;
  // A false from here on can leave the world half overwritten, so the caller has to discard it, as
  // Enter does.
  if (!player->Load(file_)) return false;
  uint8_t itemBlock[CItemSaveData::kBytes];
  uint8_t mapBlock[CMapSaveData::kBytes];
  uint8_t questBlock[CQuestSaveData::kBytes];
  uint8_t hudBlock[CDvGameUI::kSaveBlockBytes];
  uint8_t clock[4];
  // Each block fails the load when the payload ends before it or its owner refuses it.
  if (!KsAssertData(kUnit, __LINE__, file_.Read(itemBlock, sizeof itemBlock), kKsWrongParameter) ||
      !items->Read(itemBlock, static_cast<int32_t>(sizeof itemBlock)))
    return false;
  if (!KsAssertData(kUnit, __LINE__, file_.Read(mapBlock, sizeof mapBlock), kKsWrongParameter) ||
      !map->Decode(mapBlock, static_cast<int32_t>(sizeof mapBlock)))
    return false;
  // Play starts on the saved map: a number no map can have is a damaged slot.
  if (!KsAssertData(kUnit, __LINE__, CMapSaveData::IsFlaggedMap(map->currentMap), kKsOutOfArrayIndex)) return false;
  if (!KsAssertData(kUnit, __LINE__, file_.Read(questBlock, sizeof questBlock), kKsWrongParameter) ||
      !quests->Read(questBlock, static_cast<int32_t>(sizeof questBlock)))
    return false;
  if (!KsAssertData(kUnit, __LINE__, file_.Read(hudBlock, sizeof hudBlock), kKsWrongParameter) ||
      !ui->ReadSaveBlock(hudBlock, static_cast<uint32_t>(sizeof hudBlock)))
    return false;
  if (!KsAssertData(kUnit, __LINE__, file_.Read(clock, sizeof clock), kKsWrongParameter)) return false;
  const uint32_t minute = Le32(clock);
  // The clock alone cannot fail the load: 360 is set first and replaced only by a minute within
  // the day. The unsigned compare also rejects a stored negative value.
  time->SetMinute(kStartMinute);
  if (KsAssertData(kUnit, __LINE__, minute < static_cast<uint32_t>(CDvTimeMgr::kMinutesPerDay), kKsOutOfArrayIndex))
    time->SetMinute(static_cast<int32_t>(minute));
  return true;
}

bool CDvGameState::LoadSlot(int32_t slot) {
  char name[kNameBytes];
  CDvSystemMenu* menu = SystemMenu();
  if (!menu || !DvSaveSlotName(slot, name, kNameBytes)) return false;
  // The result is not needed: if the move failed, the old slot file is read and its check byte is
  // compared below. The call must precede LoadBegin because it uses the same container.
  SettleSlot(slot);
  if (!file_.LoadBegin(name)) return false;
  const bool read = ReadRecord();
  // Frees the payload on success and on failure alike; the tick stays readable for the check
  // below.
  file_.FreeBuffer();
  if (!read) return false;
  const DvSlotSummary& summary = menu->options.Slot(slot);
  const CDvPlayer* player = DvHero();
  // A level above the summary's is accepted, a lower one is refused, because the record would then
  // be older than its summary.
  if (CheckByte(file_.Tick()) != summary.check || !player || player->level < summary.level) {
    ShowInvalidDataFile();
    return false;
  }
  return true;
}

bool CDvGameState::AutoSave(bool check) {
  CDvObjectMgr* objectMgr = CDvObjectMgr::Instance();
  CDvPlayer* player = objectMgr ? objectMgr->GetPlayer() : nullptr;
  if (check) {
    const CDvMap* map = CDvMap::Instance();
    const CKsUIMgr* ui = CKsUIMgr::Instance();
    const bool allowed = player && subState == kSubPlay && !prologue_ && !scriptRunning_ &&
                         !(ui && ui->PopupCount() > 0) && player->IsAlive() && !player->IsDying() && map &&
                         map->GetMapType(map->currentMap) != kBossDungeonKind && saveAllowed_;
    // A save that is merely not allowed now returns without touching the pending flag or the frame
    // timer. With check false these conditions are skipped altogether.
    if (!allowed) return false;
  }
  CDvSystemMenu* menu = SystemMenu();
  CDvItemMgr* items = CDvItemMgr::Instance();
  CDvApp* app = DvApp();
  const int32_t slot = menu ? menu->currentSlot : -1;
  bool saved = false;
  // A pending file of an earlier save goes into place before the summary takes new values.
  if (player && items && slot >= 0 && slot < kDvSaveSlots && SettleSlot(slot)) {
    COptionSaveData& options = menu->options;
    // A copy, not a reference: SetSlotInfo changes the summary in place, and the rollback below
    // needs the old values.
    const DvSlotSummary before = options.Slot(slot);
    const uint16_t lastSlot = options.lastSlot;
    const uint32_t mark = playTimeMark_;
    const uint32_t now = NowSeconds();
    // Hands over only the seconds since the mark, so a mark of 100 and a time of 160 give 60.
    // Moving the mark afterwards keeps them from being counted twice.
    options.SetSlotInfo(slot, player->level, items->gold, player->playerClass, now - playTimeMark_);
    playTimeMark_ = now;
    char name[kNameBytes];
    DvSaveSlotName(slot, name, kNameBytes);
    saved = SaveSlot(slot);
    if (saved) {
      // The check byte comes from the tick of the container just written, so it can be filled in
      // only after SaveSlot and must be there before the options are saved.
      options.Slot(slot).check = CheckByte(file_.Tick());
      saved = options.Save(slot);
      // From the options file on, the pending file is the slot: if the move fails, the next
      // load or save settles it.
      if (saved) {
        CEncryptFile::CommitPending(name);
      } else {
        // The stored options may still describe the old slot file, so the new pending file is
        // dropped instead of being left beside it.
        char pending[kPendingBytes];
        if (CEncryptFile::PendingName(name, pending, kPendingBytes)) KsFileDelete(pending);
      }
    }
    // Summary, last slot and mark go back together; with the old mark, the next attempt counts the
    // elapsed seconds again.
    if (!saved) {
      options.Slot(slot) = before;
      options.lastSlot = lastSlot;
      playTimeMark_ = mark;
    }
  }
  if (saved) {
    if (app) app->SetAutoSavePending(false);
    return true;
  }
  // A failed save stays marked as pending, and the frame timer is started with a period of 250 ms,
  // four frames a second.
  if (app) {
    app->SetAutoSavePending(true);
    app->framePeriod = kFailedSavePeriodMs;
    app->StartFrameTimer(0);
  }
  return false;
}
