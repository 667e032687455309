// The selection rules of DosFindFirst and DosFindNext: OS/2 wildcard matching of names and the
// may-have and must-have attribute tests. The searches themselves are in find.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace pm {

// OS/2 wildcard matching, without regard to case: `*` is any run of characters, `?` any one.
// A pattern ending in ".*" also matches names without a dot ("*.*" matches "README"), and one
// ending in "." also matches names without an extension ("*." matches "README", not "a.txt").
bool Os2WildcardMatch(std::string_view pattern, std::string_view name);

// True when an entry with `attributes` (FILE_ bits) passes a search for `request`: the low byte
// says which of hidden, system and directory entries may appear (normal files always may;
// read-only and archived there do not filter), the high byte (MUST_HAVE_) which bits an entry
// must have. A must-have bit also allows what it demands.
bool FindAttributesMatch(uint32_t attributes, uint32_t request);

}  // namespace pm
