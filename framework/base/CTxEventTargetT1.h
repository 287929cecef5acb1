#pragma once
// Receives every event and hands it to one virtual operation per event.
#include <cstdint>

class CTxEventTargetT1 {
 public:
  virtual bool HandleEvent(int32_t type, intptr_t p1, intptr_t p2);
  virtual void EvAppStart() {}
  virtual void EvAppDestroy() {}
  virtual void EvAppPause() {}
  virtual void EvAppResume() {}
  virtual void EvKeyPressAfter(intptr_t) {}
  virtual void EvKeyPress(intptr_t) {}
  virtual void EvKeyRelease(intptr_t) {}
  virtual void EvPaint() {}
  virtual void EvPointerPress(intptr_t) {}
  virtual void EvPointerRelease(intptr_t) {}
  virtual void EvPointer3(intptr_t) {}
  virtual void EvReserved12(intptr_t) {}
  virtual void EvReserved13(intptr_t) {}
  virtual void EvReserved14(intptr_t) {}
  virtual bool PreHandleEvent(int32_t, intptr_t, intptr_t) { return false; }
  virtual bool OnUnhandledEvent(int32_t, intptr_t, intptr_t) { return false; }

 protected:
  // Objects of this chain are never deleted through it.
  ~CTxEventTargetT1() = default;
};

class CTxFrameBasicT1 : public CTxEventTargetT1 {
 public:
  CTxEventTargetT1* child = nullptr;  // no operation of the system sets it

 protected:
  ~CTxFrameBasicT1() = default;
};

class CTxFrameT1 : public CTxFrameBasicT1 {
 public:
  bool HandleEvent(int32_t type, intptr_t p1, intptr_t p2) override;

 protected:
  ~CTxFrameT1() = default;
};
