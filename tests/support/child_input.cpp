// Child commands of the input tests: a window that logs what it receives, an installer of the
// test hook library's hooks, clipboard writers and holders, a keyboard state probe and a switch
// list entry.
#include <pm/pm.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/input/child_log.h"
#include "platform/input_hookmod/hook_shared.h"
#include "support/child_command.h"

namespace {

using pm::test::ChildLog;
using pm::test::HookShared;

ChildLog* gLog = nullptr;

MRESULT EXPENTRY LoggingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (gLog) gLog->Add({hwnd, msg, mp1, mp2, WinQueryMsgTime(WinQueryAnchorBlock(hwnd))});
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

PID OwnPid() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  return pib->pib_ulpid;
}

// Runs the thread's message loop until the desktop ends.
void Pump(HAB hab) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace

// input_window NAME X Y CX CY [focus]: a visible top-level window of its own class at the given
// place, logging every message into the child log NAME; with "focus" it takes the focus.
PM_CHILD_COMMAND(input_window) {
  if (argc < 6) return 2;
  gLog = pm::test::OpenChildLog(argv[1]);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!gLog || !hmq) return 3;
  if (!WinRegisterClass(hab, "ChildInputWindow", LoggingWindowProc, 0, 0)) return 4;
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "ChildInputWindow", argv[1], WS_VISIBLE,
                              std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                              std::atoi(argv[5]), 0, HWND_TOP, 1, nullptr, nullptr);
  if (!hwnd) return 5;
  if (argc > 6 && std::string(argv[6]) == "focus" && !WinSetFocus(HWND_DESKTOP, hwnd)) return 6;
  gLog->pid = OwnPid();
  gLog->hwnd = hwnd;
  gLog->proc = reinterpret_cast<PVOID>(WinQueryWindowPtr(hwnd, QWP_PFNWP));
  gLog->ready.store(1);
  Pump(hab);
  return 0;
}

// install_hook input|record|playback [EXPECTED_PID]: loads the test hook library by name and
// installs one of its hooks for the whole system. With a pid, it waits for the input hook to
// report from another process and exits 0 when the report names that pid.
PM_CHILD_COMMAND(install_hook) {
  if (argc < 2) return 2;
  std::string kind = argv[1];
  HookShared* shared = pm::test::HookSharedGet();
  HAB hab = WinInitialize(0);
  if (!shared || !hab) return 3;
  CHAR failed[CCHMAXPATH] = {};
  HMODULE hmod = 0;
  if (DosLoadModule(failed, sizeof failed, "PMINPUTHOOK", &hmod) != NO_ERROR) return 4;
  const char* proc = kind == "input"    ? "TestInputHook"
                     : kind == "record" ? "TestRecordHook"
                                        : "TestPlaybackHook";
  LONG type = kind == "input" ? HK_INPUT : kind == "record" ? HK_JOURNALRECORD : HK_JOURNALPLAYBACK;
  PFN pfn = nullptr;
  if (DosQueryProcAddr(hmod, 0, proc, &pfn) != NO_ERROR) return 5;
  if (!WinSetHook(hab, NULLHANDLE, type, pfn, hmod)) return 6;
  if (argc > 2) {
    PID expected = PID(std::atol(argv[2]));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shared->inputCalls.load() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return 7;
      DosSleep(5);
    }
    return shared->pid == expected ? 0 : 8;
  }
  for (;;) pause();
}

// clip_put TEXT: puts TEXT on the clipboard as CF_TEXT in a giveable block, and ends.
PM_CHILD_COMMAND(clip_put) {
  if (argc < 2) return 2;
  HAB hab = WinInitialize(0);
  if (!hab || !WinOpenClipbrd(hab)) return 3;
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE) !=
      NO_ERROR)
    return 4;
  std::strncpy(static_cast<char*>(block), argv[1], 4095);
  if (!WinEmptyClipbrd(hab)) return 5;
  if (!WinSetClipbrdData(hab, reinterpret_cast<ULONG_PTR>(block), CF_TEXT, CFI_POINTER)) return 6;
  return WinCloseClipbrd(hab) ? 0 : 7;
}

// clip_hold NAME: opens the clipboard, reports ready in the child log NAME and keeps it open
// until killed.
PM_CHILD_COMMAND(clip_hold) {
  if (argc < 2) return 2;
  ChildLog* log = pm::test::OpenChildLog(argv[1]);
  HAB hab = WinInitialize(0);
  if (!log || !hab || !WinOpenClipbrd(hab)) return 3;
  log->pid = OwnPid();
  log->ready.store(1);
  for (;;) pause();
}

// expect_key_state VK DOWN: exits 0 once WinGetKeyState and the keyboard state table both show
// the virtual key down (DOWN 1) or up (DOWN 0), 1 if they do not within five seconds.
PM_CHILD_COMMAND(expect_key_state) {
  if (argc < 3) return 2;
  LONG vk = std::atol(argv[1]);
  bool down = std::atoi(argv[2]) != 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    BYTE table[256];
    if (!WinSetKeyboardStateTable(HWND_DESKTOP, table, FALSE)) return 3;
    bool state = (WinGetKeyState(HWND_DESKTOP, vk) & 0x8000) != 0;
    if (state == down && ((table[vk] & 0x80) != 0) == down) return 0;
    DosSleep(5);
  }
  return 1;
}

// add_switch_entry NAME TITLE: adds a switch list entry for this process with no window,
// reports its handle in the child log NAME and stays until killed.
PM_CHILD_COMMAND(add_switch_entry) {
  if (argc < 3) return 2;
  ChildLog* log = pm::test::OpenChildLog(argv[1]);
  if (!log || !WinInitialize(0)) return 3;
  SWCNTRL control{};
  std::strncpy(control.szSwtitle, argv[2], sizeof control.szSwtitle - 1);
  control.uchVisibility = SWL_VISIBLE;
  control.fbJump = SWL_JUMPABLE;
  HSWITCH h = WinAddSwitchEntry(&control);
  if (!h) return 4;
  log->pid = OwnPid();
  log->value = h;
  log->ready.store(1);
  for (;;) pause();
}

// sys_pointer_copy NAME: shows a copy of the wait pointer that this process owns, reports its
// handle in the child log NAME and stays until killed.
PM_CHILD_COMMAND(sys_pointer_copy) {
  if (argc < 2) return 2;
  ChildLog* log = pm::test::OpenChildLog(argv[1]);
  if (!log || !WinInitialize(0)) return 3;
  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, TRUE);
  if (!copy || !WinSetPointer(HWND_DESKTOP, copy)) return 4;
  log->pid = OwnPid();
  log->value = copy;
  log->ready.store(1);
  for (;;) pause();
}
