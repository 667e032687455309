// Desktops: names, joining from another process, the repair after a process died holding the
// arena lock, embedded desktops, refusing a desktop of another layout and sweeping abandoned ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kernel/desktop.h"
#include "kernel/desktop_object.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "support/desktop_fixture.h"
#include "support/output_child.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::DesktopTest;
using test::WaitUntil;

// The table is searched under the arena lock, which is released on return. The answer may be out
// of date at once, so the tests poll it.
bool InTable(pid_t pid) {
  ArenaLock lock;
  return FindProcess(pid) != nullptr;
}

TEST(DesktopNames, Validation) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"a", true},        {"desk-1_x.y", true},
               {"", false},        {"a/b", false},
               {"..", true},       {"with space", false},
               {"\\SEM32", false}, {"0123456789012345678901234567890123", false}};
  for (const auto& c : cases) EXPECT_EQ(ValidDesktopName(c.name), c.valid) << c.name;
  EXPECT_EQ(JoinDesktop("no/slash"), uint32_t(ERROR_INVALID_NAME));
  EXPECT_EQ(JoinDesktop("surely-not-a-desktop"), uint32_t(ERROR_FILE_NOT_FOUND));
}

// Puts a desktop object with only its header filled in under `name`, made by a host that has
// never lived.
void MakeHeaderOnlyDesktop(const std::string& name, uint32_t layoutVersion) {
  std::string shm = ShmNameOf(name);
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 1 << 20), 0);
  auto* h = static_cast<ArenaHeader*>(
      mmap(nullptr, sizeof(ArenaHeader), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
  ASSERT_NE(h, MAP_FAILED);
  h->magic = kArenaMagic;
  h->layoutVersion = layoutVersion;
  h->size = 1 << 20;
  h->ready.store(1);
  munmap(h, sizeof(ArenaHeader));
  close(fd);
}

bool ObjectExists(const std::string& name) {
  struct stat st {};
  return stat(("/dev/shm" + ShmNameOf(name)).c_str(), &st) == 0;
}

TEST(DesktopLayout, JoiningADesktopOfAnotherLayoutFails) {
  std::string name = "badlayout-" + std::to_string(getpid());
  ASSERT_NO_FATAL_FAILURE(MakeHeaderOnlyDesktop(name, kArenaLayoutVersion + 1));
  EXPECT_EQ(JoinDesktop(name), uint32_t(ERROR_BAD_FORMAT));
  EXPECT_FALSE(ArenaMapped());
  shm_unlink(ShmNameOf(name).c_str());
}

// Desktops are made by every process that starts one; the sweep they do must not take away what
// it cannot judge.
TEST(DesktopLayout, TheSweepRemovesAbandonedDesktopsOfItsOwnLayoutOnly) {
  std::string abandoned = "abandoned-" + std::to_string(getpid());
  std::string foreign = "otherlayout-" + std::to_string(getpid());
  ASSERT_NO_FATAL_FAILURE(MakeHeaderOnlyDesktop(abandoned, kArenaLayoutVersion));
  ASSERT_NO_FATAL_FAILURE(MakeHeaderOnlyDesktop(foreign, kArenaLayoutVersion + 1));
  // Objects without a header: one whose maker died before writing it (empty, made a minute
  // ago), one whose maker is still at it (it holds the object's lock).
  std::string headless = "headless-" + std::to_string(getpid());
  std::string making = "making-" + std::to_string(getpid());
  int dead = shm_open(ShmNameOf(headless).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(dead, 0);
  timespec minuteAgo[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  ASSERT_EQ(futimens(dead, minuteAgo), 0);
  close(dead);
  int maker = shm_open(ShmNameOf(making).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(maker, 0);
  ASSERT_EQ(flock(maker, LOCK_EX), 0);
  ASSERT_EQ(futimens(maker, minuteAgo), 0);
  SweepStaleDesktops();
  EXPECT_FALSE(ObjectExists(abandoned));
  EXPECT_TRUE(ObjectExists(foreign));
  EXPECT_FALSE(ObjectExists(headless)) << "an object its maker left empty stays";
  EXPECT_TRUE(ObjectExists(making)) << "an object being made was swept";
  close(maker);
  for (const std::string& name : {abandoned, foreign, headless, making})
    shm_unlink(ShmNameOf(name).c_str());
}

TEST_F(DesktopTest, TheSharedObjectIsPrivateToItsUser) {
  struct stat st {};
  ASSERT_EQ(stat(("/dev/shm" + ShmNameOf(DesktopName())).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&Header()), kArenaAddress);
  EXPECT_TRUE(IsDesktopHost());
}

TEST_F(DesktopTest, AChildJoinsAndIsReapedWhenKilled) {
  pid_t child = SpawnChild({"idle"});
  ASSERT_GT(child, 0);
  // Without first seeing the child in the table, the check for its removal could pass before it
  // ever joined.
  ASSERT_TRUE(WaitUntil([&] { return InTable(child); }));
  kill(child, SIGKILL);
  WaitChildExit(child);
  EXPECT_TRUE(WaitUntil([&] { return !InTable(child); })) << "the reaper did not remove it";
}

TEST_F(DesktopTest, ALockHeldByAKilledProcessIsRecoveredWithTheDesktopIntact) {
  std::vector<void*> blocks;
  {
    ArenaLock lock;
    // Allocated before the crash, these blocks show below that the repair keeps what other
    // processes own.
    for (int i = 0; i < 10; ++i) blocks.push_back(ArenaAlloc(1000));
  }
  const char* heldName = "\\SEM32\\TEST\\LOCKHELD";
  HEV held = 0;
  ASSERT_EQ(DosCreateEventSem(heldName, &held, DC_SEM_SHARED, FALSE), NO_ERROR);
  pid_t holder = SpawnChild({"hold_arena_lock", "alloc", heldName});
  ASSERT_GT(holder, 0);
  // The child reports through the semaphore that it holds the lock; killing it earlier would leave
  // nothing to repair.
  ASSERT_EQ(DosWaitEventSem(held, 10000), NO_ERROR) << "the child never took the lock";
  // Read without the lock, which the child still holds.
  uint32_t repairsBefore = Header().repairCount;
  kill(holder, SIGKILL);
  WaitChildExit(holder);
  {
    ArenaLock lock;  // finds the owner dead and repairs
    EXPECT_EQ(Header().repairCount, repairsBefore + 1);
    EXPECT_TRUE(HeapCheck(Header().heap));
    EXPECT_EQ(Header().heap.seq.load() % 2, 0u);
    EXPECT_EQ(FindProcess(holder), nullptr);
    // The repair removes the dead process only; this one stays in the table.
    EXPECT_NE(FindProcess(getpid()), nullptr);
    // All blocks are checked before the first is freed, so that freeing cannot disturb the check.
    for (void* b : blocks) EXPECT_TRUE(HeapIsBlock(Header().heap, b));
    for (void* b : blocks) ArenaFree(b);
  }
  // The desktop goes on: another process can join it.
  pid_t next = SpawnChild({"idle"});
  EXPECT_TRUE(WaitUntil([&] { return InTable(next); }));
}

// The rules about the lock hold in every build: a process that breaks one is stopped before it
// can damage the desktop, with a message that says which rule it broke, and the desktop goes on.
TEST_F(DesktopTest, BreakingALockRuleStopsTheProcessInEveryBuild) {
  struct Case {
    const char* rule;
    const char* message;
  } cases[] = {
      {"wait", "the arena lock must not be held here"},
      {"sleep", "the arena lock must not be held here"},
      {"alloc", "the arena lock must be held"},
  };
  std::string said = ::testing::TempDir() + "lock_rule_" + std::to_string(getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    pid_t child = SpawnChild({"break_lock_rule", c.rule, said});
    ASSERT_GT(child, 0);
    int status = WaitChildExit(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "it ended with " << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    std::ifstream in(said);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
    std::remove(said.c_str());
  }
  ArenaLock lock;
  EXPECT_TRUE(HeapCheck(Header().heap));
  EXPECT_NE(FindProcess(getpid()), nullptr);
}

// Started from a shell without PM_DESKTOP, a program says which desktop it made, and the signals
// a shell ends it with take the desktop's object with it.
TEST_F(DesktopTest, AProgramOnItsOwnNamesItsDesktopAndRemovesItWhenInterrupted) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    test::OutputChild program(BinPath("pm_test_child"), {"idle"}, {{"PM_DESKTOP", std::nullopt}});
    ASSERT_TRUE(program.Started());
    std::string name = "embedded-" + std::to_string(program.Pid());
    ASSERT_TRUE(program.WaitForOutput("made a desktop of its own, '" + name + "'"))
        << program.Output();
    std::string object = "/dev/shm" + ShmNameOf(name);
    EXPECT_EQ(access(object.c_str(), F_OK), 0);
    ASSERT_EQ(kill(program.Pid(), sig), 0);
    int status = program.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_NE(access(object.c_str(), F_OK), 0) << "the desktop's object was left behind";
  }
}

TEST_F(DesktopTest, AProcessWithoutADesktopGetsAnEmbeddedOneThatEndsWithIt) {
  pid_t child = SpawnChild({"embedded_probe"});
  ASSERT_GT(child, 0);
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // An embedded desktop is named after the process id of its creator, here the child.
  std::string path = "/dev/shm" + ShmNameOf("embedded-" + std::to_string(child));
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "the embedded desktop outlived its creator";
}

}  // namespace
}  // namespace pm
