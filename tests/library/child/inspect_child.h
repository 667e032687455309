// What the child commands of the inspection tests share: the report they fill, a window
// procedure that logs input into it, and the message loop.
#pragma once

#include <pm/pm.h>

#include "inspect_report.h"

namespace vimb::test {

// The report of this child, opened by the command.
extern InspectReport* gReport;

// Opens the report NAME and notes this process's facts in it. False when there is no report.
bool OpenReport(const char* name);

// Logs input, WM_SEM1 and the test's own messages of every window it serves, then passes them
// to WinDefWindowProc.
MRESULT EXPENTRY LoggingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void LogMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Notes window i of the report and its procedure.
void NoteWindow(ULONG i, HWND hwnd);

// Runs the thread's message loop until the desktop ends.
void Pump(HAB hab);

}  // namespace vimb::test
