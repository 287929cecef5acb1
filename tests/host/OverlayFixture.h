/*
 * Sets up a complete overlay for a test: a WMTouchInterface of 320 by 240 over a fake painter,
 * made visible and given a drawing target. Tests drive it with command texts or clicks, then read
 * back the children's names, the recorded draws or the recorded key and pointer events. The event
 * recorder and the drawing target live in the one global OverlayHost, so two fixtures must not be
 * alive at the same time.
 */
#pragma once
// The program's overlay over a painter without graphics, with handleCletEvent recorded: the
// pictures have fixed sizes, and the shown children can be read back by name.
#include "FakeOverlayPainter.h"
#include "OverlayCommands.h"
#include "OverlayHost.h"
#include "OverlayPictures.h"
#include "RecordedCletEvents.h"
#include "WMTouchInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The picture sizes of the tests. OPTION has an odd width, to show how the entries are centred.
inline std::map<int, std::pair<int, int>> OverlayTestPictures() {
  // A normal picture and its pressed one have the same size here. An id left out of the map stands
  // for a picture that is not there.
  return {{IDB_OVERLAY_MENU, {16, 16}},
          {IDB_OVERLAY_MAP, {30, 30}},
          {IDB_OVERLAY_BACK, {30, 18}},
          {IDB_OVERLAY_BACK_PRESSED, {30, 18}},
          {IDB_OVERLAY_CONTINUE, {120, 28}},
          {IDB_OVERLAY_CONTINUE_PRESSED, {120, 28}},
          {IDB_OVERLAY_NEW_GAME, {120, 28}},
          {IDB_OVERLAY_NEW_GAME_PRESSED, {120, 28}},
          {IDB_OVERLAY_OPTION, {101, 28}},
          {IDB_OVERLAY_OPTION_PRESSED, {101, 28}},
          {IDB_OVERLAY_HELP, {120, 28}},
          {IDB_OVERLAY_HELP_PRESSED, {120, 28}},
          {IDB_OVERLAY_LEFT, {26, 34}},
          {IDB_OVERLAY_LEFT_PRESSED, {26, 34}},
          {IDB_OVERLAY_RIGHT, {26, 34}},
          {IDB_OVERLAY_RIGHT_PRESSED, {26, 34}},
          {IDB_OVERLAY_VIBRATION_ROW, {124, 22}},
          {IDB_OVERLAY_VIBRATION_OFF, {124, 22}},
          {IDB_OVERLAY_QUALITY_ROW, {124, 22}},
          {IDB_OVERLAY_QUALITY_BAR, {90, 22}},
          {IDB_OVERLAY_SPEED_ROW, {124, 22}},
          {IDB_OVERLAY_SPEED_BAR, {88, 22}},
          {IDB_OVERLAY_HOW_TO, {144, 64}},
          {IDB_OVERLAY_MIX, {44, 20}}};
}

class OverlayFixture : public ::testing::Test {
 protected:
  // An arbitrary value that shows up in each recorded draw as "into 9", which proves that the
  // host's target reached the painter.
  static constexpr uintptr_t kTarget = 9;

  OverlayFixture() : OverlayFixture(OverlayTestPictures()) {}
  explicit OverlayFixture(std::map<int, std::pair<int, int>> pictures)
      : overlay(std::make_unique<WMTouchInterface>(std::make_unique<FakeOverlayPainter>(std::move(pictures), log))) {
    // Buttons and pictures exist only after Init; commands sent before it are forgotten.
    overlay->Init(320, 240);
    overlay->SetVisible(true);
    TheOverlayHost().drawTarget = kTarget;
  }

  void Command(const char* text, intptr_t argument = 0) { RunOverlayCommand(*overlay, text, argument); }
  void Commands(const std::vector<const char*>& texts) {
    for (const char* text : texts) Command(text);
  }
  // A press and a release at the same point.
  void Click(int x, int y) {
    overlay->DispatchTouch(x, y, 1);
    overlay->DispatchTouch(x, y, 2);
  }
  std::vector<std::string>& Events() { return RecordedCletEvents::Events(); }

  // A button's name, as "Back" or "Skill2"; "?" for an object that is none of the overlay's.
  std::string NameOf(const FlowObject* object) const {
    static const std::pair<OverlayButton, const char*> kKinds[] = {
        {OverlayButton::Back, "Back"},       {OverlayButton::Menu, "Menu"},
        {OverlayButton::Map, "Map"},         {OverlayButton::NoneMap, "NoneMap"},
        {OverlayButton::Mix, "Mix"},         {OverlayButton::HowTo, "HowTo"},
        {OverlayButton::AnyTouch, "AnyTouch"}, {OverlayButton::Skill, "Skill"},
        {OverlayButton::Say, "Say"},         {OverlayButton::MainMenu, "MainMenu"},
        {OverlayButton::GameSlot, "GameSlot"}, {OverlayButton::SlotPopUp, "SlotPopUp"},
        {OverlayButton::Revive, "Revive"},   {OverlayButton::CreateCharacter, "CreateCharacter"},
        {OverlayButton::OptionMenu, "OptionMenu"}};
    for (const auto& [kind, name] : kKinds) {
      // Find gives null past a kind's last button, which ends the loop, so a kind's indices must
      // run from 0 without gaps.
      for (size_t i = 0; overlay->Find(kind, i); ++i) {
        if (overlay->Find(kind, i) != object) continue;
        // A kind with a second button gets numbered names, even for its first: "Skill0", but plain
        // "Back".
        return overlay->Find(kind, 1) ? name + std::to_string(i) : std::string(name);
      }
    }
    return "?";
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const FlowObject* child : overlay->Children()) names.push_back(NameOf(child));
    return names;
  }
  std::vector<std::string> Drawn() {
    // The log keeps growing over the fixture's life, so earlier draws are dropped first. The
    // loaded and deleted counts are left alone.
    log.draws.clear();
    overlay->Draw();
    return log.draws;
  }

  // The order of these three matters. Members are destroyed from the last to the first, so the
  // overlay goes while the log it reports to still exists, and the recorder resets OverlayHost,
  // drawing target included, at the very end.
  RecordedCletEvents recorded;
  FakeOverlayPainter::Log log;
  std::unique_ptr<WMTouchInterface> overlay;
};
