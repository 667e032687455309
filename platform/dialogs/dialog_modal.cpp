// The modal loop of a dialog: WinProcessDlg, WinDismissDlg and WinDlgBox.
#include <algorithm>
#include <vector>

#include "dialogs/dialog_focus.h"
#include "dialogs/dialog_items.h"
#include "dialogs/dialog_state.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/window_state.h"

using namespace pm;
using namespace pm::dialogs;

namespace {

HWND TopLevel(HWND hwnd) {
  ArenaLock lock;
  return win::TopLevelOf(hwnd);
}

// The owner and its top-level window lose their input while the dialog runs. Only what was
// enabled is disabled, so that only that is enabled again afterwards.
std::vector<HWND> DisableOwners(HWND dlg) {
  std::vector<HWND> disabled;
  HWND owner = WinQueryWindow(dlg, QW_OWNER);
  HWND desktop = WinQueryDesktopWindow(0, 0);
  if (!owner || owner == desktop || owner == WinQueryObjectWindow(HWND_DESKTOP)) return disabled;
  for (HWND h : {owner, TopLevel(owner)}) {
    if (!h || h == dlg || std::find(disabled.begin(), disabled.end(), h) != disabled.end())
      continue;
    if (WinIsWindowEnabled(h) && WinEnableWindow(h, FALSE)) disabled.push_back(h);
  }
  return disabled;
}

// Enables what the modal loop disabled and WinDismissDlg has not enabled yet. A dialog destroyed
// while its loop ran has no record left; the loop's own list stands in for it.
void EnableOwners(HWND dlg, const std::vector<HWND>& ifForgotten = {}) {
  std::vector<HWND> disabled;
  if (!WithDialog(dlg, [&](DialogRecord& r) { disabled.swap(r.disabled); })) disabled = ifForgotten;
  for (HWND h : disabled)
    if (WinIsWindow(0, h)) WinEnableWindow(h, TRUE);
}

bool InsideDialog(HWND dlg, HWND hwnd) {
  return hwnd == dlg || ItemContaining(dlg, hwnd) != 0;
}

// When the dialog ends, the focus goes back to where it was before, unless the user has put it
// somewhere else meanwhile.
void RestoreFocus(HWND dlg, HWND before) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!before || !WinIsWindow(0, before) || InsideDialog(dlg, before)) return;
  bool ours = !focus || InsideDialog(dlg, focus) || focus == TopLevel(before);
  if (ours && WinIsWindowVisible(before) && WinIsWindowEnabled(before))
    WinSetFocus(HWND_DESKTOP, before);
}

}  // namespace

extern "C" {

ULONG WinProcessDlg(HWND hwndDlg) {
  if (!win::Ready()) return DID_ERROR;
  HAB hab = 0;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwndDlg);
    if (!w || (w->flags & (win::kWindowDesktop | win::kWindowObject)))
      return win::Fail(PMERR_INVALID_HWND, ULONG(DID_ERROR));
    if (!win::OwnedByCaller(*w)) return win::Fail(PMERR_CALL_FROM_WRONG_THREAD, ULONG(DID_ERROR));
    hwndDlg = w->self;
    hab = win::Self().hab;
  }
  if (!FrameProcOf(hwndDlg)) return win::Fail(PMERR_INVALID_HWND, ULONG(DID_ERROR));

  // Dismissed already, in WM_INITDLG for instance: the loop has nothing to wait for.
  if (!(QueryDialogFlags(hwndDlg) & FF_DLGDISMISSED)) {
    HWND before = WinQueryFocus(HWND_DESKTOP);
    std::vector<HWND> disabled = DisableOwners(hwndDlg);
    WithDialog(hwndDlg, [&](DialogRecord& r) {
      r.disabled.insert(r.disabled.end(), disabled.begin(), disabled.end());
      ++r.modalDepth;
    });
    if (!disabled.empty()) ChangeDialogFlags(hwndDlg, FF_OWNERDISABLED, 0);
    WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!focus || focus == hwndDlg || !InsideDialog(hwndDlg, focus))
      GiveFocusToSaved(hwndDlg);
    else
      SyncDefaultLook(hwndDlg, ItemContaining(hwndDlg, focus));

    QMSG qmsg;
    bool quit = false;
    while (WinIsWindow(0, hwndDlg) && !(QueryDialogFlags(hwndDlg) & FF_DLGDISMISSED)) {
      if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
        quit = true;
        break;
      }
      WinDispatchMsg(hab, &qmsg);
    }
    if (quit) {
      // WM_QUIT ends the dialog, and is put back for the loop that called it.
      if (WinIsWindow(0, hwndDlg)) WinDismissDlg(hwndDlg, DID_ERROR);
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
    }
    EnableOwners(hwndDlg, disabled);
    WithDialog(hwndDlg, [&](DialogRecord& r) { --r.modalDepth; });
    RestoreFocus(hwndDlg, before);
  }
  if (!WinIsWindow(0, hwndDlg)) return DID_ERROR;
  ULONG result = QueryDialogResult(hwndDlg);
  ChangeDialogFlags(hwndDlg, 0, FF_DLGDISMISSED | FF_OWNERDISABLED);
  return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  if (!win::Ready()) return FALSE;
  {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(hwndDlg);
    if (!w || (w->flags & (win::kWindowDesktop | win::kWindowObject)))
      return win::Fail(PMERR_INVALID_HWND, FALSE);
    hwndDlg = w->self;
  }
  SetDialogResult(hwndDlg, USHORT(usResult));
  ChangeDialogFlags(hwndDlg, FF_DLGDISMISSED, 0);
  // The owner is usable again before the dialog goes, so that the activation returns to it.
  EnableOwners(hwndDlg);
  if (WinIsWindowVisible(hwndDlg)) {
    bool active = WinQueryActiveWindow(HWND_DESKTOP) == hwndDlg;
    WinSetWindowPos(hwndDlg, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE | (active ? SWP_DEACTIVATE : 0));
  }
  // A modal loop waiting for a message wakes up and sees the dialog dismissed.
  int loops = 1;
  WithDialog(hwndDlg, [&](DialogRecord& r) { loops = r.modalDepth; });
  if (loops > 0) WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);
  return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  return result;
}

}  // extern "C"
