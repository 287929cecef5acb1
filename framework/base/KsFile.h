#pragma once
// Whole-resource and whole-file reading, the ".zt1" container and the small file operations over
// the data folder. Buffers of the readers come from MC_knlCalloc and go back with FreeFileBuffer.
//
// ".zt1" (little-endian): packed size (4), unpacked size (4), zlib stream of the packed size.
#include <cstdint>

// The whole resource in a new buffer and its size; null (size 0) when the name does not resolve,
// memory runs out or the copy fails.
uint8_t* LoadWholeResource(const char* name, int32_t* size);
void FreeFileBuffer(void* buffer);
// Whether the name resolves to a resource, and its size; nothing is read or kept open.
bool KsResourceExists(const char* name, int32_t* size);
// A resource's bytes, inflated as ".zt1" when unpack is set; a resource that does not inflate
// but has the stored-block layout gives its stored bytes. Null (size 0) on any failure.
uint8_t* KsReadResource(const char* name, bool unpack, int32_t* size);
// A data-folder file's bytes, inflated as ".zt1" when unpack is set (no stored-form fallback).
// Null when the file does not exist (size untouched) or on any other failure (size 0).
uint8_t* KsReadFile(const char* name, bool unpack, int32_t* size);
// KsReadFile and KsReadResource, unpacking when ".zt1" appears anywhere in the name.
uint8_t* KsLoadFileAuto(const char* name, int32_t* size);
uint8_t* KsLoadResourceAuto(const char* name, int32_t* size);
// The data folder's copy first (when tryDataFolder), else the resource of that name: a file put
// in the data folder overrides what the resource library ships.
uint8_t* KsLoadDataAuto(const char* name, int32_t* size, bool tryDataFolder = true);

int32_t KsFileOpen(const char* name, int32_t mode, int32_t access);
bool KsFileExists(const char* name);
// Writes length bytes at the file's start (created when missing, never truncated); true only
// when every byte was written. The handle, or the open's error, goes to handle when given.
bool KsFileWrite(int32_t* handle, const void* buffer, const char* name, int32_t length);
// Reads length bytes from the file's start; true only when every byte was read.
bool KsFileRead(int32_t* handle, void* buffer, const char* name, int32_t length);
bool KsFileDelete(const char* name);
// The file's size, 0 when it has no attributes.
int32_t KsFileSize(const char* name);
