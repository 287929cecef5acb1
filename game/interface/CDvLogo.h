#pragma once
// The maker's logo of the title screen; its sound starts once the logo is fully shown.
#include "CKsLogo.h"

class CDvLogo : public CKsLogo {
 public:
  // Sound 0, unless the volume option is 0.
  void OnLogoShown() override;
};
