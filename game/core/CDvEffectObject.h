#pragma once
// A transient picture on the map: one animation of an effect sprite set, played once or looped,
// at a place or pinned to an owner object at an offset (the pixel adjust).
#include "CDvObject.h"

#include <cstdint>

class CDvEffectObject : public CDvObject {
 public:
  // The effect sets: the three dynamic files, loaded per action as the own animation, and the
  // common group's entries 4 to 6 (BattleEffect, StatusEffect, Emoticon).
  static constexpr int32_t kSetCommon = 0;
  static constexpr int32_t kSetIdentify = 1;
  static constexpr int32_t kSetSkill = 2;
  static constexpr int32_t kSetBattle = 4;
  static constexpr int32_t kSetStatus = 5;
  static constexpr int32_t kSetEmoticon = 6;
  static constexpr int32_t kSourceResource = 0;
  static constexpr int32_t kSourceDynamic = 6;
  // Height modes.
  static constexpr int32_t kNoHeightMode = -1;
  static constexpr int32_t kOverHead = 0;
  static constexpr int32_t kHalfHeight = 1;

  // The effect set is the table row; an unknown set is asserted and the effect is dead.
  explicit CDvEffectObject(int32_t effectSet);
  ~CDvEffectObject() override = default;

  // The animation runs one tick; a one-shot without life ends with its last frame, a follower
  // goes with its owner.
  void Process() override;
  void DrawAt(int x, int y) override;
  // The animation of the current action: from the set's file (sets 0 to 2) or the common group.
  // An action the set does not have, or a file that will not load, kills the effect.
  void LoadSprite() override;

  // The file of a dynamic set (0 to 2), or none.
  static const char* DynamicFileName(int32_t effectSet);

  // Follows owner from now on.
  void SetOwner(CDvObject* newOwner) { owner = newOwner; }
  // The owner is going away: the effect dies on its next Process.
  void DropOwner();

  // Palette of a status mark (set 5).
  int32_t value = 0;
  CDvObject* owner = nullptr;
  // The status slot whose mark this is; -1 none.
  int32_t statusSlot = -1;
  int32_t source = kSourceResource;
  int32_t heightMode = kNoHeightMode;

 private:
  // Releases the own animation (letting the play state go first).
  void ReleaseOwnAnimation();
  bool LoadDynamic(const char* file);
  bool BindCommon();

  bool ownerDropped_ = false;
};
