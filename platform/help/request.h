// F1 and WM_HELP in application windows: the default window procedure hands them to the help
// manager, which finds the help instance of the window and tells it what the request is about
// (the frame or dialog, and the control or menu item with the focus).
#pragma once

#include <pm/pmwin.h>

namespace pm::help {

// The instance tied to the window or to the nearest window above it: its parents first, then,
// from its top-level window, the owners. 0 when none.
HWND InstanceOfWindow(HWND hwnd);

}  // namespace pm::help
