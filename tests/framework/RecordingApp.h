#pragma once
// The application object of the framework tests: records every event and frame it sees.
#include "CKsApp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordingApp : public CKsApp {
 public:
  struct Event {
    std::string what;
    intptr_t p1;
  };

  // The object the last CreateApp made; cleared when the test resets it.
  static RecordingApp* last;
  // Makes CreateApp fail.
  static bool failCreate;

  void Update() override { ++updates; }
  void Draw() override { ++draws; }
  int OnFrame() override;

  void EvAppStart() override { Record("start"); }
  void EvAppDestroy() override;
  void EvAppPause() override { Record("pause"); }
  void EvAppResume() override { Record("resume"); }
  void EvKeyPress(intptr_t key) override { Record("press", key); }
  void EvKeyRelease(intptr_t key) override { Record("release", key); }
  void EvKeyPressAfter(intptr_t key) override { Record("after", key); }
  void EvPaint() override { Record("paint"); }
  void EvPointerPress(intptr_t record) override { Record("pointer-press", record); }
  bool OnUnhandledEvent(int32_t type, intptr_t p1, intptr_t p2) override;

  void Record(const std::string& what, intptr_t p1 = 0) { events.push_back({what, p1}); }
  std::vector<std::string> Names() const;

  std::vector<Event> events;
  int frames = 0;
  int updates = 0;
  int draws = 0;
  // Runs inside every frame (to spend clock time, assert, ...).
  std::function<void(RecordingApp&)> onFrame;
  // Seen by the last destroy handler: whether the platform still had its main frame.
  static bool destroyedWithFrame;
  int32_t unhandledType = 0;
  intptr_t unhandledP2 = 0;
  bool unhandledResult = false;
};
