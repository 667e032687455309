#include "debug_dialog.h"

#include "file_name_dialog.h"
#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr FileNameDialog kDebuggerDialog = {
    "DebugProc",
    kDebuggerProgram,
    kDebugFileName,
    kDebugArguments,
    "Select Debug File Name",
    "The debugger file name can not be found.",
    13,
    true,
    12,
};

void DebugProcInit(HWND hwnd, AppRecord* record) {
  FileNameDialogInit(hwnd, record, kDebuggerDialog);
}

bool DebugProcCmdCtrl(HWND hwnd, USHORT id) {
  return FileNameDialogCommand(hwnd, id, kDebuggerDialog);
}

}  // namespace

extern "C" MRESULT EXPENTRY DebugProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DebugProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case UM_PLACE:
      SizeDialog(hwnd, nullptr, FALSE, TRUE);
      return nullptr;
    case WM_COMMAND:
      if (DebugProcCmdCtrl(hwnd, SHORT1FROMMP(mp1))) return nullptr;
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
