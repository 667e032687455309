/*
 * Runs the About dialog: WM_INITDLG prepares the OK button, UM_PLACE sizes the dialog, and
 * everything else, closing included, is left to WinDefDlgProc.
 */
#include "about_dialog.h"

#include <vimb/vimb.h>

#include "app_record.h"
#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

// A step that fails is reported under its own number and the next still runs, so the dialog opens
// anyway.
void AboutProcInit(HWND hwnd, AppRecord* record) {
  ProcInit(hwnd, record, FALSE);
  HWND ok = WinWindowFromID(hwnd, kAboutOk);
  if (!WinEnableWindow(ok, TRUE)) ReportError("AboutProcInit", 4, 0);
  if (!WinShowWindow(ok, TRUE)) ReportError("AboutProcInit", 5, 0);
  if (!WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr))
    ReportError("AboutProcInit", 6, 0);
}

}  // namespace

extern "C" MRESULT EXPENTRY AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      AboutProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case UM_PLACE:
      SizeDialog(hwnd, nullptr, FALSE, TRUE);
      return nullptr;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
