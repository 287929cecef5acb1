#pragma once
// A cached animation: entries of frames shown for a number of ticks at an offset. Many game
// objects share one; each attaches its own play state before playing, updating or drawing it.
#include "CTxPZxAniState.h"
#include "CTxReference.h"

#include <cstdint>

class CTxPZxFrame;

struct TxPZxAniEntry {
  CTxPZxFrame* frame;  // one counted reference; null until the animation manager binds it
  int16_t x;
  int16_t y;
  uint8_t delay;
};

class CTxPZxAni : public CTxReference {
 public:
  // The frame-index list of the animation section holds this many entries.
  static constexpr int kMaxEntries = 100;

  CTxPZxAni() = default;
  ~CTxPZxAni() override;
  // Lets the entries' frames go (unless the state marks them as another animation's), frees
  // the entries and an owned state, and detaches the state.
  void Clear() override;

  // Takes an array of n entries made with new[].
  void SetEntries(TxPZxAniEntry* array, uint8_t n);

  // A fresh state of the animation's own; false when out of memory.
  bool CreateState();
  // Uses the caller's state (not owned); null detaches.
  void SetState(CTxPZxAniState* external);
  // False when already playing or without a state.
  bool Play(bool loop);
  void Stop(bool rewind);
  // The previous entry; 0 without entries, -1 for i outside them or without a state.
  int SetFrame(int i);
  // One game tick.
  void Update();
  // The current entry's frame at (x, y) plus the entry offset (scaled for zoom).
  void Draw(int x, int y, int effect, int32_t param, int flag);
  void DrawSimple(int x, int y, int effect, int32_t param, int flag);
  int GetElapsedTicks() const;
  int GetTotalTicks() const;

  CTxPZxAniState* state = nullptr;
  uint8_t ownsState = 0;
  TxPZxAniEntry* entries = nullptr;
  uint8_t entryCount = 0;

 private:
  // The current entry, or null when there is none to show: no state or entries, or a shared
  // state whose entry number belongs to a longer animation.
  const TxPZxAniEntry* Current() const;
  void OffsetFor(const TxPZxAniEntry& entry, int effect, int32_t param, int* dx, int* dy) const;
  void FreeState();
};
