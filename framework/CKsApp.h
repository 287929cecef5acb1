#pragma once
// The application frame: receives the events and runs the paced frame timer.
#include "CKsTimer.h"
#include "CTcxFrame.h"

class CKsApp : public CTcxFrame {
 public:
  CKsApp();
  virtual ~CKsApp();

  virtual void Update() = 0;
  virtual void Draw() = 0;
  // One frame; the result is not looked at.
  virtual int OnFrame() = 0;

  void EvAppStart() override = 0;
  void EvAppDestroy() override = 0;
  void EvAppPause() override = 0;
  void EvAppResume() override = 0;
  void EvKeyPress(intptr_t key) override = 0;
  void EvKeyRelease(intptr_t key) override = 0;

  // Arms the frame timer for ms, or for the frame period when ms is below 1.
  int StartFrameTimer(int32_t ms);
  static void OnFrameTimer(uintptr_t app);

  CKsTimer frameTimer{};
  int32_t framePeriod = 0;
  int32_t minimumDelay = 15;
};
