#include "kernel/lock.h"

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kernel/arena.h"
#include "kernel/process_table.h"

namespace pm {
namespace {
// Every lock and unlock reads it; initial-exec keeps that a single load.
thread_local int tDepth __attribute__((tls_model("initial-exec"))) = 0;
}  // namespace

ArenaLock::ArenaLock() {
  assert(ArenaMapped() && "join the desktop before taking its lock");
  if (tDepth++ > 0) return;
  int rc = pthread_mutex_lock(&Header().lock);
  if (rc == EOWNERDEAD) {
    // The previous holder died inside a change. Repair before anybody else sees the arena.
    process_table::RepairAfterDeadHolder();
    ++Header().repairCount;
    pthread_mutex_consistent(&Header().lock);
  } else if (rc != 0) {
    std::fprintf(stderr, "pm: the desktop lock is unusable (error %d); the desktop is lost\n", rc);
    std::abort();
  }
}

ArenaLock::~ArenaLock() {
  if (--tDepth > 0) return;
  pthread_mutex_unlock(&Header().lock);
}

bool ArenaLockHeld() {
  return tDepth > 0;
}

ArenaUnlock::ArenaUnlock() : depth_(tDepth) {
  if (depth_ == 0) return;
  tDepth = 0;
  pthread_mutex_unlock(&Header().lock);
}

ArenaUnlock::~ArenaUnlock() {
  if (depth_ == 0) return;
  ArenaLock relock;     // takes the mutex (and repairs if needed) at depth 1
  tDepth = depth_ + 1;  // the destructor of `relock` brings it back to depth_
}

}  // namespace pm
