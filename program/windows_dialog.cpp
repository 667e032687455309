/*
 * Runs the Windows List dialog. Fill enumerates the windows, and the callback WindowsListAddLine
 * formats each one with WindowsListLine and appends it to the list. No handle is stored beside a
 * line: on OK, Choose reads the text back and WindowsListLineWindow recovers the handle from its
 * last field, so the two line functions must agree on the format. The AppRecord passed at
 * WM_INITDLG links the steps, carrying the list's handle, the row to select and the current
 * target.
 */
#include "windows_dialog.h"

#include <vimb/vimb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "class_index_names.h"
#include "info_fill.h"
#include "placement.h"
#include "resource_ids.h"
#include "zoravent_target.h"

namespace zoravent {
namespace {

constexpr char kHeading[] = "TITLE\tCLASS\tID\tHWND";
// The columns' right edges, in average character widths of the list's font.
constexpr LONG kTabStops[] = {25, 45, 60};
constexpr LONG kTitleSize = 101;
// Must equal the array size in WindowsListLine's signature, which takes its buffer by reference to
// an array of 256.
constexpr SHORT kLineSize = 256;

// Copies at most size - 1 characters, a tab becoming a blank.
void CopyField(PCSZ from, PSZ to, size_t size) {
  // The n + 1 keeps room for the zero, so size must be at least 1. A null source gives an empty
  // string.
  size_t n = 0;
  for (; from && from[n] && n + 1 < size; ++n) to[n] = from[n] == '\t' ? ' ' : from[n];
  to[n] = 0;
}

void Fill(AppRecord* record) {
  // Cleared first, so that a row left from an earlier fill is not selected when the target is no
  // longer listed.
  record->windowsListRow = -1;
  EnumWindows(HWND_DESKTOP, WindowsListAddLine, ULONG_PTR(record));
  if (record->windowsListRow >= 0) {
    WinSendMsg(record->hwndWindowsList, LM_SELECTITEM, MPFROMSHORT(record->windowsListRow),
               MPFROMLONG(TRUE));
  }
}

void WindowsProcInit(HWND hwnd, AppRecord* record) {
  ProcInit(hwnd, record, FALSE);
  if (!record) return;
  HWND list = WinWindowFromID(hwnd, kWindowsList);
  LONG charWidth = SHORT1FROMMR(MRFROMLONG(DlgQueryDlgScale(list)));
  LONG stops[std::size(kTabStops)];
  // The stops are wanted in pels: with characters 6 wide, 25, 45 and 60 become 150, 270 and 360.
  for (size_t i = 0; i < std::size(kTabStops); ++i) stops[i] = kTabStops[i] * charWidth;
  WinSendMsg(list, LM_SETTABSTOPS, MPFROMSHORT(std::size(stops)), MPFROMP(stops));
  WinSendMsg(list, LM_SETHDGTEXT, MPFROMSHORT(sizeof kHeading), MPFROMP(kHeading));
  // Has to be set before Fill, because the callback finds the list through the record.
  record->hwndWindowsList = list;
  Fill(record);
}

// OK: the chosen line's window becomes the target; the place is stored whether or not a line
// was chosen.
void Choose(HWND hwnd, AppRecord* record) {
  HWND list = record->hwndWindowsList;
  SHORT row = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
  if (row != LIT_NONE) {
    record->hwndPrevious = record->hwndCurrent;
    // Starts out empty, so that a failed query leaves a line without a tab, which yields
    // NULLHANDLE.
    CHAR line[kLineSize] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, kLineSize), MPFROMP(line));
    record->hwndCurrent = ZoraventSetHandle(record, WindowsListLineWindow(line), TRUE);
    ZoraventFillDlg(record->hwndInfo);
  }
  StorePlace(hwnd, "WIN", "WindowsProc");
}

void Refresh(HWND hwnd, AppRecord* record) {
  HWND button = WinWindowFromID(hwnd, kWindowsRefresh);
  // Disabled while the list is emptied and filled again, so the button cannot start a second
  // refill.
  WinEnableWindow(button, FALSE);
  WinSendMsg(record->hwndWindowsList, LM_DELETEALL, nullptr, nullptr);
  Fill(record);
  WinEnableWindow(button, TRUE);
}

// true when the command is consumed and the dialog stays open.
bool WindowsProcCmdCtrl(HWND hwnd, USHORT id) {
  AppRecord* record = RecordOf(hwnd);
  if (!record) return false;
  switch (id) {
    case DID_OK:
      Choose(hwnd, record);
      // Not consumed, so WinDefDlgProc gets the command and closes the dialog.
      return false;
    case kWindowsRefresh:
      Refresh(hwnd, record);
      return true;
    default:
      return false;
  }
}

}  // namespace

void WindowsListLine(PCSZ title, PCSZ designation, USHORT id, HWND window, CHAR (&line)[256]) {
  CHAR titleField[kTitleSize], classField[CLASSNAME_SIZE];
  CopyField(title && *title ? title : "< none >", titleField, sizeof titleField);
  CopyField(designation, classField, sizeof classField);
  // Id 12 and handle 0x1A2B end the line as "  12", a tab and "00001A2B".
  std::snprintf(line, sizeof line, "%-s\t%s\t%4d\t%08lX", titleField, classField, int(id),
                static_cast<unsigned long>(window));
}

HWND WindowsListLineWindow(PCSZ line) {
  PCSZ tab = line ? std::strrchr(line, '\t') : nullptr;
  if (!tab) return NULLHANDLE;
  CHAR number[16];
  // Adds the prefix that makes strtoul with base 0 read hexadecimal: "00001A2B" becomes
  // "0x00001A2B". At most eight digits are taken, so 11 of the 16 characters are used.
  std::snprintf(number, sizeof number, "0x%.8s", tab + 1);
  char* end = nullptr;
  unsigned long value = std::strtoul(number, &end, 0);
  // Anything left unread means that the field was not a number. An empty field fails too: of "0x"
  // just the 0 is read, and end stops at the x.
  return *end ? NULLHANDLE : HWND(value);
}

ULONG EXPENTRY WindowsListAddLine(HWND window, ULONG_PTR user) {
  auto* record = reinterpret_cast<AppRecord*>(user);
  CHAR title[kTitleSize];
  WindowTextQuery(record, window, kTitleSize, title);
  CHAR className[CLASSNAME_SIZE] = {};
  WinQueryClassName(window, sizeof className, className);
  CHAR line[kLineSize];
  WindowsListLine(title, ClassDesignation(ClassNameQueryIndex(className), className),
                  WinQueryWindowUShort(window, QWS_ID), window, line);
  SHORT row = SHORT1FROMMR(
      WinSendMsg(record->hwndWindowsList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line)));
  // LM_INSERTITEM reports errors as negative values, which must not be kept as a row.
  if (window == record->hwndCurrent && row >= 0) record->windowsListRow = row;
  return 0;
}

extern "C" MRESULT EXPENTRY WindowsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WindowsProcInit(hwnd, static_cast<AppRecord*>(PVOIDFROMMP(mp2)));
      break;
    case UM_PLACE:
      SizeDialog(hwnd, "WIN", FALSE, TRUE);
      return nullptr;
    case WM_COMMAND:
      if (WindowsProcCmdCtrl(hwnd, SHORT1FROMMP(mp1))) return nullptr;
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace zoravent
