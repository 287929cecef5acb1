/*
 * Finds one mixer line and its volume control through winmm, then reads, sets and watches it.
 * Construction does all the set-up: Open picks and opens the mixer and creates the notice window,
 * then InitLine looks up the line and its control. A step that fails leaves the flags false, and
 * the operations test those flags instead of reporting errors. Change notices reach WindowProc,
 * which finds its object through the shared g_current, so only the object opened last gets them.
 */
#include "WaveOutputVolume.h"

#include "PlatformHooks.h"

#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

bool g_classRegistered = false;
// The newest object: the one the window procedure reports changes to.
WaveOutputVolume* g_current = nullptr;

// The address of __ImageBase is the load address of the module holding this code, so the window
// class belongs to the library and not to the program's executable.
HINSTANCE ThisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

bool IsListControl(DWORD type) {
  return type == MIXERCONTROL_CONTROLTYPE_SINGLESELECT || type == MIXERCONTROL_CONTROLTYPE_MUX ||
         type == MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT || type == MIXERCONTROL_CONTROLTYPE_MIXER;
}

}  // namespace

WaveOutputVolume::WaveOutputVolume()
    : WaveOutputVolume(LineKind{MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, L"Wave Output Volume Msg Wnd Class",
                                L"Wave Output Volume Msg Wnd", &g_classRegistered}) {}

// InitLine needs an open mixer. When either step fails the object still exists, with
// HasVolumeControl answering false.
WaveOutputVolume::WaveOutputVolume(const LineKind& kind) {
  Open(kind);
  if (mixerOpened_) InitLine(kind.componentType);
}

WaveOutputVolume::~WaveOutputVolume() { Close(); }

void WaveOutputVolume::Open(const LineKind& kind) {
  if (mixerGetNumDevs() == 0) return;
  // The mixer that serves the wave mapper. Wine answers mixerGetID on a mapper handle with an
  // invalid-handle error (and Windows can too): mixer 0 then, rather than no volume at all.
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  // 22050 samples a second of 2 bytes each make 44100 bytes; the derived fields must agree with
  // the others or the open may be refused.
  format.nAvgBytesPerSec = 44100;
  mixerId_ = 0;
  // The device is opened only to ask which mixer serves it, and is closed again at once.
  HWAVEOUT probe = nullptr;
  if (waveOutOpen(&probe, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
    UINT id = 0;
    if (mixerGetID(reinterpret_cast<HMIXEROBJ>(probe), &id, MIXER_OBJECTF_HWAVEOUT) == MMSYSERR_NOERROR) mixerId_ = id;
    waveOutClose(probe);
  }

  if (!*kind.classRegistered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WaveOutputVolume::WindowProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = kind.windowClass;
    // Already there (a second copy of the library in the process) serves as well.
    if (RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) *kind.classRegistered = true;
  }
  // The window is never shown; it exists to receive the mixer's messages.
  window_ = CreateWindowExW(0, kind.windowClass, kind.windowName, WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                            ThisModule(), nullptr);
  // Without a window the mixer is still opened, with no notices, so reading and setting the volume
  // keep working.
  if (mixerOpen(&mixer_, mixerId_, reinterpret_cast<DWORD_PTR>(window_), 0,
                window_ ? CALLBACK_WINDOW : CALLBACK_NULL) != MMSYSERR_NOERROR) {
    WipiTrace("WaveOutputVolume: mixer %u does not open", mixerId_);
    mixer_ = nullptr;
    Close();
    return;
  }
  mixerOpened_ = true;
  g_current = this;
}

void WaveOutputVolume::InitLine(DWORD componentType) {
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = componentType;
  if (mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer_), &line,
                        MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) {
    WipiTrace("WaveOutputVolume: no line of type %lx", componentType);
    Close();
    return;
  }
  lineFound_ = true;
  lineId_ = line.dwLineID;
  channels_ = line.cChannels;
  lineControls_ = line.cControls;

  MIXERCONTROLW control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = lineId_;
  // Asking by type returns the line's volume control alone, so room for one is enough.
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  if (mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer_), &controls,
                            MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR) {
    // The mixer stays open and lineFound_ stays true here: a line with no volume control can still
    // be muted and unmuted.
    return;
  }
  controlFound_ = true;
  controlId_ = control.dwControlID;
  controlFlags_ = control.fdwControl;
  minimum_ = control.Bounds.dwMinimum;
  maximum_ = control.Bounds.dwMaximum;
  steps_ = control.Metrics.cSteps;
}

void WaveOutputVolume::Close() {
  // The mixer goes before the window it sends its notices to. Close also runs after a failed Open
  // or InitLine and again in the destructor, which the null checks and resets allow.
  if (mixer_) mixerClose(mixer_);
  mixer_ = nullptr;
  mixerOpened_ = false;
  lineFound_ = false;
  controlFound_ = false;
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
  // A newer object may have taken over the notices; closing an older one must leave it in place.
  if (g_current == this) g_current = nullptr;
}

// With two channels a uniform control gives 1 and any other gives 2. A line that reports no
// channels gives 1 too, so the value arrays are never empty and values[0] exists.
DWORD WaveOutputVolume::ChannelsFor(const MIXERCONTROLW& control) const {
  // A uniform control takes one value for all its channels.
  return (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || channels_ == 0 ? 1 : channels_;
}

bool WaveOutputVolume::HasVolumeControl() const { return controlFound_; }

void WaveOutputVolume::EnableLine() { SetLineSwitches(true); }

void WaveOutputVolume::DisableLine() { SetLineSwitches(false); }

void WaveOutputVolume::SetLineSwitches(bool audible) {
  if (!lineFound_ || lineControls_ == 0) return;
  std::vector<MIXERCONTROLW> all(lineControls_);
  // The system checks the structure size in the array it fills, so each element is stamped before
  // the call.
  for (MIXERCONTROLW& c : all) c.cbStruct = sizeof c;
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = lineId_;
  controls.cControls = lineControls_;
  controls.cbmxctrl = sizeof(MIXERCONTROLW);
  controls.pamxctrl = all.data();
  if (mixerGetLineControlsW(reinterpret_cast<HMIXEROBJ>(mixer_), &controls,
                            MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR) {
    return;
  }
  for (const MIXERCONTROLW& c : all) {
    const bool mute = c.dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE;
    if (!mute && !IsListControl(c.dwControlType)) continue;
    const DWORD channels = ChannelsFor(c);
    const DWORD items = mute ? 0 : c.cMultipleItems;
    // The two kinds work in opposite senses: for an audible line a mute control gets 0 and a list
    // item gets 1.
    const LONG on = mute ? !audible : audible;
    // One value is needed for each channel and item: two channels with three items take 6, while a
    // mute control on two channels has items 0 and takes 2.
    std::vector<MIXERCONTROLDETAILS_BOOLEAN> values(channels * (items ? items : 1), MIXERCONTROLDETAILS_BOOLEAN{on});
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = c.dwControlID;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = sizeof(MIXERCONTROLDETAILS_BOOLEAN);
    details.paDetails = values.data();
    mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer_), &details,
                           MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
  }
}

long WaveOutputVolume::GetVolumeSteps() const { return controlFound_ ? static_cast<long>(steps_) : -1; }

long WaveOutputVolume::GetMinVolume() const { return controlFound_ ? static_cast<long>(minimum_) : -1; }

long WaveOutputVolume::GetMaxVolume() const { return controlFound_ ? static_cast<long>(maximum_) : -1; }

long WaveOutputVolume::GetCurrentVolume() const {
  if (!controlFound_) return -1;
  MIXERCONTROLW control{};
  // ChannelsFor reads only the flags, so a blank control carrying the saved ones is enough.
  control.fdwControl = controlFlags_;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(ChannelsFor(control));
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = controlId_;
  details.cChannels = static_cast<DWORD>(values.size());
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = values.data();
  if (mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer_), &details,
                              MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR) {
    return -1;
  }
  return static_cast<long>(values[0].dwValue);
}

void WaveOutputVolume::SetCurrentVolume(DWORD value) {
  // minimum_ and maximum_ are themselves accepted. The value is then repeated for as many channels
  // as ChannelsFor tells.
  if (!controlFound_ || value < minimum_ || value > maximum_) return;
  MIXERCONTROLW control{};
  control.fdwControl = controlFlags_;
  std::vector<MIXERCONTROLDETAILS_UNSIGNED> values(ChannelsFor(control), MIXERCONTROLDETAILS_UNSIGNED{value});
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = controlId_;
  details.cChannels = static_cast<DWORD>(values.size());
  details.cbDetails = sizeof(MIXERCONTROLDETAILS_UNSIGNED);
  details.paDetails = values.data();
  mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer_), &details,
                         MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}

// Both values are only stored; WindowProc passes the parameter back with each reported value, and
// a null callback turns the reports off.
void WaveOutputVolume::SetChangeCallback(ChangeCallback callback, DWORD_PTR parameter) {
  callback_ = callback;
  parameter_ = parameter;
}

LRESULT CALLBACK WaveOutputVolume::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_MIXM_CONTROL_CHANGE) {
    WaveOutputVolume* current = g_current;
    // wParam carries the mixer handle and lParam the control's id. Notices for another mixer or
    // control are dropped.
    if (current && reinterpret_cast<HMIXER>(wParam) == current->mixer_ &&
        static_cast<DWORD>(lParam) == current->controlId_ && current->callback_) {
      // The notice names the control but not its value, so it is read back; -1 means the read
      // failed and nothing is reported.
      const long value = current->GetCurrentVolume();
      if (value >= 0) current->callback_(static_cast<DWORD>(value), current->parameter_);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
