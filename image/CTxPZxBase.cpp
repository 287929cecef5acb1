/*
 * Manages the life of a section's source and parser. AttachResource or OpenFile supplies the
 * source, Prepare opens it and has the parser read the header, and Close drops both.
 */
#include "CTxPZxBase.h"

#include "CTxPZxParserBase.h"
#include "CTxPZxResource.h"

#include <new>

CTxPZxBase::~CTxPZxBase() {
  // The parser goes before the source it reads from.
  delete parser;
  parser = nullptr;
  ReleaseResource();
}

void CTxPZxBase::ReleaseResource() { TxRelease(resource); }

bool CTxPZxBase::AttachResource(CTxPZxResource* source, bool own) {
  ReleaseResource();
  if (!source) return false;
  resource = source;
  resource->AddRef();
  if (!GetParser()) {
    ReleaseResource();
    return false;
  }
  ownStream = own ? 1 : 0;
  return true;
}

bool CTxPZxBase::OpenFile(const char* name, uint32_t mode, uint32_t /*reserved*/) {
  ReleaseResource();
  auto* source = new (std::nothrow) CTxPZxResource;
  if (!source) return false;
  if (!source->SetSource(name, mode) || !GetParser()) {
    // Nobody else holds the new source yet, so it is deleted directly.
    delete source;
    return false;
  }
  resource = source;
  ownStream = 1;
  return true;
}

bool CTxPZxBase::Prepare() {
  if (!resource || !resource->Open()) return false;
  CTxPZxParserBase* p = GetParser();
  if (!p) return false;
  // A parser that already has a source is not attached again when Prepare is repeated.
  if (!p->resource) p->Attach(resource, ownStream != 0);
  return p->ReadHeader();
}

void CTxPZxBase::Close() {
  delete parser;
  parser = nullptr;
  ReleaseResource();
}
