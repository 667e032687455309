// The procedure that the dialog manager calls for a file dialog: it binds the dialog being
// created to its window and hands every message to the caller's procedure, or to
// WinDefFileDlgProc when there is none.
#pragma once

#include <pm/pm.h>

namespace pm::dialogs {

MRESULT EXPENTRY FileDialogShellProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm::dialogs
