// Child commands of the window manager and pmdesktop tests: a process that owns windows and
// answers messages, one that posts to a window of the test, and the programs pmdesktop runs.
#include "support/child_win.h"

#include <pm/pm.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "support/child_command.h"
#include "win/core.h"

namespace {

using namespace pm::test::winchild;

// Appends a line to a report file; false when it cannot be written.
bool Report(const char* path, const std::string& line) {
  FILE* f = std::fopen(path, "a");
  if (!f) return false;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
  return true;
}

MRESULT EXPENTRY ServerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kEcho: return MRFROMLONG(LONGFROMMP(mp1) + 1);
    case kSendBack: {
      MRESULT answer = WinSendMsg(HWNDFROMMP(mp1), kAnswer, mp2, nullptr);
      return MRFROMLONG(LONGFROMMR(answer) + 1000);
    }
    case kHang:
      WinPostMsg(HWNDFROMMP(mp1), kHanging, nullptr, nullptr);
      for (;;) pause();
    case kStream: {
      ULONG good = 0;
      for (ULONG i = 0; i < LONGFROMMP(mp2); ++i)
        if (LONGFROMMR(WinSendMsg(HWNDFROMMP(mp1), kAnswer, MPFROMLONG(i), nullptr)) == i * 2)
          ++good;
      WinPostMsg(HWNDFROMMP(mp1), kStreamDone, MPFROMLONG(good), nullptr);
      return nullptr;
    }
    case kQuit: WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); return nullptr;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// win_server [REPORT]: a top-level window of class WinServer (with a child) that answers the
// messages of child_win.h until kQuit or until the desktop ends; then it cleans up. With a report
// file it writes "ready" there once its windows exist and "clean" at the end. Exit code 0 when
// all of that went well.
PM_CHILD_COMMAND(win_server) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 3;
  if (!WinRegisterClass(hab, kServerClass, ServerProc, kServerStyle, kServerWords)) return 4;
  HWND w = WinCreateWindow(HWND_DESKTOP, kServerClass, kServerText, WS_VISIBLE, 10, 20, 300, 200,
                           NULLHANDLE, HWND_TOP, kServerId, nullptr, nullptr);
  if (!w) return 5;
  WinSetWindowULong(w, QWL_USER, kServerUser);
  WinSetWindowUShort(w, 4, kServerShort);
  if (!WinCreateWindow(w, kServerClass, "child", WS_VISIBLE, 0, 0, 50, 50, w, HWND_TOP,
                       kServerChildId, nullptr, nullptr))
    return 6;
  if (argc > 1 && !Report(argv[1], "ready")) return 7;
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  bool clean = WinDestroyWindow(w) && WinDestroyMsgQueue(hmq) && WinTerminate(hab);
  if (argc > 1 && !Report(argv[1], clean ? "clean" : "unclean")) return 7;
  return clean ? 0 : 8;
}

// post_sems HWND: posts kFirstPost, kSemPosts WM_SEM1 messages with one bit each, and
// kLastPost to the window, then exits. Exit code 0 when every post was taken.
PM_CHILD_COMMAND(post_sems) {
  if (argc < 2) return 2;
  HWND target = HWND(std::strtoul(argv[1], nullptr, 0));
  bool ok = WinPostMsg(target, kFirstPost, nullptr, nullptr);
  for (int bit = 0; bit < kSemPosts; ++bit)
    ok = WinPostMsg(target, WM_SEM1, MPFROMLONG(1u << bit), nullptr) && ok;
  ok = WinPostMsg(target, kLastPost, nullptr, nullptr) && ok;
  return ok ? 0 : 1;
}

// win_probe REPORT: writes "NAME CX CY" (the desktop's name and screen size) and exits with 7.
PM_CHILD_COMMAND(win_probe) {
  if (argc < 2) return 2;
  char name[EMU_DESKTOPNAME_MAX + 1] = {};
  if (EmuQueryDesktopName(name, sizeof name) != NO_ERROR) return 3;
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  if (!Report(argv[1], std::string(name) + " " + std::to_string(cx) + " " + std::to_string(cy)))
    return 4;
  return 7;
}

// spawn_lingering REPORT: starts "linger REPORT" with DosExecPgm, writes "child PID" and exits.
PM_CHILD_COMMAND(spawn_lingering) {
  if (argc < 2) return 2;
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 3;
  std::string block = std::string(self) + '\0' + "linger " + argv[1] + '\0' + '\0';
  char failing[CCHMAXPATH];
  RESULTCODES started;
  if (DosExecPgm(failing, sizeof failing, EXEC_ASYNC, block.c_str(), nullptr, &started, self))
    return 4;
  return Report(argv[1], "child " + std::to_string(getpid())) ? 0 : 5;
}

// linger REPORT: writes "linger PID", waits (at most a minute) until the file REPORT.go exists,
// then writes "done alive" when its desktop still runs, or "done ended". Exit code 0.
PM_CHILD_COMMAND(linger) {
  if (argc < 2) return 2;
  if (!pm::EnsureDesktop() || !Report(argv[1], "linger " + std::to_string(getpid()))) return 3;
  std::string go = std::string(argv[1]) + ".go";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  struct stat st;
  while (stat(go.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) DosSleep(5);
  return Report(argv[1], pm::DesktopEnded() ? "done ended" : "done alive") ? 0 : 4;
}

// win_embedded: starts with no desktop, so the window system comes up in an embedded desktop of
// this process; exit code 0 when it has its desktop window and a window can be made in it.
PM_CHILD_COMMAND(win_embedded) {
  unsetenv("PM_DESKTOP");
  HAB hab = WinInitialize(0);
  if (!hab || !WinCreateMsgQueue(hab, 0)) return 3;
  if (!WinQueryDesktopWindow(hab, 0) || !WinQueryObjectWindow(HWND_DESKTOP)) return 4;
  if (!WinRegisterClass(hab, "Plain", WinDefWindowProc, 0, 0)) return 5;
  HWND w = WinCreateWindow(HWND_DESKTOP, "Plain", "embedded", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                           HWND_TOP, 0, nullptr, nullptr);
  if (!w || WinQueryWindow(HWND_DESKTOP, QW_TOP) != w) return 6;
  return WinTerminate(hab) ? 0 : 7;
}

// win_die_in_tree_change HWND: makes a window of its own, then dies holding the arena lock in
// the middle of relinking the given window out of its siblings and of allocating a window slot,
// as a process killed at the worst moment would. Exit code 3 when it could not get that far.
PM_CHILD_COMMAND(win_die_in_tree_change) {
  if (argc < 2) return 2;
  HWND victim = HWND(std::strtoul(argv[1], nullptr, 0));
  HAB hab = WinInitialize(0);
  if (!hab || !WinCreateMsgQueue(hab, 0) ||
      !WinRegisterClass(hab, "Doomed", WinDefWindowProc, 0, 0))
    return 3;
  if (!WinCreateWindow(HWND_DESKTOP, "Doomed", nullptr, WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                       HWND_TOP, 0, nullptr, nullptr))
    return 3;
  pm::ArenaLock lock;
  auto& windows = pm::win::Root().windows;
  pm::win::WindowRecord* w = windows.Find(victim);
  pm::win::WindowRecord* prev = w ? windows.Find(w->prev) : nullptr;
  if (!prev) return 3;
  prev->next = w->next;  // the first half of an unlink; the other links still name the window
  for (auto& slot : windows.slots)
    if (!slot.inUse) {
      slot.seq.fetch_add(1);  // an allocation begun and never finished
      break;
    }
  raise(SIGKILL);
  return 3;
}
