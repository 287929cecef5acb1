#pragma once
// The event frame that carries the graphics block all drawing goes through.
#include "CTxEventTargetT1.h"
#include "MCGraphics.h"

#include <cstdint>

struct TcxGraphics {
  MC_GrpFrameBuffer* frameBuffer;  // the platform's screen descriptor; null while unbound
  MC_GrpContext context;
  int32_t topOffset;               // rows reserved at the top; added to every blit's y
  int16_t clipX, clipY, clipWidth, clipHeight;
  MC_GrpDisplayInfo displayInfo;
};

class CTcxFrame : public CTxFrameT1 {
 public:
  CTcxFrame();

  TcxGraphics graphics{};

 protected:
  ~CTcxFrame() = default;
};

// The running application's frame, whose graphics block the blits draw through; null while no
// application runs. The entry points set it.
CTcxFrame* GetAppFrame();
void SetAppFrame(CTcxFrame* frame);
TcxGraphics* GetAppGraphics();
MC_GrpFrameBuffer* GetAppFrameBuffer();
