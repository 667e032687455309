/*
 * Runs the application dialog by handing initialisation and commands to the shared file name
 * dialog code, with one constant description telling it which fields and messages to use.
 */
#include "app_dialog.h"

#include "file_name_dialog.h"
#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

// Initialisation and command handling must both get this same description, or they would work on
// different fields.
constexpr FileNameDialog kApplicationDialog = {
    "AppProc",
    kApplicationProgram,
    kAppFileName,
    kAppArguments,
    "Select Application File Name",
    "The application file name can not be found.",
    12,
    false,
    13,
};

void AppProcInit(HWND hwnd, AppRecord* record) {
  FileNameDialogInit(hwnd, record, kApplicationDialog);
}

bool AppProcCmdCtrl(HWND hwnd, USHORT id) {
  return FileNameDialogCommand(hwnd, id, kApplicationDialog);
}

}  // namespace

extern "C" MRESULT EXPENTRY AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      AppProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case UM_PLACE:
      SizeDialog(hwnd, nullptr, FALSE, TRUE);
      return nullptr;
    case WM_COMMAND:
      // False means the command wasn't handled here, so it goes on to WinDefDlgProc.
      if (AppProcCmdCtrl(hwnd, SHORT1FROMMP(mp1))) return nullptr;
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
