// The calling process as OS/2 describes it: its information block (DosGetInfoBlocks), its
// environment (DosScanEnv), its exit list (DosExitList) and the ways it ends (DosExit). Process
// private; nothing here is kept in the arena.
#pragma once

#include <pm/pmdos.h>

namespace pm {

// Runs the exit list, once per process (later calls return at once): every routine is called
// with `termCode` (TC_EXIT, TC_KILLPROCESS, ...), in its order, until the list is empty.
void RunExitList(ULONG termCode);

// Ends the calling process as DosKillProcess ends another one: the exit list runs with
// TC_KILLPROCESS, the desktop is left, and the process dies of SIGKILL, so its parent sees a
// killed child.
[[noreturn]] void KillCurrentProcess();

}  // namespace pm
