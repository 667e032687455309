#include "data_dialog.h"

#include <vimb/vimb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app_record.h"
#include "data_view.h"
#include "place_value.h"
#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

struct ViewCommand {
  USHORT id;
  UCHAR view;
};
constexpr ViewCommand kViews[] = {
    {kCmdViewBytes, kViewBytes}, {kCmdViewLongs, kViewLongs}, {kCmdViewShorts, kViewShorts}};

// How much wider and higher the dialog is than its view, as the template lays them out: the
// view's size follows from the dialog's by these margins.
SIZEL gViewMargin{0, 0};

void DataProcInit(HWND hwnd, AppRecord* record) {
  ProcInit(hwnd, record, TRUE);
  if (!record) return;
  HWND view = WinWindowFromID(hwnd, kDataView);
  record->hwndDataView = view;
  SWP dialogPos{}, viewPos{};
  if (WinQueryWindowPos(hwnd, &dialogPos) && WinQueryWindowPos(view, &viewPos))
    gViewMargin = {dialogPos.cx - viewPos.cx, dialogPos.cy - viewPos.cy};
  // The columns are as wide as the digits of the view's own font.
  if (HPS hps = WinGetPS(view)) {
    POINTL box[TXTBOX_COUNT] = {};
    if (GpiQueryTextBox(hps, 1, const_cast<PCH>("0"), TXTBOX_COUNT, box)) {
      record->charWidth = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
    } else {
      ReportError("DataProcInit", 2, 0);
    }
    if (!WinReleasePS(hps)) ReportError("DataProcInit", 3, 0);
  } else {
    ReportError("DataProcInit", 1, 0);
  }
  PVOID text = nullptr;
  if (MemManager(&text, kDataTextSize)) {
    ReportError("DataProcInit", 4, 0);
  } else {
    record->dataText = static_cast<PCHAR>(text);
    std::memset(record->dataText, ' ', kDataTextSize);
    if (!WinSendMsg(view, MLM_SETIMPORTEXPORT, MPFROMP(record->dataText),
                    MPFROMLONG(kDataTextSize)))
      ReportError("DataProcInit", 5, 0);
    WinSendMsg(view, MLM_FORMAT, MPFROMSHORT(MLFIE_CFTEXT), nullptr);
  }
  record->dataView = kViewNone;
}

// Rebuilds the view from the target's window words as they are now.
void DataProcQueryView(AppRecord* record) {
  HWND view = record->hwndDataView;
  WinSendMsg(view, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(kDataTextSize));
  if (record->windowWords <= 0 || !record->dataText) return;
  HWND target = record->hwndCurrent;
  WindowWordReader reader{[target](LONG at) { return WinQueryWindowUShort(target, at); },
                          [target](LONG at) { return WinQueryWindowULong(target, at); }};
  auto& text = *reinterpret_cast<CHAR(*)[kDataTextSize]>(record->dataText);
  size_t length = DataViewText(record->dataView, record->windowWords, reader, text);
  if (length == 0) return;
  IPT at = 0;
  if (ULONG(LONGFROMMR(WinSendMsg(view, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(length)))) != length)
    ReportError("DataProcQueryView", 1, 0);
}

void DataProcCmdCtrl(HWND hwnd, USHORT id) {
  AppRecord* record = RecordOf(hwnd);
  auto chosen = std::find_if(std::begin(kViews), std::end(kViews),
                             [id](const ViewCommand& v) { return v.id == id; });
  if (!record || chosen == std::end(kViews)) return;
  WinSendMsg(record->hwndDataView, MLM_SETTABSTOP,
             MPFROMLONG(DataViewTabStop(chosen->view) * record->charWidth), nullptr);
  record->dataView = chosen->view;
  HWND menu = WinWindowFromID(hwnd, FID_MENU);
  for (const ViewCommand& v : kViews) MenuItemCheck(menu, MENU_BYID, v.id, v.id == id);
  DataProcQueryView(record);
}

// The view keeps its margins when the user sizes the dialog: it grows and shrinks with it.
void DataProcMLEPos(HWND hwnd, const SWP* next) {
  AppRecord* record = RecordOf(hwnd);
  if (!record || !next || !(next->fl & SWP_SIZE)) return;
  SWP now{}, view{};
  if (!WinQueryWindowPos(hwnd, &now)) {
    ReportError("DataProcMLEPos", 1, 0);
    return;
  }
  if (!WinQueryWindowPos(record->hwndDataView, &view)) {
    ReportError("DataProcMLEPos", 2, 0);
    return;
  }
  // The view grows and shrinks by what the dialog does. A view that stopped at nothing while the
  // dialog was smaller than its margins lost what the dialog lost beyond that; it is sized by the
  // margins instead, so that it comes back as it was rather than grow over the action bar.
  LONG cx = view.cx + next->cx - now.cx, cy = view.cy + next->cy - now.cy;
  if (view.cx + gViewMargin.cx != now.cx) cx = next->cx - gViewMargin.cx;
  if (view.cy + gViewMargin.cy != now.cy) cy = next->cy - gViewMargin.cy;
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  if (!WinSetWindowPos(record->hwndDataView, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE))
    ReportError("DataProcMLEPos", 3, 0);
}

void DataProcDestroy(HWND hwnd) {
  AppRecord* record = RecordOf(hwnd);
  if (!record) return;
  if (record->dataText) {
    PVOID text = record->dataText;
    if (MemManager(&text, 0)) ReportError("DataProcDestroy", 1, 0);
    record->dataText = nullptr;
  }
  SWP swp{};
  if (!WinQueryWindowPos(hwnd, &swp)) {
    ReportError("DataProcDestroy", 2, 0);
    return;
  }
  CHAR place[kPlaceFormatSize];
  std::snprintf(place, sizeof place, kPlaceFormat, long(swp.x), long(swp.y), long(swp.cx),
                long(swp.cy));
  if (!record->hini || !PrfWriteProfileString(record->hini, "LOC", "DATA", place))
    ReportError("DataProcDestroy", 3, 0);
}

}  // namespace

extern "C" MRESULT EXPENTRY DataProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DataProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case UM_PLACE: {
      AppRecord* record = RecordOf(hwnd);
      SizeDialog(hwnd, "DATA", FALSE, record && record->showData);
      return nullptr;
    }
    case WM_ADJUSTWINDOWPOS:
      DataProcMLEPos(hwnd, static_cast<const SWP*>(PVOIDFROMMP(mp1)));
      break;
    case WM_COMMAND:
    case WM_CONTROL:
      DataProcCmdCtrl(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE || SHORT1FROMMP(mp1) == SC_HIDE) {
        HideThroughMain(hwnd, kShowData);
        return nullptr;
      }
      break;
    case WM_CLOSE:
      HideThroughMain(hwnd, kShowData);
      return nullptr;
    case WM_DESTROY:
      DataProcDestroy(hwnd);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
