// ipmd.exe: a stand-in for the PM debugger, as far as a program that drives the debugger through
// its windows can tell: it starts the application named on its command line as a child process,
// shows the handles of the application's windows, and keeps the breakpoints it is given through
// its breakpoint dialog (menu command 27112) in a list and in the breakpoint log.
//
//   ipmd.exe [/i] [--] [APPLICATION [ARGUMENTS...]]      (command_line.cpp has the usage)
//
// Exit codes: 0 when its window is closed; 1 when it cannot make its window; 2 for a bad command
// line.
#include <algorithm>
#include <cstdio>
#include <string>

#include "command_line.h"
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

constexpr LONG kMargin = 8;
constexpr LONG kListHeight = 110;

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

const char* Why(APIRET rc) {
  switch (rc) {
    case ERROR_FILE_NOT_FOUND:
      return "the file is not found";
    case ERROR_PATH_NOT_FOUND:
      return "the path is not found";
    case ERROR_ACCESS_DENIED:
      return "it is not a program this user may run";
    case ERROR_BAD_EXE_FORMAT:
      return "it is not a program";
    default:
      return "the system refused to start it";
  }
}

// Starts the application with its arguments, as the debugger loads the program it debugs; says
// so in a message box when it cannot.
PID StartApplication(HWND frame, const CommandLine& line) {
  std::string block = line.application + '\0' + ArgumentString(line.arguments) + '\0' + '\0';
  char failing[CCHMAXPATH] = {};
  RESULTCODES result{};
  APIRET rc = DosExecPgm(failing, sizeof failing, EXEC_ASYNC, block.c_str(), nullptr, &result,
                         line.application.c_str());
  if (rc == NO_ERROR) return result.codeTerminate;
  char text[CCHMAXPATH + 128];
  std::snprintf(text, sizeof text, "%s cannot be started: %s (error %lu).",
                line.application.c_str(), Why(rc), static_cast<unsigned long>(rc));
  std::fprintf(stderr, "ipmd: %s\n", text);
  WinMessageBox(HWND_DESKTOP, frame, text, "Application not started", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  return 0;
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

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) {
    std::fprintf(stderr, "ipmd: no message queue\n");
    return 1;
  }
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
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
  WinSetWindowPos(frame, HWND_TOP, 20, 20, 440, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  PID application = line.application.empty() ? 0 : StartApplication(frame, line);
  if (application) ShowApplication(WinWindowFromID(client, kHandlesView), application);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // A debugger that ends takes the program it debugs with it.
  if (application) DosKillProcess(DKP_PROCESS, application);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
