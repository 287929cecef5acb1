/*
 * Every read goes through Take, which moves p only when enough bytes are left; after one short
 * read all later ones fail too.
 */
#include "KsGuiReader.h"

const uint8_t* KsGuiReader::Take(size_t n) {
  if (!ok || static_cast<size_t>(end - p) < n) {
    ok = false;
    return nullptr;
  }
  const uint8_t* at = p;
  p += n;
  return at;
}

uint8_t KsGuiReader::U8() {
  const uint8_t* b = Take(1);
  return b ? b[0] : 0;
}

uint16_t KsGuiReader::U16() {
  const uint8_t* b = Take(2);
  return b ? static_cast<uint16_t>(b[0] | (b[1] << 8)) : 0;
}
