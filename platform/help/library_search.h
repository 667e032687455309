// Finding and reading the help libraries that a help instance names, the way PM looks for them:
// a name with a folder or drive is taken as it is; a bare name is looked for in the current
// folder, then in each folder of the HELP environment variable (OS/2 paths separated by ';'),
// then in the folder of the program.
#pragma once

#include <pm/pmhelp.h>

#include <string>
#include <string_view>

#include "help/library.h"

namespace pm::help {

// The host path of the library file, or empty when it is nowhere to be found.
std::string FindLibraryFile(std::string_view name);

struct LibraryLoad {
  ULONG error = 0;     // 0, HMERR_OPEN_LIB_FILE, HMERR_READ_LIB_FILE or HMERR_INVALID_LIB_FILE
  std::string detail;  // for the error: which file and what is wrong with it
  LibrarySet set;
};

// Reads every library of `names` (one or more file names separated by blanks); text comes out
// in code page 850, ready to draw. The first library that fails fails the whole load.
LibraryLoad LoadLibraries(std::string_view names);

}  // namespace pm::help
