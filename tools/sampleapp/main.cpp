// sampleapp: a PM program for inspectors and debuggers to look at. Its main frame has a client
// of its own class with window words of known values, an action bar, a dialog holding a window of
// every control kind, a frame with a very long title, an owner chain of three frames and windows
// without text; F1 shows the help of the window or menu item at hand. It runs until its main
// frame is closed; its other frames close alone.
#include <cstdio>
#include <cstring>

#include "sampleapp.h"

namespace sampleapp {

void FormatHandle(HWND hwnd, char (&text)[11]) {
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hwnd));
}

namespace {

char gChosen[CCHMAXPATH] = "Sample client";

// File > Open...: the standard file dialog; the client shows the name chosen.
void OpenFile(HWND client) {
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  fd.pszTitle = const_cast<PSZ>("Open a File");
  std::strcpy(fd.szFullFile, "*");
  if (WinFileDlg(HWND_DESKTOP, client, &fd) && fd.lReturn == DID_OK) {
    std::snprintf(gChosen, sizeof gChosen, "%s", fd.szFullFile);
    WinInvalidateRect(client, nullptr, FALSE);
  }
}

void ShowAbout(HWND client) {
  WinMessageBox(HWND_DESKTOP, WinQueryWindow(client, QW_PARENT),
                "Sample Application\n\nA program for inspectors and debuggers to look at: "
                "windows of every class, window words of known values, an owner chain, a long "
                "title, and an entry field that holds another window's handle.",
                kAboutTitle, kCmdAbout, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      for (ULONG i = 0; i < kClientWords; ++i)
        WinSetWindowULong(hwnd, LONG(i * sizeof(ULONG)), ClientWord(i));
      return nullptr;
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      WinFillRect(hps, &area, SYSCLR_WINDOW);
      RECTL all;
      WinQueryWindowRect(hwnd, &all);
      WinDrawText(hps, -1, gChosen, &all, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_COMMAND:
      switch (USHORT command = SHORT1FROMMP(mp1)) {
        case kCmdExit:
          WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
          break;
        case kCmdOpen:
          OpenFile(hwnd);
          break;
        case kCmdAbout:
          ShowAbout(hwnd);
          break;
        default:
          HelpCommand(hwnd, command);
          break;
      }
      return nullptr;
    case HM_QUERY_KEYS_HELP:
      return MRFROMSHORT(KeysHelpPanel());
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

const EMUMENUITEM kMenuItems[] = {
    {"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, 2},
    {"~Open...", kCmdOpen, MIS_TEXT, 0, 0},
    {"E~xit", kCmdExit, MIS_TEXT, 0, 0},
    {"~Help", 11, MIS_TEXT | MIS_SUBMENU, 0, 6},
    {"Help ~index", kCmdHelpIndex, MIS_TEXT, 0, 0},
    {"~General help", kCmdGeneralHelp, MIS_TEXT, 0, 0},
    {"~Using help", kCmdUsingHelp, MIS_TEXT, 0, 0},
    {"~Keys help", kCmdKeysHelp, MIS_TEXT, 0, 0},
    {nullptr, 12, MIS_SEPARATOR, 0, 0},
    {"~About", kCmdAbout, MIS_TEXT, 0, 0},
};
const EMUMENUTEMPLATE kMenus[] = {
    {kMenuId, 437, sizeof kMenuItems / sizeof kMenuItems[0], kMenuItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, kMenus, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

}  // namespace
}  // namespace sampleapp

int main() {
  using namespace sampleapp;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) {
    std::fprintf(stderr, "sampleapp: no message queue\n");
    return 1;
  }
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, kClientWords * sizeof(ULONG));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, kMainTitle, 0, NULLHANDLE,
                                  kMainFrameId, &client);
  if (!frame) {
    std::fprintf(stderr, "sampleapp: cannot create the main window (error 0x%lx)\n",
                 static_cast<unsigned long>(WinGetLastError(hab)));
    return 1;
  }
  HWND help = CreateHelp(hab, frame);
  WinSetWindowPos(frame, HWND_TOP, 20, 448, 440, 300,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  CreateOtherFrames(frame);
  CreateControlsDialog(frame, client);
  // The main frame has the focus at the start, so that F10 and F1 are about it.
  WinSetActiveWindow(HWND_DESKTOP, frame);

  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  if (help) WinDestroyHelpInstance(help);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
