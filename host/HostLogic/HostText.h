#pragma once
// The host's fixed-size wide texts: 130 characters with the terminator, as the platform layer
// keeps its paths. A text that does not fit is refused, never cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kHostTextChars = 130;

// Copies text and its terminator into buffer (capacity characters); false, with the buffer left
// as it was, when the text does not fit.
bool CopyHostText(wchar_t* buffer, size_t capacity, std::wstring_view text);

// The texts between successive pairs of double quotes. False when a quote is left unclosed or a
// token does not fit a host text.
bool SplitArgumentText(std::wstring_view text, std::vector<std::wstring>* tokens);
