// ZORAVENT's entry point: refuses to run twice, makes the application record, the shared text
// block and the profile, shows the About dialog, runs the main dialog until it ends, and
// releases everything in reverse order.
#include <vimb/vimb.h>

#include <cstdio>
#include <cstring>

#include "about_dialog.h"
#include "app_record.h"
#include "mode_dialog.h"
#include "resource_ids.h"
#include "zoravent_proc.h"

namespace zoravent {
namespace {

constexpr PCSZ kModuleName = "ZORAVENT";
constexpr PCSZ kMainTitle = "Quenmarks' Zoravent";
constexpr LONG kQueueSize = 100;

// The exit codes of a start-up that could not go on.
constexpr ULONG kExitNoQueue = 1;
constexpr ULONG kExitNoRecord = 2;
constexpr ULONG kExitNoSharedBlock = 3;
constexpr ULONG kExitNoMainDialog = 4;

struct Session {
  HAB hab = 0;
  HMQ hmq = 0;
  AppRecord* record = nullptr;
};

[[noreturn]] void End(Session& s, ULONG code) {
  if (s.hmq) WinDestroyMsgQueue(s.hmq);
  if (s.hab) WinTerminate(s.hab);
  DosExit(EXIT_PROCESS, code);
  __builtin_unreachable();
}

// Releases what the run made, in reverse order of making; each part only when it exists.
void Release(AppRecord* record) {
  if (record->hwndHelp && !WinDestroyHelpInstance(record->hwndHelp)) ReportError("main", 9, 0);
  if (record->hini && !PrfCloseProfile(record->hini)) ReportError("main", 10, 0);
  if (record->sharedBlock)
    if (APIRET rc = DosFreeMem(record->sharedBlock)) ReportError("main", 11, rc);
  PVOID block = record;
  if (MemManager(&block, 0)) ReportError("main", 12, 0);
}

void MakeHelp(AppRecord* record, HAB hab) {
  HELPINIT init{};
  init.cb = sizeof init;
  // A resource id stands in for the table: the id in the low 16 bits, all ones in the high.
  init.phtHelpTable = reinterpret_cast<PHELPTABLE>(MAKELONG(kHelpTable, 0xFFFF));
  init.pszHelpWindowTitle = const_cast<PSZ>("Zoravent Help");
  init.pszHelpLibraryName = const_cast<PSZ>("ZORAVENT.HLP");
  record->hwndHelp = WinCreateHelpInstance(hab, &init);
  if (!record->hwndHelp) {
    ReportError("main", 5, 0);
    return;
  }
  if (!WinAssociateHelpInstance(record->hwndHelp, record->hwndMain)) ReportError("main", 6, 0);
}

void Run(Session& s) {
  AppRecord* record = s.record;
  HWND main = record->hwndMain;
  MakeHelp(record, s.hab);
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, kPtrIcon);
  if (!WinSendMsg(main, WM_SETICON, MPFROMLONG(icon), nullptr)) ReportError("main", 7, 0);
  if (!WinLoadMenu(main, NULLHANDLE, kMenuMain)) ReportError("main", 8, 0);
  WinSendMsg(main, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  ModeLoad(record);
  WinProcessDlg(main);
  // The destruction runs the main dialog's clean-up unless Exit ran it already, before any of
  // what it uses is released.
  WinDestroyWindow(main);
  record->hwndMain = 0;
  ModeSave(record);
}

}  // namespace
}  // namespace zoravent

int main() {
  using namespace zoravent;
  Session s;
  s.hab = WinInitialize(0);
  s.hmq = s.hab ? WinCreateMsgQueue(s.hab, kQueueSize) : 0;
  if (!s.hmq) {
    std::fprintf(stderr, "zoravent: no message queue (is there a desktop?)\n");
    End(s, kExitNoQueue);
  }
  WinGetLastError(s.hab);

  if (SwitchListItemQuery(s.hab, kMainTitle)) End(s, 0);

  PVOID block = nullptr;
  if (MemManager(&block, sizeof(AppRecord))) {
    ReportError("main", 1, 0);
    End(s, kExitNoRecord);
  }
  std::memset(block, 0, sizeof(AppRecord));
  s.record = static_cast<AppRecord*>(block);
  AppRecord* record = s.record;

  if (APIRET rc =
          DosAllocSharedMem(&record->sharedBlock, nullptr, kSharedBlockSize,
                            PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE)) {
    record->sharedBlock = nullptr;
    ReportError("main", 2, rc);
    Release(record);
    End(s, kExitNoSharedBlock);
  }

  CHAR profile[CCHMAXPATH];
  std::snprintf(profile, sizeof profile, "%s.INI", kModuleName);
  record->hini = PrfOpenProfile(s.hab, profile);
  if (!record->hini) ReportError("main", 3, 0);

  TSLBRegisterClass(s.hab);
  WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, AboutProc, NULLHANDLE, kDlgAbout, record);

  record->hwndMain =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ZoraventProc, NULLHANDLE, kDlgMain, record);
  if (!record->hwndMain) {
    ReportError("main", 4, 0);
    Release(record);
    End(s, kExitNoMainDialog);
  }

  Run(s);
  Release(record);
  End(s, 0);
}
