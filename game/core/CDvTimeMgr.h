#pragma once
// The game clock: the minute of the day in 10-minute steps, one step every 3,601 updates of the
// world, and the darkness that the hour gives the map.
#include "CKsSingleton.h"

#include <cstdint>

class CDvTimeMgr : public CKsSingleton<CDvTimeMgr> {
 public:
  static constexpr int32_t kMinutesPerDay = 1440;
  static constexpr int32_t kStartMinute = 360;  // 06:00
  static constexpr int32_t kMinutesPerStep = 10;
  // The counter's top: it rises to it, and the update after it steps the clock.
  static constexpr int32_t kCounterTop = 3600;

  // Told after every Advance: whether the hour changed, and the advanced minutes when the
  // minute within the hour changed (else 0). The player's timed item effects listen.
  using AdvanceListener = void (*)(void* context, bool hourChanged, int32_t minutes);

  CDvTimeMgr() = default;

  // Once per world update: the counter rises; past kCounterTop it restarts and the clock
  // advances one step.
  void Tick();
  // steps x 10 minutes, wrapping at midnight (either way).
  void Advance(int32_t steps);
  // Kind 0: 1-2 steps, 1: 4-6 (map change), 2: 1-2 (player's clock flag), 3: 2-4 (NPCs); other
  // kinds assert "Wrong Parameter" and leave the clock alone.
  void AdvanceRandom(int kind);
  // The map's darkness for the current hour (0 by day).
  int32_t GetDarkness() const;
  // Hours 4 to 19.
  bool IsDaytime() const;

  int32_t Minute() const { return minute_; }
  int32_t Hour() const { return minute_ / 60; }
  int32_t FrameCounter() const { return frames_; }
  // From a save slot: false, and nothing changes, outside 0..1439.
  bool SetMinute(int32_t minute);
  // A new game: 06:00, counter 0.
  void Reset();
  void SetAdvanceListener(AdvanceListener listener, void* context);

 private:
  int32_t minute_ = kStartMinute;
  int32_t frames_ = 0;
  AdvanceListener listener_ = nullptr;
  void* listenerContext_ = nullptr;
};
