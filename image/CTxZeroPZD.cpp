/*
 * Builds run-length images from what the parser reads and gives each a palette. Prepare must come
 * first, as it turns the parser's global palette into setPalette, which GetBitmap attaches to
 * images that bring no colours of their own. SetPaletteColours exchanges setPalette and keeps the
 * earlier one in savedPalette for the way back.
 */
#include "CTxZeroPZD.h"

#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "CTxZeroPZDParser.h"

#include <new>

CTxZeroPZD::~CTxZeroPZD() {
  TxRelease(setPalette);
  TxRelease(savedPalette);
}

CTxPZxParserBase* CTxZeroPZD::GetParser() {
  if (!parser) parser = new (std::nothrow) CTxZeroPZDParser;
  return parser;
}

CTxZeroPZDParser* CTxZeroPZD::ZeroParser() const { return static_cast<CTxZeroPZDParser*>(parser); }

bool CTxZeroPZD::Prepare() {
  if (!CTxPZxBase::Prepare()) return false;
  CTxZeroPZDParser* p = ZeroParser();
  if (p->state & CTxZeroPZDParser::kBodyCompressed) ReleaseResource();
  // A palette already in place survives a repeated Prepare. The new one copies the parser's
  // colours, since the parser frees its own array.
  if (p->globalPalette && !setPalette) {
    auto* palette = new (std::nothrow) CTxPalette16;
    if (!palette || !palette->SetCopy(p->globalPalette, p->globalCount ? p->globalCount : CTxPalette16::kEntries)) {
      delete palette;
      return false;
    }
    setPalette = palette;
  }
  type = p->expectedType;
  return true;
}

CTxPZxBitmap* CTxZeroPZD::GetBitmap(int i, const uint8_t*, int) {
  CTxZeroPZDParser* p = ZeroParser();
  if (!p) return nullptr;
  TxZeroImageInfo info{};
  uint8_t* data = p->ReadImage(i, &info);
  if (!data) return nullptr;
  auto* image = new (std::nothrow) CTxPZxZero;
  if (!image) {
    // No image exists to take over the two arrays ReadImage handed out, so they are freed here.
    delete[] data;
    CTxPalette16::FreeColours(info.palette);
    return nullptr;
  }
  image->SetData(info.width, info.height, data, info.size, info.format, 1);
  if (info.palette) {
    image->SetPalette(info.palette, info.paletteCount, true);
  } else {
    image->AttachPalette(setPalette);
  }
  // Drawing needs colours for every index; an image left without them is not made.
  if (!image->palette) {
    image->Release();
    return nullptr;
  }
  return image;
}

void CTxZeroPZD::SetPaletteColours(const uint16_t* colours, int n, bool owned) {
  if (!colours) {
    if (!savedPalette) return;
    TxRelease(setPalette);
    setPalette = savedPalette;
    savedPalette = nullptr;
    return;
  }
  auto* replacement = new (std::nothrow) CTxPalette16;
  // The replacement is complete before the current palette is touched, so a failure leaves the
  // section as it was.
  const bool made = replacement && replacement->SetCopy(colours, n);
  if (owned) delete[] colours;
  if (!made) {
    delete replacement;
    return;
  }
  // Starting from the set's own palette, choosing A, then B, then null puts the own one aside,
  // releases A at the second call, and at the third releases B and brings the own one back.
  if (!savedPalette) {
    savedPalette = setPalette;
  } else {
    TxRelease(setPalette);
  }
  setPalette = replacement;
}
