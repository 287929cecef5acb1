#pragma once
// Layer-attribute queries of frames: attribute bytes 117 to 126 of a layer are the codes 1 to
// 10. Each query answers a code, 0 when there is none.
#include <cstdint>

class CTxPZxFrame;

using TxLayerAttrFunc = int (*)(const CTxPZxFrame* frame);

constexpr int kTxLayerAttrSlots = 5;
constexpr uint8_t kTxFirstAttrByte = 117;
constexpr uint8_t kTxLastAttrByte = 126;

// Zero until TxSelectLayerAttrFuncs.
extern TxLayerAttrFunc TxLayerAttrFuncs[kTxLayerAttrSlots];

// Slot 0: the first byte in range over all layers in order, each layer's list in order.
int TxFrameFindAttr(const CTxPZxFrame* frame);
// Slot 1: the first byte in range of the first layer's list.
int TxFrameFirstLayerAttr(const CTxPZxFrame* frame);
// Slot 2: the first layer's first byte, when it is in range.
int TxFrameLeadAttr(const CTxPZxFrame* frame);
// Slot 3: the first layer's first byte less 116 without a range test; 0 without a byte.
int TxFrameLeadAttrUnchecked(const CTxPZxFrame* frame);
// Slot 4: the same; the first byte is read only when there is one.
int TxFrameLeadAttrRaw(const CTxPZxFrame* frame);

// Fills the five slots for kind 0 (16-byte layers) or any other kind (24-byte layers). Every
// frame here keeps one layer record whatever its kind, so both sets are the same routines.
void TxSelectLayerAttrFuncs(int kind);
