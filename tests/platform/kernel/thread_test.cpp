// Threads with OS/2 ordinals: DosCreateThread and _beginthread, suspended starts, DosWaitThread
// for one thread or any, DosExit(EXIT_THREAD) and the host's minimum stack. Threads are process
// private, so these tests need no desktop.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kernel/threads.h"

namespace pm {
namespace {

// Holds the test's threads until the test lets them go.
class Gate {
 public:
  // The flag changes under the mutex, so a thread between its check and its sleep cannot miss the
  // wake-up. The gate never closes again, so it may be opened before the thread arrives.
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    // The condition lets a late thread through at once and sends one that woke without cause back
    // to waiting.
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Shared between a test and its thread by address. It lives on the test's stack, so the test must
// wait for the thread before it returns.
struct Seen {
  Gate gate;
  std::atomic<ULONG> ordinal{0};
  std::atomic<ULONG> tib2Id{0};
  std::atomic<bool> ran{false};
};

// Stores both ordinals before the gate and sets ran after it, so a thread held at the gate has
// started but not finished.
void Record(Seen* seen) {
  seen->ordinal = CurrentTib()->tib_ordinal;
  seen->tib2Id = CurrentTib()->tib_ptib2->tib2_ultid;
  seen->gate.Pass();
  seen->ran = true;
}

void RecordThread(ULONG_PTR arg) {
  Record(reinterpret_cast<Seen*>(arg));
}

// A failed creation is recorded without stopping the test, and the caller then gets whatever
// ordinal is in tid, 0 unless the call wrote one.
TID Start(Seen& seen, ULONG flags = CREATE_READY, ULONG stack = 65536) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(&tid, RecordThread, reinterpret_cast<ULONG_PTR>(&seen), flags, stack),
            uint32_t(NO_ERROR));
  return tid;
}

// Earlier tests of this process may have left ended threads nobody waited for.
void ForgetEndedThreads() {
  // Zero asks for any thread, and a successful call replaces it with the ordinal that ended, hence
  // the reset each round. DCWW_NOWAIT ends the loop when only running threads, or none, are left.
  TID any = 0;
  while (DosWaitThread(&any, DCWW_NOWAIT) == NO_ERROR) any = 0;
}

TEST(Threads, OrdinalsAreKnownAtOnceAndAreTheThreadsOwn) {
  // The first thread has ordinal 1, so created threads start at 2.
  EXPECT_EQ(CurrentThreadOrdinal(), 1u);
  Seen seen[3];
  TID tids[3];
  for (int i = 0; i < 3; ++i) tids[i] = Start(seen[i]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(tids[i], 2u);
    if (i) {
      EXPECT_GT(tids[i], tids[i - 1]);
    }
    // Certain to hold, because no gate has been opened yet and the threads cannot have ended.
    EXPECT_TRUE(ThreadAlive(tids[i]));
  }
  for (auto& s : seen) s.gate.Open();
  for (int i = 0; i < 3; ++i) {
    // A copy, because DosWaitThread writes the ordinal back through the pointer.
    TID tid = tids[i];
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), uint32_t(NO_ERROR));
    EXPECT_EQ(tid, tids[i]);
    EXPECT_EQ(seen[i].ordinal.load(), tids[i]);
    EXPECT_EQ(seen[i].tib2Id.load(), tids[i]);
    EXPECT_TRUE(seen[i].ran);
    EXPECT_FALSE(ThreadAlive(tids[i]));
  }
}

TEST(Threads, WaitingAnswersForRunningUnknownAndOwnThreads) {
  Seen seen;
  TID tid = Start(seen);
  TID probe = tid;
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), uint32_t(ERROR_THREAD_NOT_TERMINATED));
  probe = 1;  // the calling thread itself
  EXPECT_EQ(DosWaitThread(&probe, DCWW_WAIT), uint32_t(ERROR_INVALID_THREADID));
  probe = 99999;
  EXPECT_EQ(DosWaitThread(&probe, DCWW_WAIT), uint32_t(ERROR_INVALID_THREADID));
  // The probe still holds an unknown ordinal, so this answer shows that the wait option is checked
  // before the thread is looked up.
  EXPECT_EQ(DosWaitThread(&probe, 2), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), uint32_t(ERROR_INVALID_PARAMETER));
  seen.gate.Open();
  EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), uint32_t(NO_ERROR)) << "an ended thread stays ended";
}

TEST(Threads, WaitingForAnyReportsEachEndedThreadOnce) {
  // A thread left over from another test would otherwise be reported in place of a or b.
  ForgetEndedThreads();
  Seen first, second;
  TID a = Start(first);
  TID b = Start(second);
  TID any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), uint32_t(ERROR_THREAD_NOT_TERMINATED));
  // The later thread is let go first, so the answer must follow the order of ending, not of
  // creation.
  second.gate.Open();
  any = 0;
  ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_EQ(any, b);
  first.gate.Open();
  any = 0;
  ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_EQ(any, a);
  // Both threads have ended and been reported, so this must neither repeat one of them nor block.
  any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_WAIT), uint32_t(ERROR_INVALID_THREADID))
      << "no other thread is left to wait for";
}

TEST(Threads, ASuspendedThreadStartsOnlyWhenResumed) {
  Seen seen;
  // With the gate already open, only the suspension can keep the thread from running to its end.
  seen.gate.Open();
  TID tid = Start(seen, CREATE_SUSPENDED);
  TID probe = tid;
  EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), uint32_t(ERROR_THREAD_NOT_TERMINATED));
  EXPECT_EQ(seen.ordinal.load(), 0u) << "the suspended thread ran";
  EXPECT_EQ(DosResumeThread(tid), uint32_t(NO_ERROR));
  EXPECT_EQ(DosWaitThread(&probe, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_EQ(seen.ordinal.load(), tid);
  EXPECT_EQ(DosResumeThread(tid), uint32_t(ERROR_INVALID_THREADID)) << "it has ended";

  Seen running;
  TID other = Start(running);
  // A thread that was never suspended gives a different error from the ended one above, which is
  // no longer a valid ordinal.
  EXPECT_EQ(DosResumeThread(other), uint32_t(ERROR_NOT_FROZEN));
  running.gate.Open();
  EXPECT_EQ(DosWaitThread(&other, DCWW_WAIT), uint32_t(NO_ERROR));
}

TEST(Threads, BeginthreadPassesItsArgumentAndGivesTheOrdinal) {
  Seen seen;
  seen.gate.Open();
  // A lambda without captures converts to the plain function pointer that _beginthread takes.
  int tid = _beginthread([](void* arg) { Record(static_cast<Seen*>(arg)); }, nullptr, 0, &seen);
  ASSERT_GE(tid, 2);
  TID wait = TID(tid);
  ASSERT_EQ(DosWaitThread(&wait, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_EQ(seen.ordinal.load(), ULONG(tid));
  EXPECT_EQ(_beginthread(nullptr, nullptr, 0, nullptr), -1);
}

void UseTheStack(ULONG_PTR arg) {
  // Far more than the 4 KiB the caller asked for; the host stack must have room for it.
  volatile char buffer[64 * 1024];
  // Writes once every 512 bytes, so each page of the buffer is touched. The volatile keeps the
  // writes from being dropped.
  for (size_t i = 0; i < sizeof buffer; i += 512) buffer[i] = char(i);
  // tib_pstack is the low end of the stack and tib_pstacklimit the high end, so their difference
  // is its size in bytes.
  PTIB tib = CurrentTib();
  *reinterpret_cast<size_t*>(arg) =
      static_cast<char*>(tib->tib_pstacklimit) - static_cast<char*>(tib->tib_pstack);
}

TEST(Threads, AStackSmallerThanTheHostNeedsIsRaised) {
  size_t stackBytes = 0;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, UseTheStack, reinterpret_cast<ULONG_PTR>(&stackBytes),
                            STACK_COMMITTED, 4096),
            uint32_t(NO_ERROR));
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), uint32_t(NO_ERROR));
  // 4096 bytes were asked for, and at least 262144 must be there.
  EXPECT_GE(stackBytes, size_t(256 * 1024));
}

// Its destructor is the evidence: the flag is set only if the thread's stack is unwound on the way
// out.
struct Unwound {
  std::atomic<bool>* flag;
  ~Unwound() { *flag = true; }
};

struct ExitProbe {
  std::atomic<bool> unwound{false};
  std::atomic<bool> pastExit{false};
};

void EndsItself(ULONG_PTR arg) {
  auto* probe = reinterpret_cast<ExitProbe*>(arg);
  // Must be constructed before DosExit, so that there is a live object to destroy when the thread
  // ends there.
  Unwound guard{&probe->unwound};
  DosExit(EXIT_THREAD, 0);
  probe->pastExit = true;
}

TEST(Threads, ExitThreadEndsOnlyTheCallingThread) {
  ExitProbe probe;
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, EndsItself, reinterpret_cast<ULONG_PTR>(&probe), 0, 0),
            uint32_t(NO_ERROR));
  ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), uint32_t(NO_ERROR));
  EXPECT_TRUE(probe.unwound) << "the thread's stack was not unwound";
  EXPECT_FALSE(probe.pastExit) << "DosExit returned";
}

TEST(Threads, BadRequestsAreRefused) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(nullptr, RecordThread, 0, 0, 0), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 0), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosCreateThread(&tid, RecordThread, 0, 0x10, 0), uint32_t(ERROR_INVALID_PARAMETER));
  // Just under 4 GiB of stack is a well-formed request that cannot be met, so it gets a memory
  // error, not a parameter error.
  EXPECT_EQ(DosCreateThread(&tid, RecordThread, 0, 0, 0xFFFFFFFF),
            uint32_t(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(DosResumeThread(99999), uint32_t(ERROR_INVALID_THREADID));
}

TEST(Threads, SleepWaitsAtLeastTheTimeAsked) {
  EXPECT_EQ(DosSleep(0), uint32_t(NO_ERROR));
  // The steady clock never runs backwards, so a change of the system time cannot upset the
  // measurement.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosSleep(30), uint32_t(NO_ERROR));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace pm
