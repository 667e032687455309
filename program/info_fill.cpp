#include "info_fill.h"

#include <vimb/vimb.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "class_index_names.h"
#include "resource_ids.h"
#include "windows_dialog.h"
#include "zoravent_target.h"

namespace zoravent {
namespace {

constexpr LONG kTitleSize = 101;
constexpr SHORT kProcessTextSize = 51;

void SetText(HWND hwndInfo, USHORT id, PCSZ text, PCSZ function, USHORT number) {
  if (!WinSetDlgItemText(hwndInfo, id, text)) ReportError(function, number, 0);
}

void AddPieces(HWND list, PCSZ text) {
  CHAR piece[STYLES_TEXTSIZE];
  for (PCSZ p = text; *p;) {
    PCSZ comma = std::strchr(p, ',');
    if (!comma) break;  // the remainder after the last comma is empty, or not a whole name
    size_t n = std::min(size_t(comma - p), sizeof piece - 1);
    std::memcpy(piece, p, n);
    piece[n] = 0;
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(piece));
    p = comma + 1;
  }
}

void FillStyles(HWND hwndInfo, HWND window, PCSZ className, const CLASSINFO* info) {
  HWND list = WinWindowFromID(hwndInfo, kInfoStyles);
  if (!LONGFROMMR(WinSendMsg(list, LM_DELETEALL, nullptr, nullptr)))
    ReportError("ZoraventFillDlg", 8, 0);
  StyleNames names{};
  CHAR text[16];
  names.style = info ? info->flClassStyle : 0;
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(names.style));
  WinSetDlgItemText(hwndInfo, kInfoClassStyle, text);
  StyleAddStyles(&names, STYLES_CLASS, className);
  names.style = WinQueryWindowULong(window, QWL_STYLE);
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(names.style));
  WinSetDlgItemText(hwndInfo, kInfoWindowStyle, text);
  StyleAddStyles(&names, STYLES_WINDOW, className);
  StyleAddStyles(&names, STYLES_CONTROL, className);
  for (int index = 1; index < CLASSINDEX_COUNT; ++index) AddPieces(list, names.classTexts[index]);
  AddPieces(list, names.windowStyles);
  AddPieces(list, names.classStyles);
}

}  // namespace

PSZ WindowTextQuery(AppRecord* record, HWND window, LONG size, PSZ buffer) {
  if (!buffer || size <= 0) return buffer;
  buffer[0] = 0;
  auto* block = static_cast<PCHAR>(record ? record->sharedBlock : nullptr);
  if (!block) return buffer;
  if (size > LONG(kSharedBlockSize)) size = LONG(kSharedBlockSize);
  block[0] = 0;
  if (WinQueryWindowText(window, size, block) > 0) {
    std::strncpy(buffer, block, size_t(size - 1));
    buffer[size - 1] = 0;
  }
  return buffer;
}

void ZoraventFillDlg(HWND hwndInfo) {
  AppRecord* record = RecordOf(hwndInfo);
  if (!record) return;
  HWND window = record->hwndCurrent;
  CHAR className[CLASSNAME_SIZE] = {};
  if (window == record->hwndPrevious || !WinQueryClassName(window, sizeof className, className))
    return;
  CHAR previousClass[CLASSNAME_SIZE];
  if (WinQueryClassName(record->hwndPrevious, sizeof previousClass, previousClass))
    ZoraventHighlight(record, record->hwndPrevious);
  ZoraventHighlight(record, window);
  record->hwndPrevious = window;

  CHAR text[64];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(window));
  SetText(hwndInfo, kInfoHandle, text, "ZoraventFillDlg", 1);

  for (CHAR* c = record->procText; *c; ++c) *c = CHAR(std::toupper(static_cast<unsigned char>(*c)));
  std::snprintf(text, sizeof text, "0x%s", record->procText);
  SetText(hwndInfo, kInfoProcedure, text, "ZoraventFillDlg", 2);

  SWP swp{};
  text[0] = 0;
  if (WinQueryWindowPos(window, &swp)) {
    std::snprintf(text, sizeof text, "(%5ld,%5ld,%5ld,%5ld)", long(swp.x), long(swp.y),
                  long(swp.cx), long(swp.cy));
  }
  SetText(hwndInfo, kInfoRectangle, text, "ZoraventFillDlg", 3);

  WinSetDlgItemText(hwndInfo, kInfoClassName, className);
  SetText(hwndInfo, kInfoClassIndex, ClassIndexName(ClassNameQueryIndex(className)),
          "ZoraventFillDlg", 4);

  CLASSINFO info{};
  bool known = WinQueryClassInfo(WinQueryAnchorBlock(window), className, &info);
  record->windowWords = known ? LONG(info.cbWindowData) : 0;
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(record->windowWords));
  SetText(hwndInfo, kInfoData, text, "ZoraventFillDlg", 5);

  // What the hook harvested belongs to the window it took. A target it did not take (named by
  // an entry field, chosen from the Windows List) gets what the window system tells about it
  // from here: its text, process and thread; its program's file name is known only inside its
  // process and stays empty.
  bool harvested = window == ProcessInfoQueryWindow();
  CHAR processText[kProcessTextSize] = {};
  if (harvested)
    ProcessInfoQueryText(kProcessTextSize, processText);
  else
    WindowTextQuery(record, window, kProcessTextSize, processText);
  SetText(hwndInfo, kInfoTitle, processText, "ZoraventFillDlg", 6);
  processText[0] = 0;
  if (harvested) ProcessInfoQueryFPath(kProcessTextSize, processText);
  SetText(hwndInfo, kInfoCommandLine, processText, "ZoraventFillDlg", 7);
  PID pid = 0;
  TID tid = 0;
  if (harvested) {
    pid = PID(ProcessInfoQueryPID());
    tid = TID(ProcessInfoQueryTID());
  } else {
    WinQueryWindowProcess(window, &pid, &tid);
  }

  FillStyles(hwndInfo, window, className, known ? &info : nullptr);

  std::snprintf(text, sizeof text, "%d", int(WinQueryWindowUShort(window, QWS_ID)));
  SetText(hwndInfo, kInfoWindowId, text, "ZoraventFillDlg", 9);
  std::snprintf(text, sizeof text, "%ld", long(pid));
  SetText(hwndInfo, kInfoProcess, text, "FillFromProcess", 10);
  std::snprintf(text, sizeof text, "%ld", long(tid));
  SetText(hwndInfo, kInfoThread, text, "FillFromProcess", 11);

  ZorLineageFillLB(hwndInfo, QW_PARENT);
  ZorLineageFillLB(hwndInfo, QW_OWNER);
}

void ZorLineageFillLB(HWND hwndInfo, LONG relation) {
  AppRecord* record = RecordOf(hwndInfo);
  if (!record) return;
  HWND list = WinWindowFromID(hwndInfo, relation == QW_PARENT ? kInfoParents : kInfoOwners);
  if (!list) {
    ReportError("ZorLineageFillLB", 1, 0);
    return;
  }
  if (!LONGFROMMR(WinSendMsg(list, LM_DELETEALL, nullptr, nullptr)))
    ReportError("ZorLineageFillLB", 2, 0);
  HWND desktop = WinQueryDesktopWindow(WinQueryAnchorBlock(hwndInfo), NULLHANDLE);
  for (HWND w = WinQueryWindow(record->hwndCurrent, relation); w; w = WinQueryWindow(w, relation)) {
    CHAR title[kTitleSize];
    WindowTextQuery(record, w, kTitleSize, title);
    CHAR className[CLASSNAME_SIZE] = {};
    WinQueryClassName(w, sizeof className, className);
    // The Windows List's line, whose fields keep their columns whatever tabs a title holds.
    CHAR line[256];
    WindowsListLine(title, ClassDesignation(ClassNameQueryIndex(className), className),
                    WinQueryWindowUShort(w, QWS_ID), w, line);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    if (w == desktop) break;
  }
}

}  // namespace zoravent
