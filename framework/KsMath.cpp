#include "KsMath.h"

#include "KsAssert.h"

#include <cstddef>

namespace {

constexpr const char kSource[] = "KsMath";

// sin(a degrees) x 100 rounded, a = 0 to 90.
constexpr uint8_t kSinTable100[91] = {
    0,  2,  3,  5,  7,  9,  10, 12, 14, 16, 17, 19, 21, 22, 24, 26, 28, 29, 31, 33, 34, 36, 37,
    39, 41, 42, 44, 45, 47, 48, 50, 52, 53, 54, 56, 57, 59, 60, 62, 63, 64, 66, 67, 68, 69, 71,
    72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 87, 88, 89, 90, 91, 91, 92, 93,
    93, 94, 95, 95, 96, 96, 97, 97, 97, 98, 98, 98, 99, 99, 99, 99, 100, 100, 100, 100, 100, 100,
};

// floor(sin(a degrees) x 65536) computed exactly (entry 30 is 32768), a = 0 to 90; entry 90 is
// held at 65535 so that every entry fits 16 bits.
constexpr uint16_t kSinTable16[91] = {
    0,     1143,  2287,  3429,  4571,  5711,  6850,  7986,  9120,  10252, 11380, 12504, 13625,
    14742, 15854, 16961, 18064, 19160, 20251, 21336, 22414, 23486, 24550, 25606, 26655, 27696,
    28729, 29752, 30767, 31772, 32768, 33753, 34728, 35693, 36647, 37589, 38521, 39440, 40347,
    41243, 42125, 42995, 43852, 44695, 45525, 46340, 47142, 47929, 48702, 49460, 50203, 50931,
    51643, 52339, 53019, 53683, 54331, 54963, 55577, 56175, 56755, 57319, 57864, 58393, 58903,
    59395, 59870, 60326, 60763, 61183, 61583, 61965, 62328, 62672, 62997, 63302, 63589, 63856,
    64103, 64331, 64540, 64729, 64898, 65047, 65176, 65286, 65376, 65446, 65496, 65526, 65535,
};

// The angle as a table index and a sign: sin(a + 180) = -sin(a), sin(180 - a) = sin(a). The
// reduction is done in one step rather than angle by angle, so huge angles cost nothing, and in
// 64 bits, so the cosine's 90 - angle cannot overflow.
template <typename Entry, size_t N>
int SinFromTable(const Entry (&table)[N], int64_t angle) {
  int64_t a = angle % 360;
  if (a < 0) a += 360;
  int sign = 1;
  if (a > 180) {
    a -= 180;
    sign = -1;
  }
  if (a > 90) a = 180 - a;
  return sign * static_cast<int>(table[a]);
}

}  // namespace

int KsPow(int base, int exponent) {
  KS_ASSERT_IN(kSource, exponent >= 0, kKsMissOfCalculate);
  if (exponent < 0) return 0;
  if (exponent == 0) return 1;
  if (exponent == 1) return base;
  // Unsigned products: the 32-bit wrap-around is the intended result.
  const auto b = static_cast<uint32_t>(base);
  if (exponent == 2) return static_cast<int>(b * b);
  const auto half = static_cast<uint32_t>(KsPow(base, exponent / 2));
  uint32_t result = half * half;
  if (exponent % 2 != 0) result *= b;
  return static_cast<int>(result);
}

int KsLog(int value, int base) {
  // Dividing by 1 or -1 never reaches 0, and 0 cannot divide at all.
  const bool usable = base < -1 || base > 1;
  KS_ASSERT_IN(kSource, usable, kKsMissOfCalculate);
  if (!usable) return 0;
  int q = value / base;
  int count = 0;
  while (q != 0) {
    q /= base;
    ++count;
  }
  return count;
}

int KsHexToInt(const char* text, int count, int offset, int start) {
  if (count < 1) count = 1;
  const char* p = text + offset;
  auto result = static_cast<uint32_t>(start);
  for (int i = 0; i < count && p[i] != '\0'; ++i) {
    int c = p[i];
    if (c >= 'a') c -= 32;
    const int digit = c > '9' ? c - 55 : c - 48;
    result = result * 16u + static_cast<uint32_t>(digit);
  }
  return static_cast<int>(result);
}

int KsSin100(int angle) { return SinFromTable(kSinTable100, angle); }
int KsCos100(int angle) { return SinFromTable(kSinTable100, 90 - int64_t{angle}); }
int KsSin16(int angle) { return SinFromTable(kSinTable16, angle); }
int KsCos16(int angle) { return SinFromTable(kSinTable16, 90 - int64_t{angle}); }
