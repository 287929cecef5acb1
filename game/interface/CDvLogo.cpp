/*
 * Plays the logo's sound when the logo is shown, even if no system menu exists to give the volume.
 */
#include "CDvLogo.h"

#include "CDvSystemMenu.h"
#include "CKsSound.h"

namespace {

constexpr int kLogoSound = 0;

}  // namespace

void CDvLogo::OnLogoShown() {
  CKsSound* sound = CKsSound::Instance();
  if (!sound) return;
  const CDvSystemMenu* menu = CDvSystemMenu::Instance();
  if (menu && menu->options.volume == 0) return;
  sound->Play(kLogoSound, -1, false);
}
