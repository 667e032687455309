// The file dialog's procedures: the shell that the dialog manager calls, which hands every
// message to the caller's procedure (or to WinDefFileDlgProc), and WinDefFileDlgProc itself,
// the default processing of a file dialog.
#include "dialogs/filedlg_proc.h"

#include "dialogs/filedlg_actions.h"
#include "dialogs/filedlg_view.h"

namespace pm::dialogs {
namespace {

bool IsEnter(MPARAM mp1, MPARAM mp2) {
  USHORT fs = SHORT1FROMMP(mp1), vkey = SHORT2FROMMP(mp2);
  return (fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && (vkey == VK_ENTER || vkey == VK_NEWLINE);
}

// The lists act on Enter themselves (LN_ENTER, or the choice made already in a drop-down
// list); the key they pass on must not press the default button as well.
bool FocusInList(HWND dlg) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  for (USHORT id : {DID_FILES_LB, DID_DIRECTORY_LB, DID_DRIVE_CB, DID_FILTER_CB}) {
    HWND item = WinWindowFromID(dlg, id);
    if (item && (focus == item || WinIsChild(focus, item))) return true;
  }
  return false;
}

MRESULT Control(HWND dlg, FileDialog& d, USHORT id, USHORT code) {
  if (d.filling) return nullptr;
  switch (id) {
    case DID_FILES_LB:
      if (code == LN_SELECT) NameFromSelectedFile(dlg, d);
      if (code == LN_ENTER) TakeSelectedFiles(dlg, d);
      break;
    case DID_DIRECTORY_LB:
      if (code == LN_ENTER) EnterSelectedFolder(dlg, d);
      break;
    case DID_DRIVE_CB:
      if (code == CBN_LBSELECT) ChangeToSelectedDrive(dlg, d);
      break;
    case DID_FILTER_CB:
      if (code == CBN_LBSELECT) ChangeToSelectedType(dlg, d);
      break;
    default:
      break;
  }
  return nullptr;
}

}  // namespace

MRESULT EXPENTRY FileDialogShellProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FileDialogRef d = BindFileDialog(hwnd);
  // The caller's procedure finds the record in the window as soon as it starts.
  if (d && msg == WM_INITDLG) WinSetWindowPtr(hwnd, QWL_USER, d->record);
  PFNWP proc = d && d->userProc ? d->userProc : WinDefFileDlgProc;
  return proc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::dialogs

using namespace pm::dialogs;

extern "C" {

MRESULT APIENTRY WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FileDialogRef ref = FindFileDialog(hwnd);
  if (!ref) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  FileDialog& d = *ref;
  switch (msg) {
    case WM_INITDLG:
      ShowInitialState(hwnd, d);
      break;
    case WM_CONTROL:
      return Control(hwnd, d, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case WM_CHAR:
      if (IsEnter(mp1, mp2) && FocusInList(hwnd)) return MRFROMLONG(TRUE);
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          TakeName(hwnd, d, false);
          return nullptr;
        case DID_APPLY_PB:
          TakeName(hwnd, d, true);
          return nullptr;
        default:
          break;  // Cancel and the commands of a custom dialog end it with their id
      }
      break;
    case FDM_FILTER:
    case FDM_VALIDATE:
      return MRFROMLONG(TRUE);
    case FDM_ERROR:
      return MRFROMLONG(0);
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // extern "C"
