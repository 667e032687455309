#include "kernel/process_info.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <pm/pmerr.h>

#include "kernel/desktop.h"
#include "kernel/environment.h"
#include "kernel/exec_args.h"
#include "kernel/lock.h"
#include "kernel/modules.h"
#include "kernel/process_table.h"
#include "kernel/threads.h"

namespace pm {
namespace {

// ---- The process information block ----

// Set while the exit list runs, for pib_flstatus.
std::atomic<bool> gInExitList{false};

// Built on first use and never destroyed, so the pointers handed out stay valid to the end.
struct ProcessBlock {
  std::once_flag built;
  std::atomic<bool> ready{false};
  PIB pib{};
  std::string commandArea;
};

ProcessBlock& Block() {
  static ProcessBlock* block = new ProcessBlock;
  return *block;
}

std::vector<std::string> HostArgv() {
  std::vector<std::string> argv;
  FILE* f = std::fopen("/proc/self/cmdline", "re");
  if (!f) return argv;
  std::string all;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) all.append(buffer, n);
  std::fclose(f);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    argv.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return argv;
}

// The process that started this one. Its record in the desktop's table names it even when it
// ended before this process was far enough to ask the host (which then names an adopter).
pid_t ParentOfThisProcess(bool inDesktop) {
  if (inDesktop) {
    ArenaLock lock;
    if (const ProcessEntry* self = SelfEntry()) return self->ppid;
  }
  return ParentAtStart();
}

void BuildBlock(ProcessBlock& b) {
  // Joining first makes PM_DESKTOP part of the environment area and the process a PM one.
  bool inDesktop = EnsureDesktop();
  b.commandArea = CommandArea(HostArgv());
  b.pib.pib_ulpid = ULONG(getpid());
  b.pib.pib_ulppid = ULONG(ParentOfThisProcess(inDesktop));
  b.pib.pib_hmte = inDesktop ? ExecutableModule() : NULLHANDLE;
  b.pib.pib_pchcmd = b.commandArea.data();
  b.pib.pib_ultype = inDesktop ? PT_PM : PT_WINDOWABLEVIO;
  b.pib.pib_flstatus = gInExitList.load() ? PS_EXITLIST : 0;
  b.ready.store(true);
}

PPIB ProcessInfoBlock() {
  ProcessBlock& b = Block();
  std::call_once(b.built, [&] { BuildBlock(b); });
  // The OS/2 view follows the host environment, which the program may have changed since.
  b.pib.pib_pchenv = const_cast<PCHAR>(Os2EnvironmentArea());
  return &b.pib;
}

// ---- The exit list ----

struct ExitRoutine {
  uint32_t order;
  uint64_t added;
  PFNEXITLIST fn;
};

struct ExitList {
  std::mutex mutex;
  std::vector<ExitRoutine> routines;
  uint64_t added = 0;
  bool atExitRegistered = false;
  std::atomic<bool> ran{false};
};

ExitList& Exits() {
  static ExitList* list = new ExitList;
  return *list;
}

// Where DosExitList(EXLST_EXIT) in an exit routine goes back to: the loop that calls the next.
thread_local jmp_buf* tExitRoutineDone = nullptr;

// Ending the process is done by one thread; any other that tries meanwhile waits for the end.
std::atomic<bool> gEnding{false};

[[noreturn]] void WaitForTheEnd() {
  for (;;) pause();
}

void CallExitRoutine(PFNEXITLIST fn, ULONG termCode) {
  jmp_buf done;
  if (setjmp(done) == 0) {
    tExitRoutineDone = &done;
    fn(termCode);
  }
  tExitRoutineDone = nullptr;
}

// The next routine to run, taken off the list: the lowest order, and of those the one added
// last, as routines added later usually depend on those added before.
PFNEXITLIST TakeNextRoutine() {
  ExitList& list = Exits();
  std::lock_guard lock(list.mutex);
  if (list.routines.empty()) return nullptr;
  auto next = std::min_element(list.routines.begin(), list.routines.end(),
                               [](const ExitRoutine& a, const ExitRoutine& b) {
                                 return a.order != b.order ? a.order < b.order : a.added > b.added;
                               });
  PFNEXITLIST fn = next->fn;
  list.routines.erase(next);
  return fn;
}

void RunExitListAtExit() {
  RunExitList(TC_EXIT);
}

[[noreturn]] void ExitProcess(ULONG result) {
  if (gEnding.exchange(true)) WaitForTheEnd();
  RunExitList(TC_EXIT);
  // The host keeps the low eight bits of an exit code. exit() runs the atexit handlers, which
  // leave the desktop properly.
  std::exit(int(result & 0xff));
}

APIRET AddExitRoutine(ULONG ordercode, PFNEXITLIST pfn) {
  // Registering after joining puts our atexit handler before the desktop's leave, so that exit
  // routines still find the desktop when the program returns from main.
  EnsureDesktop();
  ExitList& list = Exits();
  std::lock_guard lock(list.mutex);
  uint32_t order = (ordercode >> 8) & 0xff;
  auto it = std::find_if(list.routines.begin(), list.routines.end(),
                         [&](const ExitRoutine& r) { return r.fn == pfn; });
  if (it != list.routines.end()) {
    it->order = order;
  } else {
    list.routines.push_back({order, ++list.added, pfn});
  }
  if (!list.atExitRegistered) {
    list.atExitRegistered = true;
    std::atexit(RunExitListAtExit);
  }
  return NO_ERROR;
}

APIRET RemoveExitRoutine(PFNEXITLIST pfn) {
  ExitList& list = Exits();
  std::lock_guard lock(list.mutex);
  auto it = std::find_if(list.routines.begin(), list.routines.end(),
                         [&](const ExitRoutine& r) { return r.fn == pfn; });
  if (it == list.routines.end()) return ERROR_INVALID_DATA;
  list.routines.erase(it);
  return NO_ERROR;
}

}  // namespace

void RunExitList(ULONG termCode) {
  if (Exits().ran.exchange(true)) return;
  // The block is only updated when it exists: building it now could join a desktop that the
  // process is leaving.
  ProcessBlock& b = Block();
  gInExitList.store(true);
  if (b.ready.load()) b.pib.pib_flstatus |= PS_EXITLIST;
  while (PFNEXITLIST fn = TakeNextRoutine()) CallExitRoutine(fn, termCode);
  gInExitList.store(false);
  if (b.ready.load()) b.pib.pib_flstatus &= ~ULONG(PS_EXITLIST);
}

void KillCurrentProcess() {
  if (gEnding.exchange(true)) WaitForTheEnd();
  RunExitList(TC_KILLPROCESS);
  LeaveDesktop();
  kill(getpid(), SIGKILL);
  WaitForTheEnd();
}

}  // namespace pm

using namespace pm;

extern "C" {

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
  if (pptib) *pptib = CurrentTib();
  if (pppib) *pppib = ProcessInfoBlock();
  return NO_ERROR;
}

VOID DosExit(ULONG action, ULONG result) {
  // In an exit routine, ending the process is already under way: go on with the next routine.
  if (tExitRoutineDone) longjmp(*tExitRoutineDone, 1);
  if (action == EXIT_PROCESS || CurrentThreadOrdinal() == 1) ExitProcess(result);
  // The thread is marked ended by its thread-local record once the unwinding is over, so that
  // a DosWaitThread does not return while the thread still runs its destructors.
  pthread_exit(nullptr);
}

APIRET DosExitList(ULONG ordercode, PFNEXITLIST pfn) {
  switch (ordercode & 0xff) {
    case EXLST_ADD:
      if (!pfn) return ERROR_INVALID_PARAMETER;
      if (ordercode & 0xffff0000) return ERROR_INVALID_DATA;
      return AddExitRoutine(ordercode, pfn);
    case EXLST_REMOVE:
      if (!pfn) return ERROR_INVALID_PARAMETER;
      return RemoveExitRoutine(pfn);
    case EXLST_EXIT:
      if (!tExitRoutineDone) return ERROR_INVALID_FUNCTION;  // not called from an exit routine
      longjmp(*tExitRoutineDone, 1);
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  if (!pszName || !ppszValue) return ERROR_INVALID_PARAMETER;
  size_t nameLength = strnlen(pszName, kMaxBlockBytes);
  if (nameLength == 0 || nameLength == kMaxBlockBytes || std::strchr(pszName, '='))
    return ERROR_ENVVAR_NOT_FOUND;
  for (const char* e = ProcessInfoBlock()->pib_pchenv; *e; e += std::strlen(e) + 1) {
    if (std::strncmp(e, pszName, nameLength) == 0 && e[nameLength] == '=') {
      *ppszValue = e + nameLength + 1;
      return NO_ERROR;
    }
  }
  return ERROR_ENVVAR_NOT_FOUND;
}

}  // extern "C"
