#pragma once
// The title screen: the maker's logo on the first showing, a fade from white to the title
// picture, then the title with its animations, version, particles and blinking prompt until a
// key leads to the main menu.
#include "DvStateTask.h"

#include <cstdint>

class CDvLogo;
class CTxPZxAni;
class CTxPZxMgr;

class CDvTitleState : public DvTaskedState<CDvTitleState> {
 public:
  enum SubState : int32_t { kLogo = 0, kWhiteFade = 1, kTitle = 3 };
  static constexpr int32_t kWhiteFadeFrames = 21;

  CDvTitleState() = default;
  ~CDvTitleState() override;

  void Enter() override;
  void Exit() override;
  void ApplySubState() override;

  int32_t counter = 0;
  CDvLogo* logo = nullptr;

 private:
  void LogoStep();
  void DrawLogo();
  void WhiteFadeStep();
  void DrawWhiteFade();
  void DrawTitle();
  void TitleKey();

};

// Shared with the main menu: entry 2 of the "menu/" group as display list 0 ("menu/Title") with
// its animations playing; false when the sprite set does not load.
bool LoadTitleUI();
// Releases entry 2 of the "menu/" group unless it is locked and deletes display list 0.
void UnloadTitleUI();
// The title layout's sprite set while it is loaded, else null.
CTxPZxMgr* TitleLayoutSet();
// The animation given a play state when it has none, and played looping from its start; false
// when it has no state and none can be made.
bool PlayFromStart(CTxPZxAni* ani);
