// The breakpoint dialog and the breakpoint log.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "debugger.h"
#include "ipmd.h"

namespace ipmd {
namespace {

// The 4 in the frame's entry matches the four controls listed after it, so a control added or
// removed changes that number too. The count in kDialogs follows by itself and includes the frame.
const EMUDLGITEM kItems[] = {
    {WC_FRAME, "Breakpoints", FS_DLGBORDER | WS_VISIBLE, 80, 80, 180, 60, kBreakpointDialog, 4,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv", nullptr},
    // A label shows its mnemonic and hands the focus to the field after it, as PM's are.
    {WC_STATIC, "~Address:", SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC | WS_VISIBLE, 6, 34, 40,
     10, 201, 0, 0, nullptr, nullptr},
    {WC_ENTRYFIELD, nullptr, ES_MARGIN | ES_AUTOSCROLL | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 50, 34,
     120, 10, kAddressField, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 40, 8, 44,
     14, DID_OK, 0, 0, nullptr, nullptr},
    {WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 96, 8, 44, 14, DID_CANCEL, 0, 0,
     nullptr, nullptr},
};
const EMUDLGTEMPLATE kDialogs[] = {{kBreakpointDialog, sizeof kItems / sizeof kItems[0], kItems}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 1, kDialogs, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

std::string Trimmed(const char* text) {
  std::string s(text);
  // Text of nothing but blanks and tabs gives npos here and becomes an empty string, which the
  // dialog treats as no address.
  size_t first = s.find_first_not_of(" \t");
  size_t last = s.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

MRESULT EXPENTRY DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      // The creation parameter is the client window's handle carried as a pointer value, not the
      // address of anything. WM_COMMAND turns it back into a handle to find the debugger.
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      return MRFROMLONG(FALSE);
    case WM_COMMAND: {
      if (SHORT1FROMMP(mp1) == DID_OK) {
        // Room for 63 characters and the ending zero; longer input is cut.
        char text[64] = {};
        WinQueryDlgItemText(hwnd, kAddressField, sizeof text, text);
        std::string address = Trimmed(text);
        HWND client = HWND(ULONG_PTR(WinQueryWindowPtr(hwnd, QWL_USER)));
        // With no debugger or a blank field nothing is set, yet the dialog still closes below.
        if (Debugger* debugger = DebuggerOf(client); debugger && !address.empty())
          debugger->SetBreakpoint(address);
      }
      if (SHORT1FROMMP(mp1) == DID_OK || SHORT1FROMMP(mp1) == DID_CANCEL) {
        // Dismissing only hides a dialog loaded by WinLoadDlg, so it must be destroyed as well.
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        WinDestroyWindow(hwnd);
      }
      return nullptr;
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

std::string LogPath() {
  if (const char* log = std::getenv("IPMD_LOG"); log && *log) return log;
  PCSZ tmp = nullptr;
  // An empty TMP counts as unset, which also keeps dir from being empty when back() is called.
  // "/tmp" gives "/tmp/ipmd.log", and a folder already ending in a slash or backslash gets no
  // second one.
  std::string dir = DosScanEnv("TMP", &tmp) == NO_ERROR && *tmp ? std::string(tmp) : ".";
  char last = dir.back();
  return dir + (last == '/' || last == '\\' ? "" : "/") + "ipmd.log";
}

// Records the address as typed: the debugger calls this before it checks the text, so a refused
// address has this line too.
void AddBreakpointLine(HWND list, const std::string& address) {
  WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(address.c_str()));
  AppendToLog("breakpoint " + address);
}

void AppendToLog(const std::string& line) {
  std::string path = LogPath();
  // Opened and closed for each line, so a reader sees every entry as soon as it is made. A failure
  // goes to stderr only, and the caller is not told.
  if (FILE* log = EmuFopen(path.c_str(), "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  } else {
    std::fprintf(stderr, "ipmd: cannot append to the breakpoint log %s\n", path.c_str());
  }
}

// Returns while the dialog is still open; the answer arrives later in DialogProc.
void OpenBreakpointDialog(HWND frame, HWND client) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, frame, DialogProc, NULLHANDLE, kBreakpointDialog,
                           PVOIDFROMMP(MPFROMHWND(client)));
  if (!dialog) {
    std::fprintf(stderr, "ipmd: cannot open the breakpoint dialog\n");
    return;
  }
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, kAddressField));
}

}  // namespace ipmd
