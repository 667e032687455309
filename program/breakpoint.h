// Setting a breakpoint on the current target's window procedure by driving the debugger's own
// windows: the address goes on the clipboard, the debugger's menu command opens its breakpoint
// dialog, and a 10 ms timer of the main dialog waits up to about 5 seconds for that dialog to
// fill it in and press its OK button.
#pragma once

#include "app_record.h"

namespace zoravent {

// Step 1, for a target named by a debugger's handle field: puts procText on the clipboard, posts
// the debugger's breakpoint command to its frame and starts the poll. An address of 0 only
// sounds the note alarm.
void ZoraventProcBreakpoint(HWND hwndMain);

// Step 2, one pass of the poll: fills the debugger's breakpoint dialog with the address step 1
// was given, and confirms it unless Verify is checked. How many windows its last search found;
// non-zero means the dialog was filled.
USHORT ZoraventProcTimer(HWND hwndMain);

// WM_TIMER of the main dialog: counts the poll's time and runs step 2 until it filled the dialog
// or gave up.
void BreakpointPoll(HWND hwndMain, ULONG timerId);

}  // namespace zoravent
