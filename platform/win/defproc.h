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

// Where a request for help goes: WinDefWindowProc calls it for F1 pressed in a window (msg
// WM_CHAR) and for WM_HELP that reached the default procedure (a BS_HELP button, a MIS_HELP menu
// item). The help manager sets it; TRUE means it handled the request.
using HelpRequestHandler = BOOL (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void SetHelpRequestHandler(HelpRequestHandler handler);

}  // namespace pm::win
