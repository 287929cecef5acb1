#pragma once
// The game's sprite sets in seven groups ("com/", "char/", "weapon/", "Obj/", "face/", "menu/",
// "dynamic/") and its 33 particle definitions, read once at construction.
#include "CKsSingleton.h"
#include "KsParticleParams.h"

#include <cstdint>

class CKsPzxResourceMgr;

enum DvResourceGroup : int32_t {
  DvResCom = 0,
  DvResChar,
  DvResWeapon,
  DvResObj,
  DvResFace,
  DvResMenu,
  DvResDynamic,
};

class CDvResourceMgr : public CKsSingleton<CDvResourceMgr> {
 public:
  static constexpr int32_t kGroupCount = 7;
  static constexpr int32_t kParticleDefCount = 33;

  // Makes the groups (an allocation that fails is asserted and leaves that group missing) and
  // reads the particle definitions.
  CDvResourceMgr();
  ~CDvResourceMgr() override;

  // Reads "ptc/001_Nova1.ptc" ... "ptc/033_Cri_LU.ptc"; a file that is missing or not exactly
  // one 51-byte record leaves its definition missing.
  void LoadParticleDefs();
  // Definition n (1 to 33), or none when its file was missing or broken (an emitter then takes
  // the defaults). Other numbers assert "Wrong Parameter" and answer none.
  const KsParticleParams* GetParticleDef(int n) const;
  // Group g (0 to 6), or none.
  CKsPzxResourceMgr* Group(int g) const;

  // The data path of definition n (1 to 33), or none.
  static const char* ParticleFileName(int n);

 private:
  CKsPzxResourceMgr* groups_[kGroupCount] = {};
  KsParticleParams defs_[kParticleDefCount];
  bool loaded_[kParticleDefCount] = {};
};
