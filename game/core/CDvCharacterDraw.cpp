// Drawing the body, and the effects of hits and skills.
#include "CDvCharacter.h"

#include "CDvApp.h"
#include "CDvEffectObject.h"
#include "CDvGameState.h"
#include "CDvGameUI.h"
#include "CDvGraphics.h"
#include "CDvMap.h"
#include "CDvObjectMgr.h"
#include "CDvPlayer.h"
#include "CDvResourceMgr.h"
#include "CDvXlsMgr.h"
#include "CKsDataTable.h"
#include "CKsEmitter.h"
#include "CKsGraphics.h"
#include "CKsParticleMgr.h"
#include "CKsPzxResource.h"
#include "CKsPzxResourceMgr.h"
#include "CTxPZAMgr.h"
#include "CTxPZFMgr.h"
#include "CTxPZxAni.h"
#include "CTxPZxFrame.h"
#include "CTxPZxMgr.h"
#include "DvGameUtil.h"
#include "KsAssert.h"
#include "KsRandom.h"
#include "TxEffect.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr const char kSource[] = "DvCharacter";

// Effects on a character or on the ground sort with the figures in layer 1, one pixel below the
// spot so that they come after the figure standing there; sparks and bursts go over everything.
constexpr int32_t kLayerFigures = 1;
constexpr int32_t kLayerOver = 2;

// Common group entry of the shadows, dynamic group entry of the common effects (the ripples).
constexpr int kShadowEntry = 3;
constexpr int kCommonEffectEntry = 0;
constexpr int kRippleFirstAnimation = 3;
constexpr int kRippleDistortion = 2;
constexpr int kShadowLevel = 2;

// The light spot of a figure: its light level takes this less the level off the spot, the
// opening scene a fixed amount.
constexpr int kLightDimBase = 31;
constexpr int kPrologueLightDim = 8;

// Battle-set actions.
constexpr int kHitSparkAction = 0;
constexpr int kDustAction = 6;
constexpr int kWaterDustAction = 7;
constexpr int kGroundDustAction = 8;
constexpr int kBurstFirstAction = 10;
constexpr int kBurstKinds = 4;

// Skill effect numbers.
constexpr int kFirstFacedEffect = 17;
constexpr int kScreenEffect = 28;
constexpr int kQuakeEffect = 110;
constexpr int kHeroAuraEffect = 201;
constexpr int kLastRaisedEffect = 9;
constexpr int kRaiseGap = 10;
constexpr int kQuakeFrames = 20;
constexpr int kBurstChance = 3;
constexpr int kAimedShapeFirst = 41;
constexpr int kAimedShapeLast = 46;

// The white sparks of a hit.
constexpr int kSparks = 5;
constexpr int kCriticalSparks = 6;
constexpr uint32_t kSparkColour = 0xFFFFFF;

// Skill effect kinds of a hit.
constexpr int kImpactKind = 1;
constexpr int kElementKindBase = 4;
constexpr int kCriticalKind = 9;

// One particle burst of a skill effect. Several rows may share a kind, and SpawnSkillEffect starts
// them all together.
struct SkillEmitter {
  uint8_t kind;
  uint8_t definition;
  uint8_t frame;
  uint8_t maxAlive;
  bool turned;  // flies the other way
};

// HitReaction relies on the numbering: 1 is the plain impact, 4 to 7 belong to elements 0 to 3,
// and 9 is the critical hit. Kind 9 pairs equal rows that differ in turned, so its bursts fly both
// ways.
constexpr SkillEmitter kSkillEmitters[] = {
    {0, 5, 16, 9, false},  {0, 6, 16, 9, false},  {0, 7, 16, 9, false},  {0, 8, 16, 9, false},
    {1, 9, 18, 12, false}, {1, 9, 11, 24, false},
    {2, 14, 12, 6, false}, {2, 15, 13, 6, false}, {2, 16, 14, 6, false},
    {3, 17, 7, 16, false}, {3, 17, 12, 8, false},
    {4, 22, 0, 8, false},  {4, 23, 0, 8, false},  {4, 24, 1, 8, false},  {4, 17, 16, 16, false},
    {5, 25, 2, 6, false},  {5, 26, 2, 6, false},  {5, 27, 3, 6, false},  {5, 28, 3, 6, false},
    {5, 17, 17, 16, false},
    {6, 25, 4, 6, false},  {6, 26, 4, 6, false},  {6, 27, 4, 6, false},  {6, 28, 4, 6, false},
    {6, 17, 18, 16, false},
    {7, 29, 6, 16, false}, {7, 17, 7, 16, false},
    {8, 12, 6, 24, false},
    {9, 32, 20, 9, false}, {9, 32, 20, 9, true},  {9, 33, 19, 9, false}, {9, 33, 19, 9, true},
};
// Must be one more than the highest kind in the table, as SpawnSkillEffect turns away anything
// from here up.
constexpr int kSkillEffectKinds = 10;

CDvObjectMgr* Objects() { return CDvObjectMgr::Instance(); }

bool EffectsOn() {
  const CDvGraphics* graphics = CDvGraphics::Instance();
  return graphics && graphics->Quality() > 0;
}

// An ambient of 0 means no light map and 1 means one at any quality; other values need a quality
// above the lowest setting of 0.
bool LightMapOn(const CDvGraphics& graphics) {
  return graphics.Ambient() != 0 && (graphics.Ambient() == 1 || graphics.Quality() != 0);
}

bool InPrologue() {
  const CDvGameState* state = CDvGameState::Current();
  return state && state->IsPrologue();
}

int32_t FrameCounter() {
  const CDvApp* app = DvApp();
  return app ? app->FrameCounter() : 0;
}

uint8_t TileAttrAt(int x, int y) {
  const CDvMap* map = CDvMap::Instance();
  return map && map->HasLayers() ? map->GetTileAttr(x, y, 0) : 0;
}

// Any missing link, from the manager down to the resource, ends in null, so callers need just one
// test before they use the set.
CTxPZxMgr* GroupSet(int group, int entry) {
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  CKsPzxResourceMgr* mgr = resources ? resources->Group(group) : nullptr;
  CKsPzxResource* resource = mgr ? mgr->GetResource(entry, nullptr, true) : nullptr;
  return resource ? resource->set : nullptr;
}

// A particle definition starts at (x, y); only 1 to 33 name one.
CKsEmitter* StartParticle(int definition, int x, int y, int frame, int maxAlive) {
  CKsParticleMgr* particles = CKsParticleMgr::Instance();
  const CDvResourceMgr* resources = CDvResourceMgr::Instance();
  if (!particles || !resources) return nullptr;
  // Numbers out of range are dropped quietly, so callers can pass table values straight through,
  // including those that stand for no particle.
  if (definition < 1 || definition > CDvResourceMgr::kParticleDefCount) return nullptr;
  return particles->AddEmitter(resources->GetParticleDef(definition), x, y, frame, maxAlive, false, false, false);
}

void EffectAt(int x, int y, int32_t set, int32_t action, int32_t layer) {
  if (CDvObjectMgr* objects = Objects()) objects->CreateEffect(x, y, set, action, 0, layer, false, -1);
}

bool IsMonsterOrBoss(const CDvObject* o) { return o && (o->id.type == DvObjMonster || o->id.type == DvObjBoss); }

int32_t SkillColumn(int column, int skillId) {
  CDvXlsMgr* xls = CDvXlsMgr::Instance();
  CKsDataTable* table = xls ? xls->Get(XlsSkill) : nullptr;
  return table ? table->GetInt(column, skillId) : 0;
}

}  // namespace

// The order is the layering: light and shadow lie under the body, and the ripples go over its
// feet.
void CDvCharacter::DrawAt(int x, int y) {
  DrawOverlay(x, y);
  DrawBody(x, y);
  DrawWaterEffect(x, y);
}

// Drawn before the body despite its name. It also enters the character on the object grid, so that
// happens as part of drawing.
void CDvCharacter::DrawOverlay(int x, int y) {
  CDvGraphics* graphics = CDvGraphics::Instance();
  if (graphics && lightLevel && LightMapOn(*graphics)) {
    // A level of 10 passes 21, and a higher level passes less. The light sits at half the sprite's
    // height, and a level of 0 adds none at all.
    graphics->AddLight(x, y - GetSpriteTop() / 2, InPrologue() ? kPrologueLightDim : kLightDimBase - lightLevel);
  }
  DrawShadow(x, y);
  if (CDvObjectMgr* objects = Objects()) objects->MarkObjectOnGrid(this);
}

void CDvCharacter::DrawShadow(int x, int y) {
  // Slot 6 is where the hidden status is kept, so a hidden figure doesn't give itself away by its
  // shadow. Tinted and dying figures cast none either.
  if (!status[6].IsEmpty() || tintMode != 0 || IsDying()) return;
  const int32_t kind = GetCharKind();
  if (kind == 6 || kind == kBossKind) return;
  // Water shows ripples instead.
  if (IsTileWater(TileAttrAt(tileX, tileY))) return;
  const CTxPZxMgr* set = GroupSet(DvResCom, kShadowEntry);
  const CTxPZFMgr* frames = set ? set->frames : nullptr;
  if (!frames || !frames->cache) return;
  const int32_t size = GetCharColumn3();
  // The size comes from the character table and picks the frame directly, so a bad table value has
  // to be caught before the cache is read.
  if (!KsAssertData(kSource, __LINE__, size >= 0 && size < frames->cacheCount, kKsOutOfArrayIndex)) return;
  CTxPZxFrame* frame = frames->cache[size];
  if (!frame) return;
  // At the lowest quality the frame is drawn as it is, without the shadow blend.
  const bool dark = EffectsOn();
  frame->Draw(x, y, dark ? TX_EFFECT_SHADOW : TX_EFFECT_NORMAL, dark ? kShadowLevel : 0, 0);
}

// One effect is drawn at a time, and the later choice wins: the figure's own tint goes before a
// status tint, and a monster's fading or appearing replaces both.
void CDvCharacter::DrawBody(int x, int y) {
  CTxPZxAni* ani = BoundAnimation();
  if (!ani || !playState) return;
  int effect = TX_EFFECT_NORMAL;
  uint32_t param = 0;
  DvStatusTint tint{};
  if (tintMode != 0) {
    // tintMode is itself the number of the drawing effect, so it is passed on without a lookup.
    effect = tintMode;
    param = CKsGraphics::PixelOf(tintColour);
  } else if (GetStatusTint(&tint)) {
    effect = tint.effect;
    param = CKsGraphics::PixelOf(tint.value);
  }
  if (id.type == DvObjMonster || id.type == DvObjBoss) {
    const int elapsed = deathStatus.Elapsed();
    if (deathStatus.Type() == kFading) {
      effect = TX_EFFECT_ALPHA;
      // Fading counts the opacity down and appearing counts it up: 5 steps in, they stand at 10
      // and 5. The clamps hold them at 0 and 15 when the phase runs longer.
      param = static_cast<uint32_t>(std::max(0, 15 - elapsed));
    } else if (deathStatus.Type() == kAppearing) {
      effect = TX_EFFECT_ALPHA;
      param = static_cast<uint32_t>(std::min(elapsed, 15));
    }
  }
  if (id.type == DvObjMonster && resource) {
    const int32_t kind = GetCharKind();
    // Only kinds 0 to 5 choose a palette, and it must be set before the draw below. Bosses are
    // left out by the type test above.
    if (kind >= 0 && kind < 6) resource->SetPalette(kind, nullptr);
  }
  ani->SetState(playState);
  // height lifts the body alone. The shadow is drawn at the plain y, so it stays on the ground
  // while the figure is in the air.
  ani->Draw(x, y - height, effect, static_cast<int32_t>(param), 0);
}

void CDvCharacter::DrawWaterEffect(int x, int y) {
  if (!IsTileWater(TileAttrAt(tileX, tileY))) return;
  if (const CDvGameUI* ui = CDvGameUI::Instance(); ui && ui->IsTabModal()) return;
  const CTxPZxMgr* set = GroupSet(DvResDynamic, kCommonEffectEntry);
  const CTxPZAMgr* anis = set ? set->anis : nullptr;
  if (!anis || !anis->cache) return;
  // Walks through animations 3 to 6, one per frame: counter 10 gives 10 % 4 + 3 = 5. All figures
  // share the counter, so their ripples move in step.
  const int index = FrameCounter() % 4 + kRippleFirstAnimation;
  if (!KsAssertData(kSource, __LINE__, index < anis->cacheCount, kKsOutOfArrayIndex)) return;
  const CTxPZxAni* ripple = anis->cache[index];
  // The first entry is used below without a further test, so an empty animation must be turned
  // away here.
  if (!ripple || !ripple->entries || ripple->entryCount == 0 || !ripple->entries[0].frame) return;
  const TxPZxAniEntry& entry = ripple->entries[0];
  entry.frame->Draw(x + entry.x, y + entry.y, TX_EFFECT_NORMAL, 0, 0);
  // The same frame goes over the first copy once more with the distortion effect, so both draws
  // need the same position.
  entry.frame->Draw(x + entry.x, y + entry.y, TX_EFFECT_DISTORT, kRippleDistortion, 0);
}

// Puts together up to three layers of feedback: the battle spark at the feet, white lines from the
// middle of the body, and a particle effect. The hero gets no battle spark, and the lines depend
// on the quality setting.
void CDvCharacter::HitReaction(bool critical, int element, bool show) {
  const int bodyY = pixelY - GetSpriteTop() / 2;
  if (CDvObjectMgr* objects = Objects()) {
    if (id.type != DvObjHero) EffectAt(pixelX, pixelY + 1, CDvEffectObject::kSetBattle, kHitSparkAction, kLayerFigures);
    if (EffectsOn()) {
      for (int i = 0, n = critical ? kCriticalSparks : kSparks; i < n; ++i) {
        const int32_t angle = Random(360);
        const int32_t speed = RandomRange(2, 4);
        const int32_t length = RandomRange(8, 16);
        objects->CreateLineEffect(pixelX, bodyY, angle, length, speed, 1, kSparkColour, kLayerOver);
      }
    }
  }
  // A critical hit replaces the element's effect and appears even when show is false. Otherwise
  // element 2 gives kind 6, and an element outside 0 to 3 gives the plain impact.
  if (critical) SpawnSkillEffect(pixelX, bodyY, kCriticalKind);
  else if (show) SpawnSkillEffect(pixelX, bodyY, element >= 0 && element <= 3 ? element + kElementKindBase : kImpactKind);
}

// Places the picture of a skill and then its particle. The special effect numbers and shapes are
// tested before the general case, which attaches the picture to the character. A negative effect
// skips the particle as well.
void CDvCharacter::SpawnHitSpark(int effect, int particle, int shape) {
  if (effect < 0) return;
  const int facing = IsDirection(direction) ? direction : 0;
  // From 17 on, each effect owns four actions in a row, one per direction: effect 18 facing 2
  // gives 4 * 1 + 17 + 2 = 23. Below 17 the effect number is the action.
  const int32_t act = effect >= kFirstFacedEffect ? 4 * (effect - kFirstFacedEffect) + kFirstFacedEffect + facing : effect;
  CDvObjectMgr* objects = Objects();
  CDvMap* map = CDvMap::Instance();
  const CKsGraphics* graphics = CKsGraphics::Instance();
  const int cameraX = map ? map->CameraX() : 0;
  const int cameraY = map ? map->CameraY() : 0;
  const int screenW = graphics ? graphics->ScreenWidth() : 0;
  const int screenH = graphics ? graphics->ScreenHeight() : 0;
  if (!objects) {
    // Nothing to place the picture with; the particle still flies.
  } else if (effect == kScreenEffect) {
    EffectAt(cameraX + screenW / 2, cameraY + screenH / 2, CDvEffectObject::kSetSkill, act, kLayerOver);
  } else if (shape >= kAimedShapeFirst && shape <= kAimedShapeLast) {
    // Aimed shapes show on the hero's tile whoever uses the skill, and without a hero nothing is
    // shown. The extra pixel in y is the one that sorts the picture after the figure.
    if (const CDvPlayer* hero = objects->GetPlayer()) {
      EffectAt(hero->tileX * kTileSize + 8, hero->tileY * kTileSize + 8 + 1, CDvEffectObject::kSetSkill, act,
               kLayerFigures);
    }
  } else if (effect == kQuakeEffect) {
    if (map) map->SetShake(kQuakeFrames);
    if (screenW > 0 && screenH > 0) {
      // Covers every tile that is at least partly on screen. The - 1 keeps out the row or column
      // that would begin just past the edge.
      for (int ty = cameraY >> kTileShift; ty <= (cameraY + screenH - 1) >> kTileShift; ++ty) {
        for (int tx = cameraX >> kTileShift; tx <= (cameraX + screenW - 1) >> kTileShift; ++tx) {
          // Tiles with a monster or boss get a burst every time, the others 3 times in 100.
          if (!IsMonsterOrBoss(objects->GetObjectAtTile(tx, ty)) && Random(100) >= kBurstChance) continue;
          EffectAt(tx * kTileSize + 8, ty * kTileSize + 8, CDvEffectObject::kSetBattle,
                   kBurstFirstAction + Random(kBurstKinds), kLayerOver);
        }
      }
    }
  } else if (effect == kHeroAuraEffect) {
    objects->CreateEffectOnObject(this, 0, 1, 0, CDvEffectObject::kSetCommon, 1, kLayerFigures, false, -1,
                                  CDvEffectObject::kNoHeightMode);
  } else {
    int32_t raise = 0;
    // Effects up to 9 float above the head: a sprite top of 30 raises them by 40. For the boss
    // kind the sum is halved, giving 20.
    if (effect <= kLastRaisedEffect) {
      raise = GetSpriteTop() + kRaiseGap;
      if (GetCharKind() == kBossKind) raise /= 2;
    }
    objects->CreateEffectOnObject(this, 0, 1, raise, CDvEffectObject::kSetSkill, act, kLayerFigures, false, -1,
                                  CDvEffectObject::kNoHeightMode);
  }
  // Starts at the character's own body, even where the picture went to the screen centre or the
  // hero's tile.
  const int frame = particle == 1 ? 11 : particle == 20 ? 9 : 5;
  StartParticle(particle, pixelX, pixelY - GetSpriteTop() / 2, frame, -1);
}

// An unknown kind is reported and then ignored, so a wrong number costs the effect and not the
// game.
void CDvCharacter::SpawnSkillEffect(int x, int y, int kind) {
  const bool known = kind >= 0 && kind < kSkillEffectKinds;
  KS_ASSERT_IN(kSource, known, kKsOutOfArrayIndex);
  if (!known) return;
  for (const SkillEmitter& e : kSkillEmitters) {
    if (e.kind != kind) continue;
    CKsEmitter* emitter = StartParticle(e.definition, x, y, e.frame, e.maxAlive);
    // Turns the new emitter around and keeps the angle below 360: 270 becomes 450 % 360 = 90.
    // StartParticle may have returned null, hence the test.
    if (emitter && e.turned) emitter->params.direction = static_cast<int16_t>((emitter->params.direction + 180) % 360);
  }
}

void CDvCharacter::SpawnDeathEffect() {
  const uint8_t attr = TileAttrAt(tileX, tileY);
  // Water is tested first, so a tile that is both water and the second ground kind splashes.
  const int32_t dust = IsTileWater(attr) ? kWaterDustAction : IsTileGround2(attr) ? kGroundDustAction : kDustAction;
  EffectAt(pixelX, pixelY + 1, CDvEffectObject::kSetBattle, dust, kLayerFigures);
}

// Looks up picture, particle and shape in the skill table and hands them to SpawnHitSpark.
// UseSkill calls it once the skill is known to be learned.
void CDvCharacter::PlaySkillEffect(const CDvSkill& skill) {
  // Narrowing to 8 bits turns an id of -1 into 0xFF, which the next line takes as no skill.
  const int skillId = static_cast<uint8_t>(skill.id);
  if (skillId == 0xFF) return;
  const int32_t effect = SkillColumn(26, skillId);
  const int32_t particle = SkillColumn(27, skillId);
  SpawnHitSpark(effect, particle, SkillColumn(3, skillId));
  // The fairy's two skills start their particle here with a frame of their own, in addition to the
  // one SpawnHitSpark starts when the effect number is not negative.
  if ((skillId == 50 || skillId == 51) && particle > 0) {
    StartParticle(particle, pixelX, pixelY - GetSpriteTop() / 2, skillId == 50 ? 17 : 16, -1);
  }
}
