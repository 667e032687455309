// What the dialog manager keeps about each dialog of this process: the frame procedure that the
// dialog procedure subclassed, the windows its modal loop disabled, and the default button look.
// The result, the dismissed flag, the default button and the focus to restore live in the frame
// words (QWS_RESULT, QWS_FLAGS, QWL_DEFBUTTON, QWL_HWNDFOCUSSAVE), where PM keeps them and any
// process can read them; a dialog whose class has no such words keeps them here instead.
// Process-local; never call a window procedure while a DialogRecord is borrowed.
#pragma once

#include <pm/pm.h>

#include <functional>
#include <vector>

namespace pm::dialogs {

struct DialogRecord {
  PFNWP frameProc = nullptr;   // what WinDefDlgProc passes the messages on to
  std::vector<HWND> disabled;  // windows the modal loop disabled and must enable again
  HWND focusBefore = 0;        // the focus when the modal loop began
  HWND defaultLook = 0;        // the push button that shows the default look now
  int modalDepth = 0;          // WinProcessDlg calls running for the dialog
  // Stand-ins for the frame words of a dialog whose class has none.
  USHORT flags = 0;
  USHORT result = 0;
  HWND defButton = 0;
  HWND focusSave = 0;
};

// Starts keeping a record for a new dialog (and forgets records of windows that are gone).
void RegisterDialog(HWND hwnd, PFNWP frameProc);
void ForgetDialog(HWND hwnd);
// Calls `use` with the dialog's record while it is borrowed; false when there is none.
bool WithDialog(HWND hwnd, const std::function<void(DialogRecord&)>& use);
PFNWP FrameProcOf(HWND hwnd);

// The dialog's QWS_FLAGS and QWS_RESULT, or their stand-ins.
USHORT QueryDialogFlags(HWND hwnd);
void ChangeDialogFlags(HWND hwnd, USHORT set, USHORT clear);
USHORT QueryDialogResult(HWND hwnd);
void SetDialogResult(HWND hwnd, USHORT result);
// QWL_DEFBUTTON and QWL_HWNDFOCUSSAVE, or their stand-ins.
HWND QueryDialogWindow(HWND hwnd, LONG index);
void SetDialogWindow(HWND hwnd, LONG index, HWND value);

}  // namespace pm::dialogs
