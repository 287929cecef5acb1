/*
 * Makes run-length images and alters them as a layer's codes ask. GetBitmap takes a fresh image
 * from the base section, then mirrors it, flips it or recolours it through ApplyVariant. A flip
 * needs the work buffer that Prepare allocates, and a variant needs the attached palette file.
 * SelectPalette works on the section instead, replacing the palette that later images are given.
 */
#include "CTxZeroEffectPZD.h"

#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZxZero.h"
#include "CTxPalette16.h"
#include "MCKernel.h"
#include "TxBytes.h"
#include "TxZeroStream.h"

#include <new>

CTxZeroEffectPZD::~CTxZeroEffectPZD() { CTxZeroEffectPZD::Close(); }

bool CTxZeroEffectPZD::Prepare() {
  if (!CTxZeroPZD::Prepare()) return false;
  // A failed allocation does not fail Prepare: images can still be made, and a flip is then
  // skipped with a log line.
  if (!workBuffer && workSize) workBuffer = new (std::nothrow) uint8_t[workSize];
  return true;
}

void CTxZeroEffectPZD::SetWorkBufferSize(uint32_t size) {
  workSize = size;
  // Before Prepare there is no buffer, so only the size is noted and Prepare allocates with it.
  if (!workBuffer) return;
  delete[] workBuffer;
  workBuffer = size ? new (std::nothrow) uint8_t[size] : nullptr;
}

void CTxZeroEffectPZD::Close() {
  CTxPZD::Close();
  delete[] workBuffer;
  workBuffer = nullptr;
}

void CTxZeroEffectPZD::SelectPalette(int p) {
  if (!paletteFile || !paletteFile->Parser()) return;
  CTxMPLParser* file = paletteFile->Parser();
  // Kind 2 holds three-byte colours, which are not RGB565 pixels: only kind 3 is used.
  if (!file->headerRead || file->Kind() != CTxMPLParser::kKindPalettes565) return;
  if (p == -1) {
    SetPaletteColours(nullptr, 0, false);
    return;
  }
  TxMplEntry* entry = file->GetPalette(p);
  if (!entry) return;
  const int n = entry->count;
  uint16_t colours[CTxPalette16::kEntries];
  for (int c = 0; c < n; ++c) colours[c] = TxLe16(entry->colours + 2 * c);
  CTxMPLParser::FreeEntry(entry);
  // The colours lie on the stack, so they are passed as not owned; SetPaletteColours makes its own
  // copy.
  SetPaletteColours(colours, n, false);
}

void CTxZeroEffectPZD::ApplyVariant(CTxPZxZero* image, int i, int subPalette) {
  if (!paletteFile || !paletteFile->Parser() || !image->palette || !image->palette->colours) return;
  CTxMPLParser* file = paletteFile->Parser();
  // Variants are 16-bit colours (kinds 4 and 5); the three-byte kinds cannot be applied.
  const int kind = file->Kind();
  if (kind != CTxMPLParser::kKind565 && kind != CTxMPLParser::kKind565Indexed) return;
  TxMplEntry* entry = file->GetSubPalette(static_cast<uint16_t>(i), subPalette);
  if (!entry) return;
  uint16_t* target = image->palette->colours;
  // Two bytes make one colour, so 32 bytes are 16 colours.
  const int n = entry->byteSize / 2;
  if (entry->colours && n > 0) {
    // With indices and a count other than the palette's, the variant is partial: three colours
    // with indices 4, 9 and 200 change just those entries. With equal counts the whole palette is
    // overwritten in order and indices are not consulted. Without indices, a different count
    // writes no colours.
    if (entry->indices && n != image->palette->Count()) {
      // Every index is a byte and the palette has 256 entries, so each lies inside it.
      for (int c = 0; c < n; ++c) target[entry->indices[c]] = TxLe16(entry->colours + 2 * c);
    } else if (n == image->palette->Count()) {
      for (int c = 0; c < n; ++c) target[c] = TxLe16(entry->colours + 2 * c);
    }
    // Written in place: whatever was made from the old colours is stale now.
    image->palette->Changed();
  }
  CTxMPLParser::FreeEntry(entry);
}

CTxPZxBitmap* CTxZeroEffectPZD::GetBitmap(int i, const uint8_t* codes, int codeCount) {
  CTxPZxBitmap* made = CTxZeroPZD::GetBitmap(i, nullptr, 0);
  if (!made || !codes) return made;
  // The base GetBitmap makes nothing but CTxPZxZero images, which the cast relies on.
  auto* image = static_cast<CTxPZxZero*>(made);
  // The codes rewrite the stream and the palette in place.
  image->StreamChanged();
  // Codes act in list order. Those below 3 or above 100 match no branch, so the special codes of a
  // layer pass through here without effect.
  for (int c = 0; c < codeCount; ++c) {
    const uint8_t code = codes[c];
    if (code == kCodeMirror) {
      TxMirrorZeroStream(image->stream, image->streamSize);
    } else if (code == kCodeFlip) {
      if (!workBuffer) {
        MC_knlPrintk("::: ZE - Buffer is null! :::\r\n");
      } else if (!TxFlipZeroStream(image->stream, image->streamSize, workBuffer, workSize)) {
        MC_knlPrintk("::: ZE - Buffer Overflow! (%d:%d) :::\r\n", static_cast<int>(image->streamSize),
                     static_cast<int>(workSize));
      }
    } else if (code >= kFirstVariant && code <= kLastVariant) {
      // Code 5 selects sub-palette 0 and code 100 sub-palette 95.
      ApplyVariant(image, i, code - kFirstVariant);
    }
  }
  return made;
}
