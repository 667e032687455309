// Making a dialog out of windows: the template loader (WinCreateDlg, WinLoadDlg) and the message
// box both turn a frame into a dialog with these steps.
#pragma once

#include <pm/pm.h>

namespace pm::dialogs {

// Subclasses the frame with the dialog procedure (WinDefDlgProc when null) and starts keeping
// its record. False, with the error set, when the frame cannot be subclassed.
bool AdoptAsDialog(HWND frame, PFNWP dlgProc);

// Remembers the first default push button (the item answering DLGC_DEFAULT) in QWL_DEFBUTTON.
void NoteDefaultButton(HWND dlg);

// Sends WM_INITDLG and applies its answer: when the procedure did not set the focus, the
// suggested item is remembered in QWL_HWNDFOCUSSAVE, and receives the focus at once when the
// dialog is to show now. Shows the dialog when `show`, unless it was dismissed meanwhile. False
// when the dialog was destroyed during WM_INITDLG.
bool InitDialog(HWND dlg, PVOID createParams, bool show);

}  // namespace pm::dialogs
