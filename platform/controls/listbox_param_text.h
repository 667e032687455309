// Text that a message brings by pointer, read only where its sender may point: anywhere for a
// message of this process, only within what win::ParamRoom allows for one of another process.
// For the list box's and the multi-line entry field's messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pm::controls {

// Copies at most `max` characters of the zero-terminated text at `p`. False, with nothing read,
// when `p` is null or may not be read, or when a text from another process does not end inside
// what it may reach. Lock not held.
bool ReadParamText(const char* p, std::string* out, size_t max = SIZE_MAX);

}  // namespace pm::controls
