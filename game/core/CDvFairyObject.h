#pragma once
// The hero's companion: hovers near its owner, trails particles and now and then casts one of
// two support skills on it.
#include "CDvObject.h"

#include <cstdint>

class CDvCharacter;

class CDvFairyObject : public CDvObject {
 public:
  explicit CDvFairyObject(int32_t row);
  ~CDvFairyObject() override;

  void Process() override;
  void DrawAt(int x, int y) override;
  virtual void Wander();
  virtual void TryCastSkill();
  // Types 0 and 1 show the fairy in action type; any other hides it.
  void SetFairyType(int32_t type);

  CDvCharacter* owner = nullptr;
  int32_t fairyType = -1;
};
