// ipmd.exe: a stand-in for the PM debugger, as far as a program that drives the debugger through
// its windows can tell. It runs the application named on its command line under gdb (through
// gdb's machine interface), shows the handles of the application's windows, and sets the
// breakpoints it is given through its breakpoint dialog (menu command 27112) in gdb, listing and
// logging each. A stop at one is shown with the message the window procedure was given; Run > Go
// continues. Without gdb the application is started directly and breakpoints are only recorded.
// When ipmd.exe ends (window closed, WM_QUIT, SIGTERM, SIGINT, or killed) the application ends.
//
//   ipmd.exe [/i] [--] [APPLICATION [ARGUMENTS...]]      (command_line.cpp has the usage)
//
// Exit codes: 0 when its window is closed; 1 when it cannot make its window; 2 for a bad command
// line.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "command_line.h"
#include "debugger.h"
#include "ipmd.h"

namespace ipmd {
namespace {

const EMUMENUITEM kMenuItems[] = {
    {"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, 1},
    {"E~xit", kCmdExit, MIS_TEXT, 0, 0},
    {"~Breakpoints", 11, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Set...", kCmdBreakpoint, MIS_TEXT, 0, 0},
    {"~Clear all", kCmdClearBreakpoints, MIS_TEXT, 0, 0},
    {"~Run", 12, MIS_TEXT | MIS_SUBMENU, 0, 1},
    {"~Go", kCmdGo, MIS_TEXT, 0, 0},
};
const EMUMENUTEMPLATE kMenus[] = {
    {kMenu, 437, sizeof kMenuItems / sizeof kMenuItems[0], kMenuItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, kMenus, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

constexpr LONG kMargin = 8;
constexpr LONG kListHeight = 110;
// A send to a window of the application, which may be stopped, gives up rather than hang.
constexpr ULONG kSendTimeoutMs = 2000;

std::atomic<HWND> gClient{NULLHANDLE};

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinCreateWindow(hwnd, WC_LISTBOX, nullptr, LS_NOADJUSTPOS | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                      HWND_TOP, kBreakpointList, nullptr, nullptr);
      CreateHandlesView(hwnd, kHandlesView);
      return nullptr;
    case WM_SIZE: {
      // The breakpoint list along the bottom, the handles above it.
      LONG cx = SHORT1FROMMP(mp2), cy = SHORT2FROMMP(mp2);
      LONG width = std::max<LONG>(cx - 2 * kMargin, 0);
      WinSetWindowPos(WinWindowFromID(hwnd, kBreakpointList), NULLHANDLE, kMargin, kMargin, width,
                      kListHeight, SWP_SIZE | SWP_MOVE);
      LONG bottom = 2 * kMargin + kListHeight;
      WinSetWindowPos(WinWindowFromID(hwnd, kHandlesView), NULLHANDLE, kMargin, bottom, width,
                      std::max<LONG>(cy - bottom - kMargin, 0), SWP_SIZE | SWP_MOVE);
      return nullptr;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kCmdBreakpoint:
          OpenBreakpointDialog(WinQueryWindow(hwnd, QW_PARENT), hwnd);
          break;
        case kCmdClearBreakpoints:
          if (Debugger* debugger = DebuggerOf(hwnd)) debugger->ClearBreakpoints();
          break;
        case kCmdGo:
          if (Debugger* debugger = DebuggerOf(hwnd)) debugger->Go();
          break;
        case kCmdExit:
          WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
          break;
      }
      return nullptr;
    case kGdbRecords:
      if (Debugger* debugger = DebuggerOf(hwnd)) debugger->TakeRecords();
      return nullptr;
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      WinFillRect(hps, &area, SYSCLR_WINDOW);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// SIGTERM and SIGINT end the debugger as closing it does, so that the application ends with it.
// They are blocked in every thread and taken here.
void WaitForEndSignals(sigset_t signals) {
  int sig = 0;
  while (sigwait(&signals, &sig) == 0) {
    HWND client = gClient.load();
    if (client && WinPostMsg(client, WM_QUIT, nullptr, nullptr)) continue;
    // No window to end yet: the signal's own action.
    signal(sig, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    raise(sig);
  }
}

}  // namespace
}  // namespace ipmd

int main(int argc, char** argv) {
  using namespace ipmd;
  // The command line is read before the platform is touched, so that --help and a bad command
  // line start no desktop.
  CommandLine line = ParseCommandLine({argv + (argc > 0 ? 1 : 0), argv + argc});
  if (line.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!line.error.empty()) {
    std::fprintf(stderr, "ipmd: %s\n%s(ipmd.exe --help says more)\n", line.error.c_str(),
                 kUsageLine);
    return 2;
  }

  // A gdb that has ended is found out by what it says (its output ends), not by a signal for
  // writing to it.
  signal(SIGPIPE, SIG_IGN);
  // Before any thread is made, so that every thread has them blocked.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
  std::thread(WaitForEndSignals, endSignals).detach();

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) {
    std::fprintf(stderr, "ipmd: no message queue\n");
    return 1;
  }
  EmuSetSendTimeout(kSendTimeoutMs);
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, sizeof(PVOID));
  std::string title =
      "IPMD - " + (line.application.empty() ? std::string("no program") : line.application);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, title.c_str(), 0,
                                  NULLHANDLE, kMenu, &client);
  if (!frame) {
    std::fprintf(stderr, "ipmd: cannot create the main window (error 0x%lx)\n",
                 static_cast<unsigned long>(WinGetLastError(hab)));
    return 1;
  }
  Debugger debugger({frame, client, WinWindowFromID(client, kBreakpointList),
                     WinWindowFromID(client, kHandlesView)},
                    title);
  WinSetWindowPtr(client, QWL_USER, &debugger);
  gClient = client;
  WinSetWindowPos(frame, HWND_TOP, 20, 20, 440, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  if (!line.application.empty()) debugger.Start(line);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  gClient = NULLHANDLE;
  // A debugger that ends takes the program it debugs with it.
  debugger.End();
  WinSetWindowPtr(client, QWL_USER, nullptr);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
