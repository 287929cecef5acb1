#include "Mp3Volume.h"

#include <algorithm>
#include <cmath>

int32_t Mp3GraphVolume(int32_t percent) {
  // Outside 0..100 the logarithm would take a negative number or pass the graph's 0 dB ceiling.
  const double p = std::clamp(percent, 0, 100);
  const double volume = 700.0 * std::log10(1e-10 + p / 100.0 * (1.0 - 1e-10));
  // An exact whole value (0 percent is -7000) must not fall to the next one through a rounding
  // error of the logarithm: x87 arithmetic gives -6999.999... there. The nearest inexact values
  // of the scale lie 3e-7 from a whole number, far above this margin.
  const double whole = std::round(volume);
  if (std::fabs(volume - whole) < 1e-9) return static_cast<int32_t>(whole);
  return static_cast<int32_t>(std::trunc(volume));
}
