// What a shared object exports and where it looks for its libraries, read from the file, for
// the tests that hold a library to its export list and the tree's objects to their search path.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pm::test {

// The global and weak symbols that the shared object at `path` defines in its dynamic symbol
// table (not its imports, not the names of its symbol versions). Empty when the file is no
// 64-bit ELF object.
std::set<std::string> DefinedDynamicSymbols(const std::string& path);

// The entries of the object's library search path (DT_RUNPATH, else DT_RPATH), empty entries
// included; an empty list when it has none, nullopt when the file is no 64-bit ELF object.
std::optional<std::vector<std::string>> LibrarySearchPath(const std::string& path);

}  // namespace pm::test
