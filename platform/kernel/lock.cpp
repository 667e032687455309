#include "kernel/lock.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kernel/arena.h"
#include "kernel/process_table.h"

namespace pm {
namespace {

// Every lock and unlock reads it; initial-exec keeps that a single load.
thread_local int tDepth __attribute__((tls_model("initial-exec"))) = 0;

// The C library asks the system for the pid on every call, which costs more than the whole lock;
// a forked child learns its own.
pid_t gSelfPid = getpid();
struct RefreshPidAfterFork {
  RefreshPidAfterFork() {
    pthread_atfork(nullptr, nullptr, [] { gSelfPid = getpid(); });
  }
} gRefreshPidAfterFork;

// The lock is handed on as soon as its holder's thread is gone, while the rest of its process may
// still be on its way out; the repair would take a process that is ending for a living one and
// keep what it holds. A bounded wait: a thread that ended alone leaves its process running.
void WaitUntilGone(pid_t holder) {
  if (holder <= 0 || holder == gSelfPid) return;
  for (int slice = 0; slice < 2000 && HostStartTime(holder) != 0; ++slice) usleep(1000);
}

}  // namespace

ArenaLock::ArenaLock() {
  PM_CHECK(ArenaMapped(), "join the desktop before taking its lock");
  if (tDepth++ > 0) return;
  int rc = pthread_mutex_lock(&Header().lock);
  if (rc == EOWNERDEAD) {
    // The previous holder died inside a change. Repair before anybody else sees the arena.
    WaitUntilGone(Header().lockHolder);
    process_table::RepairAfterDeadHolder();
    ++Header().repairCount;
    pthread_mutex_consistent(&Header().lock);
  } else if (rc != 0) {
    std::fprintf(stderr, "pm: the desktop lock is unusable (error %d); the desktop is lost\n", rc);
    std::abort();
  }
  Header().lockHolder = gSelfPid;
}

ArenaLock::~ArenaLock() {
  PM_CHECK(tDepth > 0, "the arena lock is released more often than it was taken");
  if (--tDepth > 0) return;
  Header().lockHolder = 0;
  pthread_mutex_unlock(&Header().lock);
}

bool ArenaLockHeld() {
  return tDepth > 0;
}

ArenaUnlock::ArenaUnlock() : depth_(tDepth) {
  if (depth_ == 0) return;
  tDepth = 0;
  Header().lockHolder = 0;
  pthread_mutex_unlock(&Header().lock);
}

ArenaUnlock::~ArenaUnlock() {
  if (depth_ == 0) return;
  ArenaLock relock;     // takes the mutex (and repairs if needed) at depth 1
  tDepth = depth_ + 1;  // the destructor of `relock` brings it back to depth_
}

}  // namespace pm
