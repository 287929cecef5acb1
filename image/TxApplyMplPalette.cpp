/*
 * Opens a palette file, decodes one of its palettes from little-endian bytes and writes it into
 * the palette object the image section already points at. The checks all run before the target is
 * touched, so a refusal leaves the old colours in place.
 */
#include "TxApplyMplPalette.h"

#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZDMgr.h"
#include "CTxPalette16.h"
#include "CTxZeroPZD.h"
#include "TxBytes.h"

bool TxApplyMplPalette(const char* name, uint32_t mode, CTxPZDMgr* images, int p) {
  auto* section = images ? dynamic_cast<CTxZeroPZD*>(images->section) : nullptr;
  if (!section) return false;
  const uint8_t type = section->type;
  if (type != 7 && type != 0x37 && type != 0x47 && type != 8) return false;
  CTxPalette16* target = section->setPalette;
  if (!target) return false;
  CTxMPL file;
  if (!file.OpenFile(name, mode, 0) || !file.Prepare()) return false;
  CTxMPLParser* parser = file.Parser();
  // Three-byte colours would be taken for RGB565 pixels; such files are refused.
  if (parser->Kind() != CTxMPLParser::kKindPalettes565) return false;
  TxMplEntry* entry = parser->GetPalette(p);
  if (!entry) return false;
  uint16_t colours[CTxPalette16::kEntries];
  for (int c = 0; c < entry->count; ++c) colours[c] = TxLe16(entry->colours + 2 * c);
  // The count is saved because the entry is freed before the copy uses it.
  const int n = entry->count;
  CTxMPLParser::FreeEntry(entry);
  target->Clear();
  target->SetCopy(colours, n);
  file.Close();
  return true;
}
