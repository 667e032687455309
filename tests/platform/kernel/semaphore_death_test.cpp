// Processes that die inside a create, open or close of a named mutex, which take no desktop lock:
// whoever meets the record next, or the cleanup after the dead process, finishes what it left
// half done, and the name exists afterwards exactly while a living process has it open.
#include <gtest/gtest.h>
#include <pm/pmdos.h>
#include <signal.h>

#include <atomic>
#include <random>
#include <string>

#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "kernel/semaphores.h"
#include "named_mutex.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::WaitUntil;

constexpr char kName[] = "\\SEM32\\TEST\\DEATH";
constexpr char kReady[] = "\\SEM32\\TEST\\READY";
constexpr ULONG kLongWait = 10000;  // ms

struct RecordState {
  uint32_t total;
  uint32_t sumOfOpens;
  uint32_t opensOfSlot;
  uint32_t guard;
};

class SemDeathTest : public test::DesktopTest {
 protected:
  static RecordState StateOf(uint32_t index, uint32_t slot) {
    ArenaLock lock;
    const SemCommon& c = Semaphores().mutexes.slots[index].value.common;
    RecordState s{c.totalOpens.load(), 0, slot < kMaxProcesses ? c.opens[slot].load() : 0u,
                  Semaphores().mutexGuards[index].load()};
    for (const auto& opens : c.opens) s.sumOfOpens += opens.load();
    return s;
  }
  static uint32_t SlotOf(pid_t pid) {
    ArenaLock lock;
    return SlotOfEntry(FindProcess(pid));
  }
  static bool Reaped(pid_t pid) {
    ArenaLock lock;
    return FindProcess(pid) == nullptr;
  }
  void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    WaitChildExit(pid);
    ASSERT_TRUE(WaitUntil([&] { return Reaped(pid); })) << "the dead process was never cleaned up";
  }
};

// A process killed while it holds a record's guard, half-way through an open, a close or a
// revival: the record comes out counted right, whether a waiter takes the guard over before the
// cleanup runs (the test holds the desktop lock, which keeps the cleanup back) or the cleanup
// comes first.
TEST_F(SemDeathTest, AGuardLeftHalfWayIsTakenOverAndTheRecordCountedAgain) {
  struct Case {
    const char* mode;
    bool waiterFirst;
  };
  const Case cases[] = {{"open", false}, {"open", true},    {"close", false},
                        {"close", true}, {"revive", false}, {"revive", true}};
  HEV ready = 0;
  ASSERT_EQ(DosCreateEventSem(kReady, &ready, 0, FALSE), NO_ERROR);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.waiterFirst ? ", a waiter first" : ", cleanup first"));
    bool revive = std::string(c.mode) == "revive";
    HMTX held = 0;
    ASSERT_EQ(DosCreateMutexSem(kName, &held, 0, FALSE), NO_ERROR);
    uint32_t index = IndexOf(held);
    if (revive) {
      ASSERT_EQ(DosCloseMutexSem(held), NO_ERROR);  // dormant
    }
    ULONG posts = 0;
    APIRET reset = DosResetEventSem(ready, &posts);  // posted by the case before
    ASSERT_TRUE(reset == NO_ERROR || reset == ERROR_ALREADY_RESET) << reset;
    pid_t child = SpawnChild({"sem_die_in_guard", c.mode, std::to_string(index), kName, kReady});
    ASSERT_GT(child, 0);
    ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
    uint32_t slot = SlotOf(child);
    ASSERT_LT(slot, kMaxProcesses);

    HMTX more = 0;
    if (c.waiterFirst) {
      ArenaLock keepTheCleanupBack;
      kill(child, SIGKILL);
      WaitChildExit(child);
      if (revive) {
        // Until its cleanup, the dead process counts as having made the semaphore.
        EXPECT_EQ(DosCreateMutexSem(kName, &more, 0, FALSE), uint32_t(ERROR_DUPLICATE_NAME));
      } else {
        EXPECT_EQ(DosOpenMutexSem(kName, &more), NO_ERROR);
      }
      RecordState during = StateOf(index, slot);
      EXPECT_EQ(during.total, during.sumOfOpens) << "the waiter counted the record again";
    } else {
      kill(child, SIGKILL);
      WaitChildExit(child);
    }
    ASSERT_TRUE(WaitUntil([&] { return Reaped(child); }));

    RecordState after = StateOf(index, slot);
    EXPECT_EQ(after.guard, 0u);
    EXPECT_EQ(after.opensOfSlot, 0u);
    EXPECT_EQ(after.total, after.sumOfOpens);
    if (revive) {
      EXPECT_EQ(after.total, 0u);
      EXPECT_EQ(test::OpenAndCloseMutex(kName), uint32_t(ERROR_SEM_NOT_FOUND));
      ASSERT_EQ(DosCreateMutexSem(kName, &held, 0, FALSE), NO_ERROR);
    } else {
      EXPECT_EQ(after.total, more ? 2u : 1u) << "only the test's opens are left";
      if (more) {
        EXPECT_EQ(DosCloseMutexSem(more), NO_ERROR);
      }
    }
    EXPECT_EQ(DosRequestMutexSem(held, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(held), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(held), NO_ERROR);
    EXPECT_EQ(test::OpenAndCloseMutex(kName), uint32_t(ERROR_SEM_NOT_FOUND));
    EXPECT_EQ(CountSemaphores().mutexes, 0u);
  }
  EXPECT_EQ(DosCloseEventSem(ready), NO_ERROR);
}

// Processes that open, create, request, release and close one name as fast as they can are
// killed at random moments, over and over, with the test holding the name open or not. After
// each death the name exists exactly while the test holds it, its counts are right, and the next
// caller is neither refused nor kept waiting.
TEST_F(SemDeathTest, ProcessesKilledAtRandomInsideTheCallsLeaveTheNameRight) {
  constexpr int kRoundsEach = 20;
  PVOID block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, "\\SHAREMEM\\TEST\\ROUNDS", 4096,
                              PAG_COMMIT | PAG_READ | PAG_WRITE),
            NO_ERROR);
  auto* rounds = static_cast<std::atomic<uint32_t>*>(block);
  std::mt19937 rng(12345);
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "the test holds the name" : "nobody else holds the name");
    HMTX mine = 0;
    if (held) {
      ASSERT_EQ(DosCreateMutexSem(kName, &mine, 0, FALSE), NO_ERROR);
    }
    for (int round = 0; round < kRoundsEach; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      rounds->store(0);
      pid_t child = SpawnChild({"sem_churn", kName, "\\SHAREMEM\\TEST\\ROUNDS"});
      ASSERT_GT(child, 0);
      uint32_t target = 1 + rng() % 500;
      ASSERT_TRUE(WaitUntil([&] { return rounds->load() >= target; }))
          << "the child never went round its calls";
      KillAndReap(child);
      if (HasFatalFailure()) return;

      EXPECT_EQ(CountSemaphores().mutexes, held ? 1u : 0u);
      if (held) {
        RecordState s = StateOf(IndexOf(mine), kMaxProcesses);
        EXPECT_EQ(s.total, 1u);
        EXPECT_EQ(s.sumOfOpens, 1u);
        EXPECT_EQ(s.guard, 0u);
        // The child may have died owning it.
        APIRET rc = DosRequestMutexSem(mine, SEM_IMMEDIATE_RETURN);
        EXPECT_TRUE(rc == NO_ERROR || rc == ERROR_SEM_OWNER_DIED) << rc;
        EXPECT_EQ(DosReleaseMutexSem(mine), NO_ERROR);
      } else {
        EXPECT_EQ(test::OpenAndCloseMutex(kName), uint32_t(ERROR_SEM_NOT_FOUND));
        HMTX fresh = 0;
        ASSERT_EQ(DosCreateMutexSem(kName, &fresh, 0, FALSE), NO_ERROR);
        EXPECT_EQ(DosRequestMutexSem(fresh, SEM_IMMEDIATE_RETURN), NO_ERROR)
            << "a new life owes nothing to the one the child died in";
        EXPECT_EQ(DosReleaseMutexSem(fresh), NO_ERROR);
        EXPECT_EQ(DosCloseMutexSem(fresh), NO_ERROR);
      }
    }
    if (held) {
      EXPECT_EQ(DosCloseMutexSem(mine), NO_ERROR);
    }
    EXPECT_EQ(test::OpenAndCloseMutex(kName), uint32_t(ERROR_SEM_NOT_FOUND));
  }
  EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

}  // namespace
}  // namespace pm
