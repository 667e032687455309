// Window text: kept in the arena window record by the platform's window procedures, so that
// another process can read it; set and queried through WM_SETWINDOWPARAMS and
// WM_QUERYWINDOWPARAMS as PM does.
#pragma once

#include <pm/pmwin.h>

#include "win/records.h"

namespace pm::win {

// Replaces the window's text with a copy in the arena; false when the arena is full. Lock held.
bool StoreText(WindowRecord& w, const char* text);

// The default handling of WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS for the text. Lock not
// held.
MRESULT DefaultWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp);

}  // namespace pm::win
