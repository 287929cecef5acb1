#pragma once
// Writing a file so that it is never found half written: the whole buffer goes to the name with
// ".tmp" added, which is then moved over the old file in one step.
#include <cstdint>

// False, with the old file of that name as it was, when the temporary file cannot be cleared,
// written whole or moved. The handle, or the open's error, goes to handle when given.
bool KsFileReplace(int32_t* handle, const void* buffer, const char* name, int32_t length);
