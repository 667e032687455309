// What the control functions of the process information hook share with the hook procedure:
// the notification it posts and the pointers it shows.
#pragma once

#include "inspect/process_info_records.h"

namespace vimb {

// Posts WM_SEM1 with `bit` to the notify window.
BOOL PostProcessInfo(const ProcessInfoControl& control, ULONG bit);

// ProcessInfoCallback as the PFN that WinSetHook and WinReleaseHook take.
PFN ProcessInfoHookPfn();

}  // namespace vimb
