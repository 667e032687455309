// zoravent_test_windows REPORT: a program whose windows the debugging program's tests inspect,
// the third process of their desktops. It shows
//   - a frame "Test Windows" whose client (class "TestClient") holds windows of classes with 8
//     bytes of window words (A1B2C3D4, E5F6A718), with none and with 2048 bytes (the long at
//     offset 4i is ManyWord(i)), a tab-stop list box, push buttons with the ids 1 and 65535, and
//     a frame "Watch" whose text reads it logs;
//   - a frame whose title holds tabs, and a frame "Test Window Went".
// Commands posted to the client: kCmdCome makes a frame "Test Window Came", kCmdGo destroys
// "Test Window Went". It writes "ready" to REPORT once its windows exist, and a line
// "query CCH MS" for every text read of "Watch" (the room asked for and the system time).
// Its frames lie in the bottom left corner of the screen, where the other programs of the tests
// leave room. It runs until its frame "Test Windows" is closed.
#include <pm/pm.h>
#include <vimb/vimb.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "program/test_windows.h"

namespace zoravent::test {
namespace {

FILE* gReport = nullptr;
PFNWP gFrameProc = nullptr;

void Report(const char* line) {
  std::fprintf(gReport, "%s\n", line);
  std::fflush(gReport);
}

MRESULT EXPENTRY WatchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUERYWINDOWPARAMS) {
    auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
    if (wp && (wp->fsStatus & WPM_TEXT)) {
      char line[64];
      std::snprintf(line, sizeof line, "query %lu %lu", static_cast<unsigned long>(wp->cchText),
                    static_cast<unsigned long>(WinGetCurrentTime(WinQueryAnchorBlock(hwnd))));
      Report(line);
    }
  }
  return gFrameProc(hwnd, msg, mp1, mp2);
}

HWND Frame(PCSZ title, USHORT id, LONG x, LONG y, LONG cx, LONG cy) {
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
  HWND client = NULLHANDLE;
  HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, title, 0, NULLHANDLE, id, &client);
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  return frame;
}

HWND Child(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
           USHORT id) {
  return WinCreateWindow(parent, cls, text, WS_VISIBLE | style, x, y, cx, cy, parent, HWND_TOP, id,
                         nullptr, nullptr);
}

void Fill(HWND client) {
  HWND eight = Child(client, kEightClass, "Eight bytes", 0, 10, 10, 60, 20, kEightId);
  WinSetWindowULong(eight, 0, 0xA1B2C3D4);
  WinSetWindowULong(eight, 4, 0xE5F6A718);
  Child(client, kNoWordsClass, "No words", 0, 80, 10, 60, 20, kNoWordsId);
  HWND many = Child(client, kManyClass, "Many words", 0, 150, 10, 60, 20, kManyId);
  for (ULONG i = 0; i < kManyBytes / 4; ++i) WinSetWindowULong(many, LONG(4 * i), ManyWord(i));
  HWND list = Child(client, TSLB_CLASS, nullptr, LS_NOADJUSTPOS, 220, 10, 120, 60, kListId);
  WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("An item"));
  Child(client, WC_BUTTON, "One", BS_PUSHBUTTON, 350, 10, 60, 24, 1);
  Child(client, WC_BUTTON, "Max", BS_PUSHBUTTON, 350, 40, 60, 24, 65535);
  HWND watch = Child(client, WC_FRAME, "Watch", 0, 10, 40, 150, 30, kWatchId);
  gFrameProc = WinSubclassWindow(watch, WatchProc);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kCmdCome) Frame(kCameTitle, 3, 240, 250, 200, 50);
      if (SHORT1FROMMP(mp1) == kCmdGo) {
        HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
        for (HWND w; (w = WinGetNextWindow(e));) {
          CHAR text[64] = {};
          WinQueryWindowText(w, sizeof text, text);
          PID pid = 0;
          TID tid = 0;
          WinQueryWindowProcess(w, &pid, &tid);
          if (std::strcmp(text, kWentTitle) == 0 && pid == PID(getpid())) WinDestroyWindow(w);
        }
        WinEndEnumWindows(e);
      }
      return nullptr;
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace
}  // namespace zoravent::test

int main(int argc, char** argv) {
  using namespace zoravent::test;
  if (argc < 2 || !(gReport = std::fopen(argv[1], "a"))) return 2;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  TSLBRegisterClass(hab);
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(hab, kEightClass, WinDefWindowProc, 0, 8);
  WinRegisterClass(hab, kNoWordsClass, WinDefWindowProc, 0, 0);
  WinRegisterClass(hab, kManyClass, WinDefWindowProc, 0, kManyBytes);
  HWND main = Frame(kMainTitle, 1, 20, 20, 440, 150);
  Fill(WinWindowFromID(main, FID_CLIENT));
  Frame(kTabbedTitle, 2, 20, 180, 200, 50);
  Frame(kWentTitle, 4, 240, 180, 200, 50);
  Report("ready");
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
