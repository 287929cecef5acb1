/*
 * Opens message boxes through the UI manager with one fixed look. The three entry points end in
 * Opened, which turns the manager's result into a bool and plays the sound.
 */
#include "DvMessagePopup.h"

#include "CKsSound.h"
#include "CKsUIMgr.h"

#include <cstdint>

namespace {

constexpr uint8_t kStyle = 2;
constexpr uint32_t kFill = 0;  // native black
constexpr uint32_t kBorder = 0xFFDEDEDE;
constexpr int kDefaultWidth = 150;

// A sound without its box tells the player nothing: it plays only for a box that opened.
bool Opened(int pushed, int sound) {
  // A negative result means that no box was pushed.
  if (pushed < 0) return false;
  if (sound >= 0) {
    if (CKsSound* s = CKsSound::Instance()) s->Play(sound, -1, false);
  }
  return true;
}

}  // namespace

bool ShowMessagePopup(int kind, const char* text, int sound, int width, int height, int, bool closeFirst) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return false;
  // Must come before the push, or it would close the new box instead of the old one.
  if (closeFirst) ui->ClosePopup();
  return Opened(ui->MessageBoxAuto(kind, width, height, true, text, kStyle, kFill, kBorder, 0, nullptr, nullptr), sound);
}

bool ShowMessagePopupDefault(const char* text, int sound) {
  // The kind is OK, and the earlier popup stays open beneath.
  return ShowMessagePopup(CKsUIMgr::kBoxOk, text, sound, kDefaultWidth, -1, 0, false);
}

bool ShowMessagePopupAt(int x, int y, int kind, const char* text, int sound, int width, int height, int,
                        bool closeFirst) {
  CKsUIMgr* ui = CKsUIMgr::Instance();
  if (!ui) return false;
  if (closeFirst) ui->ClosePopup();
  return Opened(ui->MessageBox(kind, x, y, width, height, true, text, kStyle, kFill, kBorder, 0, nullptr, nullptr),
                sound);
}
