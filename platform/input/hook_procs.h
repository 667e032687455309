// Where the procedure of a hook lies in this process. The module is loaded here if need be and
// kept loaded for as long as the process stays in the desktop, so that an address found once can
// be called again without looking it up.
#pragma once

#include <pm/pmtypes.h>

#include <cstdint>

namespace pm::input {

// The procedure at `offset` in `hmod` in this process, or null when this process cannot run it
// (another process's program, an unknown module, an offset outside it). Lock not held.
void* HookProcedure(HMODULE hmod, uint64_t offset);

// Changes whenever this process joins a desktop: module handles and hook records of an earlier
// desktop mean nothing in the new one.
uint64_t DesktopEpoch();

}  // namespace pm::input
