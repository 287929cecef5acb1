#pragma once
// A straight beam from the object's position that grows every frame and fades with its life.
#include "CDvObject.h"

#include <cstdint>

class CDvLineEffect : public CDvObject {
 public:
  explicit CDvLineEffect(int16_t life = 1);
  ~CDvLineEffect() override = default;

  // The life of a beam that reaches length at speed pixels a frame: max(1, length / speed).
  static int16_t LifeFor(int32_t length, int32_t speed);

  using CDvObject::Setup;
  // Angle in whole degrees, growth per frame, width in pixels, colour 0xRRGGBB.
  void Setup(int32_t beamAngle, int32_t beamGrowth, int32_t beamWidth, uint32_t beamColour);
  // life and the initial life the fade is measured against.
  void SetLife(int16_t frames);

  // Frozen while the world is held and no script runs; otherwise grows and fades.
  void Process() override;
  // width lines side by side from the origin to the end point, in the colour at the alpha.
  void DrawAt(int x, int y) override;

  int32_t initialLife = 1;
  uint16_t angle = 0;
  int16_t length = 0;
  int16_t growth = 0;
  int16_t width = 1;
  uint32_t colour = 0xFFFFFF;
  uint8_t alpha = 255;
};
