// Text that a message brings by pointer, read only where its sender may point: anywhere for a
// message of this process, inside the desktop arena for one that another process sent (any
// other address is one of the sender's own). For the list box's and the multi-line entry
// field's messages; buffers they write to are checked with win::ParamPointerUsable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pm::controls {

// Copies at most `max` characters of the zero-terminated text at `p`. False, with nothing read,
// when `p` is null or may not be read, or when a text from another process does not end inside
// the arena. Lock not held.
bool ReadParamText(const char* p, std::string* out, size_t max = SIZE_MAX);

}  // namespace pm::controls
