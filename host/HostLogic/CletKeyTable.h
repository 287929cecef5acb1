#pragma once
// The host's keyboard table: virtual keys to the phone key codes the game library expects, with
// the keypad diagonals 1, 3, 7 and 9 made from two held direction keys.
#include <cstdint>
#include <functional>
#include <optional>

struct CletKeyEvent {
  int type;  // 2 key press, 3 key release
  int code;  // phone key code
};

// isHeld(virtualKey): whether that key is down at this moment.
using KeyHeldQuery = std::function<bool(int virtualKey)>;

// The phone key code of a virtual key; none for keys below Tab, above F4 or not in the table.
std::optional<int> CletKeyCode(int virtualKey, const KeyHeldQuery& isHeld);

// The event of a key message: a press for WM_KEYDOWN, a release for any other message; none when
// the key sends nothing. The code is worked out when the message comes, releases included.
std::optional<CletKeyEvent> CletKeyEventFor(uint32_t message, int virtualKey, const KeyHeldQuery& isHeld);
