// The library's initialisation and termination routine, called by the system when the first
// process of the desktop loads the library and when the last one frees it.
#include <pm/pm.h>

#include "core/shared_data.h"

namespace {

constexpr ULONG kInitialise = 0;
constexpr ULONG kTerminate = 1;

ULONG VimbInitTerm(HMODULE, ULONG flag) {
  if (flag == kInitialise) {
    // The host's runtime library needs no preparation. The shared data is set up here, once per
    // desktop; the processes that load the library later take it over on first use.
    vimb::SharedDataGet();
  } else if (flag == kTerminate) {
    vimb::SharedDataRelease();
  }
  return 1;
}

}  // namespace

EMU_MODULE_INITTERM(VimbInitTerm)
