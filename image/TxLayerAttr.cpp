/*
 * Turns attribute bytes in a frame's layers into small codes, reached directly or through a
 * function table. Two queries scan byte lists and the others look only at the first layer's first
 * byte; a null frame or missing layers or bytes give 0. Calls through the table must wait until
 * TxSelectLayerAttrFuncs has filled it.
 */
#include "TxLayerAttr.h"

#include "CTxPZxFrame.h"

TxLayerAttrFunc TxLayerAttrFuncs[kTxLayerAttrSlots] = {};

namespace {

// One below the first attribute byte, so byte 117 gives 1 and 126 gives 10, leaving 0 free to mean
// none.
constexpr int kAttrBase = 116;

bool InRange(uint8_t b) { return b >= kTxFirstAttrByte && b <= kTxLastAttrByte; }

int FirstInList(const TxPZxLayer& layer) {
  if (!layer.codes) return 0;
  for (int i = 0; i < layer.codeCount; ++i) {
    if (InRange(layer.codes[i])) return layer.codes[i] - kAttrBase;
  }
  return 0;
}

const TxPZxLayer* FirstLayer(const CTxPZxFrame* frame) {
  if (!frame || !frame->layers || frame->layerCount == 0) return nullptr;
  return &frame->layers[0];
}

// The first layer's first byte, or -1 when it has none.
int LeadByte(const CTxPZxFrame* frame) {
  const TxPZxLayer* layer = FirstLayer(frame);
  if (!layer || !layer->codes || layer->codeCount == 0) return -1;
  return layer->codes[0];
}

}  // namespace

int TxFrameFindAttr(const CTxPZxFrame* frame) {
  if (!frame || !frame->layers) return 0;
  for (int i = 0; i < frame->layerCount; ++i) {
    // An in-range byte never gives 0, so 0 here moves the search on to the next layer.
    if (const int code = FirstInList(frame->layers[i])) return code;
  }
  return 0;
}

int TxFrameFirstLayerAttr(const CTxPZxFrame* frame) {
  const TxPZxLayer* layer = FirstLayer(frame);
  return layer ? FirstInList(*layer) : 0;
}

int TxFrameLeadAttr(const CTxPZxFrame* frame) {
  const int b = LeadByte(frame);
  return b >= 0 && InRange(static_cast<uint8_t>(b)) ? b - kAttrBase : 0;
}

int TxFrameLeadAttrUnchecked(const CTxPZxFrame* frame) {
  const int b = LeadByte(frame);
  // Results can leave 1 to 10: byte 100 gives -16, byte 200 gives 84, and byte 116 gives 0, just
  // like a missing byte.
  return b >= 0 ? b - kAttrBase : 0;
}

int TxFrameLeadAttrRaw(const CTxPZxFrame* frame) { return TxFrameLeadAttrUnchecked(frame); }

void TxSelectLayerAttrFuncs(int) {
  TxLayerAttrFuncs[0] = TxFrameFindAttr;
  TxLayerAttrFuncs[1] = TxFrameFirstLayerAttr;
  TxLayerAttrFuncs[2] = TxFrameLeadAttr;
  TxLayerAttrFuncs[3] = TxFrameLeadAttrUnchecked;
  TxLayerAttrFuncs[4] = TxFrameLeadAttrRaw;
}
