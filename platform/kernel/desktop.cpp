#include "kernel/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <pm/pmerr.h>

#include "kernel/desktop_object.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"

namespace pm {
namespace {

struct NamedService {
  const char* name;
  HostService fn;
};

struct OrderedRootInit {
  int order;
  RootInit fn;
};

// The lists are function-local statics because units register from static constructors, whose
// order across source files is not defined; a list is built when first asked for.
std::vector<NamedService>& Services() {
  static std::vector<NamedService> list;
  return list;
}
std::vector<DesktopHook>& JoinHooks() {
  static std::vector<DesktopHook> list;
  return list;
}
std::vector<DesktopHook>& LeaveHooks() {
  static std::vector<DesktopHook> list;
  return list;
}
std::vector<DesktopHook>& EndHooks() {
  static std::vector<DesktopHook> list;
  return list;
}
std::vector<OrderedRootInit>& RootInits() {
  static std::vector<OrderedRootInit> list;
  return list;
}

// Joining and leaving are serialised within the process; the flag is read without the mutex.
std::recursive_mutex gJoinMutex;
std::atomic<bool>& gMapped = detail::gDesktopMapped;
bool gHost = false;
std::string gName;
std::string gShmName;  // the object the desktop is kept in
int gFd = -1;
size_t gSize = 0;
// Identifies the mapped object itself, since its name may later belong to a newer desktop.
ino_t gInode = 0;
std::vector<std::thread> gHostThreads;
bool gAtExitRegistered = false;
// EnsureDesktop tries again on later calls after a failure, but prints the reason once.
bool gJoinFailureReported = false;
// Monotonic time in milliseconds before which DesktopEnded does not look at the host again.
std::atomic<int64_t> gNextHostCheckMs{0};

uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ULL + uint64_t(ts.tv_nsec);
}

void AtExit() {
  if (!gMapped.load()) return;
  if (gHost)
    EndDesktop(2000);
  else
    LeaveDesktop();
}

void RegisterAtExitOnce() {
  if (gAtExitRegistered) return;
  gAtExitRegistered = true;
  std::atexit(AtExit);
}

void RunHooks(const std::vector<DesktopHook>& hooks) {
  for (auto hook : hooks) hook();
}

// The reaper: notices dead processes of the desktop at once (pidfds become readable when a
// process ends) and returns what they held.
void ReaperService() {
  struct Watched {
    pid_t pid;
    int fd;
  };
  std::vector<Watched> watched;
  // A process that could not be watched (it ended before we looked, or pidfds are missing) is
  // looked for in the table on every slice instead.
  bool unwatched = false;
  // Differs from the counter at the start, so the first pass builds the watch list.
  uint32_t seenChanges = UINT32_MAX;
  auto& table = Root<ProcessTable>(ArenaRoot::kProcesses);
  while (!DesktopEnded()) {
    uint32_t changes = table.changes.load();
    if (changes != seenChanges) {
      seenChanges = changes;
      for (auto& w : watched) close(w.fd);
      watched.clear();
      unwatched = false;
      ArenaLock lock;
      for (auto& e : table.entries) {
        if (e.state == ProcessState::kFree || e.pid == getpid()) continue;
        int fd = int(syscall(SYS_pidfd_open, e.pid, 0));
        if (fd >= 0)
          watched.push_back({e.pid, fd});
        else
          unwatched = true;
      }
    }
    std::vector<pollfd> fds;
    for (auto& w : watched) fds.push_back({w.fd, POLLIN, 0});
    // The time limit lets the loop notice table changes and the end of the desktop even when no
    // watched process dies. With an empty list this is a plain sleep.
    int n = poll(fds.data(), fds.size(), int(kWaitSlice.count()));
    // A failed poll tells nothing about who died, so it leads to a look at the table as well.
    bool someoneDied = n > 0 || n < 0 || unwatched || watched.empty();
    if (someoneDied) {
      ArenaLock lock;
      // A pidfd of a dead process stays readable, so the list must be rebuilt or the next poll
      // would return at once.
      if (ReapDeadProcesses() > 0) seenChanges = UINT32_MAX;
    }
  }
  for (auto& w : watched) close(w.fd);
}

struct RegisterReaper {
  RegisterReaper() { RegisterHostService("reaper", ReaperService); }
} gRegisterReaper;

// A service has to return once DesktopEnded() is true, because StopHostServices joins its thread
// without a time limit.
void StartHostServices() {
  for (const auto& s : Services()) gHostThreads.emplace_back(s.fn);
}

void StopHostServices() {
  for (auto& t : gHostThreads)
    if (t.joinable()) t.join();
  gHostThreads.clear();
}

// The mapping of a desktop this process left stays until it maps the next one: another thread
// may still be inside a call that checked ArenaMapped() a moment ago, and must not fault.
size_t gStaleSize = 0;

void Unmap() {
  gStaleSize = gSize;
  if (gFd >= 0) close(gFd);
  gFd = -1;
  gSize = 0;
  gMapped.store(false);
  gHost = false;
  gName.clear();
  gShmName.clear();
}

// The object of the embedded desktop this process hosts, for the handler of the signals that end
// a program from a shell; empty when there is none.
char gEmbeddedObjectFile[512];

void RemoveEmbeddedDesktopAndEnd(int sig) {
  if (gEmbeddedObjectFile[0]) unlink(gEmbeddedObjectFile);
  // SA_RESETHAND has given the signal its default action back: once this handler returns, the
  // signal raised again ends the process as it would have ended without the desktop.
  raise(sig);
}

// A program ended by SIGINT, SIGTERM or SIGHUP (its terminal closed) never gets to end its
// embedded desktop, whose object would stay until the user's next desktop sweeps it. Signals the
// program handles itself are left to it.
void RemoveObjectOnSignals() {
  std::snprintf(gEmbeddedObjectFile, sizeof gEmbeddedObjectFile, "%s",
                ObjectFileOf(gShmName).c_str());
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveEmbeddedDesktopAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(sig, &action, nullptr);
  }
}

// Removes the shared memory object if it is still the one this process mapped.
void UnlinkIfOurs(const std::string& shmName) {
  struct stat now {};
  if (stat(ObjectFileOf(shmName).c_str(), &now) == 0 && now.st_ino == gInode)
    shm_unlink(shmName.c_str());
}

bool MapFixed(int fd, size_t size) {
  // The mapping kept by Unmap has to go first, as MAP_FIXED_NOREPLACE refuses an address range
  // that is still in use.
  if (gStaleSize) {
    munmap(reinterpret_cast<void*>(kArenaAddress), gStaleSize);
    gStaleSize = 0;
  }
  // The arena holds absolute addresses, such as the heap's free-list links, so another address
  // would not do. On failure the caller still owns fd and reads errno for its message.
  void* p = mmap(reinterpret_cast<void*>(kArenaAddress), size, PROT_READ | PROT_WRITE,
                 MAP_SHARED | MAP_FIXED_NOREPLACE, fd, 0);
  if (p == MAP_FAILED) return false;
  if (p != reinterpret_cast<void*>(kArenaAddress)) {
    munmap(p, size);  // a kernel that does not know MAP_FIXED_NOREPLACE placed it elsewhere
    errno = EEXIST;
    return false;
  }
  return true;
}

// Waits until the creator of the desktop in `fd` has made it, then checks that it can be joined:
// made by this version of the platform, as long as its header says, of this desktop and with
// its host alive. ERROR_FILE_NOT_FOUND for a desktop that has ended or is another one.
uint32_t CheckJoinable(const std::string& name, const std::string& shm, int fd, ArenaHeader* peek) {
  Deadline ready = Deadline::In(std::chrono::milliseconds(5000));
  for (;;) {
    // Not yet sized, or not yet marked: the creator is still at work.
    bool peeked = PeekHeader(fd, peek);
    if (peeked && peek->magic != kArenaMagic && peek->magic != 0) return ERROR_BAD_FORMAT;
    if (peeked && peek->magic == kArenaMagic && peek->ready.load()) break;
    if (ready.Expired()) return ERROR_NOT_READY;
    usleep(1000);  // the creator is between making the object and setting `ready`
  }
  if (peek->layoutVersion != kArenaLayoutVersion) {
    std::fprintf(stderr,
                 "pm: desktop '%s' was made by another version of the platform (layout %u, this "
                 "one speaks %u)\n",
                 name.c_str(), peek->layoutVersion, kArenaLayoutVersion);
    return ERROR_BAD_FORMAT;
  }
  // Mapping more than the object holds would fault on the first touch of the missing part.
  struct stat st {};
  if (fstat(fd, &st) != 0) return ERROR_ACCESS_DENIED;
  if (peek->size < kMinArenaBytes || peek->size > uint64_t(st.st_size)) {
    std::fprintf(stderr,
                 "pm: desktop '%s' is damaged: %s holds %lld bytes where its header says %llu\n",
                 name.c_str(), ObjectFileOf(shm).c_str(), (long long)st.st_size,
                 (unsigned long long)peek->size);
    return ERROR_BAD_FORMAT;
  }
  if (std::string(peek->name, strnlen(peek->name, sizeof peek->name)) != name)
    return ERROR_FILE_NOT_FOUND;
  if (peek->ended.load() || !HostOfHeaderAlive(*peek)) return ERROR_FILE_NOT_FOUND;
  return NO_ERROR;
}

// Maps the object at the arena's address as this process's desktop; false, with a message, when
// something else is at that address.
bool MapDesktop(const std::string& name, const std::string& shm, int fd, size_t size, bool host) {
  if (!MapFixed(fd, size)) {
    std::fprintf(stderr, "pm: cannot map desktop '%s' at %#llx: %s\n", name.c_str(),
                 (unsigned long long)kArenaAddress, std::strerror(errno));
    return false;
  }
  struct stat st {};
  fstat(fd, &st);
  gInode = st.st_ino;
  gFd = fd;
  gSize = size;
  gName = name;
  gShmName = shm;
  gHost = host;
  return true;
}

uint32_t MapAndJoin(const std::string& name, const std::string& shm, int fd, size_t size) {
  if (!MapDesktop(name, shm, fd, size, false)) {
    close(fd);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  gMapped.store(true, std::memory_order_release);
  bool joined;
  {
    ArenaLock lock;
    joined = process_table::Join(false);
  }
  if (!joined) {
    Unmap();
    return ERROR_NO_PROC_SLOTS;
  }
  RegisterAtExitOnce();
  RunHooks(JoinHooks());
  return NO_ERROR;
}

}  // namespace

std::string ShmNameOf(const std::string& desktop) {
  return "/pm-" + std::to_string(getuid()) + "-" + desktop;
}

bool ValidDesktopName(const std::string& name) {
  if (name.empty() || name.size() > kDesktopNameMax) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

bool ArenaMapped() {
  return gMapped.load(std::memory_order_acquire);
}

void RegisterHostService(const char* name, HostService service) {
  Services().push_back({name, service});
}
void RegisterJoinHook(DesktopHook hook) {
  JoinHooks().push_back(hook);
}
void RegisterLeaveHook(DesktopHook hook) {
  LeaveHooks().push_back(hook);
}
void RegisterEndHook(DesktopHook hook) {
  EndHooks().push_back(hook);
}
void RegisterRootInit(int order, RootInit init) {
  auto& list = RootInits();
  list.push_back({order, init});
  std::stable_sort(
      list.begin(), list.end(),
      [](const OrderedRootInit& a, const OrderedRootInit& b) { return a.order < b.order; });
}

uint32_t CreateDesktop(const DesktopOptions& options) {
  std::lock_guard guard(gJoinMutex);
  if (gMapped.load()) return ERROR_ALREADY_EXISTS;
  std::string name = options.name.empty() ? "embedded-" + std::to_string(getpid()) : options.name;
  if (!ValidDesktopName(name)) return ERROR_INVALID_NAME;
  if (options.display != "none" && options.display != "x11" && options.display != "auto")
    return ERROR_INVALID_PARAMETER;
  if (options.screenCx < 64 || options.screenCy < 64 || options.screenCx > 8192 ||
      options.screenCy > 8192)
    return ERROR_INVALID_PARAMETER;
  size_t size = std::max<size_t>(options.arenaBytes, kMinArenaBytes);
  SweepStaleDesktops();
  // A desktop of this user of that name: refused while its host lives or while it is being
  // made, else taken over. Objects of other users are never opened.
  for (const std::string& shm : ObjectNamesOf(name)) {
    int old = -1;
    if (OpenOwnObject(shm, &old, nullptr) != ObjectOpen::kOpened) continue;
    ArenaHeader peek{};
    bool headed = PeekHeader(old, &peek) && peek.magic == kArenaMagic;
    bool live = headed ? !peek.ended.load() && HostOfHeaderAlive(peek) : BeingMade(old);
    close(old);
    if (live) return ERROR_DUPLICATE_NAME;
    shm_unlink(shm.c_str());
  }
  int fd = -1;
  std::string shm;
  if (uint32_t rc = MakeDesktopObject(name, size, &fd, &shm); rc != NO_ERROR) return rc;
  if (!MapDesktop(name, shm, fd, size, true)) {
    close(fd);
    shm_unlink(shm.c_str());
    return ERROR_NOT_ENOUGH_MEMORY;
  }

  ArenaHeader& h = Header();
  h.magic = kArenaMagic;
  h.layoutVersion = kArenaLayoutVersion;
  h.size = size;
  std::snprintf(h.name, sizeof h.name, "%s", name.c_str());
  h.screenCx = options.screenCx;
  h.screenCy = options.screenCy;
  std::snprintf(h.display, sizeof h.display, "%s", options.display.c_str());
  h.startNs = MonotonicNs();
  h.hostPid = getpid();
  h.hostStartTime = HostStartTime(getpid());
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&h.lock, &attr);
  pthread_mutexattr_destroy(&attr);
  size_t headerBytes = (sizeof(ArenaHeader) + 4095) & ~size_t(4095);
  HeapInit(h.heap, reinterpret_cast<char*>(kArenaAddress) + headerBytes, size - headerBytes);
  gMapped.store(true, std::memory_order_release);
  {
    ArenaLock lock;
    for (const auto& init : RootInits()) init.fn(h);
    process_table::Join(true);
  }
  h.ready.store(1);
  WakeWord(h.ready);
  setenv("PM_DESKTOP", name.c_str(), 1);
  RegisterAtExitOnce();
  if (options.startHostServices) StartHostServices();
  RunHooks(JoinHooks());
  return NO_ERROR;
}

uint32_t JoinDesktop(const std::string& name) {
  std::lock_guard guard(gJoinMutex);
  if (gMapped.load()) return gName == name ? NO_ERROR : ERROR_ALREADY_EXISTS;
  if (!ValidDesktopName(name)) return ERROR_INVALID_NAME;
  uint32_t rc = ERROR_FILE_NOT_FOUND;
  std::string refusal;  // what is wrong with another user's object of the desktop's name
  for (const std::string& shm : ObjectNamesOf(name)) {
    int fd = -1;
    std::string why;
    ObjectOpen opened = OpenOwnObject(shm, &fd, &why);
    if (opened == ObjectOpen::kForeign && refusal.empty()) refusal = why;
    if (opened == ObjectOpen::kFailed) rc = ERROR_ACCESS_DENIED;
    if (opened != ObjectOpen::kOpened) continue;
    ArenaHeader peek{};
    uint32_t objectRc = CheckJoinable(name, shm, fd, &peek);
    if (objectRc == NO_ERROR) return MapAndJoin(name, shm, fd, peek.size);
    close(fd);
    if (objectRc != ERROR_FILE_NOT_FOUND) rc = objectRc;
  }
  if (rc == ERROR_FILE_NOT_FOUND && !refusal.empty()) {
    // Its hooks would run in this user's processes.
    std::fprintf(stderr, "pm: desktop '%s' is not joined: %s\n", name.c_str(), refusal.c_str());
    return ERROR_ACCESS_DENIED;
  }
  return rc;
}

void LeaveDesktop() {
  std::lock_guard guard(gJoinMutex);
  if (!gMapped.load()) return;
  if (gHost) {
    EndDesktop(2000);
    return;
  }
  RunHooks(LeaveHooks());
  {
    ArenaLock lock;
    process_table::Leave();
  }
  if (DesktopEnded()) UnlinkIfOurs(gShmName);
  Unmap();
}

void EndDesktop(uint32_t graceMs) {
  std::lock_guard guard(gJoinMutex);
  if (!gMapped.load() || !gHost) return;
  ArenaHeader& h = Header();
  h.ended.store(1);
  WakeWord(h.ended);
  RunHooks(EndHooks());
  auto& table = Root<ProcessTable>(ArenaRoot::kProcesses);
  auto others = [&] {
    int n = 0;
    for (auto& e : table.entries)
      if (e.state != ProcessState::kFree && e.pid != getpid() && EntryAlive(e)) ++n;
    return n;
  };
  Deadline grace = Deadline::In(std::chrono::milliseconds(graceMs));
  while (others() > 0 && !grace.Expired()) {
    uint32_t seen = table.changes.load();
    WaitWord(table.changes, seen, Deadline::In(std::chrono::milliseconds(20)));
  }
  std::vector<pid_t> killed;
  {
    ArenaLock lock;
    for (auto& e : table.entries)
      if (e.state != ProcessState::kFree && e.pid != getpid() && EntryAlive(e)) {
        kill(e.pid, SIGKILL);
        killed.push_back(e.pid);
      }
  }
  for (pid_t pid : killed) {
    // Our own children would stay zombies; others end on their own once killed.
    Deadline dead = Deadline::In(std::chrono::milliseconds(2000));
    while (!dead.Expired()) {
      if (waitpid(pid, nullptr, WNOHANG) == pid || HostStartTime(pid) == 0) break;
      usleep(1000);
    }
  }
  StopHostServices();
  RunHooks(LeaveHooks());
  {
    ArenaLock lock;
    ReapDeadProcesses();
    process_table::Leave();
  }
  UnlinkIfOurs(gShmName);
  gEmbeddedObjectFile[0] = 0;
  Unmap();
  unsetenv("PM_DESKTOP");
}

std::atomic<bool> detail::gDesktopMapped{false};

bool detail::JoinOnFirstUse() {
  std::lock_guard guard(gJoinMutex);
  if (gMapped.load()) return true;
  const char* name = std::getenv("PM_DESKTOP");
  uint32_t rc;
  if (name && *name) {
    rc = JoinDesktop(name);
    if (rc != NO_ERROR && !gJoinFailureReported) {
      gJoinFailureReported = true;
      const char* why = rc == ERROR_FILE_NOT_FOUND  ? "no such desktop, or it has ended"
                        : rc == ERROR_INVALID_NAME  ? "invalid desktop name"
                        : rc == ERROR_BAD_FORMAT    ? "incompatible or damaged desktop"
                        : rc == ERROR_ACCESS_DENIED ? "it is not this user's own"
                        : rc == ERROR_NO_PROC_SLOTS ? "the desktop's process table is full"
                                                    : "cannot map it";
      std::fprintf(stderr, "pm: cannot join desktop '%s': %s\n", name, why);
    }
  } else {
    DesktopOptions options;
    // A program started on its own shows its desktop when there is a display to show it on.
    const char* display = std::getenv("PM_DISPLAY");
    options.display = display && *display ? display : "auto";
    if (const char* screen = std::getenv("PM_SCREEN")) {
      int cx = 0, cy = 0;
      if (std::sscanf(screen, "%dx%d", &cx, &cy) == 2) {
        options.screenCx = cx;
        options.screenCy = cy;
      }
    }
    rc = CreateDesktop(options);
    if (rc != NO_ERROR && !gJoinFailureReported) {
      gJoinFailureReported = true;
      std::fprintf(stderr, "pm: cannot create an embedded desktop (error %u)\n", rc);
    }
    if (rc == NO_ERROR) {
      RemoveObjectOnSignals();
      // Whoever started the program wants to know where its windows are, to reach them.
      std::fprintf(stderr,
                   "pm: PM_DESKTOP is not set: this program made a desktop of its own, '%s', "
                   "which ends with it (PM_DESKTOP=%s reaches it)\n",
                   gName.c_str(), gName.c_str());
    }
  }
  return rc == NO_ERROR;
}

bool IsDesktopHost() {
  return gMapped.load() && gHost;
}

// Marks the end and wakes waiters, but leaves the teardown to EndDesktop. That runs the end hooks
// again in the host, so a hook must stand being called twice.
void RequestDesktopEnd() {
  if (!gMapped.load()) return;
  ArenaHeader& h = Header();
  h.ended.store(1);
  WakeWord(h.ended);
  RunHooks(EndHooks());
}

bool DesktopEnded() {
  if (!gMapped.load()) return true;
  ArenaHeader& h = Header();
  if (h.ended.load()) return true;
  if (gHost) return false;
  // The host may have died without ending the desktop: look now and then.
  int64_t now = int64_t(MonotonicNs() / 1000000ULL);
  int64_t next = gNextHostCheckMs.load();
  // The exchange lets one thread per 500 ms do the costly look: with next at 1000 and now at 1200,
  // the winner moves it to 1700 and the others return false.
  if (now < next || !gNextHostCheckMs.compare_exchange_strong(next, now + 500)) return false;
  if (HostOfHeaderAlive(h)) return false;
  // Stored in the shared header, so the other processes learn of the host's death without checking
  // for themselves.
  h.ended.store(1);
  WakeWord(h.ended);
  return true;
}

// Empty while no desktop is mapped. The mutex keeps Unmap from clearing the string during the
// copy.
std::string DesktopName() {
  std::lock_guard guard(gJoinMutex);
  return gName;
}

std::string DesktopObjectName() {
  std::lock_guard guard(gJoinMutex);
  return gShmName;
}

}  // namespace pm
