#pragma once
// The usual ways to load a sprite set: create, open, prepare, load everything (or one item) and
// close. Every set has run-length images and zero-effect-ex frames.
#include <cstdint>

class CTxPZxFrame;
class CTxPZxMgr;
class CTxReference;
struct TxPZxLayer;

// The flip work buffer the loaders give the image section.
constexpr uint32_t kKsPzxFlipBufferSize = 5813;

// The whole set, owned by the caller; none (after an assertion) when it does not prepare, or
// when an item section cannot be loaded. A set whose file does not open loads as empty.
CTxPZxMgr* LoadTbxPzx(const char* name, bool fromPacked, bool keepAniFrameLists);
// The same with a palette file read from the packed resources and its palette selected before
// the items are made.
CTxPZxMgr* KsLoadPzxWithPalette(const char* name, const char* paletteName, int paletteIndex, bool fromPacked,
                                bool keepAniFrameLists);
// One item of a set, with one reference for the caller: kind 0 image, 1 frame, 2 animation.
// None for an index beyond the count, an unknown kind or a set that does not prepare. The
// item (with what it holds) outlives the set that made it.
CTxReference* KsLoadPzxPart(const char* name, int kind, int index, bool fromPacked);
// Layer i of a frame; an assertion and none when the frame has no layers or i lies outside.
TxPZxLayer* KsRecordAt(CTxPZxFrame* frame, int i);
