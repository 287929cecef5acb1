/*
 * Builds the sprite-set groups from one constant table and parses the particle files into a fixed
 * array, all in the constructor. Afterwards the lookups only index those arrays, so a group or
 * definition that could not be made shows up as null at the lookup, and callers have to check for
 * it. Groups are numbered from 0, particle definitions from 1.
 */
#include "CDvResourceMgr.h"

#include "CKsPzxResourceMgr.h"
#include "KsAssert.h"
#include "KsFile.h"

#include <new>

namespace {

const char* const kComNames[] = {"GameUI",    "MainUI",   "Number",    "Shadow", "BattleEffect", "StatusEffect",
                                 "Emoticon",  "ItemIcon", "SkillIcon", "Fairy",  "UITime"};
const char* const kMenuNames[] = {"TeamLogo", "opening", "Title"};
const char* const kDynamicNames[] = {"ComEffect", "IdentifyEffect", "SkillEffect", "BGEffect", "Cloud"};

struct GroupDef {
  const char* folder;
  int32_t count;
  const char* const* names;
};

// The row order is the group number, so it has to stay in step with DvResourceGroup. Where a row
// has a name list, its count is the length of that list, such as 11 for kComNames.
constexpr GroupDef kGroups[CDvResourceMgr::kGroupCount] = {
    {"com/", 11, kComNames},   {"char/", 160, nullptr}, {"weapon/", 3, nullptr},        {"Obj/", 102, nullptr},
    {"face/", 10, nullptr},    {"menu/", 3, kMenuNames}, {"dynamic/", 5, kDynamicNames},
};

const char* const kParticleFiles[CDvResourceMgr::kParticleDefCount] = {
    "ptc/001_Nova1.ptc",    "ptc/002_Nova2.ptc",    "ptc/003_Snow.ptc",     "ptc/004_Rain.ptc",
    "ptc/005_Cross1.ptc",   "ptc/006_Cross2.ptc",   "ptc/007_Cross3.ptc",   "ptc/008_Cross4.ptc",
    "ptc/009_Impact0.ptc",  "ptc/010_Heal.ptc",     "ptc/011_Resurrect.ptc", "ptc/012_Poison.ptc",
    "ptc/013_Fairy.ptc",    "ptc/014_Dead1.ptc",    "ptc/015_Dead2.ptc",    "ptc/016_Dead3.ptc",
    "ptc/017_Damage.ptc",   "ptc/018_FairyS.ptc",   "ptc/019_Buff.ptc",     "ptc/020_Debuff.ptc",
    "ptc/021_Spark.ptc",    "ptc/022_HitFire1.ptc", "ptc/023_HitFire2.ptc", "ptc/024_HitFire3.ptc",
    "ptc/025_HitIce1.ptc",  "ptc/026_HitIce2.ptc",  "ptc/027_HitIce3.ptc",  "ptc/028_HitIce4.ptc",
    "ptc/029_HitDark.ptc",  "ptc/030_HeavyL.ptc",   "ptc/031_HeavyR.ptc",   "ptc/032_Cri_RU.ptc",
    "ptc/033_Cri_LU.ptc",
};

}  // namespace

CDvResourceMgr::CDvResourceMgr() {
  for (int32_t g = 0; g < kGroupCount; ++g) {
    groups_[g] = new (std::nothrow) CKsPzxResourceMgr(kGroups[g].count, kGroups[g].folder, kGroups[g].names);
    KS_ASSERT(groups_[g] != nullptr, kKsNullPointer);
  }
  LoadParticleDefs();
}

CDvResourceMgr::~CDvResourceMgr() {
  for (CKsPzxResourceMgr*& group : groups_) {
    delete group;
    group = nullptr;
  }
}

void CDvResourceMgr::LoadParticleDefs() {
  for (int32_t i = 0; i < kParticleDefCount; ++i) {
    int32_t size = 0;
    uint8_t* bytes = KsReadResource(kParticleFiles[i], false, &size);
    // The size is tested before the cast because a negative value would become a huge size_t. The
    // flag is written on success and failure alike, so a repeated call also drops a definition
    // that no longer parses.
    loaded_[i] = bytes && size >= 0 &&
                 KsParticleParams::Parse(bytes, static_cast<size_t>(size), &defs_[i]);
    if (bytes) FreeFileBuffer(bytes);
  }
}

const KsParticleParams* CDvResourceMgr::GetParticleDef(int n) const {
  const bool known = n >= 1 && n <= kParticleDefCount;
  KS_ASSERT(known, kKsWrongParameter);
  // The range is tested again after the assertion so that a wrong number cannot index the arrays;
  // 33 reads index 32, and 0 would read index -1.
  if (!known || !loaded_[n - 1]) return nullptr;
  return &defs_[n - 1];
}

CKsPzxResourceMgr* CDvResourceMgr::Group(int g) const { return g >= 0 && g < kGroupCount ? groups_[g] : nullptr; }

const char* CDvResourceMgr::ParticleFileName(int n) {
  return n >= 1 && n <= kParticleDefCount ? kParticleFiles[n - 1] : nullptr;
}
