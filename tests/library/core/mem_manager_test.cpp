// The allocator: what each combination of pointer and size does, a refused resize, the named
// mutex that exists only while a call is under way, and processes allocating at once while one
// of them is killed inside a call.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <vimb/vimb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "support/wait.h"
#include "vimb_desktop_test.h"

namespace {

// The heap of this test program refuses a resize to exactly this size, as a heap without room
// refuses one; every other resize goes to the real heap.
constexpr size_t kRefusedSize = 0x7FFF0123;

}  // namespace

extern "C" void* realloc(void* block, size_t size) {
  using Realloc = void* (*)(void*, size_t);
  static const Realloc next = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
  if (size == kRefusedSize) {
    errno = ENOMEM;
    return nullptr;
  }
  return next(block, size);
}

namespace {

constexpr char kLockName[] = "\\SEM32\\VIMBMEM";

class MemManagerTest : public vimb::test::VimbDesktopTest {
 protected:
  static bool LockExists() {
    HMTX hmtx = NULLHANDLE;
    APIRET rc = DosOpenMutexSem(kLockName, &hmtx);
    if (rc == NO_ERROR) DosCloseMutexSem(hmtx);
    return rc != ERROR_SEM_NOT_FOUND;
  }
  static bool Holds(const PVOID block, size_t size, BYTE value) {
    const auto* bytes = static_cast<const BYTE*>(block);
    return std::all_of(bytes, bytes + size, [&](BYTE b) { return b == value; });
  }
};

TEST_F(MemManagerTest, EachPointerAndSizeDoesWhatItSays) {
  enum class Start { kEmpty, kBlock };
  enum class After { kEmpty, kBlock, kSame };
  struct Case {
    const char* what;
    Start start;
    ULONG size;
    ULONG result;
    After after;
  } cases[] = {
      {"allocate", Start::kEmpty, 100, 0, After::kBlock},
      {"release", Start::kBlock, 0, 0, After::kEmpty},
      {"grow", Start::kBlock, 4000, 0, After::kBlock},
      {"shrink", Start::kBlock, 10, 0, After::kBlock},
      {"release an empty pointer", Start::kEmpty, 0, 1, After::kEmpty},
      // The block is still valid, so the caller keeps it as it was.
      {"refused resize", Start::kBlock, ULONG(kRefusedSize), 1, After::kSame},
  };
  constexpr ULONG kFirstSize = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PVOID block = nullptr;
    if (c.start == Start::kBlock) {
      ASSERT_EQ(MemManager(&block, kFirstSize), 0u);
      ASSERT_NE(block, nullptr);
      std::memset(block, 0x5A, kFirstSize);
    }
    PVOID before = block;
    EXPECT_EQ(MemManager(&block, c.size), c.result);
    switch (c.after) {
      case After::kEmpty:
        EXPECT_EQ(block, nullptr);
        break;
      case After::kBlock:
        ASSERT_NE(block, nullptr);
        // Contents are kept up to the smaller size, and the whole new size is usable.
        if (c.start == Start::kBlock) {
          EXPECT_TRUE(Holds(block, std::min(c.size, kFirstSize), 0x5A));
        }
        std::memset(block, 0, c.size);
        break;
      case After::kSame:
        EXPECT_EQ(block, before);
        EXPECT_TRUE(Holds(block, kFirstSize, 0x5A));
        break;
    }
    if (block) {
      EXPECT_EQ(MemManager(&block, 0), 0u);
    }
    EXPECT_FALSE(LockExists()) << "the mutex must end with the call";
  }
}

TEST_F(MemManagerTest, ANullAddressDoesNothing) {
  for (ULONG size : {0u, 1u, 100u}) EXPECT_EQ(MemManager(nullptr, size), 1u) << size;
  EXPECT_FALSE(LockExists());
}

TEST_F(MemManagerTest, ACallWaitsForTheHolderOfTheNamedMutex) {
  HMTX held = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem(kLockName, &held, 0, TRUE), NO_ERROR);
  std::atomic<bool> released{false}, done{false}, releasedFirst{false};
  std::thread caller([&] {
    PVOID block = nullptr;
    MemManager(&block, 64);
    releasedFirst = released.load();
    MemManager(&block, 0);
    done = true;
  });
  EXPECT_FALSE(pm::test::WaitUntil([&] { return done.load(); }, std::chrono::milliseconds(200)))
      << "the call ran although another thread held the mutex";
  released = true;
  EXPECT_EQ(DosReleaseMutexSem(held), NO_ERROR);
  caller.join();
  EXPECT_TRUE(releasedFirst);
  EXPECT_EQ(DosCloseMutexSem(held), NO_ERROR);
  EXPECT_FALSE(LockExists());
}

TEST_F(MemManagerTest, MemCopyCopiesForwardByteByByte) {
  char buffer[16];
  std::memcpy(buffer, "abcdefgh", 9);
  EXPECT_EQ(MemCopy(buffer + 2, buffer, 6), 6);
  // The destination lies behind the source, so the leading bytes repeat.
  EXPECT_STREQ(buffer, "abababab");

  char dest[4] = "xyz";
  for (SHORT count : {SHORT(0), SHORT(-1), SHORT(-32768)}) {
    EXPECT_EQ(MemCopy(dest, buffer, count), 0) << count;
    EXPECT_STREQ(dest, "xyz") << count;
  }
  EXPECT_EQ(MemCopy(nullptr, buffer, 3), 0);
  EXPECT_EQ(MemCopy(dest, nullptr, 3), 0);
  EXPECT_STREQ(dest, "xyz");
}

// Several processes churn blocks at once; the mutex comes and goes as they run, so some of them
// find it missing together and race to create it. None may report or run unlocked.
TEST_F(MemManagerTest, ProcessesAllocatingAtOnceNeverReport) {
  std::vector<pid_t> children;
  for (int i = 0; i < 6; ++i) children.push_back(SpawnVimbChild({"mem_churn", "3000"}));
  for (pid_t pid : children) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitVimbChildWithoutReport(pid, 120000), 0) << "child " << pid;
    EXPECT_TRUE(BeepsOf(pid).empty()) << "child " << pid << " reported a failure";
  }
  EXPECT_FALSE(LockExists());
}

// A process killed while it holds the mutex inside a call hands it to the next caller, which
// takes it and goes on: nobody reports, nobody waits for ever.
TEST_F(MemManagerTest, AProcessKilledInsideACallStopsNobody) {
  // Held open by the test, so that it can see the mutex's owner at any moment.
  HMTX watch = NULLHANDLE;
  ASSERT_EQ(DosCreateMutexSem(kLockName, &watch, 0, FALSE), NO_ERROR);
  // The victim's call never ends by itself; the others churn until it is dead, then a while
  // longer, so that calls made after the death show that they go on.
  pid_t victim = SpawnVimbChild({"mem_hang"});
  ASSERT_GT(victim, 0);
  auto victimOwnsTheMutex = [&] {
    PID owner = 0;
    TID thread = 0;
    ULONG count = 0;
    return DosQueryMutexSem(watch, &owner, &thread, &count) == NO_ERROR && pid_t(owner) == victim;
  };
  ASSERT_TRUE(pm::test::WaitUntil(victimOwnsTheMutex, std::chrono::seconds(30)))
      << "the victim never got inside its call";

  std::string stopFile = ScratchFolder() + "/victim-killed";
  std::vector<pid_t> others;
  for (int i = 0; i < 3; ++i) {
    others.push_back(SpawnVimbChild({"mem_churn", "2000", stopFile}));
    ASSERT_GT(others.back(), 0);
  }
  kill(victim, SIGKILL);
  EXPECT_EQ(WaitVimbChild(victim), -1) << "the victim was killed";
  std::fclose(std::fopen(stopFile.c_str(), "w"));

  for (pid_t pid : others) {
    EXPECT_EQ(WaitVimbChildWithoutReport(pid, 120000), 0) << "child " << pid;
    EXPECT_TRUE(BeepsOf(pid).empty()) << "child " << pid << " reported a failure";
  }
  EXPECT_EQ(DosCloseMutexSem(watch), NO_ERROR);
  EXPECT_FALSE(LockExists()) << "the mutex ends with its last handle";
}

}  // namespace
