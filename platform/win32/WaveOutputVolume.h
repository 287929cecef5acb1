#pragma once
// One mixer line and its volume control: the wave-output source line here, the speakers line in
// MasterOutputVolume. Each volume call makes one, uses it and destroys it; a hidden window takes
// the mixer's change notices.
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

class WaveOutputVolume {
 public:
  using ChangeCallback = void (*)(DWORD value, DWORD_PTR parameter);

  WaveOutputVolume();
  virtual ~WaveOutputVolume();
  WaveOutputVolume(const WaveOutputVolume&) = delete;
  WaveOutputVolume& operator=(const WaveOutputVolume&) = delete;

  virtual bool HasVolumeControl() const;
  // Unmutes the line and turns on every item of its select, multiplexer and mixer lists.
  virtual void EnableLine();
  // Mutes the line and turns those items off.
  virtual void DisableLine();
  // -1 without a volume control.
  virtual long GetVolumeSteps() const;
  virtual long GetMinVolume() const;
  virtual long GetMaxVolume() const;
  // The first channel's value; -1 without a control or when the mixer cannot tell.
  virtual long GetCurrentVolume() const;
  // Every channel; a value outside the control's bounds is ignored.
  virtual void SetCurrentVolume(DWORD value);
  virtual void SetChangeCallback(ChangeCallback callback, DWORD_PTR parameter);

 protected:
  struct LineKind {
    DWORD componentType;
    const wchar_t* windowClass;
    const wchar_t* windowName;
    bool* classRegistered;
  };
  explicit WaveOutputVolume(const LineKind& kind);

 private:
  void Open(const LineKind& kind);
  void InitLine(DWORD componentType);
  void Close();
  // Mute controls and list items of the line: audible unmutes and selects.
  void SetLineSwitches(bool audible);
  DWORD ChannelsFor(const MIXERCONTROLW& control) const;
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool mixerOpened_ = false;
  bool lineFound_ = false;
  bool controlFound_ = false;
  UINT mixerId_ = 0;
  HMIXER mixer_ = nullptr;
  DWORD lineId_ = 0;
  DWORD controlId_ = 0;
  DWORD channels_ = 0;
  HWND window_ = nullptr;
  DWORD minimum_ = 0;
  DWORD maximum_ = 0;
  DWORD steps_ = 0;
  ChangeCallback callback_ = nullptr;
  DWORD_PTR parameter_ = 0;
  DWORD controlFlags_ = 0;
  DWORD lineControls_ = 0;
};
