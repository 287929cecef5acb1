// libFuzzer entry point for ".mpl" palette files: every input is read by the parser from the
// resource library and from the data folder, and given to the palette copy and the palette swap
// set of a sprite set with a shared palette, all held against a reading of its own: a palette or
// sub-palette is answered exactly when its table entry, its count and its colours lie inside the
// file, with the file's colours and indices; a refused copy leaves the palette as it was; the
// swap set shows each palette it read and gives the set its own colours back.
#include "CTxMPL.h"
#include "CTxMPLParser.h"
#include "CTxPZDMgr.h"
#include "CTxPZxMgr.h"
#include "CTxPalette16.h"
#include "CTxPaletteSet.h"
#include "CTxZeroPZD.h"
#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KsPzxLoaders.h"
#include "MplWriter.h"
#include "SampleSet.h"
#include "SpriteSetWriter.h"
#include "TxApplyMplPalette.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace drovane::tools;

// Mode that goes with the name "com/fuzz.mpl" put through the platform's os(); kDataFolder goes
// with the file written to DataDir().
constexpr uint32_t kPacked = 0x20000000u;
constexpr uint32_t kDataFolder = 0x10000000u;
// Sub-palettes looked at per image beyond those the record holds.
constexpr int kExtraSubPalettes = 1;
// An id count is 16 bits wide, so a file can list up to 65535 images; CheckParser asks for the
// first 64 at most to keep one input short.
constexpr int kMaxImages = 64;

// Raw bytes as they stand in the file: three per colour for kinds 0, 1 and 2, two for kinds 3, 4
// and 5. Indices are filled for kinds 1 and 5 only. An empty Palette and no Palette are different
// answers, and the comparisons rely on that.
struct Palette {
  std::vector<uint8_t> colours;
  std::vector<uint8_t> indices;
  bool operator==(const Palette&) const = default;
};

// The file as the format describes it, read with every bound checked.
class Reference {
 public:
  // Keeps a pointer into the input, which must outlive the object. An early return leaves header_
  // false while kind_ may already be set. Example: the bytes 0x31 0x02 give kind 3, a trailer of 4
  // bytes, 2 palettes and an offset table at byte 2.
  Reference(const uint8_t* d, size_t size) : d_(d), size_(size) {
    if (size < 1) return;
    kind_ = d[0] >> 4;
    trailer_ = (d[0] & 15) ? 4 : 0;
    if (HasPalettes()) {
      if (size < 2) return;
      count_ = d[1];
      table_ = 2;
    } else {
      if (size < 3) return;
      count_ = d[1] | d[2] << 8;
      // The ids must all fit before any is read; 2 ids need 7 bytes, and the offset table then
      // starts at byte 7. That table is not checked here but entry by entry in Item.
      if (3 + 2 * size_t(count_) > size) return;
      for (int i = 0; i < count_; ++i) ids_.push_back(static_cast<uint16_t>(d[3 + 2 * i] | d[4 + 2 * i] << 8));
      table_ = 3 + 2 * size_t(count_);
    }
    header_ = true;
  }

  bool Header() const { return header_; }
  int Kind() const { return kind_; }
  bool HasPalettes() const { return kind_ == 2 || kind_ == 3; }
  // Zero for a refused header, even when count_ was read before the ids turned out not to fit.
  int Count() const { return header_ ? count_ : 0; }
  const std::vector<uint16_t>& Ids() const { return ids_; }

  std::optional<Palette> GetPalette(int p) const {
    if (!header_ || !HasPalettes() || p < 0 || p >= count_) return std::nullopt;
    std::optional<size_t> at = Item(p);
    if (!at || *at >= size_) return std::nullopt;
    // A count byte of 0 means 256 colours, so a kind 3 palette then needs 512 bytes behind it.
    const size_t n = d_[*at] ? d_[*at] : 256;
    const size_t bytes = n * (kind_ == 2 ? 3 : 2);
    if (size_ - *at - 1 < bytes) return std::nullopt;
    return Palette{std::vector<uint8_t>(d_ + *at + 1, d_ + *at + 1 + bytes), {}};
  }

  // Nothing for no answer; a palette without colours for a sub-palette beyond the record.
  std::optional<Palette> GetSubPalette(uint16_t id, int s) const {
    // Bytes per colour item. Kinds 1 and 5 put one index byte before the colour; kinds without
    // sub-palettes get 0 and are refused.
    const size_t itemSize = kind_ == 0 ? 3 : kind_ == 1 ? 4 : kind_ == 4 ? 2 : kind_ == 5 ? 3 : 0;
    if (!header_ || HasPalettes() || itemSize == 0 || s < 0) return std::nullopt;
    int k = -1;
    // The first match wins when an id is listed twice.
    for (size_t i = 0; i < ids_.size() && k < 0; ++i) {
      if (ids_[i] == id) k = static_cast<int>(i);
    }
    if (k < 0) return std::nullopt;
    std::optional<size_t> at = Item(k);
    if (!at || *at >= size_) return std::nullopt;
    const int m = d_[*at];
    size_t pos = *at + 1;
    // Decided before the walk, so a record cut short still gives the empty answer for a number
    // beyond its count.
    if (s >= m) return Palette{};
    // Sub-palettes have no offsets of their own, so the earlier ones are stepped over one by one.
    // A kind 4 sub-palette of 255 colours takes 1 + 510 bytes, or 515 with its trailer.
    for (int t = 0; t < s; ++t) {
      if (pos >= size_) return std::nullopt;
      pos += 1 + d_[pos] * itemSize + trailer_;
      if (pos > size_) return std::nullopt;
    }
    if (pos >= size_) return std::nullopt;
    // Here a count of 0 really is no colours, unlike in GetPalette. The trailer of the sub-palette
    // asked for need not be inside the file.
    const size_t n = d_[pos++];
    if (size_ - pos < n * itemSize) return std::nullopt;
    const bool indexed = kind_ == 1 || kind_ == 5;
    Palette out;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* item = d_ + pos + i * itemSize;
      if (indexed) out.indices.push_back(*item++);
      out.colours.insert(out.colours.end(), item, item + (indexed ? itemSize - 1 : itemSize));
    }
    return out;
  }

 private:
  // Where item i of the table points, when the entry is inside the file and its offset can be
  // reached.
  std::optional<size_t> Item(int i) const {
    // Offsets are little-endian and count from the start of the file. One equal to the file size
    // passes here, and both callers refuse it because no count byte is left to read.
    const size_t entry = table_ + 4 * size_t(i);
    if (entry > size_ || size_ - entry < 4) return std::nullopt;
    const uint32_t offset = uint32_t{d_[entry]} | uint32_t{d_[entry + 1]} << 8 | uint32_t{d_[entry + 2]} << 16 |
                            uint32_t{d_[entry + 3]} << 24;
    if (offset > size_) return std::nullopt;
    return offset;
  }

  const uint8_t* d_;
  size_t size_;
  bool header_ = false;
  int kind_ = 0;
  uint32_t trailer_ = 0;
  int count_ = 0;
  size_t table_ = 0;
  std::vector<uint16_t> ids_;
};

// Takes over the parser's entry: its arrays are copied out before FreeEntry, so the pointer must
// not be used afterwards.
std::optional<Palette> Taken(TxMplEntry* entry) {
  if (!entry) return std::nullopt;
  FUZZ_CHECK(entry->count >= 0 && entry->byteSize >= 0);
  Palette p;
  if (entry->colours) p.colours.assign(entry->colours, entry->colours + entry->byteSize);
  if (entry->indices) p.indices.assign(entry->indices, entry->indices + entry->count);
  FUZZ_CHECK(entry->colours || entry->count == 0);
  CTxMPLParser::FreeEntry(entry);
  return p;
}

void CheckParser(const Reference& ref, const char* name, uint32_t mode) {
  CTxMPL file;
  FUZZ_CHECK(file.OpenFile(name, mode, 0));
  const bool prepared = file.Prepare();
  FUZZ_CHECK(prepared == ref.Header());
  if (!prepared) return;
  CTxMPLParser* parser = file.Parser();
  FUZZ_CHECK(parser->Kind() == ref.Kind() && file.GetCount() == ref.Count());
  if (ref.HasPalettes()) {
    // Asks one number before the first palette and one past the last as well; both must be
    // refused.
    for (int p = -1; p <= ref.Count(); ++p) {
      const std::optional<Palette> want = ref.GetPalette(p);
      const std::optional<Palette> got = Taken(parser->GetPalette(p));
      FUZZ_CHECK(got == want);
    }
    FUZZ_CHECK(parser->GetSubPalette(0, 0) == nullptr);
  } else {
    std::vector<uint16_t> ids = ref.Ids();
    // Usually an id the file does not list; if it does, the reference finds it too and the
    // comparison still holds.
    ids.push_back(0xFFFF);
    if (ids.size() > kMaxImages) ids.resize(kMaxImages);
    for (uint16_t id : ids) {
      const std::optional<Palette> record = ref.GetSubPalette(id, 0);
      // Asks for 0 to 4 when the first sub-palette can be read, otherwise for 0 and 1.
      for (int s = 0; s <= kExtraSubPalettes + (record ? 3 : 0); ++s) {
        FUZZ_CHECK(Taken(parser->GetSubPalette(id, s)) == ref.GetSubPalette(id, s));
      }
    }
    FUZZ_CHECK(parser->GetPalette(0) == nullptr);
  }
  file.Close();
}

// Owns one reference to the set, released at the end of the input; palette is only borrowed from
// it. Pass it by reference, since a copy would release the set twice.
struct Target {
  CTxPZxMgr* set = nullptr;
  CTxPalette16* palette = nullptr;
  ~Target() {
    if (set) set->Release();
  }
};

std::vector<uint16_t> Colours(const CTxPalette16* p) {
  return p->colours ? std::vector<uint16_t>(p->colours, p->colours + CTxPalette16::kEntries) : std::vector<uint16_t>{};
}

// Entries behind the file's colours are expected to be 0, so leftovers of a longer palette shown
// before are caught.
std::vector<uint16_t> FileColours(const Palette& p) {
  std::vector<uint16_t> c(CTxPalette16::kEntries, 0);
  for (size_t i = 0; i * 2 + 1 < p.colours.size(); ++i) c[i] = static_cast<uint16_t>(p.colours[2 * i] | p.colours[2 * i + 1] << 8);
  return c;
}

// Only kind 3 may be applied. Each accepted palette stays in place, so the state to compare with
// is taken anew in every round.
void CheckApply(const Reference& ref, Target& t) {
  for (int p : {0, ref.Count() - 1, ref.Count()}) {
    const std::vector<uint16_t> before = Colours(t.palette);
    const int count = t.palette->Count();
    const std::optional<Palette> want = ref.Kind() == 3 ? ref.GetPalette(p) : std::nullopt;
    FUZZ_CHECK(TxApplyMplPalette("com/fuzz.mpl", kPacked, t.set->images, p) == want.has_value());
    if (!want) {
      FUZZ_CHECK(Colours(t.palette) == before && t.palette->Count() == count);
      continue;
    }
    FUZZ_CHECK(t.palette->Count() == static_cast<int>(want->colours.size() / 2));
    FUZZ_CHECK(Colours(t.palette) == FileColours(*want));
  }
}

void CheckSwaps(const Reference& ref, Target& t) {
  const std::vector<uint16_t> own = Colours(t.palette);
  const int ownCount = t.palette->Count();
  CTxPaletteSet swaps;
  // Loading needs just the header and one palette; a palette whose data is broken is refused
  // later, by its own Select.
  const bool loads = ref.Kind() == 3 && ref.Count() >= 1;
  FUZZ_CHECK(swaps.Load("com/fuzz.mpl", kPacked, t.set->images) == loads);
  if (!loads) {
    FUZZ_CHECK(Colours(t.palette) == own);
    return;
  }
  FUZZ_CHECK(swaps.PaletteCount() == ref.Count());
  // Runs downwards so that -1, which brings back the set's own colours, comes after the file's
  // palettes; -2 must then be refused.
  for (int p = ref.Count(); p >= -2; --p) {
    const std::optional<Palette> want = p == -1 ? std::optional<Palette>(Palette{}) : ref.GetPalette(p);
    const std::vector<uint16_t> before = Colours(t.palette);
    FUZZ_CHECK(swaps.Select(p) == want.has_value());
    if (!want) FUZZ_CHECK(Colours(t.palette) == before);
    else if (p == -1) FUZZ_CHECK(Colours(t.palette) == own && t.palette->Count() == ownCount);
    else FUZZ_CHECK(Colours(t.palette) == FileColours(*want) && t.palette->Count() == static_cast<int>(want->colours.size() / 2));
  }
  // The own colours are already back after -1, so this Restore must change nothing.
  swaps.Restore();
  FUZZ_CHECK(Colours(t.palette) == own && t.palette->Count() == ownCount && t.palette->ownsColours);
}

}  // namespace

// Palette files of every kind, with and without trailers.
std::vector<std::vector<uint8_t>> wipi::FuzzSeeds() {
  // 256 and 255 colours are the most that one count byte can give a palette and a sub-palette.
  return {
      MakeMplPalettes({wipi::Ramp(256, 0x800), wipi::Ramp(3, 0x10), wipi::Ramp(1, 0xFFFF)}),
      MakeMplPalettes({wipi::Ramp(5, 0x20)}, true),
      MakeMplPalettesRgb({{{1, 2, 3}, {4, 5, 6}}}, true),
      MakeMplVariants(0, {{0, {{{}, {{1, 2, 3}, {4, 5, 6}}, {}}, {{}, {{7, 8, 9}}, {}}}}, {3, {{{}, {{0, 0, 0}}, {}}}}}),
      MakeMplVariants(1, {{2, {{{}, {{1, 2, 3}}, {4}}}}}, true),
      MakeMplVariants(4, {{0, {{wipi::Ramp(255, 0x100), {}, {}}, {wipi::Ramp(3, 1), {}, {}}, {wipi::Ramp(4, 0x200), {}, {}}}}}),
      MakeMplVariants(5, {{0, {{{0x1111, 0x2222}, {}, {1, 200}}, {{0x3333}, {}, {7}}}}, {2, {{{0x4444}, {}, {0}}}}}, true),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wipi::SpriteSetPlatform& platform = wipi::FuzzPlatform(false);
  // The sprite set does not depend on the input, so it is built once per process.
  static const bool made = [&platform] {
    platform.os().Put("char/shared.pzx", MakePzx(wipi::SampleSet({false, true, false, false, 0})));
    return true;
  }();
  (void)made;
  const std::string bytes = wipi::Bytes(data, size);
  platform.os().Put("com/fuzz.mpl", bytes);
  wipi::WriteFile(platform.DataDir() / "fuzz.mpl", bytes);
  const Reference ref(data, size);
  CheckParser(ref, "com/fuzz.mpl", kPacked);
  CheckParser(ref, "fuzz.mpl", kDataFolder);

  Target t;
  t.set = LoadTbxPzx("char/shared.pzx", true, false);
  FUZZ_CHECK(t.set && t.set->images);
  auto* section = dynamic_cast<CTxZeroPZD*>(t.set->images->section);
  FUZZ_CHECK(section && section->setPalette);
  t.palette = section->setPalette;
  // The swaps go first because they end with the set's own colours in place, while CheckApply
  // leaves its last palette applied.
  CheckSwaps(ref, t);
  CheckApply(ref, t);
  wipi::FuzzEnsureUp(platform);
  return 0;
}
