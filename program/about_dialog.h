// The About dialog: names the program and says what it is for. Modal; shown at every start and
// from the Help menu's "Product information".
#pragma once

#include <pm/pm.h>

namespace zoravent {

// Its result is DID_OK when it is closed with "OK".
extern "C" MRESULT EXPENTRY AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace zoravent
