// ipmd.exe: a stand-in for the PM debugger, as far as a program that drives the debugger through
// its windows can tell: it starts the application named on its command line as a child process,
// shows the handles of the application's windows, and keeps the breakpoints it is given through
// its breakpoint dialog (menu command 27112) in a list and in the breakpoint log.
//
//   ipmd.exe [/OPTION ...] APPLICATION [ARGUMENTS...]
#include <cstdio>
#include <cstring>
#include <string>

#include "ipmd.h"

namespace ipmd {
namespace {

const EMUMENUITEM kMenuItems[] = {
    {"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, 1},
    {"E~xit", kCmdExit, MIS_TEXT, 0, 0},
    {"~Breakpoints", 11, MIS_TEXT | MIS_SUBMENU, 0, 1},
    {"~Set...", kCmdBreakpoint, MIS_TEXT, 0, 0},
};
const EMUMENUTEMPLATE kMenus[] = {{kMenu, 437, 4, kMenuItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, kMenus, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

constexpr ULONG kRefreshTimer = 1;
constexpr ULONG kRefreshMs = 300;
constexpr LONG kListHeight = 110;

PID gApplication = 0;

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      WinCreateWindow(hwnd, WC_LISTBOX, nullptr, LS_NOADJUSTPOS | WS_VISIBLE, 8, 8, 300,
                      kListHeight, hwnd, HWND_TOP, kBreakpointList, nullptr, nullptr);
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRefreshTimer, kRefreshMs);
      return nullptr;
    case WM_SIZE:
      WinSetWindowPos(WinWindowFromID(hwnd, kBreakpointList), NULLHANDLE, 8, 8,
                      SHORT1FROMMP(mp2) - 16, kListHeight, SWP_SIZE | SWP_MOVE);
      return nullptr;
    case WM_TIMER:
      if (gApplication) RefreshHandles(hwnd, gApplication);
      return nullptr;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kCmdBreakpoint:
          OpenBreakpointDialog(WinQueryWindow(hwnd, QW_PARENT),
                               WinWindowFromID(hwnd, kBreakpointList));
          break;
        case kCmdExit:
          WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
          break;
      }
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

// Starts the application with its arguments, as the debugger loads the program it debugs.
PID StartApplication(int argc, char** argv, int first) {
  std::string arguments;
  for (int i = first + 1; i < argc; ++i) {
    if (!arguments.empty()) arguments += ' ';
    arguments += argv[i];
  }
  std::string block = std::string(argv[first]) + '\0' + arguments + '\0' + '\0';
  char failing[CCHMAXPATH] = {};
  RESULTCODES result{};
  APIRET rc =
      DosExecPgm(failing, sizeof failing, EXEC_ASYNC, block.c_str(), nullptr, &result, argv[first]);
  if (rc != NO_ERROR) {
    std::fprintf(stderr, "ipmd: cannot start %s (error %lu)\n", failing[0] ? failing : argv[first],
                 static_cast<unsigned long>(rc));
    return 0;
  }
  return result.codeTerminate;
}

}  // namespace
}  // namespace ipmd

int main(int argc, char** argv) {
  using namespace ipmd;
  int first = 1;
  while (first < argc && (argv[first][0] == '/' || argv[first][0] == '-')) ++first;
  std::string application = first < argc ? argv[first] : "";

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) {
    std::fprintf(stderr, "ipmd: no message queue\n");
    return 1;
  }
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  std::string title = "IPMD - " + (application.empty() ? std::string("no program") : application);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, title.c_str(), 0,
                                  NULLHANDLE, kMenu, &client);
  if (!frame) {
    std::fprintf(stderr, "ipmd: cannot create the main window\n");
    return 1;
  }
  WinSetWindowPos(frame, HWND_TOP, 20, 20, 440, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  if (!application.empty()) gApplication = StartApplication(argc, argv, first);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // A debugger that ends takes the program it debugs with it.
  if (gApplication) DosKillProcess(DKP_PROCESS, gApplication);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
