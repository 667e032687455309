// The Information dialog, the companion that shows everything the program knows about the
// current target. Its contents change only through ZoraventFillDlg.
#pragma once

#include <pm/pm.h>

namespace zoravent {

extern "C" MRESULT EXPENTRY InfoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
