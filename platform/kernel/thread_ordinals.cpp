#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "kernel/threads.h"

namespace pm {
namespace {

struct ThreadRecord {
  bool ended = false;
  bool waitedFor = false;
};

// Threads are per process: this registry is process-private and never in the arena.
std::mutex gMutex;
std::condition_variable gEnded;
std::map<uint32_t, ThreadRecord> gThreads;
uint32_t gNextOrdinal = 2;

struct ThreadLocal {
  uint32_t ordinal = 0;
  TIB tib{};
  TIB2 tib2{};
  ~ThreadLocal() {
    if (ordinal) EndCurrentThread();
  }
};
thread_local ThreadLocal tSelf;

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

void FillTib(uint32_t ordinal) {
  tSelf.ordinal = ordinal;
  tSelf.tib2.tib2_ultid = ordinal;
  tSelf.tib2.tib2_ulpri = 0x0200;  // regular class, delta 0
  tSelf.tib2.tib2_version = 20;
  tSelf.tib2.tib2_usMCCount = 0;
  tSelf.tib2.tib2_fMCForceFlag = 0;
  tSelf.tib.tib_ptib2 = &tSelf.tib2;
  tSelf.tib.tib_version = 20;
  tSelf.tib.tib_ordinal = ordinal;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    tSelf.tib.tib_pstacklimit = static_cast<char*>(base) + size;
    tSelf.tib.tib_pstack = base;
    pthread_attr_destroy(&attr);
  }
}

}  // namespace

uint32_t CurrentThreadOrdinal() {
  if (tSelf.ordinal) return tSelf.ordinal;
  uint32_t ordinal;
  {
    std::lock_guard lock(gMutex);
    ordinal = IsMainThread() ? 1 : gNextOrdinal++;
    gThreads[ordinal] = ThreadRecord{};
  }
  FillTib(ordinal);
  return ordinal;
}

PTIB CurrentTib() {
  CurrentThreadOrdinal();
  return &tSelf.tib;
}

bool ThreadAlive(uint32_t ordinal) {
  std::lock_guard lock(gMutex);
  auto it = gThreads.find(ordinal);
  return it != gThreads.end() && !it->second.ended;
}

uint32_t ReserveThreadOrdinal() {
  std::lock_guard lock(gMutex);
  uint32_t ordinal = gNextOrdinal++;
  gThreads[ordinal] = ThreadRecord{};
  return ordinal;
}

void AdoptThreadOrdinal(uint32_t ordinal) { FillTib(ordinal); }

void EndCurrentThread() {
  uint32_t ordinal = tSelf.ordinal;
  if (!ordinal) return;
  tSelf.ordinal = 0;
  {
    std::lock_guard lock(gMutex);
    gThreads[ordinal].ended = true;
  }
  gEnded.notify_all();
}

uint32_t WaitThreadOrdinal(uint32_t* ordinal, uint32_t timeoutMs) {
  std::unique_lock lock(gMutex);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint32_t self = tSelf.ordinal;
  for (;;) {
    if (*ordinal == 0) {
      bool others = false;
      for (auto& [id, rec] : gThreads) {
        if (id == self || rec.waitedFor) continue;
        if (rec.ended) {
          rec.waitedFor = true;
          *ordinal = id;
          return 0;
        }
        others = true;
      }
      if (!others) return ERROR_INVALID_THREADID;  // nothing left to wait for
    } else {
      auto it = gThreads.find(*ordinal);
      if (it == gThreads.end() || *ordinal == self) return ERROR_INVALID_THREADID;
      if (it->second.ended) return 0;
    }
    if (timeoutMs == 0) return ERROR_THREAD_NOT_TERMINATED;
    if (timeoutMs == UINT32_MAX)
      gEnded.wait(lock);
    else if (gEnded.wait_until(lock, deadline) == std::cv_status::timeout)
      return ERROR_THREAD_NOT_TERMINATED;
  }
}

}  // namespace pm
