// Records that travel with a message to a window of another process. A pointer parameter is
// only usable in the receiving process when it points into the desktop arena, so the sender
// copies the record there, sends, and copies the answer back.
#pragma once

#include <pm/pmwin.h>

#include <cstddef>

namespace pm::win {

// True when the window belongs to a process other than the caller's. Lock not held.
bool WindowOfOtherProcess(HWND hwnd);

// Sends `msg` with mp1 pointing to `record` (cb bytes, copied back after the send).
MRESULT SendRecordMessage(HWND hwnd, ULONG msg, void* record, size_t cb, MPARAM mp2);

// Sends WM_SETWINDOWPARAMS or WM_QUERYWINDOWPARAMS with a WNDPARAMS whose text buffer travels
// with it (cchText bytes at pszText).
MRESULT SendWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* wp);

}  // namespace pm::win
