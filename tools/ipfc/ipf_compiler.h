// The help compiler: help source in the documented subset of the IPF language (README.md in
// this folder) to a help library. Pure text processing: main.cpp reads and writes the files.
#pragma once

#include <string_view>
#include <vector>

#include "help/library.h"
#include "ipf_scanner.h"

namespace pm::ipfc {

struct Compiled {
  help::Library library;
  std::vector<Diagnostic> errors;  // in source order; the library is unusable when any exist

  bool Ok() const { return errors.empty(); }
};

// Compiles UTF-8 source. Every fault found is reported with its line; compiling goes on after
// one so that a single run shows as many as it can.
Compiled Compile(std::string_view source);

}  // namespace pm::ipfc
