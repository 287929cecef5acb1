#pragma once
// Texts in the game's multibyte encoding (the two-byte Korean code page: a byte of 0x80 or more
// starts a two-byte character), as the table writers take them: already-encoded byte strings.
#include <string_view>

namespace drovane::tools {

// Whether the bytes hold no zero and every two-byte character is whole.
bool IsGameText(std::string_view bytes);

}  // namespace drovane::tools
