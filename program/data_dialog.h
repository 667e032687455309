// The Window Data dialog, the companion that shows the current target's window words as bytes,
// shorts or longs. The view is read when the user chooses it in the "View as" menu and does
// not follow the target by itself. The dialog is hidden, never closed, by the user.
#pragma once

#include <pm/pm.h>

namespace zoravent {

extern "C" MRESULT EXPENTRY DataProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
