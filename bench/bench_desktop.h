// A desktop of its own for a benchmark program, so that it measures on a quiet desktop and
// leaves nothing behind. Not for the tests, which have their fixture.
#pragma once

#include <pm/pm.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace pm::bench {

// Creates and joins the desktop "<prefix>-<pid>"; says so on stderr and answers false when it
// cannot. EmuEndDesktop ends it.
inline bool StartBenchDesktop(const std::string& prefix) {
  std::string name = prefix + "-" + std::to_string(getpid());
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  options.pszName = name.c_str();
  if (EmuCreateDesktop(&options) == NO_ERROR) return true;
  std::fprintf(stderr, "cannot create the desktop %s\n", name.c_str());
  return false;
}

}  // namespace pm::bench
