// Child commands of the process tests: they report what they see to a file named on their
// command line, or end in a particular way, so that the test outside can check it.
#include <pm/pm.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "support/child_command.h"

namespace {

std::string gReport;

void Append(const std::string& line) {
  FILE* f = std::fopen(gReport.c_str(), "a");
  if (!f) std::exit(90);
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

std::string SelfPath() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return std::string(self, n > 0 ? size_t(n) : 0);
}

// Each exit routine notes its name, the termination code and whether the process says it is
// running its exit list, then hands over to the next routine.
void NoteExit(const char* name, ULONG termCode) {
  PPIB pib = nullptr;
  DosGetInfoBlocks(nullptr, &pib);
  Append(std::string(name) + " " + std::to_string(termCode) + " " +
         ((pib->pib_flstatus & PS_EXITLIST) ? "in-exit-list" : "not-in-exit-list"));
  DosExitList(EXLST_EXIT, nullptr);
  Append(std::string(name) + " returned from EXLST_EXIT");  // must never be written
}
void ExitA(ULONG termCode) {
  NoteExit("A", termCode);
}
void ExitB(ULONG termCode) {
  NoteExit("B", termCode);
}
void ExitC(ULONG termCode) {
  NoteExit("C", termCode);
}
void ExitRemoved(ULONG termCode) {
  NoteExit("removed", termCode);
}
// Ending the process again from an exit routine only goes on with the next routine.
void ExitCallingDosExit(ULONG termCode) {
  Append("D " + std::to_string(termCode));
  DosExit(EXIT_PROCESS, 99);
}

void SleepForever(ULONG_PTR) {
  for (;;) DosSleep(1000);
}

}  // namespace

// exit_with CODE: ends by returning CODE from main.
PM_CHILD_COMMAND(exit_with) {
  return argc > 1 ? std::atoi(argv[1]) : 0;
}

// die_of SIGNAL: ends by the signal, with the sanitizers' handlers out of the way.
PM_CHILD_COMMAND(die_of) {
  int sig = argc > 1 ? std::atoi(argv[1]) : SIGSEGV;
  signal(sig, SIG_DFL);
  raise(sig);
  return 80;
}

// report_info FILE: what DosGetInfoBlocks and DosScanEnv tell this process.
PM_CHILD_COMMAND(report_info) {
  gReport = argv[1];
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR) return 81;
  Append("pid=" + std::to_string(pib->pib_ulpid));
  Append("ppid=" + std::to_string(pib->pib_ulppid));
  Append("type=" + std::to_string(pib->pib_ultype));
  Append(std::string("hmte=") + (pib->pib_hmte ? "set" : "none"));
  Append(std::string("cmd0=") + pib->pib_pchcmd);
  Append(std::string("cmd1=") + (pib->pib_pchcmd + std::strlen(pib->pib_pchcmd) + 1));
  Append("tid=" + std::to_string(tib->tib_ptib2->tib2_ultid));
  PCSZ desktop = nullptr;
  Append(std::string("desktop=") +
         (DosScanEnv("PM_DESKTOP", &desktop) == NO_ERROR ? desktop : "(none)"));
  return 0;
}

// orphan_reporter FILE: notes "creator=PID", starts a shell that waits for this process to be
// gone and only then becomes "report_info FILE", and ends at once.
PM_CHILD_COMMAND(orphan_reporter) {
  gReport = argv[1];
  std::string self = std::to_string(getpid());
  Append("creator=" + self);
  std::string script = "i=0; while kill -0 " + self + " 2>/dev/null && [ $i -lt 2000 ]; do sleep " +
                       "0.005; i=$((i+1)); done; exec '" + SelfPath() + "' report_info '" +
                       gReport + "'";
  std::string block = std::string("sh") + '\0' + "-c \"" + script + "\"" + '\0' + '\0';
  RESULTCODES res{};
  if (DosExecPgm(nullptr, 0, EXEC_ASYNC, block.c_str(), nullptr, &res, "/bin/sh") != NO_ERROR)
    return 84;
  return 0;
}

// report_args FILE ARGS...: every argument on a line of its own, in brackets.
PM_CHILD_COMMAND(report_args) {
  gReport = argv[1];
  for (int i = 2; i < argc; ++i) Append(std::string("[") + argv[i] + "]");
  return 0;
}

// report_env FILE NAMES...: NAME=value, or "NAME unset", for each name.
PM_CHILD_COMMAND(report_env) {
  gReport = argv[1];
  for (int i = 2; i < argc; ++i) {
    PCSZ value = nullptr;
    if (DosScanEnv(argv[i], &value) == NO_ERROR)
      Append(std::string(argv[i]) + "=" + value);
    else
      Append(std::string(argv[i]) + " unset");
  }
  return 0;
}

// report_host_env FILE NAMES...: the same from the host's view, getenv.
PM_CHILD_COMMAND(report_host_env) {
  gReport = argv[1];
  for (int i = 2; i < argc; ++i) {
    const char* value = std::getenv(argv[i]);
    Append(std::string(argv[i]) + (value ? "=" + std::string(value) : std::string(" unset")));
  }
  return 0;
}

// exit_list FILE: an exit list of several routines, then DosExit(EXIT_PROCESS, 7).
PM_CHILD_COMMAND(exit_list) {
  gReport = argv[1];
  if (DosExitList(EXLST_ADD | 0x8000, ExitA) != NO_ERROR) return 82;
  if (DosExitList(EXLST_ADD | 0x1000, ExitB) != NO_ERROR) return 82;
  if (DosExitList(EXLST_ADD | 0x1000, ExitC) != NO_ERROR) return 82;
  if (DosExitList(EXLST_ADD | 0x4000, ExitCallingDosExit) != NO_ERROR) return 82;
  if (DosExitList(EXLST_ADD, ExitRemoved) != NO_ERROR) return 82;
  if (DosExitList(EXLST_REMOVE, ExitRemoved) != NO_ERROR) return 83;
  DosExit(EXIT_PROCESS, 7);
  return 84;
}

// exit_thread_one FILE: thread 1 ends with EXIT_THREAD while another thread still runs.
PM_CHILD_COMMAND(exit_thread_one) {
  gReport = argv[1];
  if (DosExitList(EXLST_ADD, ExitA) != NO_ERROR) return 82;
  TID tid = 0;
  if (DosCreateThread(&tid, SleepForever, 0, 0, 0) != NO_ERROR) return 85;
  DosExit(EXIT_THREAD, 9);
  return 84;
}

// exit_by_return FILE: the exit list also runs when the program returns from main.
PM_CHILD_COMMAND(exit_by_return) {
  gReport = argv[1];
  if (DosExitList(EXLST_ADD, ExitB) != NO_ERROR) return 82;
  return 4;
}

// spawn_tree FILE: starts an idle child of its own with DosExecPgm, notes its pid, and idles.
PM_CHILD_COMMAND(spawn_tree) {
  gReport = argv[1];
  std::string self = SelfPath();
  static const char args[] = "pm_test_child\0idle\0";
  RESULTCODES res{};
  if (DosExecPgm(nullptr, 0, EXEC_ASYNC, args, nullptr, &res, self.c_str()) != NO_ERROR) return 86;
  Append(std::to_string(res.codeTerminate));
  while (!pm::DesktopEnded()) pm::WaitWord(pm::Header().ended, 0, pm::Deadline::In(pm::kWaitSlice));
  return 0;
}

// kill_self FILE: DosKillProcess of its own pid, with an exit routine that notes the code.
PM_CHILD_COMMAND(kill_self) {
  gReport = argv[1];
  if (DosExitList(EXLST_ADD, ExitA) != NO_ERROR) return 82;
  DosKillProcess(DKP_PROCESS, PID(getpid()));
  return 84;
}
