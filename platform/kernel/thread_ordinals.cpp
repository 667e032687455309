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
  bool waitedFor = false;  // already reported by a wait
};

// Ended threads stay listed so that a late DosWaitThread still answers; beyond this many the
// oldest are forgotten, so a program that starts threads for ever does not grow without bound.
constexpr size_t kMaxEndedRecords = 4096;

// Threads are per process: this registry is process-private and never in the arena. It is never
// destroyed, because threads may still end while the process runs its static destructors.
struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<uint32_t, ThreadRecord> threads{{1, ThreadRecord{}}};  // the main thread always exists
  uint32_t nextOrdinal = 2;
  size_t endedCount = 0;
};

Registry& Threads() {
  static Registry* registry = new Registry;
  return *registry;
}

// Trivially destructible on purpose: a thread_local with a destructor registers it through the
// dynamic loader's lock on first use, and the first use may happen with the arena lock held. The
// end of a thread is noticed through a pthread key instead.
struct ThreadLocal {
  uint32_t ordinal = 0;
  TIB tib{};
  TIB2 tib2{};
};
thread_local ThreadLocal tSelf;

void OnThreadExit(void*) {
  if (tSelf.ordinal) EndCurrentThread();
}

pthread_key_t ExitKey() {
  static pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, OnThreadExit);
    return k;
  }();
  return key;
}

bool IsMainThread() {
  return syscall(SYS_gettid) == getpid();
}

void FillTib(uint32_t ordinal) {
  tSelf.ordinal = ordinal;
  pthread_setspecific(ExitKey(), &tSelf);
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

void ForgetOldestEnded(Registry& r) {
  for (auto it = r.threads.begin(); it != r.threads.end(); ++it) {
    if (!it->second.ended) continue;
    r.threads.erase(it);
    --r.endedCount;
    return;
  }
}

}  // namespace

uint32_t CurrentThreadOrdinal() {
  if (tSelf.ordinal) return tSelf.ordinal;
  uint32_t ordinal = 1;
  if (!IsMainThread()) {
    Registry& r = Threads();
    std::lock_guard lock(r.mutex);
    ordinal = r.nextOrdinal++;
    r.threads[ordinal] = ThreadRecord{};
  }
  FillTib(ordinal);
  return ordinal;
}

PTIB CurrentTib() {
  CurrentThreadOrdinal();
  return &tSelf.tib;
}

bool ThreadAlive(uint32_t ordinal) {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  auto it = r.threads.find(ordinal);
  return it != r.threads.end() && !it->second.ended;
}

uint32_t ReserveThreadOrdinal() {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  uint32_t ordinal = r.nextOrdinal++;
  r.threads[ordinal] = ThreadRecord{};
  return ordinal;
}

void AdoptThreadOrdinal(uint32_t ordinal) {
  FillTib(ordinal);
}

void CancelThreadOrdinal(uint32_t ordinal) {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  auto it = r.threads.find(ordinal);
  if (it != r.threads.end() && !it->second.ended) r.threads.erase(it);
}

void EndCurrentThread() {
  uint32_t ordinal = tSelf.ordinal;
  if (!ordinal) return;
  tSelf.ordinal = 0;
  Registry& r = Threads();
  {
    std::lock_guard lock(r.mutex);
    ThreadRecord& record = r.threads[ordinal];
    if (!record.ended) {
      record.ended = true;
      if (++r.endedCount > kMaxEndedRecords) ForgetOldestEnded(r);
    }
  }
  r.ended.notify_all();
}

uint32_t WaitThreadOrdinal(uint32_t* ordinal, uint32_t timeoutMs) {
  uint32_t self = CurrentThreadOrdinal();
  Registry& r = Threads();
  std::unique_lock lock(r.mutex);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (*ordinal == 0) {
      bool others = false;
      for (auto& [id, rec] : r.threads) {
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
      auto it = r.threads.find(*ordinal);
      if (it == r.threads.end() || *ordinal == self) return ERROR_INVALID_THREADID;
      if (it->second.ended) {
        it->second.waitedFor = true;  // a later wait for any thread does not report it again
        return 0;
      }
    }
    if (timeoutMs == 0) return ERROR_THREAD_NOT_TERMINATED;
    if (timeoutMs == UINT32_MAX) {
      r.ended.wait(lock);
    } else if (r.ended.wait_until(lock, deadline) == std::cv_status::timeout) {
      return ERROR_THREAD_NOT_TERMINATED;
    }
  }
}

}  // namespace pm
