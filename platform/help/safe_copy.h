// Copying what a caller's pointer points to without trusting the pointer: tables and strings
// handed to the help manager are read through the kernel, so a wild pointer is an error for
// the caller and not a crash. Where the host refuses that kind of read, memory is read
// directly and only null pointers are caught.
#pragma once

#include <cstddef>
#include <string>

namespace pm::help {

// True when all `bytes` at `from` could be copied to `to`.
bool SafeRead(const void* from, void* to, size_t bytes);

// True when all `bytes` of `from` could be written to `to`.
bool SafeWrite(void* to, const void* from, size_t bytes);

// The zero-terminated string at `from`, at most `maxBytes` long. False when it cannot be read
// or has no terminator within the limit.
bool SafeReadString(const char* from, size_t maxBytes, std::string* out);

}  // namespace pm::help
