#include "mode_dialog.h"

#include <vimb/vimb.h>

#include "placement.h"
#include "resource_ids.h"
#include "zoravent_target.h"

namespace zoravent {
namespace {

constexpr PCSZ kApp = "MODE";

BOOL Checked(HWND hwnd, USHORT id) {
  return SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)) ? TRUE : FALSE;
}

void Click(HWND hwnd, USHORT id) {
  WinSendDlgItemMsg(hwnd, id, BM_CLICK, nullptr, nullptr);
}

// The current target's highlight goes, and the target is forgotten, so that the next window
// taken is drawn afresh in the new way.
void ForgetTarget(AppRecord* record) {
  ZoraventHighlight(record, record->hwndCurrent);
  record->hwndCurrent = record->hwndPrevious = 0;
}

void ModeProcCmdCtrl(HWND hwnd, USHORT id) {
  AppRecord* record = RecordOf(hwnd);
  if (!record) return;
  switch (id) {
    case kModeDefaultApp:
      record->defaultApp = Checked(hwnd, id);
      break;
    case kModeDefaultDebugger:
      record->defaultDebugger = Checked(hwnd, id);
      break;
    case kModeBreakSet:
      record->breakSet = Checked(hwnd, id);
      break;
    case kModeBreakVerify:
      record->verify = Checked(hwnd, id);
      break;
    case kModeHiliteBoth:
    case kModeHiliteFill:
    case kModeHiliteNone:
    case kModeHiliteOutline: {
      ForgetTarget(record);
      static constexpr UCHAR kModes[] = {kHiliteBoth, kHiliteFill, kHiliteNone, kHiliteOutline};
      record->hiliteMode = kModes[id - kModeHiliteBoth];
      break;
    }
    case kModeLevelChild:
      record->levelChild = TRUE;
      ProcessInfoSetLevel(TRUE);
      break;
    case kModeLevelFrame:
      record->levelChild = FALSE;
      ProcessInfoSetLevel(FALSE);
      break;
    // Only Source Window highlights; a change either way takes the highlight away while it can
    // still be removed, and a later target is drawn afresh.
    case kModeSourceHandle:
      ForgetTarget(record);
      record->sourceWindow = FALSE;
      Click(hwnd, kModeLevelChild);
      break;
    case kModeSourceWindow:
      ForgetTarget(record);
      record->sourceWindow = TRUE;
      break;
    default:
      break;
  }
}

void ModeProcDestroy(HWND hwnd) {
  StorePlace(hwnd, "MODE", "ModeProcDestroy");
}

// The first letter of a setting, or of its default when it is missing.
CHAR Setting(HINI hini, PCSZ key, PCSZ fallback) {
  CHAR value[2] = {};
  if (!hini || !PrfQueryProfileString(hini, kApp, key, fallback, value, sizeof value))
    return fallback[0];
  return value[0] ? value[0] : fallback[0];
}

void Write(HINI hini, PCSZ key, CHAR letter) {
  CHAR value[2] = {letter, 0};
  if (hini) PrfWriteProfileString(hini, kApp, key, value);
}

CHAR YesNo(BOOL on) {
  return on ? 'Y' : 'N';
}

}  // namespace

extern "C" MRESULT EXPENTRY ModeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      ProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)), TRUE);
      break;
    case WM_CONTROL:
      ModeProcCmdCtrl(hwnd, SHORT1FROMMP(mp1));
      break;
    case WM_COMMAND:
      // Only Enter and Esc command this dialog; they would end it behind the main dialog's
      // back, so they hide it the way Close does.
      ModeProcCmdCtrl(hwnd, SHORT1FROMMP(mp1));
      HideThroughMain(hwnd, kShowMode);
      return nullptr;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_HIDE || SHORT1FROMMP(mp1) == SC_CLOSE) {
        HideThroughMain(hwnd, kShowMode);
        return nullptr;
      }
      break;
    case WM_CLOSE:
      HideThroughMain(hwnd, kShowMode);
      return nullptr;
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case UM_PLACE: {
      AppRecord* record = RecordOf(hwnd);
      SizeDialog(hwnd, "MODE", FALSE, record && record->showMode);
      return nullptr;
    }
    case WM_DESTROY:
      ModeProcDestroy(hwnd);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void ModeLoad(AppRecord* record) {
  HWND mode = record->hwndMode;
  HINI hini = record->hini;
  if (Setting(hini, "APP", "N") == 'Y') Click(mode, kModeDefaultApp);
  if (Setting(hini, "BREAK", "N") == 'Y') Click(mode, kModeBreakSet);
  if (Setting(hini, "DEBUG", "N") == 'Y') Click(mode, kModeDefaultDebugger);
  switch (Setting(hini, "HILITE", "O")) {
    case 'B':
      Click(mode, kModeHiliteBoth);
      break;
    case 'F':
      Click(mode, kModeHiliteFill);
      break;
    case 'N':
      Click(mode, kModeHiliteNone);
      break;
    case 'O':
      Click(mode, kModeHiliteOutline);
      break;
    default:
      break;
  }
  Click(mode, Setting(hini, "LEVEL", "C") == 'C' ? kModeLevelChild : kModeLevelFrame);
  Click(mode, Setting(hini, "SOURCE", "W") == 'W' ? kModeSourceWindow : kModeSourceHandle);
  if (Setting(hini, "VERIFY", "N") == 'Y') Click(mode, kModeBreakVerify);
}

void ModeSave(AppRecord* record) {
  HINI hini = record->hini;
  Write(hini, "APP", YesNo(record->defaultApp));
  Write(hini, "BREAK", YesNo(record->breakSet));
  Write(hini, "DEBUG", YesNo(record->defaultDebugger));
  Write(hini, "VERIFY", YesNo(record->verify));
  static constexpr CHAR kHilite[] = {'B', 'F', 'N', 'O'};
  Write(hini, "HILITE", record->hiliteMode < 4 ? kHilite[record->hiliteMode] : 'N');
  Write(hini, "LEVEL", record->levelChild ? 'C' : 'F');
  Write(hini, "SOURCE", record->sourceWindow ? 'W' : 'H');
}

}  // namespace zoravent
