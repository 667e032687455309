// Commands of the hook client child (vimb_hook_child NAME args...), a program linked with
// libvimb.so as a client of the library is, so that PM loads the same module wherever the
// hooks run. Each command keeps its owner window's message loop running until the desktop
// ends, and reports into the hook log that the test named.
#include <vimb/vimb.h>

#include <cstdlib>
#include <string>

#include "hook_client_log.h"
#include "support/child_command.h"

namespace {

using vimb::test::HookClientLog;

HookClientLog* gLog = nullptr;
PHOOKMODEBLOCK gBlock = nullptr;
UCHAR gMode = 0;

PID OwnPid() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  return pib->pib_ulpid;
}

VOID APIENTRY Captured(PQMSG pqmsg, ULONG first, PVOID data) {
  static_cast<HookClientLog*>(data)->Capture(*pqmsg, first);
}

SHORT APIENTRY Play(PQMSG pqmsg, PULONG delay, ULONG, PVOID data) {
  auto* log = static_cast<HookClientLog*>(data);
  ULONG i = log->playCalls.fetch_add(1);
  for (int waited = 0; log->gated && log->playGate.load() <= i && waited < 20000; ++waited)
    DosSleep(1);
  if (i >= log->playCount) return -1;
  *pqmsg = log->play[i];
  *delay = log->delays[i];
  return log->results[i];
}

PFN CallbackOf(UCHAR mode) {
  if (mode == HOOKMODE_INPUT || mode == HOOKMODE_RECORD)
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(Captured));
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(Play));
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SEM1:
      gLog->semBits.fetch_or(LONGFROMMP(mp1));
      gLog->semCount.fetch_add(1);
      return nullptr;
    case HKM_INSTALL:
      HookInstall(gBlock);
      gLog->installs.fetch_add(1);
      return nullptr;
    case vimb::test::kHookSuspend:
      HookModeSuspend(gBlock);
      return nullptr;
    case vimb::test::kHookResume:
      HookModeResume(gBlock);
      return nullptr;
    case vimb::test::kHookTogglePlay:
      HookModeTogglePlay(gBlock);
      return nullptr;
    case vimb::test::kHookTerminate:
      HookModeTerminate(gBlock);
      return nullptr;
    case vimb::test::kHookInitAgain:
      gLog->againStarted =
          HookModeInit(hwnd, gMode, NULLHANDLE, CallbackOf(gMode), 0, 0, 0, 0, gLog) != nullptr;
      gLog->againDone.store(1);
      return nullptr;
    case vimb::test::kHookQuery:
      gLog->mode = HookModeQuery(gBlock, 0);
      gLog->previousMode = HookModeQuery(gBlock, 1);
      gLog->suspended = HookQuerySuspend(gBlock);
      gLog->hookType = HookQueryType(gBlock);
      gLog->queries.fetch_add(1);
      return nullptr;
    case vimb::test::kKbRelease:
      KBHookRelease();
      return nullptr;
    case vimb::test::kKbInstallF11:
      KBHookInstall(VK_F11, 0, hwnd);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND CreateOwner(HAB hab) {
  if (!WinRegisterClass(hab, "HookClientOwner", OwnerProc, 0, 0)) return NULLHANDLE;
  return WinCreateWindow(HWND_OBJECT, "HookClientOwner", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1,
                         nullptr, nullptr);
}

void Pump(HAB hab) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace

// hook_client NAME MODE [KEY FLAGS [none]]: starts journal mode MODE for an owner window of its
// own (with "none": for no owner window at all), with the trigger KEY and FLAGS (default 0 0),
// and serves the owner's notifications and the test's commands.
PM_CHILD_COMMAND(hook_client) {
  if (argc < 3) return 2;
  gLog = vimb::test::OpenHookLog(argv[1]);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!gLog || !hmq) return 3;
  HWND owner = CreateOwner(hab);
  if (!owner) return 4;
  gMode = UCHAR(std::atoi(argv[2]));
  SHORT key = argc > 3 ? SHORT(std::atoi(argv[3])) : 0;
  SHORT flags = argc > 4 ? SHORT(std::atoi(argv[4])) : 0;
  gLog->pid = OwnPid();
  gLog->owner = owner;
  HWND modeOwner = argc > 5 && std::string(argv[5]) == "none" ? NULLHANDLE : owner;
  gBlock = HookModeInit(modeOwner, gMode, NULLHANDLE, CallbackOf(gMode), key, flags, 0, 0, gLog);
  gLog->started = gBlock != nullptr;
  gLog->ready.store(1);
  Pump(hab);
  return 0;
}

// kb_client NAME KEY FLAGS: installs the keyboard hook for an owner window of its own; the
// command kKbRelease releases it.
PM_CHILD_COMMAND(kb_client) {
  if (argc < 4) return 2;
  gLog = vimb::test::OpenHookLog(argv[1]);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!gLog || !hmq) return 3;
  HWND owner = CreateOwner(hab);
  if (!owner) return 4;
  gLog->pid = OwnPid();
  gLog->owner = owner;
  KBHookInstall(SHORT(std::atoi(argv[2])), SHORT(std::atoi(argv[3])), owner);
  gLog->started = 1;
  gLog->ready.store(1);
  Pump(hab);
  return 0;
}
