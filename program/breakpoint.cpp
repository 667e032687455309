#include "breakpoint.h"

#include <vimb/vimb.h>

#include <cstdlib>
#include <cstring>

#include "resource_ids.h"

namespace zoravent {
namespace {

constexpr ULONG kClipboardBlockSize = 4096;
constexpr ULONG kPollMs = 10;
constexpr SHORT kGiveUpMs = 5000;

// At most one window below the desktop (or below `start`) of the class and with a text that
// begins with `title`, or with the id; 0 for none. The count found.
USHORT FindOne(HWND start, PCSZ windowClass, PCSZ title, USHORT id, HWND* found) {
  FindCriteria criteria{};
  StrFromWC(criteria.className, windowClass);
  criteria.flags = WWF_CLASS;
  if (title) {
    std::strncpy(criteria.text, title, sizeof criteria.text - 1);
    criteria.flags |= WWF_TEXT;
  }
  if (id) {
    criteria.id = id;
    criteria.flags |= WWF_ID;
  }
  criteria.maxCount = 1;
  FindResult result{};
  USHORT count = WinWindowFind(&result, start, &criteria);
  *found = count ? result.hwnd[0] : NULLHANDLE;
  return count;
}

// The text goes to the clipboard in a block that the clipboard owns once it has taken it; a
// block it refuses is freed here. Failures are reported, and the breakpoint goes on without
// the clipboard.
void PutOnClipboard(HAB hab, PCSZ text) {
  if (!WinOpenClipbrd(hab)) {
    ReportError("ZoraventProcBreakpoint", 1, 0);
    return;
  }
  PVOID block = nullptr;
  if (APIRET rc = DosAllocSharedMem(&block, nullptr, kClipboardBlockSize,
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE)) {
    ReportError("ZoraventProcBreakpoint", 3, rc);
  } else {
    WinEmptyClipbrd(hab);
    std::strncpy(static_cast<PCHAR>(block), text, kClipboardBlockSize - 1);
    if (!WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER)) {
      DosFreeMem(block);
      ReportError("ZoraventProcBreakpoint", 4, 0);
    }
  }
  WinCloseClipbrd(hab);
}

}  // namespace

void ZoraventProcBreakpoint(HWND hwndMain) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record) return;
  if (std::strtoull(record->procText, nullptr, 16) == 0) {
    WinAlarm(HWND_DESKTOP, WA_NOTE);
    return;
  }
  // The address meant is kept apart: procText follows every window taken from now on.
  std::memcpy(record->breakText, record->procText, sizeof record->breakText);
  record->breakText[sizeof record->breakText - 1] = 0;
  HAB hab = WinQueryAnchorBlock(hwndMain);
  PutOnClipboard(hab, record->breakText);
  HWND debugger = NULLHANDLE;
  if (FindOne(HWND_DESKTOP, WC_FRAME, "IPMD", 0, &debugger)) {
    WinPostMsg(debugger, WM_COMMAND, MPFROMSHORT(kDebuggerBreakpointCommand), nullptr);
  } else {
    ReportError("ZoraventProcBreakpoint", 2, 0);
  }
  record->timerTicks = 0;
  WinStartTimer(hab, hwndMain, kBreakpointTimer, kPollMs);
}

USHORT ZoraventProcTimer(HWND hwndMain) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record || record->busy) return 0;
  record->busy = TRUE;
  HWND dialog = NULLHANDLE, field = NULLHANDLE;
  USHORT count = FindOne(HWND_DESKTOP, WC_FRAME, "Breakpoints", 0, &dialog);
  if (count) count = FindOne(dialog, WC_ENTRYFIELD, nullptr, kDebuggerAddressField, &field);
  if (count) {
    // The address step 1 was given, not whatever another program has put on the clipboard
    // since.
    WinSetWindowText(field, record->breakText);
    if (!record->verify) {
      HWND ok = WinWindowFromID(WinQueryWindow(field, QW_PARENT), DID_OK);
      WinPostMsg(ok, BM_CLICK, nullptr, nullptr);
    }
  }
  record->busy = FALSE;
  return count;
}

void BreakpointPoll(HWND hwndMain, ULONG timerId) {
  AppRecord* record = RecordOf(hwndMain);
  if (!record || timerId != kBreakpointTimer) return;
  HAB hab = WinQueryAnchorBlock(hwndMain);
  record->timerTicks = SHORT(record->timerTicks + kPollMs);
  if (record->timerTicks > kGiveUpMs || ZoraventProcTimer(hwndMain))
    WinStopTimer(hab, hwndMain, kBreakpointTimer);
}

}  // namespace zoravent
