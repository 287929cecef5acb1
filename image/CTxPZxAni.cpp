/*
 * Steps through timed entries and draws the frame of the current one. Position, tick and flags
 * live in the attached state, so the methods work on whichever state was set last. Play arms the
 * state, each Update counts one tick and moves to the next entry when the delay has run out, and
 * the draw calls show the entry Current finds.
 */
#include "CTxPZxAni.h"

#include "CTxPZxFrame.h"

#include <new>

namespace {

constexpr int kEffectZoom = 16;

}  // namespace

CTxPZxAni::~CTxPZxAni() { CTxPZxAni::Clear(); }

void CTxPZxAni::Clear() {
  // The flag sits in the state, so it must be read before FreeState drops it. Foreign entries are
  // merely forgotten, neither released nor deleted.
  const bool foreign = state && (state->flags & CTxPZxAniState::kForeignEntries);
  if (!foreign && entries) {
    for (int i = 0; i < entryCount; ++i) TxRelease(entries[i].frame);
    delete[] entries;
  }
  entries = nullptr;
  entryCount = 0;
  FreeState();
}

void CTxPZxAni::FreeState() {
  // A state lent by a caller is detached but never deleted.
  if (ownsState) delete state;
  state = nullptr;
  ownsState = 0;
}

void CTxPZxAni::SetEntries(TxPZxAniEntry* array, uint8_t n) {
  entries = array;
  entryCount = array ? n : 0;
}

bool CTxPZxAni::CreateState() {
  FreeState();
  state = new (std::nothrow) CTxPZxAniState(kTxFreshAniState);
  if (!state) return false;
  ownsState = 1;
  return true;
}

void CTxPZxAni::SetState(CTxPZxAniState* external) {
  FreeState();
  state = external;
}

bool CTxPZxAni::Play(bool loop) {
  if (!state || (state->flags & CTxPZxAniState::kPlaying)) return false;
  state->flags &= static_cast<uint8_t>(~(CTxPZxAniState::kStopped | CTxPZxAniState::kLooping));
  state->flags |= CTxPZxAniState::kPlaying;
  if (loop) state->flags |= CTxPZxAniState::kLooping;
  // Only the tick restarts. The current entry stays, so starting over from the first one takes
  // Stop(true) beforehand.
  state->tick = 0;
  return true;
}

void CTxPZxAni::Stop(bool rewind) {
  if (!state) return;
  state->flags |= CTxPZxAniState::kStopped;
  state->flags &= static_cast<uint8_t>(~(CTxPZxAniState::kPlaying | CTxPZxAniState::kPaused));
  if (rewind) {
    state->current = 0;
    state->flags &= static_cast<uint8_t>(~CTxPZxAniState::kAtEnd);
  }
}

int CTxPZxAni::SetFrame(int i) {
  if (!entries || entryCount == 0) return 0;
  if (!state || i < 0 || i >= entryCount) return -1;
  const int previous = state->current;
  state->current = static_cast<uint8_t>(i);
  // Keeps the end flag in step with a jump: with 4 entries, entry 3 sets it and entries 0 to 2
  // clear it. The tick is left alone.
  if (i == entryCount - 1) {
    state->flags |= CTxPZxAniState::kAtEnd;
  } else {
    state->flags &= static_cast<uint8_t>(~CTxPZxAniState::kAtEnd);
  }
  return previous;
}

const TxPZxAniEntry* CTxPZxAni::Current() const {
  if (!state || !entries || state->current >= entryCount) return nullptr;
  return &entries[state->current];
}

void CTxPZxAni::Update() {
  const TxPZxAniEntry* entry = Current();
  if (!entry) return;
  const uint8_t flags = state->flags;
  if ((flags & CTxPZxAniState::kStopped) || !(flags & CTxPZxAniState::kPlaying) || (flags & CTxPZxAniState::kPaused))
    return;
  // The sum is kept to one byte, and 0 is raised to 1 because it is the divisor below. Delay 5
  // with adjustment -5 thus lasts one tick.
  int d = (entry->delay + state->delayAdjust) & 0xFF;
  if (d == 0) d = 1;
  // With d = 3 the tick runs 1, 2, 0, so the third update moves on.
  state->tick = static_cast<uint8_t>((state->tick + 1) % d);
  if (state->tick != 0) return;
  state->current = static_cast<uint8_t>((state->current + 1) % entryCount);
  state->flags &= static_cast<uint8_t>(~CTxPZxAniState::kAtEnd);
  // Reaching 0 means the last entry has had its time. In a loop the end flag set next stays on
  // while entry 0 shows, until the next step clears it.
  if (state->current != 0) return;
  state->flags |= CTxPZxAniState::kAtEnd;
  if (!(state->flags & CTxPZxAniState::kLooping)) {
    // The step above already wrapped to 0, so a run without looping is put back on its last entry
    // and stops there.
    state->current = static_cast<uint8_t>(entryCount - 1);
    state->flags |= CTxPZxAniState::kStopped;
    state->flags &= static_cast<uint8_t>(~(CTxPZxAniState::kPlaying | CTxPZxAniState::kPaused));
  }
}

void CTxPZxAni::OffsetFor(const TxPZxAniEntry& entry, int effect, int32_t param, int* dx, int* dy) const {
  *dx = entry.x;
  *dy = entry.y;
  // Params from -1 to 1 leave the offset unscaled. An x of -5 becomes -15 for param 3 and -2 for
  // param -2.
  if (effect != kEffectZoom) return;
  if (param >= 2) {
    *dx *= param;
    *dy *= param;
  } else if (param <= -2) {
    // C++ division truncates toward zero, as the zoom-down offsets do.
    *dx /= -param;
    *dy /= -param;
  }
}

void CTxPZxAni::Draw(int x, int y, int effect, int32_t param, int flag) {
  const TxPZxAniEntry* entry = Current();
  if (!entry || !entry->frame) return;
  int dx = 0, dy = 0;
  OffsetFor(*entry, effect, param, &dx, &dy);
  entry->frame->Draw(x + dx, y + dy, effect, param, flag);
}

void CTxPZxAni::DrawSimple(int x, int y, int effect, int32_t param, int flag) {
  const TxPZxAniEntry* entry = Current();
  if (!entry || !entry->frame) return;
  int dx = 0, dy = 0;
  OffsetFor(*entry, effect, param, &dx, &dy);
  entry->frame->DrawSimple(x + dx, y + dy, effect, param, flag);
}

int CTxPZxAni::GetElapsedTicks() const {
  if (!state) return 0;
  if (state->current == 0) return state->tick;
  int sum = 0;
  const int upTo = state->current < entryCount ? state->current : entryCount;
  // Adds the entries already passed, then the ticks spent in the current one: delays 4 and 6,
  // adjustment 1, entry 2 and tick 3 give 5 + 7 + 3 = 15.
  for (int i = 0; i < upTo && entries; ++i) sum += entries[i].delay + state->delayAdjust;
  return sum + state->tick;
}

int CTxPZxAni::GetTotalTicks() const {
  if (!entries) return 0;
  const int adjust = state ? state->delayAdjust : 0;
  int sum = 0;
  // A zero delay counts as one tick, so delays 0 and 4 without adjustment total 5.
  for (int i = 0; i < entryCount; ++i) sum += (entries[i].delay ? entries[i].delay : 1) + adjust;
  return sum;
}
