// Mutex and event semaphores: names, lifetime, ownership and recursion, waits and timeouts, and
// what happens when a thread or a process ends while it owns, waits or has semaphores open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pm/pmdos.h>
#include <pm/pmemu.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/semaphores.h"
#include "kernel/threads.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::WaitUntil;

// Runs mutex and event semaphores through the Dos calls, with contention from threads of this
// process and from spawned children on the same desktop. Where a test needs another party to be
// asleep in a wait, it reads the semaphore's shared record until the owner word or the waiter
// counts show it, and then releases, posts or kills. Children are steered by named events that
// this process creates first, and they report back by exit code. A process or thread that dies
// holding something must neither block the others nor leave records behind.
constexpr ULONG kLongWait = 10000;  // ms; a wait that only ends this way has failed

class SemTest : public test::DesktopTest {
 protected:
  // An unnamed event is made shared, so its handle would also be valid in another process; a named
  // one is found by its name and needs no flag. It starts reset.
  static HEV CreateEvent(const char* name) {
    HEV hev = 0;
    EXPECT_EQ(DosCreateEventSem(name, &hev, name ? 0 : DC_SEM_SHARED, FALSE), NO_ERROR) << name;
    return hev;
  }
  static ULONG PostCount(HEV hev) {
    ULONG count = 0;
    EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
    return count;
  }
  // Looks into the shared record directly, because the Dos calls do not tell whether somebody
  // waits. The handle must be open, as the record found is used at once.
  static uint32_t OwnerWord(HMTX hmtx) {
    return Semaphores().mutexes.Find(hmtx)->core.owner.load();
  }
  // Adds up several counters that are read one by one, so the sum is exact only while nobody
  // starts or ends a wait. Tests poll it until it settles.
  static uint32_t EventWaiters(HEV hev) {
    uint32_t n = 0;
    for (const auto& w : Semaphores().events.Find(hev)->waiters) n += w.load();
    return n;
  }
  // Gives -1 for a child killed by a signal, which no return code passed through an exit status
  // can equal.
  int ExitCode(pid_t pid) {
    int status = WaitChildExit(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SemTest, NamesAreCheckedAndCompareWithoutRegardToCase) {
  std::string longest = "\\SEM32\\" + std::string(kSemNameMax - 8, 'x');
  struct Case {
    std::string name;
    APIRET rc;
  } cases[] = {{"\\SEM32\\A", NO_ERROR},
               {"/sem32/b", NO_ERROR},
               {"\\sem32\\Mixed/Case", NO_ERROR},
               {longest, NO_ERROR},
               {longest + "y", ERROR_INVALID_NAME},
               {"\\SEM32\\", ERROR_INVALID_NAME},
               {"\\SEM\\X", ERROR_INVALID_NAME},
               {"SEM32\\X", ERROR_INVALID_NAME},
               {"\\SEM32\\tab\there", ERROR_INVALID_NAME}};
  for (const auto& c : cases) {
    HMTX hmtx = 0;
    EXPECT_EQ(DosCreateMutexSem(c.name.c_str(), &hmtx, 0, FALSE), c.rc) << c.name;
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
    }
  }

  HMTX first = 0, second = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\Foo", &first, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosOpenMutexSem("/sem32/FOO", &second), NO_ERROR);
  EXPECT_EQ(second, first);
  HMTX dup = 0;
  HEV ev = 0;
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\FOO", &dup, 0, FALSE), uint32_t(ERROR_DUPLICATE_NAME));
  // Mutex and event semaphores share one name space.
  EXPECT_EQ(DosCreateEventSem("\\sem32\\foo", &ev, 0, FALSE), uint32_t(ERROR_DUPLICATE_NAME));
  // The name exists but belongs to a mutex, so for an event call it is not found, although
  // creating an event under it counts as a duplicate.
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\FOO", &ev), uint32_t(ERROR_SEM_NOT_FOUND));
  EXPECT_EQ(DosCreateMutexSem(nullptr, &dup, 0x2, FALSE), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\X", nullptr, 0, FALSE), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\X", nullptr), uint32_t(ERROR_INVALID_PARAMETER));
}

TEST_F(SemTest, ANamedMutexExistsWhileAHandleIsOpen) {
  HMTX hmtx = 0, again = 0;
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\LIFE", &hmtx, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosOpenMutexSem("\\SEM32\\LIFE", &again), NO_ERROR);
  ASSERT_EQ(DosOpenMutexSem(nullptr, &again), NO_ERROR);  // by handle
  EXPECT_EQ(CountSemaphores().mutexes, 1u);
  // Starts at 3 for the create, the open by name and the open by handle above. The bound in the
  // loop ends it even if the limit were not enforced.
  ULONG opens = 3;
  while (DosOpenMutexSem(nullptr, &again) == NO_ERROR && opens <= kMaxSemOpens) ++opens;
  EXPECT_EQ(opens, kMaxSemOpens);
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\LIFE", &again), uint32_t(ERROR_TOO_MANY_OPENS));
  // Each open needs its own close. After as many closes as opens the mutex is gone, and both its
  // handle and its name stop working.
  for (ULONG i = 0; i < opens; ++i) ASSERT_EQ(DosCloseMutexSem(hmtx), NO_ERROR) << i;
  EXPECT_EQ(DosCloseMutexSem(hmtx), uint32_t(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\LIFE", &again), uint32_t(ERROR_SEM_NOT_FOUND));
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CountSemaphores().mutexes, 0u);
}

TEST_F(SemTest, AMutexIsRecursivePerThreadAndOnlyItsOwnerReleasesIt) {
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, FALSE), NO_ERROR);
  // Set to 1 beforehand, so the zero sum below proves that the call wrote all three values for an
  // unowned mutex.
  PID pid = 1;
  TID tid = 1;
  ULONG count = 1;
  EXPECT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(pid + tid + count, 0u);

  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(pid, PID(getpid()));
  EXPECT_EQ(tid, CurrentThreadOrdinal());
  EXPECT_EQ(count, 2u);

  // Ownership belongs to the thread, not the process: a second thread can neither release the
  // mutex nor get it, whether it asks at once or waits 20 ms.
  std::thread other([&] {
    EXPECT_EQ(DosReleaseMutexSem(hmtx), uint32_t(ERROR_NOT_OWNER));
    EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_TIMEOUT));
    EXPECT_EQ(DosRequestMutexSem(hmtx, 20), uint32_t(ERROR_TIMEOUT));
  });
  other.join();
  EXPECT_EQ(DosCloseMutexSem(hmtx), uint32_t(ERROR_SEM_BUSY));
  // Two requests are already held, so counting goes on from 2 up to kMaxMutexRequests. The refused
  // request must not be counted, which the equal number of releases below confirms.
  ULONG requests = 2;
  while (DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN) == NO_ERROR &&
         requests <= kMaxMutexRequests)
    ++requests;
  EXPECT_EQ(requests, kMaxMutexRequests);
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_TOO_MANY_SEM_REQUESTS));
  ULONG released = 0;
  while (DosReleaseMutexSem(hmtx) == NO_ERROR) ++released;  // ends with ERROR_NOT_OWNER
  EXPECT_EQ(released, requests);
  EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);

  // Created already owned, which counts as the creator's first request and needs one release
  // before the close.
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\OWNED", &hmtx, 0, TRUE), NO_ERROR);
  EXPECT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(tid, CurrentThreadOrdinal());
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
}

TEST_F(SemTest, AnIndefiniteRequestWaitsUntilTheOwnerReleases) {
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, TRUE), NO_ERROR);
  std::atomic<uint32_t> ordinal{0};
  // Keeps the waiter in possession of the mutex while the close below is tried. Without it, the
  // waiter could release before the check.
  HEV done = CreateEvent(nullptr);
  std::jthread waiter([&] {
    // Stored before the request, so the number is there by the time the owner word can show this
    // thread.
    ordinal = CurrentThreadOrdinal();
    EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(done, kLongWait), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  });
  // The waiter marks the word when it goes to sleep. No assertion may leave before the
  // release below, or the waiter would never end.
  EXPECT_TRUE(WaitUntil([&] { return (OwnerWord(hmtx) & kOwnerContended) != 0; }));
  // A sleeping waiter adds its mark to the word without changing the owner stored in it.
  EXPECT_EQ(OwnerOrdinal(OwnerWord(hmtx)), CurrentThreadOrdinal());
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_TRUE(WaitUntil([&] { return OwnerOrdinal(OwnerWord(hmtx)) == ordinal.load(); }));
  // Another thread of the process owns it: the process's last handle cannot go.
  EXPECT_EQ(DosCloseMutexSem(hmtx), uint32_t(ERROR_SEM_BUSY));
  EXPECT_EQ(DosPostEventSem(done), NO_ERROR);
  waiter.join();
  // The waiter released before it ended, so this request gets a plain success and not
  // ERROR_SEM_OWNER_DIED.
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
}

TEST_F(SemTest, AThreadThatEndsOwningAMutexHandsOwnerDiedToTheNext) {
  HMTX hmtx = 0;
  ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, FALSE), NO_ERROR);
  // The thread ends without a release, and the join makes sure it is gone before the next request.
  std::thread([&] { EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR); }).join();
  // This return code comes with ownership: the query below shows this thread as owner with a count
  // of 1, and a release is due. The request after that succeeds normally, so the death is reported
  // once.
  EXPECT_EQ(DosRequestMutexSem(hmtx, kLongWait), uint32_t(ERROR_SEM_OWNER_DIED));
  PID pid = 0;
  TID tid = 0;
  ULONG count = 0;
  EXPECT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(tid, CurrentThreadOrdinal());
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
}

// A child owns a named mutex and is killed; a thread of ours that waits for the mutex must
// get it with ERROR_SEM_OWNER_DIED, and only the first request learns of the death.
TEST_F(SemTest, AKilledOwnerHandsOwnerDiedToTheNextRequester) {
  // Created before the child starts, so the child can open it by name. The wait below then returns
  // when the child says that it owns the mutex.
  HEV ready = CreateEvent("\\SEM32\\TEST\\READY");
  pid_t child = SpawnChild({"sem_own_and_stay", "\\SEM32\\TEST\\HELD", "\\SEM32\\TEST\\READY"});
  ASSERT_GT(child, 0);
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
  HMTX hmtx = 0;
  ASSERT_EQ(DosOpenMutexSem("\\SEM32\\TEST\\HELD", &hmtx), NO_ERROR);
  PID pid = 0;
  TID tid = 0;
  ULONG count = 0;
  ASSERT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(pid, PID(child));
  EXPECT_EQ(tid, 1u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_TIMEOUT));

  // A plain variable is enough, as it is read only after the join.
  APIRET waited = 0;
  std::jthread waiter([&] { waited = DosRequestMutexSem(hmtx, kLongWait); });
  // The kill comes once the waiter has marked the word, so the test covers a thread already asleep
  // when the owner dies, not one that finds a dead owner on arrival.
  EXPECT_TRUE(WaitUntil([&] { return (OwnerWord(hmtx) & kOwnerContended) != 0; }));
  kill(child, SIGKILL);
  WaitChildExit(child);
  waiter.join();
  EXPECT_EQ(waited, uint32_t(ERROR_SEM_OWNER_DIED));
  // The waiter has ended without releasing, yet its number stays in the word until somebody
  // requests the mutex. The query therefore still names it as owner.
  uint32_t waiterOrdinal = OwnerOrdinal(OwnerWord(hmtx));
  EXPECT_EQ(DosQueryMutexSem(hmtx, &pid, &tid, &count), NO_ERROR);
  EXPECT_EQ(pid, PID(getpid()));
  EXPECT_EQ(tid, waiterOrdinal);
  EXPECT_EQ(count, 1u);
  // The waiter thread has ended owning it in turn; the next request learns of that, once.
  EXPECT_EQ(DosRequestMutexSem(hmtx, kLongWait), uint32_t(ERROR_SEM_OWNER_DIED));
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
  EXPECT_EQ(DosRequestMutexSem(hmtx, kLongWait), NO_ERROR);
  EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
}

TEST_F(SemTest, TwoProcessesContendForOneNamedMutexAndBothCountRight) {
  constexpr int kIterations = 2000;
  std::string file = testing::TempDir() + "sem_counter_" + std::to_string(getpid());
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // Gives the new file room for one int, filled with zeros. The counter thus starts at 0, and the
  // mapping below has real storage behind it.
  ASSERT_EQ(ftruncate(fd, sizeof(int)), 0);
  auto* counter =
      static_cast<int*>(mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(counter, MAP_FAILED);
  // Both start together, so that their loops overlap.
  HEV go = CreateEvent("\\SEM32\\TEST\\GO");
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    children.push_back(SpawnChild({"sem_count_loop", "\\SEM32\\TEST\\CONTEND", file,
                                   std::to_string(kIterations), "\\SEM32\\TEST\\GO"}));
  }
  // Both children must be asleep on the event before it is posted; otherwise one could finish its
  // loop before the other starts, and nothing would contend.
  EXPECT_TRUE(WaitUntil([&] { return EventWaiters(go) == 2; }));
  EXPECT_EQ(DosPostEventSem(go), NO_ERROR);
  for (pid_t child : children) EXPECT_EQ(ExitCode(child), 0);
  // 2 * 2000 = 4000. If the mutex let both in at once, increments could be lost and the total
  // would fall short.
  EXPECT_EQ(*counter, 2 * kIterations);
  HMTX hmtx = 0;
  // This process did not open the mutex, so it must have gone with the children.
  EXPECT_EQ(DosOpenMutexSem("\\SEM32\\TEST\\CONTEND", &hmtx), uint32_t(ERROR_SEM_NOT_FOUND));
  EXPECT_EQ(CountSemaphores().mutexes, 0u);
  munmap(counter, sizeof(int));
  close(fd);
  unlink(file.c_str());
}

TEST_F(SemTest, PrivateSemaphoresStayWithTheirProcessSharedOnesOpenByHandle) {
  struct Case {
    ULONG attributes;
    // The child's exit code is the return code it got for the handle number: refused for a private
    // semaphore, accepted for a shared one.
    int childExit;
  } cases[] = {{0, ERROR_INVALID_HANDLE}, {DC_SEM_SHARED, NO_ERROR}};
  for (const auto& c : cases) {
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, c.attributes, FALSE), NO_ERROR);
    pid_t child = SpawnChild({"sem_use_handle", std::to_string(hmtx)});
    EXPECT_EQ(ExitCode(child), c.childExit) << "attributes " << c.attributes;
    EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
  }
}

TEST_F(SemTest, ANamedSemaphoreGoesWithTheLastProcessThatHadItOpen) {
  HEV ready = CreateEvent("\\SEM32\\TEST\\READY");
  pid_t child =
      SpawnChild({"sem_create_and_stay", "\\SEM32\\TEST\\ORPHAN", "\\SEM32\\TEST\\READY"});
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
  HEV hev = 0;
  ASSERT_EQ(DosOpenEventSem("\\SEM32\\TEST\\ORPHAN", &hev), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);  // the child's open keeps it
  ASSERT_EQ(DosOpenEventSem("\\SEM32\\TEST\\ORPHAN", &hev), NO_ERROR);
  kill(child, SIGKILL);
  WaitChildExit(child);
  // Our open keeps it through the child's death; closing that makes it go.
  ASSERT_TRUE(WaitUntil([&] {
    // The arena is locked while the opens are added up, and freed again at the end of each poll,
    // so that clearing up after the dead child can proceed in between. One open left means the
    // child's share is gone and ours remains.
    ArenaLock lock;
    return TotalOpens(Semaphores().events.Find(hev)->common) == 1;
  }));
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\TEST\\ORPHAN", &hev), uint32_t(ERROR_SEM_NOT_FOUND));

  child = SpawnChild({"sem_create_and_stay", "\\SEM32\\TEST\\ORPHAN", "\\SEM32\\TEST\\READY"});
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
  kill(child, SIGKILL);
  WaitChildExit(child);
  EXPECT_TRUE(WaitUntil(
      [&] { return DosOpenEventSem("\\SEM32\\TEST\\ORPHAN", &hev) == ERROR_SEM_NOT_FOUND; }));
}

TEST_F(SemTest, EventSemaphoresCountPostsAndResets) {
  HEV hev = CreateEvent(nullptr);
  // A nonzero start shows that the count is written even when the call reports that the event was
  // reset already.
  ULONG count = 7;
  EXPECT_EQ(DosResetEventSem(hev, &count), uint32_t(ERROR_ALREADY_RESET));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_TIMEOUT));
  EXPECT_EQ(DosWaitEventSem(hev, 20), uint32_t(ERROR_TIMEOUT));
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  // The code tells that the event was posted before, yet the post still counts, so the total below
  // is 2. The reset hands back that 2 and starts again from 0.
  EXPECT_EQ(DosPostEventSem(hev), uint32_t(ERROR_ALREADY_POSTED));
  EXPECT_EQ(PostCount(hev), 2u);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(PostCount(hev), 0u);

  APIRET rc = NO_ERROR;
  // The count starts at 0, so kMaxEventPosts posts are accepted and the next one is refused
  // without being counted. The loop allows exactly that one extra try, then ends whatever the
  // result.
  for (uint32_t i = 0; i <= kMaxEventPosts && rc != ERROR_TOO_MANY_POSTS; ++i)
    rc = DosPostEventSem(hev);
  EXPECT_EQ(rc, uint32_t(ERROR_TOO_MANY_POSTS));
  EXPECT_EQ(PostCount(hev), kMaxEventPosts);
  EXPECT_EQ(DosResetEventSem(hev, nullptr), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosQueryEventSem(hev, nullptr), uint32_t(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);

  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, TRUE), NO_ERROR);
  EXPECT_EQ(PostCount(hev), 1u);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST_F(SemTest, APostReleasesEveryWaiterEvenWhenResetAtOnce) {
  HEV hev = CreateEvent(nullptr);
  std::vector<std::jthread> waiters;
  std::atomic<int> released{0};
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (DosWaitEventSem(hev, kLongWait) == NO_ERROR) ++released;
    });
  }
  EXPECT_TRUE(WaitUntil([&] { return EventWaiters(hev) == 3; }));
  // An event with threads asleep on it cannot lose its last handle.
  EXPECT_EQ(DosCloseEventSem(hev), uint32_t(ERROR_SEM_BUSY));
  ULONG count = 0;
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  // The reset follows the post at once, perhaps before a waiter has run. A waiter that merely
  // looked at the posted state again on waking would go back to sleep and time out, and the total
  // would stay below 3.
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 3);
  EXPECT_EQ(EventWaiters(hev), 0u);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST_F(SemTest, AnEventPostedInOneProcessWakesAWaiterInAnother) {
  HEV hev = CreateEvent("\\SEM32\\TEST\\WAKE");
  pid_t child = SpawnChild({"sem_wait_event", "\\SEM32\\TEST\\WAKE", std::to_string(kLongWait)});
  // Posting only once the child is asleep makes this a test of waking; an earlier post would let
  // the child pass without sleeping.
  ASSERT_TRUE(WaitUntil([&] { return EventWaiters(hev) == 1; }));
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  EXPECT_EQ(ExitCode(child), NO_ERROR);
}

TEST_F(SemTest, WaitsEndWithInterruptWhenTheDesktopEnds) {
  HMTX hmtx = 0;
  // Owned by this thread and not released, so the child's request for it has to block. The event
  // created next is likewise left unposted, so neither wait can end by itself.
  ASSERT_EQ(DosCreateMutexSem("\\SEM32\\TEST\\END", &hmtx, 0, TRUE), NO_ERROR);
  CreateEvent("\\SEM32\\TEST\\NEVER");
  HEV ready = CreateEvent("\\SEM32\\TEST\\READY");
  pid_t child = SpawnChild({"sem_wait_until_ended", "\\SEM32\\TEST\\END", "\\SEM32\\TEST\\NEVER",
                            "\\SEM32\\TEST\\READY"});
  ASSERT_EQ(DosWaitEventSem(ready, kLongWait), NO_ERROR);
  ASSERT_TRUE(WaitUntil([&] { return (OwnerWord(hmtx) & kOwnerContended) != 0; }));
  // Ending the desktop is the one thing that can end the child's wait before its time; the child's
  // exit code of 0 reports that it saw what it expected.
  EXPECT_EQ(EmuEndDesktop(kLongWait), NO_ERROR);
  EXPECT_EQ(ExitCode(child), 0);
}

TEST_F(SemTest, HandlesAreCheckedBeforeUse) {
  HMTX closed = 0;
  HEV hev = CreateEvent(nullptr);
  ASSERT_EQ(DosCreateMutexSem(nullptr, &closed, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCloseMutexSem(closed), NO_ERROR);
  HMTX mutex = 0;
  // Made after the other one was closed, so it may take over the freed record. The old handle must
  // be refused even then.
  ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, FALSE), NO_ERROR);
  const uint32_t badMutexes[] = {0, 0x12345678, closed, hev, 0xFFFFFFFF};
  PID pid;
  TID tid;
  ULONG count;
  for (uint32_t h : badMutexes) {
    EXPECT_EQ(DosRequestMutexSem(h, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosReleaseMutexSem(h), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosQueryMutexSem(h, &pid, &tid, &count), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosCloseMutexSem(h), uint32_t(ERROR_INVALID_HANDLE)) << h;
    // Opening by handle reads the handle from the same variable it writes to, so a copy is passed.
    HMTX open = h;
    EXPECT_EQ(DosOpenMutexSem(nullptr, &open), uint32_t(ERROR_INVALID_HANDLE)) << h;
  }
  // A mutex handle is live but of the wrong kind, and the event calls must refuse it just as the
  // mutex calls refuse `hev`.
  const uint32_t badEvents[] = {0, 0x23456789, mutex};
  for (uint32_t h : badEvents) {
    EXPECT_EQ(DosPostEventSem(h), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosWaitEventSem(h, SEM_IMMEDIATE_RETURN), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosResetEventSem(h, &count), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosQueryEventSem(h, &count), uint32_t(ERROR_INVALID_HANDLE)) << h;
    EXPECT_EQ(DosCloseEventSem(h), uint32_t(ERROR_INVALID_HANDLE)) << h;
  }
  EXPECT_EQ(DosQueryMutexSem(mutex, nullptr, &tid, &count), uint32_t(ERROR_INVALID_PARAMETER));
}

TEST_F(SemTest, ARecordLeftHalfMadeByADeadLockHolderIsRepaired) {
  ASSERT_EQ(CountSemaphores().mutexes, 0u);
  pid_t child = SpawnChild({"sem_die_mid_create"});
  // Read without the lock, which the child keeps.
  auto used = [] { return std::atomic_ref<uint32_t>(Semaphores().mutexes.used).load(); };
  ASSERT_TRUE(WaitUntil([&] { return used() == 1; }));
  kill(child, SIGKILL);
  WaitChildExit(child);
  // The lock's holder died between taking a record and finishing it. The half-made record must no
  // longer count, and the create below must work, so neither the lock nor the table stays stuck.
  EXPECT_EQ(CountSemaphores().mutexes, 0u);
  HMTX hmtx = 0;
  EXPECT_EQ(DosCreateMutexSem("\\SEM32\\AFTER", &hmtx, 0, FALSE), NO_ERROR);
  EXPECT_EQ(CountSemaphores().mutexes, 1u);
}

}  // namespace
}  // namespace pm
