// Named semaphores made, closed and made again: each life is a semaphore of its own, closed
// names never fill the table, and opening a name that has no semaphore waits for nobody.
#include <gtest/gtest.h>
#include <pm/pmdos.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "kernel/semaphores.h"
#include "named_mutex.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::WaitUntil;

// Checks return codes of the create, open, close, request and query calls, with CountSemaphores as
// a second view of how many mutexes are alive. OpenMutex is the probe for whether a name has a
// mutex now. The two tests with a child process share one order: create the READY event, spawn the
// child, wait for the event, and act once the child has reached its state. Both then kill and reap
// the child.
constexpr ULONG kLongWait = 10000;  // ms

class SemNameTest : public test::DesktopTest {
 protected:
  // Static, so that the lambda without captures handed to WaitUntil can call it.
  static APIRET OpenMutex(const char* name) { return test::OpenAndCloseMutex(name); }
};

TEST_F(SemNameTest, ANameMadeAgainAfterItsLastCloseIsANewSemaphore) {
  HMTX first = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\AGAIN", &first, 0, TRUE), NO_ERROR);
  // The mutex was created owned (TRUE), so it is released before it is closed.
  ASSERT_EQ(DosReleaseMutexSem(first), NO_ERROR);
  ASSERT_EQ(DosCloseMutexSem(first), NO_ERROR);
  EXPECT_EQ(OpenMutex("\\SEM32\\AGAIN"), uint32_t(ERROR_SEM_NOT_FOUND));
  // A null name opens by handle. The copy keeps the old value in first, which the loop compares
  // with the new handles.
  HMTX stale = first;
  EXPECT_EQ(DosOpenMutexSem(nullptr, &stale), uint32_t(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CountSemaphores().mutexes, 0u);

  for (int life = 0; life < 3; ++life) {
    HMTX again = 0;
    // The lower-case spelling must reach the same name as the upper-case one.
    ASSERT_EQ(DosCreateMutexSem("\\sem32\\again", &again, 0, FALSE), NO_ERROR) << life;
    EXPECT_NE(again, first) << "a handle of an earlier life must not work";
    EXPECT_EQ(DosRequestMutexSem(first, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_INVALID_HANDLE));
    // Starting at 1, the three would still add up to 3 if the query wrote nothing.
    PID pid = 1;
    TID tid = 1;
    ULONG count = 1;
    EXPECT_EQ(DosQueryMutexSem(again, &pid, &tid, &count), NO_ERROR);
    EXPECT_EQ(pid + tid + count, 0u) << "made unowned";
    EXPECT_EQ(OpenMutex("\\SEM32\\AGAIN"), NO_ERROR);
    EXPECT_EQ(CountSemaphores().mutexes, 1u);
    EXPECT_EQ(DosCloseMutexSem(again), NO_ERROR);
    // The next round then tests the handle that was closed last.
    first = again;
  }

  // An event of a closed name starts unposted; a closed mutex's name is free for an event.
  HEV event = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\AGAIN", &event, 0, TRUE), NO_ERROR);
  EXPECT_EQ(OpenMutex("\\SEM32\\AGAIN"), uint32_t(ERROR_SEM_NOT_FOUND));
  HMTX clash = 0;
  // Mutexes and events share one set of names: the event is not found as a mutex, yet it blocks
  // making one.
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\AGAIN", &clash, 0, FALSE), uint32_t(ERROR_DUPLICATE_NAME));
  ASSERT_EQ(DosCloseEventSem(event), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\AGAIN", &event, 0, FALSE), NO_ERROR);
  ULONG posts = 9;
  EXPECT_EQ(DosQueryEventSem(event, &posts), NO_ERROR);
  EXPECT_EQ(posts, 0u);
  EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
}

TEST_F(SemNameTest, ClosedNamesNeverFillTheTable) {
  // Half as many again as the limit: if a closed name kept its slot, the create at i ==
  // kMaxMutexSems would fail.
  for (size_t i = 0; i < kMaxMutexSems + kMaxMutexSems / 2; ++i) {
    std::string name = "\\SEM32\\GONE\\" + std::to_string(i);
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(name.c_str(), &hmtx, 0, FALSE), NO_ERROR) << name;
    ASSERT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
  }
  std::vector<HMTX> live;
  for (size_t i = 0; i < kMaxMutexSems; ++i) {
    std::string name = "\\SEM32\\LIVE\\" + std::to_string(i);
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(name.c_str(), &hmtx, 0, FALSE), NO_ERROR) << name;
    live.push_back(hmtx);
  }
  HMTX more = 0;
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\ONEMORE", &more, 0, FALSE),
            uint32_t(ERROR_TOO_MANY_HANDLES));
  // With the table full, a lookup must still tell a closed name from a live one.
  EXPECT_EQ(OpenMutex("\\SEM32\\GONE\\7"), uint32_t(ERROR_SEM_NOT_FOUND));
  EXPECT_EQ(OpenMutex("\\SEM32\\LIVE\\7"), NO_ERROR);
  for (HMTX hmtx : live) ASSERT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(CountSemaphores().mutexes, 0u);
}

// While another process holds the desktop's lock, an open of a name without a semaphore, or
// whose semaphore was closed, still answers at once.
TEST_F(SemNameTest, OpeningANameWithoutASemaphoreTakesNoLock) {
  HMTX closed = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\CLOSED", &closed, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCloseMutexSem(closed), NO_ERROR);
  HEV ready = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\TEST\\READY", &ready, 0, FALSE), NO_ERROR);
  pid_t child = SpawnChild({"sem_hold_lock", "\\SEM32\\TEST\\READY"});
  ASSERT_GT(child, 0);
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);

  // The opens run on their own thread so that a blocked one can be timed; a deferred launch would
  // never report ready.
  auto opens = std::async(std::launch::async, [] {
    HMTX hmtx = 0;
    HEV hev = 0;
    return std::vector<APIRET>{DosOpenMutexSem("\\SEM32\\NEVER", &hmtx),
                               DosOpenMutexSem("\\sem32\\closed", &hmtx),
                               DosOpenEventSem("\\SEM32\\NEVER", &hev)};
  });
  bool answered = opens.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // The kill comes before the assertion, because the destructor of a future from std::async waits
  // for its thread: with the lock still held, a failure would hang here.
  kill(child, SIGKILL);
  WaitChildExit(child);
  ASSERT_TRUE(answered) << "the opens waited for the lock";
  std::vector<APIRET> expected(3, ERROR_SEM_NOT_FOUND);
  EXPECT_EQ(opens.get(), expected);
  EXPECT_EQ(DosCloseEventSem(ready), NO_ERROR);
}

TEST_F(SemNameTest, AMutexMadeAgainAfterItsOwnerDiedStartsFree) {
  HEV ready = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\TEST\\READY", &ready, 0, FALSE), NO_ERROR);
  pid_t child = SpawnChild({"sem_own_and_stay", "\\SEM32\\TEST\\DIED", "\\SEM32\\TEST\\READY"});
  ASSERT_GT(child, 0);
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
  kill(child, SIGKILL);
  WaitChildExit(child);
  // Reaping the child does not prove that its semaphore is gone, so the test waits for the name to
  // be free before making it again.
  ASSERT_TRUE(WaitUntil([] { return OpenMutex("\\SEM32\\TEST\\DIED") == ERROR_SEM_NOT_FOUND; }));
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\TEST\\DIED", &hmtx, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR)
      << "the death belonged to the semaphore's earlier life";
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(ready), NO_ERROR);
}

}  // namespace
}  // namespace pm
