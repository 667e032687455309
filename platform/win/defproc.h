// Extension points of the default window procedure for the subsystems built on the window
// manager.
#pragma once

#include <pm/pmwin.h>

#include <atomic>

namespace pm::win {

// What WinDefWindowProc does on WM_MOUSEMOVE besides answering TRUE: the input subsystem sets
// the arrow pointer there, as PM does.
using MouseMoveDefault = void (*)(HWND hwnd);
void SetMouseMoveDefault(MouseMoveDefault handler);

}  // namespace pm::win
