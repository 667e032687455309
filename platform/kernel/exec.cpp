#include "kernel/exec.h"

#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <pm/pmemu.h>
#include <pm/pmerr.h>

#include "kernel/desktop.h"
#include "kernel/environment.h"
#include "kernel/exec_args.h"
#include "kernel/lock.h"
#include "kernel/process_info.h"
#include "kernel/process_table.h"

extern char** environ;

namespace pm {
namespace {

// How long DosKillProcess waits for a killed process to be gone before it returns anyway (a
// process stuck in the host kernel may take longer; the kill has been delivered all the same).
constexpr auto kKillWait = std::chrono::milliseconds(5000);

int PidfdOpen(pid_t pid) {
  return int(syscall(SYS_pidfd_open, pid, 0));
}

int PidfdKill(int pidfd) {
  return int(syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0));
}

// ---- Finding the program ----

bool HasFolder(const std::string& name) {
  return name.find_first_of("\\/") != std::string::npos || (name.size() >= 2 && name[1] == ':');
}

bool EndsWithExe(const std::string& name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}

uint32_t CheckHostFile(const std::string& host) {
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) {
    if (errno == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    if (errno == ENAMETOOLONG) return ERROR_FILENAME_EXCED_RANGE;
    if (errno == EACCES) return ERROR_ACCESS_DENIED;
    // A missing folder is a path error; a missing file in a folder that exists, a file error.
    size_t slash = host.rfind('/');
    std::string folder = slash == std::string::npos ? "." : host.substr(0, slash ? slash : 1);
    struct stat folderSt {};
    if (stat(folder.c_str(), &folderSt) != 0 || !S_ISDIR(folderSt.st_mode))
      return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
  }
  if (!S_ISREG(st.st_mode) || access(host.c_str(), X_OK) != 0) return ERROR_ACCESS_DENIED;
  return NO_ERROR;
}

uint32_t CheckOs2Name(const std::string& os2, std::string* host) {
  char buffer[PATH_MAX];
  uint32_t rc = EmuHostPath(os2.c_str(), buffer, sizeof buffer);
  if (rc != NO_ERROR) return rc;
  *host = buffer;
  return CheckHostFile(*host);
}

// The name as given, and then without ".exe".
uint32_t TryOs2Name(const std::string& os2, std::string* host) {
  uint32_t rc = CheckOs2Name(os2, host);
  if (rc == ERROR_FILE_NOT_FOUND && EndsWithExe(os2)) {
    std::string bare;
    uint32_t bareRc = CheckOs2Name(os2.substr(0, os2.size() - 4), &bare);
    if (bareRc != ERROR_FILE_NOT_FOUND) {
      *host = bare;
      return bareRc;
    }
  }
  return rc;
}

// ---- Starting ----

APIRET Os2ErrorOfSpawn(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
      return ERROR_BAD_EXE_FORMAT;
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case E2BIG:
      return ERROR_BAD_ENVIRONMENT;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EAGAIN:
      return ERROR_NO_PROC_SLOTS;
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Starts the program as a new host process, directly (no shell), with a clean signal state:
// nothing of the caller's blocked or ignored signals carries over into the new program.
APIRET Spawn(const std::string& host, std::vector<std::string>& argv, std::vector<std::string>& env,
             pid_t* pid) {
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  int error = posix_spawn(pid, host.c_str(), nullptr, &attr, args.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  return error == 0 ? NO_ERROR : Os2ErrorOfSpawn(error);
}

void FillObjectName(PCHAR buffer, LONG size, const char* name) {
  if (!buffer || size <= 0) return;
  size_t n = strnlen(name, size_t(size) - 1);
  std::memcpy(buffer, name, n);
  buffer[n] = 0;
}

// ---- The children of this process ----

struct Child {
  uint64_t serial = 0;  // pids come back once reaped; the serial tells two children apart
  pid_t pid = 0;
  int pidfd = -1;  // closed by the watcher once the child is reaped
  ULONG mode = EXEC_ASYNC;
  bool ended = false;
  uint64_t endOrder = 0;
  RESULTCODES result{};
};

// Never destroyed: the watcher thread keeps using it while the process exits.
struct Children {
  std::mutex mutex;
  std::condition_variable changed;
  std::list<Child> list;
  int wakeFd = -1;
  uint64_t endCounter = 0;
  uint64_t serials = 0;
  std::once_flag watcherStarted;
};

Children& Kids() {
  static Children* children = new Children;
  return *children;
}

Child* FindChild(Children& c, uint64_t serial) {
  for (auto& child : c.list)
    if (child.serial == serial) return &child;
  return nullptr;
}

Child* FindRunningChild(Children& c, pid_t pid) {
  for (auto& child : c.list)
    if (child.pid == pid && !child.ended) return &child;
  return nullptr;
}

// Collects a child that ended. Only the watcher calls this; mutex held.
bool Reap(Children& c, Child& child) {
  siginfo_t info{};
  int rc = waitid(P_PID, id_t(child.pid), &info, WEXITED | WNOHANG);
  if (rc == 0 && info.si_pid != child.pid) return false;  // not ended yet
  if (rc == 0) {
    child.result = ResultOfChild(info);
  } else if (errno == ECHILD) {
    // Someone else collected it (the end of the desktop kills and collects what remains).
    child.result = RESULTCODES{TC_KILLPROCESS, 0};
  } else {
    return false;
  }
  child.ended = true;
  child.endOrder = ++c.endCounter;
  if (child.pidfd >= 0) close(child.pidfd);
  child.pidfd = -1;
  return true;
}

void ForgetUnwanted(Children& c) {
  // Results of EXEC_ASYNC and EXEC_BACKGROUND children are not kept, as OS/2 keeps none.
  c.list.remove_if([](const Child& child) {
    return child.ended && child.mode != EXEC_ASYNCRESULT && child.mode != EXEC_SYNC;
  });
}

void WatchChildren() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);  // signals are for the program's own threads
  Children& c = Kids();
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({c.wakeFd, POLLIN, 0});
    bool someWithoutFd = false;
    {
      std::lock_guard lock(c.mutex);
      for (auto& child : c.list) {
        if (child.ended) continue;
        if (child.pidfd >= 0) {
          fds.push_back({child.pidfd, POLLIN, 0});
        } else {
          someWithoutFd = true;
        }
      }
    }
    // Children without a pidfd (a host kernel without them) are looked at every slice.
    int n = poll(fds.data(), fds.size(), someWithoutFd ? 100 : -1);
    if (n < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fds[0].revents) {
      uint64_t count;
      [[maybe_unused]] ssize_t r = read(c.wakeFd, &count, sizeof count);
    }
    bool reaped = false;
    {
      std::lock_guard lock(c.mutex);
      for (auto& child : c.list) {
        if (child.ended) continue;
        bool ready = child.pidfd < 0;
        for (size_t i = 1; i < fds.size() && !ready; ++i)
          ready = fds[i].fd == child.pidfd && fds[i].revents;
        if (ready && Reap(c, child)) reaped = true;
      }
      if (reaped) ForgetUnwanted(c);
    }
    if (reaped) c.changed.notify_all();
  }
}

void WakeWatcher(Children& c) {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t r = write(c.wakeFd, &one, sizeof one);
}

uint64_t AddChild(pid_t pid, ULONG mode) {
  Children& c = Kids();
  std::call_once(c.watcherStarted, [&] {
    c.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread(WatchChildren).detach();
  });
  uint64_t serial;
  {
    std::lock_guard lock(c.mutex);
    Child child;
    child.serial = serial = ++c.serials;
    child.pid = pid;
    child.pidfd = PidfdOpen(pid);
    child.mode = mode;
    c.list.push_back(child);
  }
  WakeWatcher(c);
  return serial;
}

RESULTCODES WaitForSyncChild(uint64_t serial) {
  Children& c = Kids();
  std::unique_lock lock(c.mutex);
  c.changed.wait(lock, [&] { return FindChild(c, serial)->ended; });
  RESULTCODES result = FindChild(c, serial)->result;
  c.list.remove_if([&](const Child& child) { return child.serial == serial; });
  return result;
}

// ---- Process trees, from the desktop's process table ----

// The processes of the table that descend from `root`, found by their recorded parents (also
// through parents that have ended). Lock held.
std::vector<const ProcessEntry*> DescendantsOf(pid_t root) {
  PM_ASSERT_LOCKED();
  std::vector<const ProcessEntry*> found;
  std::set<pid_t> parents{root};
  auto& table = Root<ProcessTable>(ArenaRoot::kProcesses);
  for (bool grew = true; grew;) {
    grew = false;
    for (auto& e : table.entries) {
      if (e.state == ProcessState::kFree || e.pid == root || parents.count(e.pid)) continue;
      if (!parents.count(e.ppid)) continue;
      parents.insert(e.pid);
      found.push_back(&e);
      grew = true;
    }
  }
  return found;
}

bool DescendantsAlive(pid_t root) {
  if (!ArenaMapped()) return false;
  ArenaLock lock;
  for (const ProcessEntry* e : DescendantsOf(root))
    if (EntryAlive(*e)) return true;
  return false;
}

// ---- Killing ----

// Ends one of this process's children; false when it is not one (or no longer runs).
bool KillChild(pid_t pid, APIRET* rc) {
  Children& c = Kids();
  std::unique_lock lock(c.mutex);
  Child* child = FindRunningChild(c, pid);
  if (!child) return false;
  if (HostStartTime(pid) == 0) {
    *rc = ERROR_INVALID_PROCID;  // a zombie the watcher has yet to collect
    return true;
  }
  if (child->pidfd >= 0) {
    PidfdKill(child->pidfd);
  } else {
    kill(pid, SIGKILL);
  }
  uint64_t serial = child->serial;
  c.changed.wait_for(lock, kKillWait, [&] {
    Child* now = FindChild(c, serial);
    return !now || now->ended;
  });
  *rc = NO_ERROR;
  return true;
}

// Ends a process of the desktop that is not a child of this one.
APIRET KillDesktopProcess(pid_t pid) {
  if (!ArenaMapped()) return ERROR_INVALID_PROCID;
  uint64_t startTime;
  {
    ArenaLock lock;
    ProcessEntry* e = FindProcess(pid);
    if (!e || !EntryAlive(*e)) return ERROR_INVALID_PROCID;
    startTime = e->startTime;
  }
  int fd = PidfdOpen(pid);
  // The pidfd names the process that had the pid when it was opened; the start time tells that
  // this is still the one the table recorded and not a newer process that took its pid.
  if (fd < 0 || HostStartTime(pid) != startTime) {
    if (fd >= 0) close(fd);
    return ERROR_INVALID_PROCID;
  }
  if (PidfdKill(fd) != 0) {
    close(fd);
    return ERROR_INVALID_PROCID;
  }
  pollfd p{fd, POLLIN, 0};
  poll(&p, 1, int(kKillWait.count()));
  close(fd);
  return NO_ERROR;
}

APIRET KillOne(pid_t pid) {
  APIRET rc;
  if (KillChild(pid, &rc)) return rc;
  return KillDesktopProcess(pid);
}

}  // namespace

uint32_t ResolveProgram(const char* name, std::string* hostPath) {
  if (!name || !*name) return ERROR_FILE_NOT_FOUND;
  std::string os2 = name;
  if (HasFolder(os2)) return TryOs2Name(os2, hostPath);
  // Not the current directory: a bare name would then run whatever anybody put there under a
  // common name. A program there is started as ".\name".
  std::string folders;
  Os2Variable("PATH", &folders);
  uint32_t best = ERROR_FILE_NOT_FOUND;
  for (size_t start = 0; start <= folders.size();) {
    size_t end = std::min(folders.find(';', start), folders.size());
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    uint32_t rc = TryOs2Name(folder + os2, hostPath);
    if (rc == NO_ERROR) return NO_ERROR;
    if (rc == ERROR_ACCESS_DENIED) best = rc;
  }
  return best;
}

uint32_t ProgramEnvironment(const char* block, bool inDesktop, std::vector<std::string>* env) {
  env->clear();
  if (block) {
    uint32_t rc = EntriesOfEnvironmentBlock(block, env);
    if (rc != NO_ERROR) return rc;
  } else {
    for (char** e = environ; e && *e; ++e) env->emplace_back(*e);
  }
  // The child may be a host program: it is given the host view, and an OS/2 child makes its
  // OS/2 view of that again.
  *env = HostEnvironmentOf(*env);
  if (inDesktop) SetEnvironmentEntry(env, "PM_DESKTOP", DesktopName());
  return NO_ERROR;
}

RESULTCODES ResultOfChild(const siginfo_t& info) {
  if (info.si_code == CLD_EXITED) return RESULTCODES{TC_EXIT, ULONG(info.si_status)};
  int sig = info.si_status;
  switch (sig) {
    case SIGKILL:
    case SIGTERM:
    case SIGINT:
    case SIGHUP:
      return RESULTCODES{TC_KILLPROCESS, ULONG(sig)};
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGSYS:
      return RESULTCODES{TC_TRAP, ULONG(sig)};
    default:
      return RESULTCODES{TC_EXCEPTION, ULONG(sig)};
  }
}

}  // namespace pm

using namespace pm;

extern "C" {

APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName) {
  // The waits below are for other processes, which take the arena lock to join and to end.
  PM_ASSERT_UNLOCKED();
  if (!pRes || !pName) return ERROR_INVALID_PARAMETER;
  switch (execFlag) {
    case EXEC_SYNC:
    case EXEC_ASYNC:
    case EXEC_ASYNCRESULT:
    case EXEC_BACKGROUND:
      break;
    case EXEC_TRACE:
    case EXEC_LOAD:
    case EXEC_ASYNCRESULTDB:
      return ERROR_INVALID_FUNCTION;  // debugging a child is not offered
    default:
      return ERROR_INVALID_PARAMETER;
  }
  // The child joins the caller's desktop, so there must be one to name.
  bool inDesktop = EnsureDesktop();

  std::string host;
  APIRET rc = ResolveProgram(pName, &host);
  if (rc != NO_ERROR) {
    FillObjectName(pObjname, cbObjname, pName);
    return rc;
  }
  std::vector<std::string> argv;
  rc = ArgvOfArgumentBlock(pArg, pName, &argv);
  if (rc != NO_ERROR) return rc;
  std::vector<std::string> env;
  rc = ProgramEnvironment(pEnv, inDesktop, &env);
  if (rc != NO_ERROR) return rc;

  pid_t pid = 0;
  rc = Spawn(host, argv, env, &pid);
  if (rc != NO_ERROR) {
    FillObjectName(pObjname, cbObjname, pName);
    return rc;
  }
  if (inDesktop) {
    ArenaLock lock;
    RegisterStartedProcess(pid, host.c_str());
  }
  uint64_t serial = AddChild(pid, execFlag);
  if (execFlag == EXEC_SYNC) {
    *pRes = WaitForSyncChild(serial);
  } else {
    pRes->codeTerminate = ULONG(pid);
    pRes->codeResult = 0;
  }
  return NO_ERROR;
}

APIRET DosKillProcess(ULONG action, PID pid) {
  PM_ASSERT_UNLOCKED();  // the killed process may hold the lock and its repair needs it free
  if (action != DKP_PROCESS && action != DKP_PROCESSTREE) return ERROR_INVALID_PARAMETER;
  if (pid == 0 || pid > ULONG(INT_MAX)) return ERROR_INVALID_PROCID;
  bool inDesktop = EnsureDesktop();
  std::vector<pid_t> tree;
  bool selfInTree = pid_t(pid) == getpid();
  if (action == DKP_PROCESSTREE && inDesktop) {
    ArenaLock lock;
    for (const ProcessEntry* e : DescendantsOf(pid_t(pid))) {
      if (!EntryAlive(*e)) continue;
      if (e->pid == getpid()) {
        selfInTree = true;
      } else {
        tree.push_back(e->pid);
      }
    }
  }
  APIRET rc = pid_t(pid) == getpid() ? NO_ERROR : KillOne(pid_t(pid));
  if (rc == NO_ERROR)
    for (pid_t p : tree) KillOne(p);
  // A process that ends itself (or a tree it belongs to) goes last, the way it ends others.
  if (rc == NO_ERROR && selfInTree) KillCurrentProcess();
  if (rc == NO_ERROR && inDesktop) {
    // Return what the killed processes held now rather than when the reaper comes by.
    ArenaLock lock;
    ReapDeadProcesses();
  }
  return rc;
}

APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid) {
  PM_ASSERT_UNLOCKED();  // children take the arena lock to end
  if (action != DCWA_PROCESS && action != DCWA_PROCESSTREE) return ERROR_INVALID_PARAMETER;
  if (option != DCWW_WAIT && option != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  if (!pres || !ppid) return ERROR_INVALID_PARAMETER;
  Children& c = Kids();
  std::unique_lock lock(c.mutex);
  for (;;) {
    Child* candidate = nullptr;  // the one that ended first, else any that still runs
    bool running = false;
    for (auto& child : c.list) {
      if (child.mode != EXEC_ASYNCRESULT || (pid && child.pid != pid_t(pid))) continue;
      if (!child.ended) {
        running = true;
      } else if (!candidate || child.endOrder < candidate->endOrder) {
        candidate = &child;
      }
    }
    if (!candidate && !running) return pid ? ERROR_INVALID_PROCID : ERROR_WAIT_NO_CHILDREN;
    if (candidate) {
      uint64_t serial = candidate->serial;
      pid_t found = candidate->pid;
      bool treeDone = true;
      if (action == DCWA_PROCESSTREE) {
        lock.unlock();
        treeDone = !DescendantsAlive(found);
        lock.lock();
        candidate = FindChild(c, serial);
        if (!candidate) continue;  // another waiter took it meanwhile
      }
      if (treeDone) {
        *pres = candidate->result;
        *ppid = PID(found);
        c.list.remove_if([&](const Child& child) { return child.serial == serial; });
        return NO_ERROR;
      }
    }
    if (option == DCWW_NOWAIT) return ERROR_CHILD_NOT_COMPLETE;
    // Descendants are not children of ours and end without telling us: look again each slice.
    c.changed.wait_for(lock, std::chrono::milliseconds(100));
  }
}

}  // extern "C"
