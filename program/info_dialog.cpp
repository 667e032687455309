#include "info_dialog.h"

#include <vimb/vimb.h>

#include <iterator>

#include "app_record.h"
#include "placement.h"
#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr char kHeading[] = "TITLE\tCLASS\tID\tHWND";
// The lineage columns' right edges, in average character widths of the lists' font.
constexpr LONG kTabStops[] = {20, 35, 40};

void InfoProcInit(HWND hwnd, AppRecord* record) {
  HWND sysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
  HWND parents = WinWindowFromID(hwnd, kInfoParents);
  HWND owners = WinWindowFromID(hwnd, kInfoOwners);
  LONG charWidth = SHORT1FROMMR(MRFROMLONG(DlgQueryDlgScale(parents)));
  ProcInit(hwnd, record, TRUE);
  if (!sysMenu || !parents || !owners) ReportError("InfoProcInit", 1, 0);
  LONG stops[std::size(kTabStops)];
  for (size_t i = 0; i < std::size(kTabStops); ++i) stops[i] = kTabStops[i] * charWidth;
  for (HWND list : {parents, owners}) {
    WinSendMsg(list, LM_SETTABSTOPS, MPFROMSHORT(std::size(stops)), MPFROMP(stops));
    WinSendMsg(list, LM_SETHDGTEXT, MPFROMSHORT(sizeof kHeading), MPFROMP(kHeading));
  }
}

void InfoProcDestroy(HWND hwnd) {
  StorePlace(hwnd, "INFO", "InfoProcDestroy");
}

}  // namespace

extern "C" MRESULT EXPENTRY InfoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InfoProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    // Enter and Esc arrive as commands, which would end the dialog behind the main dialog's back:
    // they hide it the way Close does.
    case WM_CLOSE:
    case WM_COMMAND:
      HideThroughMain(hwnd, kShowInfo);
      return nullptr;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_HIDE || SHORT1FROMMP(mp1) == SC_CLOSE) {
        HideThroughMain(hwnd, kShowInfo);
        return nullptr;
      }
      break;
    case UM_PLACE: {
      AppRecord* record = RecordOf(hwnd);
      SizeDialog(hwnd, "INFO", FALSE, record && record->showInfo);
      return nullptr;
    }
    case WM_DESTROY:
      InfoProcDestroy(hwnd);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
