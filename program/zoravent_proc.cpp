#include "zoravent_proc.h"

#include <vimb/vimb.h>

#include "about_dialog.h"
#include "app_dialog.h"
#include "app_record.h"
#include "breakpoint.h"
#include "data_dialog.h"
#include "debug_dialog.h"
#include "debug_session.h"
#include "info_dialog.h"
#include "info_fill.h"
#include "mode_dialog.h"
#include "placement.h"
#include "resource_ids.h"
#include "windows_dialog.h"
#include "zoravent_target.h"

namespace zoravent {
namespace {

void ZoraventProcInit(HWND hwnd, AppRecord* record) {
  ProcInit(hwnd, record, FALSE);
  record->hwndData = WinLoadDlg(HWND_DESKTOP, hwnd, DataProc, NULLHANDLE, kDlgData, record);
  if (!record->hwndData) {
    ReportError("ZoraventProcInit", 1, 0);
  } else if (!WinLoadMenu(record->hwndData, NULLHANDLE, kMenuData)) {
    ReportError("ZoraventProcInit", 2, 0);
  } else {
    WinSendMsg(record->hwndData, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  }
  record->hwndMode = WinLoadDlg(HWND_DESKTOP, hwnd, ModeProc, NULLHANDLE, kDlgMode, record);
  if (!record->hwndMode) ReportError("ZoraventProcInit", 2, 0);
  record->hwndInfo = WinLoadDlg(HWND_DESKTOP, hwnd, InfoProc, NULLHANDLE, kDlgInfo, record);
  if (!record->hwndInfo) ReportError("ZoraventProcInit", 3, 0);
  record->debugging = FALSE;
  ProcessInfoInit(hwnd, kPtrBrowse, WM_BUTTON1DOWN, 0, 0, 0, VK_F11, KC_VIRTUALKEY, 0, VK_F12,
                  KC_VIRTUALKEY);
}

// Ends the debugger that the program started, at most once.
void EndDebugger(AppRecord* record) {
  if (record->debuggerPid) DosKillProcess(DKP_PROCESS, record->debuggerPid);
  record->debuggerPid = 0;
  record->debugging = FALSE;
}

void ZoraventProcDestroy(HWND hwnd, AppRecord* record) {
  record->cleanedUp = TRUE;
  ZoraventHighlight(record, record->hwndCurrent);
  StorePlace(hwnd, "ZOR", "ZoraventProcDestroy");
  if (record->hwndData && !WinDestroyWindow(record->hwndData))
    ReportError("ZoraventProcDestroy", 3, 0);
  if (record->hwndMode && !WinDestroyWindow(record->hwndMode))
    ReportError("ZoraventProcDestroy", 4, 0);
  if (record->hwndInfo && !WinDestroyWindow(record->hwndInfo))
    ReportError("ZoraventProcDestroy", 5, 0);
  record->hwndData = record->hwndMode = record->hwndInfo = 0;
  ProcessInfoRelease();
}

// Shows or hides a companion as its check box says. The check box's state is the truth: it may
// notify more than once for one change (a double click does), and the companions hide
// themselves by clicking it.
void Toggle(AppRecord* record, HWND hwnd, USHORT id, BOOL* shown, HWND companion) {
  BOOL checked =
      SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)) ? TRUE : FALSE;
  if (checked == *shown) return;
  if (!companion) {
    // A companion that could not be made: the box cannot promise it.
    WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(0), nullptr);
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return;
  }
  *shown = checked;
  WinShowWindow(companion, checked);
  if (checked && record->hwndCurrent && WinFrameFromWindow(record->hwndCurrent) == companion) {
    // The companion has just painted itself over the highlight of a target inside it.
    WinUpdateWindow(companion);
    ZoraventHighlight(record, record->hwndCurrent);
  }
}

BOOL ZoraventProcCmdCtrl(HWND hwnd, USHORT id) {
  AppRecord* record = RecordOf(hwnd);
  if (!record) return TRUE;
  switch (id) {
    case kCmdBrowse:
      if (record->hwndCurrent) ZoraventHighlight(record, record->hwndCurrent);
      record->hwndCurrent = record->hwndPrevious = 0;
      ProcessInfoSetBrowse(TRUE);
      return TRUE;
    case kCmdExit:
      EndDebugger(record);
      if (!record->cleanedUp) ZoraventProcDestroy(hwnd, record);
      WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      return TRUE;
    case kCmdProductInfo:
      WinDlgBox(HWND_DESKTOP, hwnd, AboutProc, NULLHANDLE, kDlgAbout, record);
      return TRUE;
    case kCmdGeneralHelp:
      WinSendMsg(record->hwndHelp, HM_EXT_HELP, nullptr, nullptr);
      return TRUE;
    case kCmdHelpIndex:
      WinSendMsg(record->hwndHelp, HM_HELP_INDEX, nullptr, nullptr);
      return TRUE;
    case kCmdUsingHelp:
      WinSendMsg(record->hwndHelp, HM_DISPLAY_HELP, nullptr, nullptr);
      return TRUE;
    case kCmdDebug:
      ZoraventProcDebug(hwnd);
      return TRUE;
    case kCmdEnum:
      WinDlgBox(HWND_DESKTOP, hwnd, WindowsProc, NULLHANDLE, kDlgWindows, record);
      return TRUE;
    case kCmdApplication:
      WinDlgBox(HWND_DESKTOP, hwnd, AppProc, NULLHANDLE, kDlgApplication, record);
      return TRUE;
    case kCmdDebugger:
      WinDlgBox(HWND_DESKTOP, hwnd, DebugProc, NULLHANDLE, kDlgDebugger, record);
      return TRUE;
    case kShowData:
      Toggle(record, hwnd, id, &record->showData, record->hwndData);
      return FALSE;
    case kShowInfo:
      Toggle(record, hwnd, id, &record->showInfo, record->hwndInfo);
      return FALSE;
    case kShowMode:
      Toggle(record, hwnd, id, &record->showMode, record->hwndMode);
      return FALSE;
    default:
      // Enter and Esc arrive as commands too; they must not end the main dialog.
      return TRUE;
  }
}

void TakeWindow(AppRecord* record, HWND window) {
  record->hwndCurrent = ZoraventSetHandle(record, window, FALSE);
  ZoraventFillDlg(record->hwndInfo);
}

// A window taken on purpose (not by mere movement while browsing) that a debugger's handle
// field named gets a breakpoint on its procedure.
void BreakpointTest(HWND hwnd, const AppRecord* record) {
  if (record->handleFromText && record->debugging && record->breakSet) ZoraventProcBreakpoint(hwnd);
}

void ZoraventProcSem1(HWND hwnd, ULONG bits) {
  AppRecord* record = RecordOf(hwnd);
  if (!record || record->cleanedUp) return;
  if (bits & PINFO_MOVED) TakeWindow(record, ProcessInfoQueryWindow());
  if (bits & PINFO_SNAPSHOT) {
    TakeWindow(record, ProcessInfoQueryWindow());
    BreakpointTest(hwnd, record);
  }
  // A selection takes the window that was clicked, which the hook took then; the pointer may
  // have moved on since. A toggle takes the window under the pointer now: the Browse command
  // toggles without the hook taking any.
  if (bits & PINFO_SELECTED) {
    TakeWindow(record, ProcessInfoQueryWindow());
  } else if (bits & PINFO_BROWSE_TOGGLED) {
    POINTL pointer{};
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    TakeWindow(record, WinWindowFromPoint(HWND_DESKTOP, &pointer, record->levelChild));
  }
  if (bits & (PINFO_SELECTED | PINFO_BROWSE_TOGGLED)) BreakpointTest(hwnd, record);
}

}  // namespace

extern "C" MRESULT EXPENTRY ZoraventProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      ZoraventProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case WM_COMMAND:
    case WM_CONTROL:
      if (ZoraventProcCmdCtrl(hwnd, SHORT1FROMMP(mp1))) return nullptr;
      break;
    case WM_SEM1:
      ZoraventProcSem1(hwnd, LONGFROMMP(mp1));
      break;
    case WM_TIMER:
      BreakpointPoll(hwnd, SHORT1FROMMP(mp1));
      break;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE)
        if (AppRecord* record = RecordOf(hwnd)) EndDebugger(record);
      break;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case UM_PLACE:
      SizeDialog(hwnd, "ZOR", FALSE, TRUE);
      return nullptr;
    case WM_DESTROY:
      if (AppRecord* record = RecordOf(hwnd); record && !record->cleanedUp) {
        EndDebugger(record);
        ZoraventProcDestroy(hwnd, record);
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
