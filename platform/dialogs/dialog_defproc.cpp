// WinDefDlgProc: what a dialog does with the messages its procedure leaves to the default. The
// rest goes on to the procedure of the dialog's own class, the frame's.
#include "dialogs/dialog_focus.h"
#include "dialogs/dialog_items.h"
#include "dialogs/dialog_keys.h"
#include "dialogs/dialog_state.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::dialogs;

namespace {

MRESULT PassOn(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP frameProc = FrameProcOf(hwndDlg);
  if (frameProc && frameProc != WinDefDlgProc) return frameProc(hwndDlg, msg, mp1, mp2);
  return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}

}  // namespace

extern "C" {

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!win::Ready()) return nullptr;
  {
    ArenaLock lock;
    if (!win::FindWindow(hwndDlg)) return win::Fail(PMERR_INVALID_HWND, MRESULT(nullptr));
  }
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_CHAR:
      if (DialogKey(hwndDlg, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      // Closing a dialog cancels it, whatever its procedure does with the Cancel command.
      WinDismissDlg(hwndDlg, DID_CANCEL);
      return nullptr;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) {
        WinPostMsg(hwndDlg, WM_CLOSE, nullptr, nullptr);
        return nullptr;
      }
      break;
    case WM_ACTIVATE: {
      // Activation gives the focus back to an item without the dialog manager moving it; the
      // default button look follows it all the same.
      MRESULT r = PassOn(hwndDlg, msg, mp1, mp2);
      if (SHORT1FROMMP(mp1))
        if (HWND item = ItemContaining(hwndDlg, WinQueryFocus(HWND_DESKTOP)))
          SyncDefaultLook(hwndDlg, item);
      return r;
    }
    case WM_DESTROY: {
      MRESULT r = PassOn(hwndDlg, msg, mp1, mp2);
      ForgetDialog(hwndDlg);
      return r;
    }
    default:
      break;
  }
  return PassOn(hwndDlg, msg, mp1, mp2);
}

}  // extern "C"
