#include "placement.h"

#include <vimb/vimb.h>

#include <cstdio>

#include "place_value.h"

namespace zoravent {
namespace {

HINI ProfileOf(HWND hwnd) {
  AppRecord* record = RecordOf(hwnd);
  return record ? record->hini : NULLHANDLE;
}

}  // namespace

AppRecord* ProcInit(HWND hwnd, AppRecord* record, BOOL adjustSysMenu) {
  if (!WinSetWindowPtr(hwnd, 0, record)) ReportError("ProcInit", 1, 0);
  if (adjustSysMenu) {
    HWND sysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
    MenuItemEnable(sysMenu, MENU_BYID, SC_CLOSE, FALSE);
    MenuItemEnable(sysMenu, MENU_BYID, SC_HIDE, TRUE);
  }
  WinPostMsg(hwnd, UM_PLACE, nullptr, nullptr);
  return record;
}

BOOL SizeDialog(HWND hwnd, PCSZ key, BOOL ignoreSize, BOOL show) {
  SWP now{};
  WinQueryWindowPos(hwnd, &now);
  if (!key) return WinSizeFrame(hwnd, 50, SHORT(now.cx), SHORT(now.cy), nullptr) ? TRUE : FALSE;

  FRAMEPLACE computed{};
  WinSizeFrame(hwnd, 50, ignoreSize ? 0 : SHORT(now.cx), ignoreSize ? 0 : SHORT(now.cy), &computed);
  Place fallback{computed.x, computed.y, computed.cx, computed.cy};
  // Without a profile of its own the program reads no other; a missing value is the default.
  CHAR stored[kPlaceTextSize] = {};
  if (HINI hini = ProfileOf(hwnd))
    PrfQueryProfileString(hini, "LOC", key, "", stored, sizeof stored);
  Place place = stored[0] ? UsablePlace(LocParse(stored), fallback,
                                        WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                        WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN),
                                        WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR))
                          : fallback;
  ULONG flags = SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : 0);
  if (!WinSetWindowPos(hwnd, HWND_TOP, place.x, place.y, place.cx, place.cy, flags)) {
    ReportError("SizeDialog", 1, 0);
    return FALSE;
  }
  return TRUE;
}

void HideThroughMain(HWND hwnd, USHORT checkBox) {
  AppRecord* record = RecordOf(hwnd);
  if (record && record->hwndMain)
    WinSendDlgItemMsg(record->hwndMain, checkBox, BM_CLICK, nullptr, nullptr);
}

void StorePlace(HWND hwnd, PCSZ key, PCSZ function) {
  SWP swp{};
  if (!WinQueryWindowPos(hwnd, &swp)) {
    ReportError(function, 1, 0);
    return;
  }
  CHAR text[kPlaceFormatSize];
  std::snprintf(text, sizeof text, kPlaceFormat, long(swp.x), long(swp.y), long(swp.cx),
                long(swp.cy));
  HINI hini = ProfileOf(hwnd);
  if (hini && !PrfWriteProfileString(hini, "LOC", key, text)) ReportError(function, 2, 0);
}

}  // namespace zoravent
