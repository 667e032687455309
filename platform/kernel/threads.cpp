// DosCreateThread, _beginthread, DosResumeThread, DosWaitThread and DosSleep over POSIX threads.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include <pm/pmdos.h>

#include "kernel/lock.h"
#include "kernel/threads.h"

namespace pm {
namespace {

// OS/2 programs commonly ask for 8 to 64 KiB, sized for OS/2's own calls; here the C library,
// the dynamic loader, signal frames and the platform's calls run on that stack too, and the
// sanitizers need a good deal more for their redzones.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMinStackBytes = 2u << 20;
#else
constexpr size_t kMinStackBytes = 256u << 10;
#endif
// OS/2 gives a process 512 MiB of address space in all; a stack beyond that is a mistake.
constexpr size_t kMaxStackBytes = 512u << 20;

// A thread created with CREATE_SUSPENDED waits at its gate until DosResumeThread opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
};

struct Suspended {
  std::mutex mutex;
  std::map<uint32_t, std::shared_ptr<Gate>> gates;
};

Suspended& SuspendedThreads() {
  static Suspended* suspended = new Suspended;
  return *suspended;
}

// What a new thread runs: an OS/2 thread function with its pointer-wide argument, or a C
// runtime start routine with its pointer.
struct StartBlock {
  PFNTHREAD pfn = nullptr;
  ULONG_PTR param = 0;
  void (*start)(void*) = nullptr;
  void* arg = nullptr;
  uint32_t ordinal = 0;
  std::shared_ptr<Gate> gate;
  sigset_t creatorMask;
};

void* ThreadMain(void* p) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(p));
  AdoptThreadOrdinal(block->ordinal);
  pthread_sigmask(SIG_SETMASK, &block->creatorMask, nullptr);
  if (block->gate) {
    std::unique_lock lock(block->gate->mutex);
    block->gate->opened.wait(lock, [&] { return block->gate->open; });
  }
  StartBlock run = *block;
  block.reset();
  run.gate.reset();
  if (run.pfn) {
    run.pfn(run.param);
  } else {
    run.start(run.arg);
  }
  EndCurrentThread();
  return nullptr;
}

size_t HostStackSize(ULONG requested) {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  size_t bytes = requested < kMinStackBytes ? kMinStackBytes : size_t(requested);
  return (bytes + page - 1) / page * page;
}

// Starts the block's routine on a new detached thread whose ordinal is known before it runs.
APIRET StartThread(std::unique_ptr<StartBlock> block, bool suspended, ULONG cbStack,
                   uint32_t* ordinal) {
  if (cbStack > kMaxStackBytes) return ERROR_NOT_ENOUGH_MEMORY;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return ERROR_NOT_ENOUGH_MEMORY;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (pthread_attr_setstacksize(&attr, HostStackSize(cbStack)) != 0) {
    pthread_attr_destroy(&attr);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  block->ordinal = ReserveThreadOrdinal();
  if (suspended) {
    block->gate = std::make_shared<Gate>();
    Suspended& s = SuspendedThreads();
    std::lock_guard lock(s.mutex);
    s.gates[block->ordinal] = block->gate;
  }
  uint32_t reserved = block->ordinal;
  // The new thread starts with every signal blocked until it has adopted its ordinal, so that a
  // signal handler never runs on it half set up; then it takes the creator's mask.
  sigset_t all, creatorMask;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &creatorMask);
  block->creatorMask = creatorMask;
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, ThreadMain, block.get());
  // From here on the block may already be gone with the thread that owns it.
  pthread_sigmask(SIG_SETMASK, &creatorMask, nullptr);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    if (suspended) {
      Suspended& s = SuspendedThreads();
      std::lock_guard lock(s.mutex);
      s.gates.erase(reserved);
    }
    CancelThreadOrdinal(reserved);
    return rc == EAGAIN ? ERROR_MAX_THRDS_REACHED : ERROR_NOT_ENOUGH_MEMORY;
  }
  [[maybe_unused]] StartBlock* ownedByTheThread = block.release();
  *ordinal = reserved;
  return NO_ERROR;
}

}  // namespace
}  // namespace pm

using namespace pm;

extern "C" {

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG_PTR param, ULONG flag, ULONG cbStack) {
  if (!ptid || !pfn) return ERROR_INVALID_PARAMETER;
  if (flag & ~ULONG(CREATE_SUSPENDED | STACK_COMMITTED)) return ERROR_INVALID_PARAMETER;
  auto block = std::make_unique<StartBlock>();
  block->pfn = pfn;
  block->param = param;
  uint32_t ordinal = 0;
  APIRET rc = StartThread(std::move(block), flag & CREATE_SUSPENDED, cbStack, &ordinal);
  if (rc == NO_ERROR) *ptid = ordinal;
  return rc;
}

int _beginthread(void (*start)(void*), void* /*stack: the C runtime allocates it*/,
                 unsigned stackSize, void* arg) {
  if (!start) {
    errno = EINVAL;
    return -1;
  }
  auto block = std::make_unique<StartBlock>();
  block->start = start;
  block->arg = arg;
  uint32_t ordinal = 0;
  APIRET rc = StartThread(std::move(block), false, stackSize, &ordinal);
  if (rc != NO_ERROR) {
    errno = EAGAIN;
    return -1;
  }
  return int(ordinal);
}

APIRET DosResumeThread(TID tid) {
  std::shared_ptr<Gate> gate;
  {
    Suspended& s = SuspendedThreads();
    std::lock_guard lock(s.mutex);
    auto it = s.gates.find(tid);
    if (it != s.gates.end()) {
      gate = it->second;
      s.gates.erase(it);
    }
  }
  if (!gate) return ThreadAlive(tid) ? ERROR_NOT_FROZEN : ERROR_INVALID_THREADID;
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  return NO_ERROR;
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  if (!ptid) return ERROR_INVALID_PARAMETER;
  if (option != DCWW_WAIT && option != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  PM_ASSERT_UNLOCKED();  // the thread waited for may need the lock to end
  return WaitThreadOrdinal(ptid, option == DCWW_NOWAIT ? 0 : UINT32_MAX);
}

APIRET DosSleep(ULONG msec) {
  PM_ASSERT_UNLOCKED();
  if (msec == 0) {
    sched_yield();
    return NO_ERROR;
  }
  timespec left{time_t(msec / 1000), long(msec % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  return NO_ERROR;
}

}  // extern "C"
