// What a shared object exports: the symbols its dynamic symbol table defines, read from the
// file, for the tests that hold a library to its export list.
#pragma once

#include <set>
#include <string>

namespace pm::test {

// The global and weak symbols that the shared object at `path` defines in its dynamic symbol
// table (not its imports, not the names of its symbol versions). Empty when the file is no
// 64-bit ELF object.
std::set<std::string> DefinedDynamicSymbols(const std::string& path);

}  // namespace pm::test
