/*
 * Runs the opening of the game: on a first start the logo, a picture fading in on white and then
 * the title, on later entries the title at once. Each stage is a sub-state whose tasks
 * ApplySubState pushes, and a stage ends by requesting the next one. The field counter is shared
 * by the picture's fade and the title's fade from white, so it has to be 0 at every handover. A
 * press on the title leads to the menu state. The title layout is loaded and released by free
 * functions, apart from the state's own Exit.
 */
#include "CDvTitleState.h"

#include "CDvApp.h"
#include "CDvGraphics.h"
#include "CDvLogo.h"
#include "CDvResourceMgr.h"
#include "CDvScreenEffMgr.h"
#include "CDvSystemMenu.h"
#include "CKsEmitter.h"
#include "CKsGraphics.h"
#include "CKsInputKey.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceInfo.h"
#include "CKsPzxResourceMgr.h"
#include "CKsSound.h"
#include "CKsUIData.h"
#include "CKsUIMgr.h"
#include "DvGameUtil.h"
#include "CTxPZAMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "KsAssert.h"
#include "TxEffect.h"
#include "TxScreenEffects.h"

#include <new>

namespace {

constexpr const char* kSource = "DvTitleState";
constexpr int kPictureEntry = 0;  // the title picture set of the "menu/" group
constexpr int kLayoutEntry = 2;   // the sprite set of the title layout
constexpr int kTitleLayout = 0;   // display list 0, "menu/Title"
constexpr int kBackgroundGroup = 0;
constexpr int kPromptGroup = 1;
constexpr int kEdgeImage = 11;
constexpr int32_t kLogoNextState = 9;
constexpr int kTitleParticle = 3;
constexpr int kTitleParticleFrame = 11;
constexpr int16_t kTitleParticleAngle = 270;
constexpr int kTitleMusic = 108;
constexpr int kKeySound = 17;
constexpr int kFromWhiteFrames = 15;
constexpr int kSolidPictureFrame = 16;
constexpr int kPictureFadeDelay = 5;
constexpr uint16_t kWhite = 0xFFFF;
constexpr const char* kVersion = "1.0";

CKsPzxResourceMgr* MenuGroup() {
  CDvResourceMgr* resources = CDvResourceMgr::Instance();
  return resources ? resources->Group(DvResMenu) : nullptr;
}

CTxPZxMgr* MenuSet(int entry) {
  CKsPzxResourceMgr* group = MenuGroup();
  CKsPzxResourceInfo* info = group ? group->Entry(entry) : nullptr;
  // Null while the entry has no resource loaded, so users of the set have to test it.
  return info && info->resource ? info->resource->set : nullptr;
}

void ReleaseMenuEntry(int entry) {
  CKsPzxResourceMgr* group = MenuGroup();
  if (CKsPzxResourceInfo* info = group ? group->Entry(entry) : nullptr) info->Free();
}

void FillScreenWhite() {
  if (CKsGraphics* g = CKsGraphics::Instance()) g->FillRect(0, 0, g->ScreenWidth() - 1, g->ScreenHeight(), kWhite);
}

// The title music from its start, replacing whatever plays.
void StartTitleMusic() {
  CKsSound* sound = CKsSound::Instance();
  if (!sound) return;
  sound->Stop();
  sound->Play(kTitleMusic, -1, true);
}

void ApplyOptions() {
  if (CDvSystemMenu* menu = CDvSystemMenu::Instance()) menu->options.Apply();
}

}  // namespace

bool LoadTitleUI() {
  CKsPzxResourceMgr* group = MenuGroup();
  CKsPzxResource* resource = group ? group->GetResourceWithPalette(kLayoutEntry, -1, false) : nullptr;
  KsAssert(kSource, __LINE__, resource != nullptr, kKsWrongResult);
  if (!resource || !resource->set) return false;
  CTxPZxMgr* set = resource->set;
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) {
    // The layout is built and made current once; a later call finds the page and goes on to
    // restart the animations.
    if (!ui->GetPage(kTitleLayout) && ui->CreateUI(kTitleLayout, set)) ui->SetCurrent(kTitleLayout);
  }
  if (CTxPZAMgr* anis = set->anis; anis && anis->cache) {
    for (int i = 0; i < anis->cacheCount; ++i) PlayFromStart(anis->cache[i]);
  }
  return true;
}

CTxPZxMgr* TitleLayoutSet() { return MenuSet(kLayoutEntry); }

bool PlayFromStart(CTxPZxAni* ani) {
  // The playing state is created on first use. Stop comes before Play so that an animation already
  // running starts over.
  if (!ani || (!ani->state && !ani->CreateState())) return false;
  ani->Stop(true);
  ani->Play(true);
  return true;
}

void UnloadTitleUI() {
  ReleaseMenuEntry(kLayoutEntry);
  if (CKsUIMgr* ui = CKsUIMgr::Instance()) ui->DeleteGui(kTitleLayout);
}

CDvTitleState::~CDvTitleState() { Leave(); }

void CDvTitleState::Enter() {
  CDvApp* app = DvApp();
  // Just the first start loads the title picture, as the white fade that shows it is not part of a
  // later entry.
  const bool first = app && app->IsFirstStart();
  if (first) {
    FillScreenWhite();
    CKsPzxResourceMgr* group = MenuGroup();
    CKsPzxResource* picture = group ? group->GetResourceWithPalette(kPictureEntry, -1, false) : nullptr;
    KsAssert(kSource, __LINE__, picture != nullptr, kKsNullPointer);
  }
  LoadTitleUI();
  counter = 0;
  if (first) {
    RequestSubState(kLogo);
    // Applied at once, so the logo's tasks are pushed before Enter returns. If the logo cannot be
    // allocated, LogoStep finds none and moves on to the fade.
    ApplySubState();
    logo = new (std::nothrow) CDvLogo();
    KsAssert(kSource, __LINE__, logo != nullptr, kKsNullPointer);
    if (logo) logo->Init("menu/logo.pzx", kLogoNextState);
  } else {
    // The options come before the music, so that it starts under the player's settings;
    // WhiteFadeStep keeps the same order on a first start.
    ApplyOptions();
    RequestSubState(kTitle);
    StartTitleMusic();
  }
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  CKsGraphics* g = CKsGraphics::Instance();
  if (particles && g) {
    const CDvResourceMgr* resources = CDvResourceMgr::Instance();
    const KsParticleParams* def = resources ? resources->GetParticleDef(kTitleParticle) : nullptr;
    CKsEmitter* emitter =
        particles->AddEmitter(def, g->ScreenWidth() / 2, g->ScreenHeight() / 2, kTitleParticleFrame, -1, true, false, false);
    // The definition is const and stays as it is; the direction is changed on this emitter alone.
    // Within this state the particles are drawn and moved by DrawTitle, so they wait through the
    // logo and the fade.
    if (emitter) emitter->params.direction = kTitleParticleAngle;
  }
}

void CDvTitleState::Exit() {
  delete logo;
  logo = nullptr;
  if (CKsSound* sound = CKsSound::Instance()) {
    sound->StopBgm();
    sound->Stop();
  }
  // Of the two menu entries this releases the picture; the title layout and its sprite set stay
  // until UnloadTitleUI.
  ReleaseMenuEntry(kPictureEntry);
  if (CKsParticleMgr* particles = CKsParticleMgr::Instance()) particles->RemoveAll();
}

void CDvTitleState::ApplySubState() {
  if (!BeginSubState()) return;
  // The logo and the fade push no key task, so this state does not react to a press during them.
  // The title pushes no update task, which is why DrawTitle advances its own fade and particles.
  switch (subState) {
    case kLogo:
      updateTasks_.Push(&CDvTitleState::LogoStep);
      drawTasks_.Push(&CDvTitleState::DrawLogo);
      break;
    case kWhiteFade:
      updateTasks_.Push(&CDvTitleState::WhiteFadeStep);
      drawTasks_.Push(&CDvTitleState::DrawWhiteFade);
      break;
    case kTitle:
      drawTasks_.Push(&CDvTitleState::DrawTitle);
      keyTasks_.Push(&CDvTitleState::TitleKey);
      SendOverlayCommand("AnyTouch");
      break;
    default:
      break;
  }
}

void CDvTitleState::LogoStep() {
  // The logo stays as long as its Update returns true; after that the fade starts counting from 0.
  if (logo && logo->Update()) return;
  delete logo;
  logo = nullptr;
  counter = 0;
  RequestSubState(kWhiteFade);
}

void CDvTitleState::DrawLogo() {
  if (logo) logo->Draw();
}

void CDvTitleState::WhiteFadeStep() {
  if (++counter < kWhiteFadeFrames) return;
  ApplyOptions();
  counter = 0;
  RequestSubState(kTitle);
  StartTitleMusic();
}

void CDvTitleState::DrawWhiteFade() {
  FillScreenWhite();
  CTxPZxMgr* set = MenuSet(kPictureEntry);
  CTxPZFMgr* frames = set ? set->frames : nullptr;
  CTxPZxFrame* picture = frames && frames->cache && frames->cacheCount > 0 ? frames->cache[0] : nullptr;
  CKsGraphics* g = CKsGraphics::Instance();
  if (!picture || !g) return;
  const int x = g->ScreenWidth() / 2;
  const int y = g->ScreenHeight() / 2;
  if (counter >= kSolidPictureFrame) {
    picture->Draw(x, y, TX_EFFECT_NORMAL, 0, 0);
    return;
  }
  // Counts 0 to 5 give level 0, 12 gives 7 and 15 gives 10; from 16 on the branch above draws the
  // picture solid.
  int level = counter - kPictureFadeDelay;
  if (level < 0) level = 0;
  if (level > 15) level = 15;
  picture->Draw(x, y, TX_EFFECT_ALPHA, level, 0);
}

void CDvTitleState::DrawTitle() {
  CKsGraphics* g = CKsGraphics::Instance();
  CKsUIMgr* ui = CKsUIMgr::Instance();
  CKsUIData* page = nullptr;
  if (ui) {
    // Made current on each draw, since LoadTitleUI does so only when it creates the layout.
    ui->SetCurrent(kTitleLayout);
    page = ui->GetPage(kTitleLayout);
  }
  const int width = g ? g->ScreenWidth() : 0;
  const int height = g ? g->ScreenHeight() : 0;
  if (page) {
    page->Draw(0, 0, kBackgroundGroup, false, false);
    if (page->spriteSet) {
      if (CTxPZxBitmap* edge = page->GetImage(kEdgeImage)) edge->DrawAt(width - edge->GetWidth(), 0, TX_EFFECT_NORMAL, 0, 0);
    }
  }
  if (CDvGraphics* graphics = CDvGraphics::Instance())
    graphics->DrawNumberString(0, width - 26, height - 8, kVersion, 0, kWhite, false, true);
  // The tint weakens by two a draw, from 15 and 13 down to 1, which makes eight draws.
  if (counter < kFromWhiteFrames) {
    TxScreenTint(0, 0, width, height, kWhite, kFromWhiteFrames - counter);
    counter += 2;
  }
  DvDrawBgEffectFlash();
  if (CKsParticleMgr* particles = CKsParticleMgr::Instance()) {
    particles->DrawAll();
    particles->UpdateAll(0, 0);
  }
  const CDvApp* app = DvApp();
  // Bit 2 of the frame counter makes the prompt blink, shown for four counts and hidden for four.
  // Drawn last, it lies over the tint and the particles.
  if (page && app && (app->FrameCounter() & 4) != 0) page->Draw(0, 0, kPromptGroup, false, false);
}

void CDvTitleState::TitleKey() {
  const CKsInputKey* input = CKsInputKey::Instance();
  // Any press will do; which key it was is not looked at.
  if (!input || !input->IsPressed()) return;
  if (CDvApp* app = DvApp()) app->SetState(DV_STATE_MENU, false);
  if (CKsSound* sound = CKsSound::Instance()) sound->Play(kKeySound, -1, false);
}
