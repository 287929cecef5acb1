#pragma once
// Calls of the platform layer that the framework makes beside the MC_ API.
#include <cstddef>
#include <cstdint>

// startClet's argument words: keep-data flag, host window, data folder (wide text),
// resource library name (wide text), library file name (wide text, not read), 0.
using CletStartArgs = const uintptr_t*;

// Records the host window and paths, prepares the data folder, the main frame and the resource
// library; always 0.
int WipiStartup(int argc, CletStartArgs argv);

// Re-targets the display to the window; the window, or 0 when there is no frame or no window.
uintptr_t ChangeHostWindow(uintptr_t window);
// The window the display draws to; 0 without a main frame.
uintptr_t GetDisplayWindow();
void SetZoomFactor(double factor);

// Posts to the stored host window (the window argument is not used); 1.
int PostHostMessage(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sends to the host window; nothing without one. Runs the host's handler before it returns.
intptr_t SendHostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Runs once at every shutdown (MC_knlExit), after the layer's timers are stopped and before the
// main frame goes, so the framework can forget pointers into the frame.
using PlatformShutdownListener = void (*)();
void SetPlatformShutdownListener(PlatformShutdownListener listener);

// Background music across pause and resume.
void BgmPause();
void BgmResume();

// The one clip player: whether it exists, its graph events and the system volume (percent).
bool SoundPlayerExists();
void SoundPlayerOnGraphEvent();
int SoundPlayerGetSystemVolume();

// zlib's one-shot inflate over the static pool; zlib's result codes.
int WipiUncompress(uint8_t* dest, uint32_t* destLength, const uint8_t* source, uint32_t sourceLength);
// Inflates a packed record {packed size, unpacked size, stream} of recordLength bytes into a new
// block from MC_knlCalloc; null when the record is short, the sizes are absurd or it does not inflate.
void* UnpackData(const void* record, uint32_t recordLength);
// The largest unpacked size UnpackData accepts.
constexpr uint32_t kMaxUnpackedSize = 16u << 20;

// Bounded printf-style formatting; the length written, the text always terminated (size > 0).
int WipiFormat(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The layer's debug trace: formatted into 260 bytes and discarded.
void WipiTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
