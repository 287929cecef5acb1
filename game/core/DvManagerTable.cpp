/*
 * Builds the application's managers from a table of create and destroy pairs and takes them down
 * by the same table. Creation runs forward and destruction backward, so a manager can rely on
 * those before it for its whole life. The create functions keep no pointers: a manager is reached
 * afterwards through its class's Instance. A failed allocation is passed over and leaves that
 * manager missing while the rest are still created.
 */
#include "DvManagerTable.h"

#include "CDvApp.h"
#include "CDvGraphics.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvStrMgr.h"
#include "CDvSystemMenu.h"
#include "CDvTimeMgr.h"
#include "CDvXlsMgr.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIMgr.h"

#include <new>

namespace {

constexpr int32_t kStartMinute = 360;  // 06:00
constexpr int kCommonSets = 11;
// Must match kDvXlsTableCount: it is both the count given to CDvXlsMgr and the bound of the
// loading loop in CreateStr.
constexpr int32_t kXlsTables = 10;
constexpr int32_t kStrTables = 18;
constexpr int kParticlePool = 256;
constexpr int kSoundClipType = 2;
constexpr int kStartVolume = 50;

// CreateUi passes the length of this list as a plain 3, so the two must change together.
const char* const kLayoutNames[] = {"menu/Title", "com/GameUI", "com/MainUI"};

void CreateTime() {
  if (auto* time = new (std::nothrow) CDvTimeMgr()) time->SetMinute(kStartMinute);
}

void CreateGraphics() {
  auto* game = new (std::nothrow) CDvGraphics();
  if (game) {
    // The graphics object gets the address of the application's counter, not its value, so the
    // application must outlive it.
    if (CDvApp* app = DvApp()) game->appFrameCounter = &app->frameCounter;
  }
  // The screen object is not made here; when it does not exist yet, the fonts are not set up.
  if (CKsGraphics* screen = CKsGraphics::Instance())
    screen->InitFont("font/synGak9_11.ft2", "font/tahoma_5_11.ft2", "font/exB9_11.ft2");
}

void CreateResources() {
  new (std::nothrow) CDvResourceMgr();
  if (CDvResourceMgr* resources = CDvResourceMgr::Instance()) {
    // Fetches the first eleven sets of the common group at start.
    if (CKsPzxResourceMgr* common = resources->Group(DvResCom))
      for (int i = 0; i < kCommonSets; ++i) common->GetResourceWithPalette(i, -1, false);
  }
}

void CreateXls() { new (std::nothrow) CDvXlsMgr(kXlsTables); }

// The data tables load once both table managers stand.
void CreateStr() {
  new (std::nothrow) CDvStrMgr(kStrTables);
  if (CDvXlsMgr* tables = CDvXlsMgr::Instance())
    for (int t = 0; t < kXlsTables; ++t) tables->Load(t, true);
}

void CreateParticles() {
  if (auto* particles = new (std::nothrow) CKsParticleMgr()) particles->Init("ptc/ptcimg.pzx", kParticlePool, true);
}

void CreateUi() { new (std::nothrow) CKsUIMgr(3, kLayoutNames); }

void CreateSound() {
  if (auto* sound = new (std::nothrow) CKsSound(kSoundClipType, true, "sound")) sound->SetVolume(kStartVolume);
}

void CreateInput() { new (std::nothrow) CKsInputKey(); }

void CreateScreenEffects() { new (std::nothrow) CDvScreenEffMgr(); }

// The options file is read, or the defaults written when it cannot be.
void CreateSystemMenu() {
  CDvSystemMenu* menu = new (std::nothrow) CDvSystemMenu();
  if (menu && !menu->options.Load()) menu->options.Save(-1);
}

// The order is part of the contract. CreateStr loads the tables of the manager that CreateXls
// made, so it has to come later; placed before it, it would find no instance and load nothing.
const DvManagerEntry kAppManagers[] = {
    {&CreateTime, &DvDeleteInstance<CDvTimeMgr>},
    {&CreateGraphics, &DvDeleteInstance<CDvGraphics>},
    {&CreateResources, &DvDeleteInstance<CDvResourceMgr>},
    {&CreateXls, &DvDeleteInstance<CDvXlsMgr>},
    {&CreateStr, &DvDeleteInstance<CDvStrMgr>},
    {&CreateParticles, &DvDeleteInstance<CKsParticleMgr>},
    {&CreateUi, &DvDeleteInstance<CKsUIMgr>},
    {&CreateSound, &DvDeleteInstance<CKsSound>},
    {&CreateInput, &DvDeleteInstance<CKsInputKey>},
    {&CreateScreenEffects, &DvDeleteInstance<CDvScreenEffMgr>},
    {&CreateSystemMenu, &DvDeleteInstance<CDvSystemMenu>},
};

}  // namespace

void DvCreateManagers(std::span<const DvManagerEntry> table) {
  // Both functions of an entry are called without a null test, so a table must fill in each.
  for (const DvManagerEntry& entry : table) entry.create();
}

void DvDestroyManagers(std::span<const DvManagerEntry> table) {
  // For the application's table the system menu goes first and the clock last.
  for (auto entry = table.rbegin(); entry != table.rend(); ++entry) entry->destroy();
}

std::span<const DvManagerEntry> DvAppManagers() { return kAppManagers; }
