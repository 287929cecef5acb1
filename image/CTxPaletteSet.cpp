/*
 * Swaps the colour array inside a shared palette, so whoever holds that palette sees the change
 * without being touched. Load reads the file's palettes into entries and takes a reference on the
 * target, Select points the target at one entry, and Restore undoes both. While a set is loaded
 * the entries own the arrays and the target only borrows them.
 */
#include "CTxPaletteSet.h"

#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZDMgr.h"
#include "CTxPalette16.h"
#include "CTxZeroPZD.h"
#include "TxBytes.h"

#include <new>

CTxPaletteSet::~CTxPaletteSet() { Restore(); }

bool CTxPaletteSet::Load(const char* name, uint32_t mode, CTxPZDMgr* images) {
  Restore();
  auto* section = images ? dynamic_cast<CTxZeroPZD*>(images->section) : nullptr;
  CTxPalette16* palette = section ? section->setPalette : nullptr;
  if (!palette || !palette->colours) return false;
  CTxMPL file;
  if (!file.OpenFile(name, mode, 0) || !file.Prepare()) return false;
  CTxMPLParser* parser = file.Parser();
  if (parser->Kind() != CTxMPLParser::kKindPalettes565 || parser->paletteCount < 1) return false;
  const int n = parser->paletteCount;
  entries = new (std::nothrow) Entry[n + 1]();
  if (!entries) return false;
  entryCount = n + 1;
  // The set may outlive the image section, so it holds the palette it changes.
  target = palette;
  target->AddRef();
  entries[0] = Entry{target->colours, static_cast<uint16_t>(target->Count()), target->ownsColours};
  // Ownership moves to entry 0; with the flag left on, the first Show would free the set's own
  // colours.
  target->ownsColours = 0;
  for (int p = 0; p < n; ++p) {
    TxMplEntry* read = parser->GetPalette(p);
    // A palette that cannot be read leaves its entry zeroed, and Select later refuses it for
    // having no colours.
    if (!read) continue;
    uint16_t* colours = CTxPalette16::NewColours(nullptr, 0);
    if (colours) {
      for (int c = 0; c < read->count; ++c) colours[c] = TxLe16(read->colours + 2 * c);
      entries[p + 1] = Entry{colours, static_cast<uint16_t>(read->count), 1};
    }
    CTxMPLParser::FreeEntry(read);
  }
  file.Close();
  return true;
}

void CTxPaletteSet::Show(const Entry& entry) {
  // Colours the palette was given meanwhile (TxApplyMplPalette) are its own to free.
  if (target->ownsColours) target->Clear();
  // SetRef accepts only a palette without colours, so the borrowed array is dropped first; its
  // entry still has it.
  target->colours = nullptr;
  target->SetRef(entry.colours, entry.count, false);
}

bool CTxPaletteSet::Select(int p) {
  if (!target || p < -1 || p >= PaletteCount()) return false;
  // Entries are shifted by one: -1 reaches entry 0, the set's own colours, and palette 0 reaches
  // entry 1.
  const Entry& entry = entries[p + 1];
  if (!entry.colours) return false;
  Show(entry);
  return true;
}

void CTxPaletteSet::Restore() {
  if (target && entries) {
    // The own colours go back before the loop frees the other arrays, one of which the target may
    // be showing.
    Show(entries[0]);
    target->ownsColours = entries[0].owned;
  }
  for (int e = 1; e < entryCount; ++e) {
    if (entries[e].owned) CTxPalette16::FreeColours(entries[e].colours);
  }
  delete[] entries;
  entries = nullptr;
  entryCount = 0;
  TxRelease(target);
}
