// The Application dialog: names the application to debug and its arguments.
#pragma once

#include <pm/pm.h>

namespace zoravent {

extern "C" MRESULT EXPENTRY AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
