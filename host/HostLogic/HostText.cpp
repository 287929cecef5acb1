/*
 * Copies and splits wide texts under a fixed size limit, writing to the caller's output only once
 * the whole input has passed.
 */
#include "HostText.h"

#include <algorithm>

bool CopyHostText(wchar_t* buffer, size_t capacity, std::wstring_view text) {
  // One character is kept for the terminator: with capacity 130, a text of 129 fits and one of 130
  // is refused.
  if (!buffer || text.size() >= capacity) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = L'\0';
  return true;
}

bool SplitArgumentText(std::wstring_view text, std::vector<std::wstring>* tokens) {
  std::vector<std::wstring> found;
  size_t at = 0;
  for (;;) {
    const size_t open = text.find(L'"', at);
    if (open == std::wstring_view::npos) break;
    const size_t close = text.find(L'"', open + 1);
    if (close == std::wstring_view::npos) return false;
    const std::wstring_view token = text.substr(open + 1, close - open - 1);
    if (token.size() >= kHostTextChars) return false;
    found.emplace_back(token);
    at = close + 1;
  }
  *tokens = std::move(found);
  return true;
}
