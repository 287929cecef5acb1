#pragma once
// Base of the section objects (images, frames, animations, palettes): owns a parser and holds
// the source the parser reads.
#include <cstdint>

class CTxPZxParserBase;
class CTxPZxResource;

class CTxPZxBase {
 public:
  CTxPZxBase() = default;
  virtual ~CTxPZxBase();
  CTxPZxBase(const CTxPZxBase&) = delete;
  CTxPZxBase& operator=(const CTxPZxBase&) = delete;

  // The parser, made on first use by the section class; none in the base.
  virtual CTxPZxParserBase* GetParser() { return nullptr; }
  // Holds a shared source; false (and the source let go) for a class without a parser.
  virtual bool AttachResource(CTxPZxResource* source, bool ownStream);
  // A new source of its own on the name; false when it cannot be set up. reserved is not read.
  virtual bool OpenFile(const char* name, uint32_t mode, uint32_t reserved);
  // Opens the source, attaches the parser and reads the header.
  virtual bool Prepare();
  // Deletes the parser and lets the source go.
  virtual void Close();
  // 0 images, 1 frames, 2 animations, 4 palettes.
  virtual int GetType() = 0;
  virtual int GetCount() = 0;

  CTxPZxParserBase* parser = nullptr;
  CTxPZxResource* resource = nullptr;
  uint8_t ownStream = 0;

 protected:
  void ReleaseResource();
};
