#include "DvMessagePopup.h"

#include "CKsSound.h"
#include "CKsUIMgr.h"

#include <cstdint>

namespace {

constexpr uint8_t kStyle = 2;
constexpr uint32_t kFill = 0;  // native black
constexpr uint32_t kBorder = 0xFFDEDEDE;
constexpr int kDefaultWidth = 150;

void PlaySound(int sound) {
  if (sound < 0) return;
  if (CKsSound* s = CKsSound::Instance()) s->Play(sound, -1, false);
}

}  // namespace

bool ShowMessagePopup(int kind, const char* text, int sound, int width, int height, int, bool closeFirst) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return false;
  if (closeFirst) ui->ClosePopup();
  const int pushed = ui->MessageBoxAuto(kind, width, height, true, text, kStyle, kFill, kBorder, 0, nullptr, nullptr);
  PlaySound(sound);
  return pushed >= 0;
}

bool ShowMessagePopupDefault(const char* text, int sound) {
  return ShowMessagePopup(CKsUIMgr::kBoxOk, text, sound, kDefaultWidth, -1, 0, false);
}

bool ShowMessagePopupAt(int x, int y, int kind, const char* text, int sound, int width, int height, int,
                        bool closeFirst) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return false;
  if (closeFirst) ui->ClosePopup();
  const int pushed =
      ui->MessageBox(kind, x, y, width, height, true, text, kStyle, kFill, kBorder, 0, nullptr, nullptr);
  PlaySound(sound);
  return pushed >= 0;
}
