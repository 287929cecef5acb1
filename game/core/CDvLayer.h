#pragma once
// A layer of the current map.
#include "CLayerData.h"

class CDvLayer : public CLayerData {
 public:
  CDvLayer() = default;
  ~CDvLayer() override = default;
};
