// Child commands of the semaphore tests. Exit codes are the OS/2 result of the call under test
// (255 for results that do not fit), or 0 when the command did all it should.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pm/pmdos.h>

#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/sem_guard.h"
#include "kernel/semaphores.h"
#include "support/child_command.h"

namespace {

int ExitCodeOf(APIRET rc) {
  return rc < 255 ? int(rc) : 255;
}

void PostReady(const char* name) {
  HEV hev = 0;
  if (DosOpenEventSem(name, &hev) == NO_ERROR) {
    DosPostEventSem(hev);
    DosCloseEventSem(hev);
  }
}

// Also ends when the desktop does (or its host died), so that no child outlives a failed test.
int StayUntilKilled() {
  while (!pm::DesktopEnded()) pm::WaitWord(pm::Header().ended, 0, pm::Deadline::In(pm::kWaitSlice));
  return 0;
}

// Opens the named mutex, creating it when it is missing, the way a library that keeps a named
// mutex only while it is in use does. A lost creation race is answered by opening again.
APIRET OpenOrCreate(const char* name, HMTX* hmtx) {
  for (;;) {
    APIRET rc = DosOpenMutexSem(name, hmtx);
    if (rc != ERROR_SEM_NOT_FOUND) return rc;
    rc = DosCreateMutexSem(name, hmtx, 0, FALSE);
    if (rc != ERROR_DUPLICATE_NAME) return rc;
  }
}

}  // namespace

// sem_count_loop NAME FILE N GO: once the event GO is posted, N times opens (or creates) the
// named mutex, requests it, increments the counter at the start of FILE without atomics,
// releases and closes it.
PM_CHILD_COMMAND(sem_count_loop) {
  if (argc < 5) return 2;
  HEV go = 0;
  if (DosOpenEventSem(argv[4], &go) != NO_ERROR || DosWaitEventSem(go, 10000) != NO_ERROR) return 4;
  int fd = open(argv[2], O_RDWR);
  if (fd < 0) return 3;
  auto* counter = static_cast<volatile int*>(
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  if (counter == MAP_FAILED) return 3;
  int iterations = std::atoi(argv[3]);
  for (int i = 0; i < iterations; ++i) {
    HMTX hmtx = 0;
    APIRET rc = OpenOrCreate(argv[1], &hmtx);
    if (rc != NO_ERROR) return ExitCodeOf(rc);
    if ((rc = DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT)) != NO_ERROR) return ExitCodeOf(rc);
    int value = *counter;
    if (i % 16 == 0) sched_yield();  // widen the window a missing lock would leave open
    *counter = value + 1;
    if ((rc = DosReleaseMutexSem(hmtx)) != NO_ERROR) return ExitCodeOf(rc);
    if ((rc = DosCloseMutexSem(hmtx)) != NO_ERROR) return ExitCodeOf(rc);
  }
  return 0;
}

// sem_own_and_stay MUTEX READY: owns the named mutex (opening or creating it), posts the event
// READY and stays until killed.
PM_CHILD_COMMAND(sem_own_and_stay) {
  if (argc < 3) return 2;
  HMTX hmtx = 0;
  APIRET rc = OpenOrCreate(argv[1], &hmtx);
  if (rc == NO_ERROR) rc = DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
  if (rc != NO_ERROR) return ExitCodeOf(rc);
  PostReady(argv[2]);
  return StayUntilKilled();
}

// sem_create_and_stay NAME READY: creates the named event semaphore, posts READY and stays.
PM_CHILD_COMMAND(sem_create_and_stay) {
  if (argc < 3) return 2;
  HEV hev = 0;
  APIRET rc = DosCreateEventSem(argv[1], &hev, 0, FALSE);
  if (rc != NO_ERROR) return ExitCodeOf(rc);
  PostReady(argv[2]);
  return StayUntilKilled();
}

// sem_use_handle HMTX: opens a mutex by handle, then requests and releases it. Exits with the
// first result that is not NO_ERROR.
PM_CHILD_COMMAND(sem_use_handle) {
  if (argc < 2) return 2;
  if (!pm::EnsureDesktop()) return 3;
  HMTX hmtx = HMTX(std::strtoul(argv[1], nullptr, 0));
  APIRET rc = DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN);
  if (rc != ERROR_INVALID_HANDLE) return 4;  // not usable before it is opened
  rc = DosOpenMutexSem(nullptr, &hmtx);
  if (rc == NO_ERROR) rc = DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
  if (rc == NO_ERROR) rc = DosReleaseMutexSem(hmtx);
  if (rc == NO_ERROR) rc = DosCloseMutexSem(hmtx);
  return ExitCodeOf(rc);
}

// sem_wait_event NAME TIMEOUT: opens the named event semaphore and waits on it.
PM_CHILD_COMMAND(sem_wait_event) {
  if (argc < 3) return 2;
  HEV hev = 0;
  APIRET rc = DosOpenEventSem(argv[1], &hev);
  if (rc == NO_ERROR) rc = DosWaitEventSem(hev, ULONG(std::strtoul(argv[2], nullptr, 0)));
  return ExitCodeOf(rc);
}

// sem_wait_until_ended MUTEX EVENT READY: waits on a mutex somebody else owns and then on an
// event nobody posts; both waits must end with ERROR_INTERRUPT when the desktop ends.
PM_CHILD_COMMAND(sem_wait_until_ended) {
  if (argc < 4) return 2;
  HMTX hmtx = 0;
  HEV hev = 0;
  if (DosOpenMutexSem(argv[1], &hmtx) != NO_ERROR) return 3;
  if (DosOpenEventSem(argv[2], &hev) != NO_ERROR) return 4;
  PostReady(argv[3]);
  if (DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT) != ERROR_INTERRUPT) return 5;
  if (DosWaitEventSem(hev, SEM_INDEFINITE_WAIT) != ERROR_INTERRUPT) return 6;
  return 0;
}

// sem_die_mid_create: takes the arena lock, begins a mutex record as DosCreateMutexSem would and
// is killed before it finishes.
PM_CHILD_COMMAND(sem_die_mid_create) {
  if (!pm::EnsureDesktop()) return 3;
  pm::ArenaLock lock;
  if (pm::Semaphores().mutexes.Allocate() == 0) return 4;
  std::printf("allocated\n");
  std::fflush(stdout);
  return StayUntilKilled();
}

// sem_hold_lock READY: holds the arena lock, posts the event READY and stays until killed.
PM_CHILD_COMMAND(sem_hold_lock) {
  if (argc < 2) return 2;
  HEV ready = 0;
  if (DosOpenEventSem(argv[1], &ready) != NO_ERROR) return 3;
  pm::ArenaLock lock;
  DosPostEventSem(ready);
  return StayUntilKilled();
}

// sem_churn NAME COUNTER: opens (or creates) the named mutex, requests, releases and closes it
// over and over, as a library that takes a named lock around every call does, and counts each
// round in the first word of the named shared block COUNTER. Runs until killed.
PM_CHILD_COMMAND(sem_churn) {
  if (argc < 3) return 2;
  PVOID block = nullptr;
  if (DosGetNamedSharedMem(&block, argv[2], PAG_READ | PAG_WRITE) != NO_ERROR) return 3;
  auto* rounds = static_cast<std::atomic<uint32_t>*>(block);
  for (;;) {
    HMTX hmtx = 0;
    APIRET rc = OpenOrCreate(argv[1], &hmtx);
    if (rc == NO_ERROR) rc = DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT);
    if (rc == NO_ERROR) rc = DosReleaseMutexSem(hmtx);
    if (rc == NO_ERROR) rc = DosCloseMutexSem(hmtx);
    if (rc != NO_ERROR) return ExitCodeOf(rc);
    rounds->fetch_add(1);
  }
}

// sem_die_in_guard MODE INDEX NAME READY: takes the guard of mutex record INDEX (of the name
// NAME) and leaves in it what a create, open or close killed half-way leaves: MODE open adds
// an open of this process without the total, close drops the open this process made of NAME
// without the total, revive starts a new life of the dormant record without the total. Posts
// READY and stays, holding the guard, until killed.
PM_CHILD_COMMAND(sem_die_in_guard) {
  if (argc < 5) return 2;
  std::string mode = argv[1];
  uint32_t index = uint32_t(std::strtoul(argv[2], nullptr, 0));
  if (!pm::EnsureDesktop() || index >= pm::kMaxMutexSems) return 3;
  HMTX opened = 0;
  if (mode == "close" && DosOpenMutexSem(argv[3], &opened) != NO_ERROR) return 4;
  pm::SemaphoreTable& t = pm::Semaphores();
  auto& slot = t.mutexes.slots[index];
  pm::SemCommon& c = slot.value.common;
  pm::sem::RecordGuard guard(t.mutexGuards[index], c, pm::sem::GuardIdOfCaller());
  auto& opens = c.opens[pm::SelfSlot()];
  if (mode == "open") {
    opens.store(uint16_t(opens.load() + 1));
  } else if (mode == "close") {
    opens.store(uint16_t(opens.load() - 1));
  } else if (mode == "revive") {
    slot.generation = (slot.generation + 1) & 0xFFF;
    opens.store(1);
  } else {
    return 5;
  }
  PostReady(argv[4]);
  return StayUntilKilled();
}
