// The hero's sprites (body, weapon and the weapon's effect layer), their drawing and the box of
// the target it fights.
#include "CDvPlayer.h"

#include "CDvGameState.h"
#include "CDvGraphics.h"
#include "CDvItem.h"
#include "CDvItemMgr.h"
#include "CDvResourceMgr.h"
#include "CKsGraphics.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZA.h"
#include "CTxPZAMgr.h"
#include "CTxPZDMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxBitmap.h"
#include "CTxPZxMgr.h"
#include "CTxZeroEffectExPZDMgr.h"
#include "CTxZeroEffectExPZFMgr.h"
#include "CTxZeroEffectPZD.h"
#include "KsAssert.h"
#include "KsDrawGauge.h"
#include "KsPzxLoaders.h"
#include "PlatformHooks.h"
#include "TxEffect.h"
#include "TxLayerAttr.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr const char kSource[] = "DvPlayer";

// Single-section files of the packed resources.
constexpr uint32_t kPacked = 0x20000000u;
// The images and the frames of a layer come from separate files, so each is opened for its one
// kind of content.
constexpr uint32_t kModePackedPzd = kPacked | CTxPZxMgr::kContentImages;
constexpr uint32_t kModePackedPzf = kPacked | CTxPZxMgr::kContentFrames;

// A weapon frame with this layer attribute is held behind the body.
constexpr int kWeaponBehind = 1;

// The paladin's weapon glow leaves two after-images ahead of it.
constexpr int kPaladin = 0;
constexpr int kGlowAhead = 12;
constexpr int32_t kGlowAlpha = 2;
constexpr int32_t kGlowDistortion = 5;

// The element colours of the weapon's effect layer: fire, ice, light, dark.
struct ElementLook {
  // The effect is passed to the draw call as it is; the colour is first turned into a native pixel
  // and goes along as the effect's parameter.
  int effect;
  uint32_t colour;
};
constexpr ElementLook kElementLooks[] = {
    {TX_EFFECT_ADDCOLOR, 0xFF9F0000},
    {TX_EFFECT_ADDCOLOR, 0xFF00009F},
    {TX_EFFECT_ADDCOLOR, 0xFF009F00},
    {TX_EFFECT_TINT, 0xFF3F3F3F},
};
// Has to match the rows of kElementLooks. It also bounds the element icons of the target box, so a
// new element needs both a look and an icon.
constexpr int kElementCount = 4;

// The target box.
constexpr int kTargetBoxY = 4;
// Measured from the right edge of the screen to the left edge of the box: at a width of 320 the
// box runs from 176 to 289, with 31 pixels free beside it.
constexpr int kBoxRightGap = 144;
constexpr int kBoxWidth = 113;
constexpr int kBoxHeight = 30;
constexpr int kBoxInset = 4;
constexpr int kNameLineHeight = 11;
constexpr int kLevelY = 17;
constexpr int kGaugeX = 36;
constexpr int kGaugeY = 21;
constexpr int kGaugeWidth = 75;
constexpr int kGaugeHeight = 3;
constexpr uint32_t kBoxFrame = 0xFFFFBF7F;
constexpr uint32_t kBoxCurrentFill = 0xFF7F0000;
constexpr uint32_t kBoxFill = 0xFF000000;
constexpr uint32_t kGaugeColour = 0xFFFF2B35;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// "MainUI" of the common group; its element icons start at image 66.
constexpr int kMainUiEntry = 1;
constexpr int kElementIconFirst = 66;

// Name colours by the level gap.
constexpr uint32_t kNameEven = 0xFF7FFF00;
constexpr uint32_t kNameWeaker = 0xFF7FFFFF;
constexpr uint32_t kNameStronger = 0xFFFF0000;
constexpr uint32_t kNameMuchWeaker = 0xFFFFFFFF;
constexpr uint32_t kNameMuchStronger = 0xFFFF00FF;

int32_t NativePixel(uint32_t colour) { return static_cast<int32_t>(CKsGraphics::PixelOf(colour)); }

// The weapon in equipment slot 0, or none.
const CDvItem* WornWeapon() {
  const CDvItemMgr* items = CDvItemMgr::Instance();
  if (!items) return nullptr;
  const CDvItem& weapon = items->items[CDvItem::kSlotWeapon];
  return weapon.IsEmpty() ? nullptr : &weapon;
}

// An image file and a frame file over it, both read whole; none when either does not load.
CTxPZxMgr* LoadLayerSet(const char* imageFile, const char* frameFile) {
  auto* set = new (std::nothrow) CTxPZxMgr;
  KS_ASSERT_IN(kSource, set, kKsCreateObjectFailed);
  if (!set) return nullptr;
  // The factory has to be set before the first Open, so that the set is built with these image and
  // frame managers.
  set->SetFactory(TxCreateZeroEffectExPZDMgr, TxCreateZeroEffectExPZFMgr);
  bool ok = set->Open(imageFile, kModePackedPzd, 0) && set->Open(frameFile, kModePackedPzf, 0);
  if (ok) {
    // Only a section of this type has a work buffer to size, so the cast may come back empty and
    // the step is then skipped.
    if (auto* section = dynamic_cast<CTxZeroEffectPZD*>(set->images->section)) {
      section->SetWorkBufferSize(kKsPzxFlipBufferSize);
    }
    ok = set->Prepare() && set->frames;
  }
  // The images are loaded before the frames, because LoadFrameAll is given them. A file with an
  // empty cache has nothing to load and does not count as a failure.
  if (ok && set->images->cacheCount > 0) ok = set->images->LoadImageAll() != nullptr;
  if (ok && set->frames->cacheCount > 0) ok = set->frames->LoadFrameAll(set->images) != nullptr;
  // Closed on success and failure alike; by now everything has been read into memory.
  set->Close();
  // The pointer is still returned after this, so the null tests of the callers rely on TxRelease
  // clearing it.
  if (!ok) TxRelease(set);
  return set;
}

bool ShowsAsTarget(CDvCharacter* c) { return c && c->IsActive() && c->IsAlive(); }

// A missing link anywhere on the way to the image gives null. The caller has to release the image
// it gets.
CTxPZxBitmap* MainUiImage(int index) {
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* common = resources ? resources->Group(DvResCom) : nullptr;
  CKsPzxResource* ui = common ? common->GetResource(kMainUiEntry, nullptr, true) : nullptr;
  CTxPZDMgr* images = ui && ui->set ? ui->set->images : nullptr;
  return images ? images->GetImage(index, nullptr, 0, 0, 0, 0) : nullptr;
}

}  // namespace

// Returns -1 for no element, which the drawing below takes as the plain look.
int CDvPlayer::GetAttackElement() {
  const CDvItem* weapon = WornWeapon();
  // A broken weapon gives its element to nothing.
  if (!weapon || weapon->IsBroken()) return -1;
  return weapon->GetMainElement();
}

bool CDvPlayer::DoLoad() {
  const CDvItem* weapon = WornWeapon();
  // A save whose weapon the item table lacks comes back with slot 0 empty: no weapon layer then.
  if (!KsAssertData(kSource, __LINE__, weapon != nullptr, kKsNullPointer)) {
    // Without a weapon the body and the effect layer are still loaded so the hero can be drawn,
    // and any old weapon frames are dropped. The result is false all the same.
    LoadBodySprite(playerClass);
    TxRelease(weaponFrames);
    LoadWeaponEffectSprite(playerClass);
    return false;
  }
  // The body comes first because the other two layers are drawn with its animations; the first
  // failure stops the rest.
  return LoadBodySprite(playerClass) && LoadWeaponSprite(playerClass, weapon->Column(CDvItem::kColumnIcon)) &&
         LoadWeaponEffectSprite(playerClass);
}

// The new sprite is fully loaded before the old one is touched, so a failed load leaves the hero
// as he was. Class 2 reads pc/002.pzx.
bool CDvPlayer::LoadBodySprite(int32_t cls) {
  char file[32];
  WipiFormat(file, sizeof file, "pc/%03d.pzx", static_cast<int>(cls));
  auto* body = new (std::nothrow) CKsPzxResource;
  KS_ASSERT_IN(kSource, body, kKsCreateObjectFailed);
  if (!body) return false;
  // The layers are drawn with the body's animations, which must keep their frame lists for it.
  if (!body->Load(file, true)) {
    delete body;
    return false;
  }
  // The old animation may still hold playState, so it is detached while resource still leads to
  // the old sprite, before that is deleted.
  if (CTxPZxAni* ani = BoundAnimation(); ani && ani->state == playState) ani->SetState(nullptr);
  delete bodySprite;
  bodySprite = body;
  // A second pointer to the same sprite; bodySprite is the one that gets deleted.
  resource = body;
  return true;
}

// Unlike the body, the old weapon is released first, so a failed load leaves none. The images
// depend on the weapon but the frames only on the class: class 1 with sprite 12 uses
// pc/weapon/1/012.pzd over pc/weapon/001.pzf.
bool CDvPlayer::LoadWeaponSprite(int32_t cls, int32_t weaponSprite) {
  TxRelease(weaponFrames);
  char images[40];
  char frames[40];
  WipiFormat(images, sizeof images, "pc/weapon/%d/%03d.pzd", static_cast<int>(cls), static_cast<int>(weaponSprite));
  WipiFormat(frames, sizeof frames, "pc/weapon/%03d.pzf", static_cast<int>(cls));
  weaponFrames = LoadLayerSet(images, frames);
  return weaponFrames != nullptr;
}

// One effect set serves all weapons of a class; the element only changes how it is drawn.
bool CDvPlayer::LoadWeaponEffectSprite(int32_t cls) {
  TxRelease(weaponEffectFrames);
  char images[40];
  char frames[40];
  WipiFormat(images, sizeof images, "pc/weapon/effect/%03d.pzd", static_cast<int>(cls));
  WipiFormat(frames, sizeof frames, "pc/weapon/effect/%03d.pzf", static_cast<int>(cls));
  weaponEffectFrames = LoadLayerSet(images, frames);
  return weaponEffectFrames != nullptr;
}

void CDvPlayer::ReleaseSprites() {
  if (bodySprite) {
    if (CTxPZxAni* ani = BoundAnimation(); ani && ani->state == playState) ani->SetState(nullptr);
    // Cleared only if it points to this sprite, as it would dangle after the delete.
    if (resource == bodySprite) resource = nullptr;
    delete bodySprite;
    bodySprite = nullptr;
  }
  TxRelease(weaponFrames);
  TxRelease(weaponEffectFrames);
}

namespace {

// The body's animations, which show any frame set of the same numbering.
CTxPZAMgr* BodyAnis(const CKsPzxResource* body) {
  CTxPZAMgr* anis = body && body->set ? body->set->anis : nullptr;
  return anis && anis->section && anis->section->keepLists ? anis : nullptr;
}

// Binds a layer's frames to the body's animations; false (nothing bound) without them.
bool BindLayer(const CKsPzxResource* body, const CTxPZxMgr* layer) {
  CTxPZAMgr* anis = BodyAnis(body);
  if (!anis || !layer || !layer->frames) return false;
  // The binding stays on the shared animations until the next one replaces it, so each layer binds
  // its own frames just before drawing.
  anis->BindFrames(layer->frames);
  return true;
}

}  // namespace

void CDvPlayer::DrawWeaponLayer(int x, int y, int effect, int32_t param) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState || !BindLayer(resource, weaponFrames)) return;
  // Every layer uses the same playState, which keeps weapon, effect and body on the same frame of
  // the animation.
  ani->SetState(playState);
  ani->Draw(x, y - height, effect, param, 0);
}

void CDvPlayer::DrawWeaponEffectLayer(int x, int y) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState || !BindLayer(resource, weaponEffectFrames)) return;
  ani->SetState(playState);
  const int element = GetAttackElement();
  int effect = TX_EFFECT_NORMAL;
  int32_t param = 0;
  // Without an element, or with one outside the table, the layer is drawn plain. The body's tint
  // is never applied to it.
  if (element >= 0 && element < kElementCount) {
    effect = kElementLooks[element].effect;
    param = NativePixel(kElementLooks[element].colour);
  }
  if (playerClass == kPaladin && IsDirection(direction)) {
    // Both after-images lie 12 pixels ahead along the facing direction and are drawn first, so the
    // glow itself comes out on top of them.
    const int ax = x + kStepX[direction] * kGlowAhead;
    const int ay = y + kStepY[direction] * kGlowAhead - height;
    ani->Draw(ax, ay, TX_EFFECT_ALPHA, kGlowAlpha, 0);
    ani->Draw(ax, ay, TX_EFFECT_DISTORT, kGlowDistortion, 0);
  }
  ani->Draw(x, y - height, effect, param, 0);
}

void CDvPlayer::DrawBodyLayer(int x, int y, int effect, int32_t param) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  // The body's own frames are bound again because a weapon layer may have left its frames on the
  // animations.
  if (resource && resource->set) BindLayer(resource, resource->set);
  ani->SetState(playState);
  ani->Draw(x, y - height, effect, param, 0);
}

void CDvPlayer::DrawBody(int x, int y) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  int effect = TX_EFFECT_NORMAL;
  int32_t param = 0;
  DvStatusTint tint{};
  // A tint set on the hero himself wins over the one from a status. Here tintMode doubles as the
  // draw effect.
  const bool ownTint = tintMode != 0;
  if (ownTint) {
    effect = tintMode;
    param = NativePixel(tintColour);
  } else if (GetStatusTint(&tint)) {
    effect = tint.effect;
    param = NativePixel(tint.value);
  }
  // The weapon frame of the body's current frame tells whether the weapon is held behind.
  bool behind = false;
  if (const CTxPZAMgr* anis = BodyAnis(resource); anis && weaponFrames && weaponFrames->frames) {
    const CTxPZFMgr* frames = weaponFrames->frames;
    // Turns the step within the animation into a number in the frame table. Weapon frames share
    // that numbering, so the same index finds the matching weapon frame; one out of range leaves
    // the weapon in front.
    const int index = anis->section->GetAniFrameIndex(aniIndex, playState->current);
    if (index >= 0 && frames->cache && index < frames->cacheCount) {
      behind = TxFrameFindAttr(frames->cache[index]) == kWeaponBehind;
    }
  }
  // What is drawn later covers what came before, so a weapon held behind goes first, with its
  // effect, and the body last.
  if (behind) {
    DrawWeaponLayer(x, y, effect, param);
    DrawWeaponEffectLayer(x, y);
    DrawBodyLayer(x, y, effect, param);
  } else {
    DrawBodyLayer(x, y, effect, param);
    DrawWeaponLayer(x, y, effect, param);
    DrawWeaponEffectLayer(x, y);
    // Puts the body's frames back for whoever uses the animations next. The other branch draws the
    // body last and so needs no such step.
    if (resource && resource->set) BindLayer(resource, resource->set);
  }
  // The hero's own tint lasts for one drawing and has to be set again for the next.
  if (ownTint) SetTint(0, 0);
}

// For a hero of level 10, targets of level 9 to 11 are even, 7 and 8 weaker, 12 and 13 stronger, 6
// and below much weaker, 14 and above much stronger.
uint32_t CDvPlayer::TargetNameColour(int32_t playerLevel, int32_t targetLevel) {
  const int32_t gap = playerLevel - targetLevel;
  const int32_t d = gap < 0 ? -gap : gap;
  if (d <= 1) return kNameEven;
  if (d <= 3) return gap > 0 ? kNameWeaker : kNameStronger;
  return gap > 0 ? kNameMuchWeaker : kNameMuchStronger;
}

void CDvPlayer::UpdateTargetInfo() {
  // The opening scene shows no target.
  const CDvGameState* state = CDvGameState::Current();
  if (state && state->IsPrologue()) return;
  CDvCharacter* shown = nullptr;
  bool current = false;
  // The first entry of targets comes before currentTarget, and only the latter gets the red fill.
  // One that is inactive or dead is passed over.
  if (ShowsAsTarget(targets[0])) {
    shown = targets[0];
  } else if (ShowsAsTarget(currentTarget)) {
    shown = currentTarget;
    current = true;
  }
  if (!shown || shown == this) return;
  DrawTargetInfo(shown, current, kTargetBoxY);
}

void CDvPlayer::DrawTargetInfo(CDvCharacter* target, bool flag, int y) {
  CKsGraphics* screen = CKsGraphics::Instance();
  if (!target || !screen) return;
  const int x = screen->ScreenWidth() - kBoxRightGap;
  screen->FillRect(x, y, kBoxWidth, kBoxHeight, flag ? kBoxCurrentFill : kBoxFill);
  screen->DrawRect(x, y, kBoxWidth, kBoxHeight, kBoxFrame);
  int nameX = x + kBoxInset;
  const int lineY = y + kBoxInset;
  if (target->id.type == DvObjMonster || target->id.type == DvObjBoss) {
    // A monster without an element has no icon (the image before the first is something else).
    const int element = target->GetAttackElement();
    if (element >= 0 && element < kElementCount) {
      if (CTxPZxBitmap* icon = MainUiImage(kElementIconFirst + element)) {
        // Centres the icon on the name line: one 9 pixels high sits 1 pixel down. The name then
        // starts after the icon.
        icon->DrawAt(nameX, lineY + (kNameLineHeight - icon->GetHeight()) / 2, TX_EFFECT_NORMAL, 0, 0);
        nameX += icon->GetWidth();
        icon->Release();
      }
    }
  }
  if (CDvGraphics* game = CDvGraphics::Instance()) {
    if (const char* targetName = target->GetCharName()) {
      game->DrawString(targetName, nameX, lineY, NativePixel(TargetNameColour(level, target->level)), -1, 0);
    }
    char text[16];
    WipiFormat(text, sizeof text, "LVL%02d", static_cast<int>(target->level));
    // Placed from the edge of the box, not from nameX, so an icon does not shift the level.
    game->DrawShadowString(text, x + kBoxInset, y + kLevelY, NativePixel(kWhite), -1, 0);
  }
  // At least 1, so that the division below never meets a zero.
  const int64_t maxHp = std::max<int32_t>(target->GetMaxHP(), 1);
  // The product is taken in 64 bits because hp times 100 would overflow 32 bits above about 21
  // million. An hp of 45 out of 180 gives 25, and a negative hp gives an empty gauge.
  const auto percent = static_cast<int>(std::clamp<int64_t>(int64_t{target->hp} * 100 / maxHp, 0, 100));
  KsDrawGauge(x + kGaugeX, y + kGaugeY, kGaugeWidth, kGaugeHeight, percent, kGaugeColour);
}
