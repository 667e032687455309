// Moving, sizing, z-ordering and showing windows: the one path behind WinSetWindowPos,
// WinSetMultWindowPos, WinShowWindow and the first placement of a new window.
#pragma once

#include <pm/pmwin.h>

namespace pm::win {

// Applies `swp` to the window it names with PM's messages: WM_ADJUSTWINDOWPOS before the change
// (unless SWP_NOADJUST), then WM_SHOW when the visibility changed and WM_WINDOWPOSCHANGED
// (whose default handling sends WM_SIZE and WM_MOVE). The flags and the window must already be
// checked. False with the PM error set when the window is not one that can be positioned.
// Lock not held.
bool PositionWindow(SWP swp);

// The default handling of WM_WINDOWPOSCHANGED. Lock not held.
MRESULT DefaultWindowPosChanged(HWND hwnd, MPARAM mp1);

}  // namespace pm::win
