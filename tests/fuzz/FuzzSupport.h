#pragma once
// What the fuzz targets share: the check that stops both drivers on a broken promise, the
// platform started once for the process as the host starts it, and the data folder's files.
#include "SpriteSetOs.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// Not an assertion of the code under test: a promise of the loader that an input broke. Both
// libFuzzer and the driver take the trap as a failure and keep the input.
#define FUZZ_CHECK(cond) ((cond) ? static_cast<void>(0) : wipi::FuzzFail(#cond, __FILE__, __LINE__))

namespace wipi {

[[noreturn]] void FuzzFail(const char* what, const char* file, int line);

// The platform on a library whose files the target replaces at will. With app, startClet has
// run too, with the application object linked into the target.
SpriteSetPlatform& FuzzPlatform(bool app);
// Starts the platform (and the application, when one ran) again after an assertion shut it
// down; whether it had to.
bool FuzzEnsureUp(SpriteSetPlatform& platform);

std::string Bytes(const uint8_t* data, size_t size);

// Every file under the folder by its relative path, with its bytes; the assertion log is left
// out, since a refusal may write it.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles ReadFolder(const std::filesystem::path& dir);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Reads every byte of a buffer, so that the sanitizers see one that is shorter than its size.
uint32_t TouchAll(const void* data, size_t size);

}  // namespace wipi
