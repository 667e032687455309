// WinFileDlg and WinFreeFileDlgList: the record checked, the dialog made from the standard
// template or the caller's, run modally, and its result left in the record.
#include <pm/pm.h>

#include <cstddef>
#include <memory>

#include "dialogs/filedlg_list.h"
#include "dialogs/filedlg_proc.h"
#include "dialogs/filedlg_setup.h"
#include "dialogs/filedlg_state.h"
#include "dialogs/filedlg_template.h"
#include "dialogs/resources.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::dialogs;

namespace {

// Whether lSRC lies inside the part of the record that the caller says it has.
bool CanReport(const FILEDLG& r) {
  return r.cbSize >= offsetof(FILEDLG, lSRC) + sizeof r.lSRC;
}

HWND Refuse(PFILEDLG pfild, LONG code, ERRORID error) {
  if (CanReport(*pfild)) pfild->lSRC = code;
  return win::Fail(error, HWND(0));
}

// 0 when the windows are usable for a dialog of this thread, else the PM error.
ERRORID CheckWindows(HWND hwndParent, HWND hwndOwner) {
  ArenaLock lock;
  if (!win::FindWindow(hwndParent) || (hwndOwner && !win::FindWindow(hwndOwner)))
    return PMERR_INVALID_HWND;
  if (!win::CurrentQueue()) return PMERR_NO_MSG_QUEUE;
  return 0;
}

}  // namespace

extern "C" {

HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  if (!win::Ready()) return 0;
  if (!pfild) return win::Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  if (pfild->cbSize < sizeof(FILEDLG))
    return Refuse(pfild, FDS_ERR_INVALID_VERSION, PMERR_INVALID_PARAMETERS);
  if (ERRORID error = CheckWindows(hwndParent, hwndOwner))
    return Refuse(pfild, FDS_ERR_INVALID_DIALOG, error);

  auto d = std::make_shared<FileDialog>();
  if (SetupFailure f = ReadFileDlgRecord(*pfild, d.get()); f.code != FDS_SUCCESSFUL)
    return Refuse(pfild, f.code, f.error);
  d->record = pfild;

  std::unique_ptr<FileDialogTemplate> standard;
  const DLGTEMPLATE* dlgTemplate = nullptr;
  if (d->fl & FDS_CUSTOM) {
    dlgTemplate = res::FindDialog(pfild->hMod, pfild->usDlgId);
    if (!dlgTemplate) return Refuse(pfild, FDS_ERR_DIALOG_LOAD_ERROR, PMERR_RESOURCE_NOT_FOUND);
  } else {
    standard = StandardFileDialogTemplate(d->fl, d->title, d->okText);
    dlgTemplate = &standard->dlg;
  }

  pfild->lReturn = 0;
  pfild->lSRC = FDS_SUCCESSFUL;
  pfild->papszFQFilename = nullptr;
  pfild->ulFQFCount = 0;
  pfild->sEAType = -1;
  HWND dlg = 0;
  {
    PendingFileDialog pending(d);
    dlg = WinCreateDlg(hwndParent, hwndOwner, FileDialogShellProc, dlgTemplate, pfild);
  }
  if (!dlg) {
    if (d->hwnd) ForgetFileDialog(d->hwnd);
    ERRORID error = WinGetLastError(win::Self().hab);
    return Refuse(pfild, FDS_ERR_DIALOG_LOAD_ERROR, error ? error : PMERR_INVALID_PARAMETERS);
  }
  ULONG result = WinProcessDlg(dlg);
  WinDestroyWindow(dlg);
  ForgetFileDialog(dlg);
  pfild->lReturn = LONG(result);
  return HWND(TRUE);
}

BOOL APIENTRY WinFreeFileDlgList(PAPSZ papszFQFilename) {
  if (!papszFQFilename) return TRUE;
  if (!FreeNameTable(papszFQFilename)) return win::Fail(PMERR_INVALID_PARAMETERS, BOOL(FALSE));
  return TRUE;
}

}  // extern "C"
