// The main dialog: the action bar's commands, the three check boxes that show and hide the
// companion dialogs, the process information hook's notifications that change the current
// target, and the clean-up that runs once when the program ends.
#pragma once

#include <pm/pm.h>

namespace zoravent {

extern "C" MRESULT EXPENTRY ZoraventProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
