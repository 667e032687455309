// Focus, activation and capture: desktop-wide state that names windows and must follow them
// when they go away.
#pragma once

#include <pm/pmwin.h>

#include <vector>

namespace pm::win {

// Clears every reference to a window that is being freed. Lock held.
void WindowGone(HWND hwnd);

// Before windows are destroyed: moves the focus and the activation out of them. Lock not held.
void ReleaseFocusFrom(const std::vector<HWND>& dying);

// The top-level window (a child of the desktop) that contains `hwnd`, or 0. Lock held.
HWND TopLevelOf(HWND hwnd);

// The top-level window that becomes active when `top` stops being so: its owner's when that
// can be, else the frontmost other visible, enabled top-level window; never one of `excluded`.
// 0 when there is none. Lock held.
HWND NextToActivate(HWND top, const std::vector<HWND>& excluded);

}  // namespace pm::win
