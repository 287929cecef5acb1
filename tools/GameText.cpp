#include "GameText.h"

namespace drovane::tools {

bool IsGameText(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0) return false;
    if (c >= 0x80) {
      // The second byte of a character is never a zero either.
      if (++i >= bytes.size() || bytes[i] == 0) return false;
    }
  }
  return true;
}

}  // namespace drovane::tools
