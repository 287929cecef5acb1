#pragma once
// Base of the section parsers: the source they read, the stream, the item table and the header
// check that accepts a single-section file or a ".pzx" container.
#include <cstdint>

class CTxPZxResource;
class CTxPZxStream;

class CTxPZxParserBase {
 public:
  // The container's magic and the size of its head: magic, version and three section offsets.
  static constexpr uint32_t kContainerHeadSize = 16;

  CTxPZxParserBase() = default;
  virtual ~CTxPZxParserBase();
  CTxPZxParserBase(const CTxPZxParserBase&) = delete;
  CTxPZxParserBase& operator=(const CTxPZxParserBase&) = delete;

  // Rewinds the stream; false when there is no open stream.
  virtual bool ReadHeader();
  virtual void Reset();
  // Holds the source; with ownStream the parser reads through a stream of its own borrowed from
  // the source's, otherwise through the source's stream itself.
  virtual void Attach(CTxPZxResource* source, bool ownStream);
  void Detach();

  bool SeekTable();
  // Entry index of the item table: its offset, which must lie inside the stream (limit, when
  // not 0, bounds it instead: the size of an inflated block the offsets point into).
  bool ReadItemOffset(uint16_t index, uint32_t count, uint32_t limit, uint32_t* offset);
  // Moves to item index of a table of count items; its offset, or -1 when the entry or the
  // offset lies outside the stream.
  int32_t SeekToItem(uint16_t index, uint32_t count);

  // The four bytes just read: the class magic with the expected version (a single-section file,
  // left just behind the magic), or "PZX" 1 (a container: the stream moves to the section's
  // offset, which must lie behind the container's head and inside the stream).
  static bool CheckHeader(const uint8_t* magic, CTxPZxStream* stream, int section, const char* classMagic,
                          uint8_t version);
  // Reads the four magic bytes and runs CheckHeader.
  bool ReadMagic(int section, const char* classMagic);
  // A compressed block at the position: inflated size, stored size, zlib stream (the inflated
  // size first, unlike ".zt1"). The inflated bytes in a new array and their number; null when
  // the sizes do not fit the stream or the limit, or the stream does not inflate.
  uint8_t* ReadCompressedBlock(uint32_t* size);

  uint32_t tablePosition = 0;
  CTxPZxResource* resource = nullptr;
  CTxPZxStream* stream = nullptr;
  uint8_t ownsStream = 0;
  uint8_t expectedVersion = 0;
};
