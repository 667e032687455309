// The Debugger dialog: names the debugger and its arguments (ipmd.exe and /i unless the profile
// holds others).
#pragma once

#include <pm/pm.h>

namespace zoravent {

extern "C" MRESULT EXPENTRY DebugProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
