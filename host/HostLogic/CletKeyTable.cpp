#include "CletKeyTable.h"

namespace {

constexpr uint32_t kKeyDownMessage = 0x0100;  // WM_KEYDOWN
constexpr int kFirstKey = 9;                  // Tab
constexpr int kLastKey = 115;                 // F4

// A direction key: the first held key wins over the second.
struct DirectionKey {
  int key;
  int firstHeld;
  int firstCode;
  int secondHeld;
  int secondCode;
  int plainCode;
};

// Codes 49, 51, 55 and 57 are the keypad's 1, 3, 7 and 9: up-left, up-right, down-left, down-right.
constexpr DirectionKey kDirections[] = {
    {37, 38, 49, 40, 55, -3},  // Left: Up, Down
    {38, 37, 49, 39, 51, -1},  // Up: Left, Right
    {39, 38, 51, 40, 57, -4},  // Right: Up, Down
    {40, 37, 55, 39, 57, -2},  // Down: Left, Right
    {'A', 'W', 49, 'S', 55, -3},
    {'D', 'W', 51, 'S', 57, -4},
    {'S', 'A', 55, 'D', 57, -2},
    {'W', 'A', 49, 'D', 51, -1},
};

}  // namespace

std::optional<int> CletKeyCode(int virtualKey, const KeyHeldQuery& isHeld) {
  if (virtualKey < kFirstKey || virtualKey > kLastKey) return std::nullopt;
  for (const DirectionKey& d : kDirections) {
    if (d.key != virtualKey) continue;
    if (isHeld && isHeld(d.firstHeld)) return d.firstCode;
    if (isHeld && isHeld(d.secondHeld)) return d.secondCode;
    return d.plainCode;
  }
  switch (virtualKey) {
    case 9:
      return 35;
    case 13:
    case 32:
      return -5;
    case 27:
      return -16;
    case '0':
      return 100;
    case '1':
      return 49;
    case '2':
      return 51;
    case '3':
      return 55;
    case '4':
      return 57;
    case 'M':
      return 42;
    case 115:
      return -12;
    default:
      break;
  }
  if (virtualKey >= '5' && virtualKey <= '9') return 105 + (virtualKey - '5');
  return std::nullopt;
}

std::optional<CletKeyEvent> CletKeyEventFor(uint32_t message, int virtualKey, const KeyHeldQuery& isHeld) {
  const std::optional<int> code = CletKeyCode(virtualKey, isHeld);
  if (!code) return std::nullopt;
  return CletKeyEvent{message == kKeyDownMessage ? 2 : 3, *code};
}
