#include "debug_session.h"

#include <vimb/vimb.h>

#include "app_dialog.h"
#include "debug_args.h"
#include "debug_dialog.h"
#include "resource_ids.h"
#include "session_settings.h"

namespace zoravent {
namespace {

void SetDebugItemText(HWND hwndMain, PCSZ text) {
  MenuItemModify(WinWindowFromID(hwndMain, FID_MENU), MENU_BYID, kCmdDebug, kCmdDebug, text);
}

// The stored names of the program are used as they are, or its dialog asks for them first;
// false when the user cancelled the dialog.
bool NamesConfirmed(HWND hwndMain, AppRecord* record, const SessionProgram& program, BOOL useStored,
                    PFNWP dialogProc, USHORT dialogId) {
  if (useStored && SettingConfirmed(record->hini, program)) return true;
  return WinDlgBox(HWND_DESKTOP, hwndMain, dialogProc, NULLHANDLE, dialogId, record) == DID_OK;
}

}  // namespace

void ZoraventProcDebug(HWND hwndMain) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record) return;
  if (record->debugging) {
    ZoraventProcDebugStop(hwndMain);
    return;
  }
  SetDebugItemText(hwndMain, "Stop ~Debug");
  ZoraventProcDebugStart(hwndMain);
  if (!record->debugging) SetDebugItemText(hwndMain, "Start ~Debug");
}

void ZoraventProcDebugStart(HWND hwndMain) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record) return;
  HINI hini = record->hini;
  if (!NamesConfirmed(hwndMain, record, kDebuggerProgram, record->defaultDebugger, DebugProc,
                      kDlgDebugger))
    return;
  CHAR debugger[kSettingSize], debuggerArgs[kSettingSize];
  ReadSetting(hini, kDebuggerProgram.app, kDebuggerProgram.app, kDebuggerProgram.nameDefault,
              debugger);
  // Started with no arguments stored, the debugger gets none, not the dialog's suggestion.
  ReadSetting(hini, kDebuggerProgram.app, kArgumentsKey, "", debuggerArgs);
  if (!NamesConfirmed(hwndMain, record, kApplicationProgram, record->defaultApp, AppProc,
                      kDlgApplication))
    return;
  CHAR application[kSettingSize], applicationArgs[kSettingSize];
  ReadSetting(hini, kApplicationProgram.app, kApplicationProgram.app,
              kApplicationProgram.nameDefault, application);
  ReadSetting(hini, kApplicationProgram.app, kArgumentsKey, "", applicationArgs);

  CHAR block[kArgumentBlockSize];
  DebugArgumentBlock(debugger, debuggerArgs, application, applicationArgs, block);
  RESULTCODES result{};
  if (APIRET rc = DosExecPgm(nullptr, 0, EXEC_ASYNC, block, nullptr, &result, debugger)) {
    ReportError("ZoraventProcCmdCtrl", 11, rc);
    return;
  }
  record->debuggerPid = result.codeTerminate;
  // Pointing at the debugger's handle fields takes the window a field names.
  WinSendDlgItemMsg(record->hwndMode, kModeLevelChild, BM_CLICK, nullptr, nullptr);
  WinSendDlgItemMsg(record->hwndMode, kModeSourceHandle, BM_CLICK, nullptr, nullptr);
  record->debugging = TRUE;
}

void ZoraventProcDebugStop(HWND hwndMain) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record) return;
  if (record->debuggerPid) {
    APIRET rc = DosKillProcess(DKP_PROCESS, record->debuggerPid);
    if (rc != NO_ERROR && rc != ERROR_INVALID_PROCID) ReportError("ZoraventProcCmdCtrl", 21, rc);
  }
  record->debuggerPid = 0;
  record->debugging = FALSE;
  SetDebugItemText(hwndMain, "Start ~Debug");
}

}  // namespace zoravent
