/*
 * Turns one frame record into a frame object. ReadFrame lets BeginFrame place a local stream on
 * the record and allocate the layers, then reads the boxes, if the box byte is not 0, and last the
 * layers. The stream is read straight through, so this order is the order of the record and each
 * step must consume exactly its own bytes.
 */
#include "CTxZeroEffectExPZFParser.h"

#include "CTxPZxStream.h"
#include "CTxPZxZeroEffectExFrame.h"
#include "CTxPZxZeroEffectExFrameBB.h"

#include <new>

namespace {

constexpr uint8_t kFirstSpecialCode = 101;
constexpr uint8_t kLastSpecialCode = 116;

}  // namespace

TxPZxLayer* CTxZeroEffectExPZFParser::BeginFrame(int i, CTxPZxStream* frameStream, uint8_t* layerCount,
                                                 uint8_t* boxByte, uint16_t* indexList) {
  if (!headerRead || i < 0 || i >= count) return nullptr;
  if (IsCompressed()) {
    // Nothing can be read of a section whose block did not inflate.
    uint32_t offset = 0;
    if (!block || !ReadItemOffset(static_cast<uint16_t>(i), count, blockSize, &offset)) return nullptr;
    // The block's size shares one argument with the kMemory flag; the offset is then sought inside
    // the inflated block.
    if (!frameStream->Open(block, CTxPZxStream::kMemory | blockSize) || !frameStream->SeekSet(offset)) return nullptr;
  } else {
    // The section's stream is moved to the record before frameStream borrows it.
    if (SeekToItem(static_cast<uint16_t>(i), count) < 0) return nullptr;
    frameStream->Borrow(*stream);
  }
  if (!frameStream->ReadU8(layerCount) || !frameStream->ReadU8(boxByte)) return nullptr;
  // Checked before anything is stored, because ReadLayers writes one index per layer into
  // indexList.
  if (!indexList || *layerCount > CTxPZxFrame::kMaxLayers) return nullptr;
  // A frame without layers still gets an array of one, so null from here means failure and not an
  // empty frame.
  return new (std::nothrow) TxPZxLayer[*layerCount ? *layerCount : 1]();
}

bool CTxZeroEffectExPZFParser::ReadBoxes(CTxPZxStream* frameStream, uint8_t boxByte, int16_t** values,
                                         int* valueCount, uint8_t* kind) {
  const int layout = BoxLayout();
  int records = boxByte;
  int perRecord = 4;
  if (layout == 2) {
    perRecord = 2;
  } else if (layout != 1) {
    // Outside layouts 1 and 2 the byte holds two counts, one in each half, and the boxes of both
    // follow each other: 0x21 gives 2 + 1 = 3 records and 12 values.
    records = (boxByte >> 4) + (boxByte & 0x0F);
  }
  *kind = static_cast<uint8_t>(layout == 1 || layout == 2 ? layout : 0);
  *valueCount = records * perRecord;
  *values = new (std::nothrow) int16_t[*valueCount ? *valueCount : 1]();
  if (!*values) return false;
  for (int r = 0; r < records; ++r) {
    int16_t* box = *values + r * perRecord;
    if (layout == 1 || layout == 2) {
      for (int v = 0; v < perRecord; ++v) {
        if (!frameStream->ReadI16(&box[v])) return false;
      }
    } else {
      // The short record: signed bytes for the position, unsigned for the size.
      uint8_t b[4];
      if (!frameStream->ReadExact(b, 4)) return false;
      // Bytes FE 03 F0 08 become -2, 3, 240, 8.
      box[0] = static_cast<int8_t>(b[0]);
      box[1] = static_cast<int8_t>(b[1]);
      box[2] = b[2];
      box[3] = b[3];
    }
  }
  return true;
}

bool CTxZeroEffectExPZFParser::ReadLayers(CTxPZxStream* frameStream, TxPZxLayer* layers, uint8_t n,
                                          uint16_t* indexList) {
  for (int k = 0; k < n; ++k) {
    TxPZxLayer& layer = layers[k];
    uint8_t codeCount = 0;
    if (!frameStream->ReadU16(&indexList[k]) || !frameStream->ReadI16(&layer.x) || !frameStream->ReadI16(&layer.y) ||
        !frameStream->ReadU8(&codeCount)) {
      return false;
    }
    layer.codes = new (std::nothrow) uint8_t[codeCount ? codeCount : 1];
    if (!layer.codes) return false;
    layer.codeCount = codeCount;
    for (int c = 0; c < codeCount; ++c) {
      if (!frameStream->ReadU8(&layer.codes[c])) return false;
      // The four bytes of a special code must be taken here, or they would be read as the next
      // codes. A layer keeps one such code: with 101 and later 105 in its list, 105 and its value
      // remain.
      if (layer.codes[c] >= kFirstSpecialCode && layer.codes[c] <= kLastSpecialCode) {
        if (!frameStream->ReadU32(&layer.specialValue)) return false;
        layer.specialCode = layer.codes[c];
      }
    }
  }
  return true;
}

CTxPZxFrame* CTxZeroEffectExPZFParser::ReadFrame(int i, uint16_t* indexList) {
  CTxPZxStream frameStream;
  uint8_t layerCount = 0, boxByte = 0;
  TxPZxLayer* layers = BeginFrame(i, &frameStream, &layerCount, &boxByte, indexList);
  if (!layers) return nullptr;
  CTxPZxFrame* frame = nullptr;
  bool ok = true;
  if (boxByte) {
    auto* boxed = new (std::nothrow) CTxPZxZeroEffectExFrameBB;
    int16_t* values = nullptr;
    int valueCount = 0;
    uint8_t kind = 0;
    if (boxed) {
      ok = ReadBoxes(&frameStream, boxByte, &values, &valueCount, &kind);
      // The values go to the frame even after a failed read, since nothing else here frees them;
      // ok carries the failure on to the check after SetLayers.
      boxed->SetBoxes(values, valueCount, boxByte, kind);
    }
    frame = boxed;
  } else {
    frame = new (std::nothrow) CTxPZxZeroEffectExFrame;
  }
  if (!frame) {
    // SetLayers has not run yet, so the array still belongs to this method.
    delete[] layers;
    return nullptr;
  }
  // The frame owns the layers from here, so a failed read frees what it got so far.
  frame->SetLayers(layers, layerCount);
  if (!ok || !ReadLayers(&frameStream, layers, layerCount, indexList)) {
    frame->Release();
    return nullptr;
  }
  return frame;
}
