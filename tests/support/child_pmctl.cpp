// Child commands of the pmctl tests: a probe whose windows the tool lists, clicks and types
// into, a process that beeps, and a stand-in for the debugger that the session script drives.
#include <pm/pm.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/child_command.h"
#include "tools/pmctl/pmctl_child.h"

namespace {

using namespace pm::test::pmctl;

ProbeLog* gLog = nullptr;

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (gLog) gLog->Add({hwnd, msg, mp1, mp2});
  if (msg == kAdd)
    return MRFROMLONG(ULONG(SHORT1FROMMP(mp1)) + SHORT2FROMMP(mp1) + LONGFROMMP(mp2));
  if (msg == kHang)
    for (;;) pause();
  if (msg == kHold && gLog) {
    // Bounded, so that a failing test cannot leave it stuck.
    gLog->holding.store(1);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gLog->hold.load() && std::chrono::steady_clock::now() < until) DosSleep(2);
    gLog->holding.store(0);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND Make(HWND parent, PCSZ text, const RECTL& r, HWND owner, USHORT id) {
  return WinCreateWindow(parent, kProbeClass, text, parent == HWND_OBJECT ? 0 : WS_VISIBLE, r.xLeft,
                         r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, owner, HWND_TOP, id,
                         nullptr, nullptr);
}

PID OwnPid() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  return pib->pib_ulpid;
}

void Pump(HAB hab) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

// ---- The stand-in debugger ----

constexpr ULONG kBreakpointCommand = 27112;
constexpr USHORT kEntryId = 27201;
constexpr USHORT kOkId = 1;

MRESULT EXPENTRY StandInEntryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
      WinSetFocus(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      USHORT fs = SHORT1FROMMP(mp1);
      char c = char(SHORT1FROMMP(mp2));
      if ((fs & KC_KEYUP) || !(fs & KC_CHAR)) return MRFROMLONG(TRUE);
      char text[256] = {};
      LONG n = WinQueryWindowText(hwnd, sizeof text, text);
      if (c == '\b' && n > 0) {
        text[n - 1] = 0;
      } else if (c >= 0x20 && n < LONG(sizeof text) - 1) {
        text[n] = c;
      }
      WinSetWindowText(hwnd, text);
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// OK logs the entry field's text and closes the breakpoint window.
MRESULT EXPENTRY StandInButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_BUTTON1UP && msg != BM_CLICK) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  char text[256] = {};
  WinQueryWindowText(WinWindowFromID(frame, kEntryId), sizeof text, text);
  if (const char* log = std::getenv(kBreakpointLogVariable)) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "breakpoint %s\n", text);
      std::fclose(f);
    }
  }
  WinDestroyWindow(frame);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY StandInFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_COMMAND || SHORT1FROMMP(mp1) != kBreakpointCommand)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND frame = WinCreateWindow(HWND_DESKTOP, kStandInFrameClass, "Breakpoints...", WS_VISIBLE, 100,
                               100, 300, 150, hwnd, HWND_TOP, 0, nullptr, nullptr);
  WinCreateWindow(frame, kStandInEntryClass, "", WS_VISIBLE, 10, 80, 200, 24, frame, HWND_TOP,
                  kEntryId, nullptr, nullptr);
  WinCreateWindow(frame, "StandInButton", "OK", WS_VISIBLE, 10, 10, 80, 30, frame, HWND_TOP, kOkId,
                  nullptr, nullptr);
  return nullptr;
}

}  // namespace

// pmctl_probe [LOG]: makes the probe's windows (pmctl_child.h) and takes the focus with the top
// window; with LOG it fills in that shared log and records there every message its windows
// receive. Runs until the desktop ends, or a window gets WM_CLOSE.
PM_CHILD_COMMAND(pmctl_probe) {
  if (argc > 1 && !(gLog = OpenProbeLog(argv[1]))) return 3;
  HAB hab = WinInitialize(0);
  if (!hab || !WinCreateMsgQueue(hab, 0)) return 3;
  if (!WinRegisterClass(hab, kProbeClass, ProbeProc, 0, 0)) return 4;
  HWND top = Make(HWND_DESKTOP, kTopText, kTopRect, NULLHANDLE, kTopId);
  HWND a = top ? Make(top, "child A", kChildARect, top, kChildAId) : NULLHANDLE;
  HWND grandchild = a ? Make(a, "grandchild", kGrandchildRect, NULLHANDLE, kGrandchildId) : 0;
  HWND b = top ? Make(top, "child B", kChildBRect, NULLHANDLE, kChildBId) : NULLHANDLE;
  HWND owned = Make(HWND_DESKTOP, kOwnedText, kOwnedRect, top, kOwnedId);
  HWND object = Make(HWND_OBJECT, kObjectText, RECTL{0, 0, 10, 10}, NULLHANDLE, kObjectId);
  if (!top || !a || !grandchild || !b || !owned || !object) return 5;
  if (!WinSetFocus(HWND_DESKTOP, top)) return 6;
  if (gLog) {
    gLog->pid = OwnPid();
    gLog->top = top;
    gLog->childA = a;
    gLog->grandchild = grandchild;
    gLog->childB = b;
    gLog->owned = owned;
    gLog->object = object;
    gLog->ready.store(1);
  }
  Pump(hab);
  return 0;
}

// pmctl_beep FREQUENCY DURATION: beeps once and exits; exit code 0 when the beep was taken.
PM_CHILD_COMMAND(pmctl_beep) {
  if (argc < 3) return 2;
  return DosBeep(ULONG(std::atol(argv[1])), ULONG(std::atol(argv[2]))) == NO_ERROR ? 0 : 1;
}

// pmctl_debugger: a stand-in for the debugger with the windows the debugging program drives: a
// frame titled "IPMD - stand-in" that on WM_COMMAND 27112 opens a window titled
// "Breakpoints..." with an entry field (id 27201) and an OK button (id 1). OK appends
// "breakpoint TEXT" to the file that IPMD_LOG names. Runs until the desktop ends.
PM_CHILD_COMMAND(pmctl_debugger) {
  HAB hab = WinInitialize(0);
  if (!hab || !WinCreateMsgQueue(hab, 0)) return 3;
  if (!WinRegisterClass(hab, kStandInFrameClass, StandInFrameProc, 0, 0) ||
      !WinRegisterClass(hab, kStandInEntryClass, StandInEntryProc, 0, 0) ||
      !WinRegisterClass(hab, "StandInButton", StandInButtonProc, 0, 0))
    return 4;
  if (!WinCreateWindow(HWND_DESKTOP, kStandInFrameClass, "IPMD - stand-in", WS_VISIBLE, 500, 400,
                       300, 200, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr))
    return 5;
  Pump(hab);
  return 0;
}
