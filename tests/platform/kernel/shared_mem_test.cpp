// Shared memory: the allocation rules, named blocks, giving and getting between processes, the
// release of a block when its last holder frees it, leaves or dies, the repair of a record that
// a dying process left half-made, the system's holds, and private memory.
#include "kernel/shared_mem.h"

#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm {
namespace {

using test::WaitUntil;

// PAG_COMMIT alone is no access right, so at least one of the PAG_READ or PAG_WRITE bits here is
// needed for an allocation to pass.
constexpr ULONG kReadWrite = PAG_READ | PAG_WRITE | PAG_COMMIT;
// Halfway into a 4096-byte block, so a reply leaves the text that the test wrote at the start
// untouched.
constexpr size_t kReplyOffset = 2048;  // where the child commands answer

class SharedMemTest : public test::DesktopTest {
 protected:
  // Gives lower-case digits without a 0x prefix. An address can travel to a child as a command
  // argument because a block lies at the same address in both processes.
  static std::string Hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llx", (unsigned long long)reinterpret_cast<uintptr_t>(p));
    return buf;
  }
  // The entry is looked up and read under one hold of the arena lock. An unknown pid gives false,
  // so this can be polled from the moment the child is spawned.
  static bool Joined(pid_t pid) {
    ArenaLock lock;
    ProcessEntry* e = FindProcess(pid);
    return e && e->state == ProcessState::kJoined;
  }
  static bool Exists(const void* p) {
    SharedMemInfo info{};
    return SharedMemQuery(p, &info);
  }
  // A block that cannot be queried is recorded as a test failure, but the caller still gets the
  // zeroed record and runs on.
  static SharedMemInfo Info(const void* p) {
    SharedMemInfo info{};
    EXPECT_TRUE(SharedMemQuery(p, &info));
    return info;
  }
  // Runs a child command to its end; its exit code, or -1 when it did not exit by itself.
  int RunChild(const std::vector<std::string>& args) {
    pid_t pid = SpawnChild(args);
    // A failed spawn shares the -1 answer, which cannot be mistaken for an exit code because
    // WEXITSTATUS yields 0 to 255.
    if (pid <= 0) return -1;
    int status = WaitChildExit(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Copies up to the first zero byte. New blocks are cleared, so without a reply this is an empty
  // string.
  static std::string ReplyIn(void* block) { return static_cast<char*>(block) + kReplyOffset; }
};

TEST_F(SharedMemTest, AllocationChecksItsArguments) {
  // CCHMAXPATH filler characters plus the prefix exceed the limit whatever its value is.
  std::string longName = "\\SHAREMEM\\" + std::string(CCHMAXPATH, 'X');
  struct Case {
    const char* name;
    ULONG cb;
    ULONG flags;
    APIRET rc;
  } cases[] = {
      {nullptr, 0, kReadWrite, ERROR_INVALID_PARAMETER},
      {nullptr, 4096, PAG_COMMIT, ERROR_INVALID_PARAMETER},  // no access at all
      {nullptr, 4096, kReadWrite | 0x10000, ERROR_INVALID_PARAMETER},
      {nullptr, 4096, kReadWrite | PAG_DECOMMIT, ERROR_INVALID_PARAMETER},
      {"\\SHAREMEM\\", 4096, kReadWrite, ERROR_INVALID_NAME},
      {"\\SEM32\\X", 4096, kReadWrite, ERROR_INVALID_NAME},
      {"SHAREMEM\\X", 4096, kReadWrite, ERROR_INVALID_NAME},
      {"\\SHAREMEM\\A*B", 4096, kReadWrite, ERROR_INVALID_NAME},
      {longName.c_str(), 4096, kReadWrite, ERROR_FILENAME_EXCED_RANGE},
      {nullptr, 1, kReadWrite | PAG_EXECUTE | PAG_GUARD | OBJ_TILE | OBJ_GIVEABLE | OBJ_GETTABLE,
       NO_ERROR},
      {"\\sharemem\\lower\\case", 4096, PAG_READ, NO_ERROR},
  };
  for (const auto& c : cases) {
    // Any non-null address that no allocation can return will do. It lets the loop see whether a
    // refused call touched the caller's pointer.
    void* sentinel = &longName;
    void* p = sentinel;
    EXPECT_EQ(DosAllocSharedMem(&p, c.name, c.cb, c.flags), c.rc) << (c.name ? c.name : "unnamed");
    if (c.rc == NO_ERROR)
      EXPECT_EQ(DosFreeMem(p), NO_ERROR);
    else
      EXPECT_EQ(p, sentinel) << "a failed allocation wrote the address";
  }
  EXPECT_EQ(DosAllocSharedMem(nullptr, nullptr, 4096, kReadWrite), ERROR_INVALID_PARAMETER);
}

TEST_F(SharedMemTest, BlocksAreWholeZeroedPagesAtOneAddress) {
  void* p = nullptr;
  // 5000 bytes need two pages, so the size is rounded up to 8192 and the 3192 extra bytes belong
  // to the block as well.
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 5000, kReadWrite), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
  EXPECT_TRUE(ArenaContains(p, 8192));
  EXPECT_EQ(Info(p).size, 8192u);
  // Dirties both pages completely, so that a reused page which was not cleared would show up in
  // the count below.
  std::memset(p, 0xAB, 8192);
  ASSERT_EQ(DosFreeMem(p), NO_ERROR);
  // The heap hands the same pages out again: they must come back cleared.
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 8192, kReadWrite), NO_ERROR);
  auto* bytes = static_cast<unsigned char*>(p);
  EXPECT_EQ(std::count(bytes, bytes + 8192, 0), 8192);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST_F(SharedMemTest, NamedBlocksMatchWithoutCaseAndLiveUntilTheirLastFree) {
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, "\\SHAREMEM\\Zoravent\\Text", 4096, kReadWrite), NO_ERROR);
  void* q = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&q, "\\SHAREMEM\\ZORAVENT\\TEXT", 4096, kReadWrite),
            ERROR_ALREADY_EXISTS);
  // The lookup ignores case and also takes a forward slash for a backslash, so this still finds
  // the block.
  ASSERT_EQ(DosGetNamedSharedMem(&q, "\\sharemem\\zoravent/text", PAG_READ), NO_ERROR);
  EXPECT_EQ(q, p);
  // Holds are counted per call, not per process: one from the allocation and one from the get. Two
  // frees are therefore needed.
  EXPECT_EQ(Info(p).holdsOfCaller, 2u);
  EXPECT_EQ(DosGetNamedSharedMem(&q, "\\SHAREMEM\\MISSING", PAG_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosGetNamedSharedMem(&q, "\\QUEUES\\X", PAG_READ), ERROR_INVALID_NAME);
  // The name exists here, so the refusal comes from the missing access flags alone.
  EXPECT_EQ(DosGetNamedSharedMem(&q, "\\SHAREMEM\\ZORAVENT\\TEXT", 0), ERROR_INVALID_PARAMETER);

  // Goes from two holds to one, which must keep the block. The next free goes to zero and removes
  // both block and name.
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_TRUE(Exists(p));
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_FALSE(Exists(p));
  EXPECT_EQ(DosGetNamedSharedMem(&q, "\\SHAREMEM\\ZORAVENT\\TEXT", PAG_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
  // The name has to be free for a new block once the old one is gone. A stale entry would give
  // ERROR_ALREADY_EXISTS.
  ASSERT_EQ(DosAllocSharedMem(&p, "\\SHAREMEM\\ZORAVENT\\TEXT", 4096, kReadWrite), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST_F(SharedMemTest, ANamedBlockIsReadAtTheSameAddressInAnotherProcess) {
  const char* name = "\\SHAREMEM\\CrossProcess";
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, name, 4096, kReadWrite), NO_ERROR);
  std::strcpy(static_cast<char*>(p), "written by the test");
  // The child receives the name to open, the address the block has here and the text at its start.
  // Exit code 0 reports success.
  ASSERT_EQ(RunChild({"shmem_open_named", name, Hex(p), "written by the test"}), 0);
  // Only the 11 characters of "reply from " are compared, because RunChild does not hand back the
  // pid that would follow them.
  EXPECT_EQ(ReplyIn(p).substr(0, 11), "reply from ");
  SharedMemInfo info = Info(p);
  EXPECT_EQ(info.holdingProcesses, 1u) << "the child's DosFreeMem left a hold";
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST_F(SharedMemTest, GivingAndGettingNeedTheirFlagsAndValidTargets) {
  void* plain = nullptr;
  void* giveable = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&plain, nullptr, 4096, kReadWrite), NO_ERROR);
  ASSERT_EQ(DosAllocSharedMem(&giveable, nullptr, 4096, kReadWrite | OBJ_GIVEABLE), NO_ERROR);
  int local = 0;
  // The calls run while the array is being built, in row order. The loop afterwards only compares
  // the stored results.
  struct Case {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"give a block without OBJ_GIVEABLE", DosGiveSharedMem(plain, getpid(), PAG_READ),
       ERROR_ACCESS_DENIED},
      {"give to a pid outside the desktop", DosGiveSharedMem(giveable, 0x7FFFFFF0, PAG_READ),
       ERROR_INVALID_PROCID},
      {"give to pid 0", DosGiveSharedMem(giveable, 0, PAG_READ), ERROR_INVALID_PROCID},
      {"give with bad flags", DosGiveSharedMem(giveable, getpid(), OBJ_GIVEABLE),
       ERROR_INVALID_PARAMETER},
      {"give inside a block",
       DosGiveSharedMem(static_cast<char*>(giveable) + 16, getpid(), PAG_READ),
       ERROR_INVALID_ADDRESS},
      {"give a stack address", DosGiveSharedMem(&local, getpid(), PAG_READ), ERROR_INVALID_ADDRESS},
      {"get a block without OBJ_GETTABLE", DosGetSharedMem(giveable, PAG_READ),
       ERROR_ACCESS_DENIED},
      {"get what is no block", DosGetSharedMem(&local, PAG_READ), ERROR_INVALID_ADDRESS},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expected) << c.what;
  // The refused gives that name this very process must not have added a hold, so the allocation's
  // single one remains.
  EXPECT_EQ(Info(giveable).holdsOfCaller, 1u);
  EXPECT_EQ(DosFreeMem(plain), NO_ERROR);
  EXPECT_EQ(DosFreeMem(giveable), NO_ERROR);
}

TEST_F(SharedMemTest, AGivenBlockReachesTheOtherProcessAndLeavingDropsItsHold) {
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 4096, kReadWrite | OBJ_GIVEABLE), NO_ERROR);
  std::strcpy(static_cast<char*>(p), "given text");
  pid_t child = SpawnChild({"shmem_await_given", Hex(p), "given text"});
  ASSERT_GT(child, 0);
  // Giving works only towards a process in the desktop's table. Without this wait the call could
  // come before the child has joined and fail with ERROR_INVALID_PROCID.
  ASSERT_TRUE(WaitUntil([&] { return Joined(child); }));
  ASSERT_EQ(DosGiveSharedMem(p, PID(child), PAG_READ | PAG_WRITE), NO_ERROR);
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReplyIn(p), "reply from " + std::to_string(child));
  // The child has ended by now, so the hold it was given must be gone and only the test's own is
  // left.
  EXPECT_EQ(Info(p).holdingProcesses, 1u);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_FALSE(Exists(p));
}

TEST_F(SharedMemTest, AnotherProcessGetsOnlyAGettableBlock) {
  void* gettable = nullptr;
  void* giveable = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&gettable, nullptr, 4096, kReadWrite | OBJ_GETTABLE), NO_ERROR);
  ASSERT_EQ(DosAllocSharedMem(&giveable, nullptr, 4096, kReadWrite | OBJ_GIVEABLE), NO_ERROR);
  std::strcpy(static_cast<char*>(gettable), "gettable text");
  // The arguments after the address are the result the child should get from its call, here 0 for
  // NO_ERROR, and the text it should find.
  EXPECT_EQ(RunChild({"shmem_get", Hex(gettable), "0", "gettable text"}), 0);
  EXPECT_EQ(ReplyIn(gettable).substr(0, 11), "reply from ");
  // Exit code 0 here means that the child was refused as expected, not that it got the block.
  EXPECT_EQ(RunChild({"shmem_get", Hex(giveable), std::to_string(ERROR_ACCESS_DENIED), ""}), 0);
  EXPECT_EQ(Info(gettable).holdingProcesses, 1u);
  EXPECT_EQ(DosFreeMem(gettable), NO_ERROR);
  EXPECT_EQ(DosFreeMem(giveable), NO_ERROR);
}

TEST_F(SharedMemTest, ABlockIsReleasedWhenItsLastHolderDies) {
  const char* name = "\\SHAREMEM\\HeldByAChild";
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, name, 4096, kReadWrite), NO_ERROR);
  pid_t child = SpawnChild({"shmem_hold_named", name});
  ASSERT_GT(child, 0);
  // The second holder appears only once the child has opened the block. Freeing earlier would drop
  // the last hold, and the child would find no such name.
  ASSERT_TRUE(WaitUntil([&] { return Info(p).holdingProcesses == 2; }));
  ASSERT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_TRUE(Exists(p)) << "freed while the child still holds it";
  // The block can still be queried without a hold, and the caller's count is separate from the
  // count of holding processes.
  EXPECT_EQ(Info(p).holdsOfCaller, 0u);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS) << "freed a hold the test no longer has";
  // SIGKILL cannot be caught, so the child has no chance to free anything and its hold must be
  // cleared on its behalf.
  kill(child, SIGKILL);
  WaitChildExit(child);
  // Polled, since the release need not be complete at the moment the child has been reaped.
  EXPECT_TRUE(WaitUntil([&] { return !Exists(p); })) << "the dead child's hold was kept";
  void* q = nullptr;
  EXPECT_EQ(DosGetNamedSharedMem(&q, name, PAG_READ), ERROR_FILE_NOT_FOUND);
}

TEST_F(SharedMemTest, FreeingChecksTheAddress) {
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 4096, kReadWrite), NO_ERROR);
  int local = 0;
  void* heap = std::malloc(64);
  EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosFreeMem(static_cast<char*>(p) + 16), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosFreeMem(&local), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosFreeMem(heap), ERROR_INVALID_ADDRESS);
  // The arena's own header is shared memory too, yet it is not a block that can be freed.
  EXPECT_EQ(DosFreeMem(&Header()), ERROR_INVALID_ADDRESS);
  std::free(heap);
  // None of the refused calls, above all the one 16 bytes into the block, may have used up the
  // real hold.
  EXPECT_TRUE(Exists(p));
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST_F(SharedMemTest, TheSystemHoldsABlockAfterItsAllocatorLetsGo) {
  void* p = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 4096, kReadWrite | OBJ_GIVEABLE), NO_ERROR);
  char* c = static_cast<char*>(p);
  // The caller's hold is moved to the system, not copied: the counts go from 1 and 0 to 0 and 1.
  // The caller can then neither free the block nor hand it over a second time.
  ASSERT_EQ(SharedMemTakeBySystem(p), NO_ERROR);
  SharedMemInfo info = Info(p);
  EXPECT_EQ(info.holdsOfCaller, 0u);
  EXPECT_EQ(info.systemHolds, 1u);
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(SharedMemTakeBySystem(p), ERROR_INVALID_ADDRESS);

  int local = 0;
  // The start must lie inside the block even for zero bytes, so c + 4096 fails while c with 0
  // passes. From 4095, one byte ends exactly at 4096 and two overrun it. In the last row 100 +
  // SIZE_MAX wraps round to 99, which a check on the plain sum would let through.
  struct Range {
    const void* p;
    size_t bytes;
    bool valid;
  } ranges[] = {{c, 4096, true},    {c + 4095, 1, true}, {c + 4095, 2, false},
                {c - 1, 1, false},  {c, 0, true},        {c + 4096, 0, false},
                {&local, 1, false}, {nullptr, 0, false}, {c + 100, SIZE_MAX, false}};
  for (const auto& r : ranges)
    EXPECT_EQ(SharedMemRangeValid(r.p, r.bytes), r.valid)
        << "offset " << (static_cast<const char*>(r.p) - c) << ", " << r.bytes << " bytes";

  // This was the only hold left, so the release ends the block and a second release finds nothing.
  EXPECT_EQ(SharedMemReleaseBySystem(p), NO_ERROR);
  EXPECT_FALSE(Exists(p));
  EXPECT_EQ(SharedMemReleaseBySystem(p), ERROR_INVALID_ADDRESS);
}

TEST_F(SharedMemTest, AHalfMadeRecordIsRepairedAfterItsMakerDied) {
  const char* name = "\\SHAREMEM\\Mailbox";
  void* mailbox = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&mailbox, name, 4096, kReadWrite), NO_ERROR);
  // The child reports its block's address through the first eight bytes of the mailbox. They start
  // as zero because new blocks are cleared, so non-zero means it has been written.
  auto* address = static_cast<std::atomic<uint64_t>*>(mailbox);
  pid_t child = SpawnChild({"shmem_die_in_change", name});
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitUntil([&] { return address->load() != 0; })) << "the child never got that far";
  void* orphan = reinterpret_cast<void*>(address->load());
  // The address was published while the child was in the middle of its change, so killing it now
  // leaves the record unfinished.
  kill(child, SIGKILL);
  // Reaping comes first, so the child is certainly gone when the lock is taken below.
  WaitChildExit(child);
  {
    ArenaLock lock;  // finds the child dead while it held the lock, and repairs
    EXPECT_FALSE(HeapIsBlock(Header().heap, orphan)) << "the half-made block leaked";
    // An odd sequence number marks a record whose change has begun but not ended, so after the
    // repair every one must be even.
    for (const auto& b : Root<SharedMemTable>(ArenaRoot::kSharedMemory).blocks)
      EXPECT_EQ(b.seq.load() % 2, 0u);
  }
  // The child had opened the mailbox by name, and that hold has to go as well.
  EXPECT_EQ(Info(mailbox).holdingProcesses, 1u);
  void* p = nullptr;
  // Shows that the table and the heap still serve new requests after the repair.
  ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 4096, kReadWrite), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(DosFreeMem(mailbox), NO_ERROR);
}

TEST(PrivateMemory, IsPageAlignedWritableAndFreedOnce) {
  // Private memory needs an access flag like shared memory, but refuses OBJ_GIVEABLE. The last row
  // leaves out PAG_COMMIT, and its page is written to all the same.
  struct Case {
    ULONG cb;
    ULONG flags;
    APIRET rc;
  } cases[] = {{0, kReadWrite, ERROR_INVALID_PARAMETER},
               {4096, PAG_COMMIT, ERROR_INVALID_PARAMETER},
               {4096, kReadWrite | OBJ_GIVEABLE, ERROR_INVALID_PARAMETER},
               {4096, kReadWrite | 0x8000, ERROR_INVALID_PARAMETER},
               {8193, kReadWrite, NO_ERROR},
               {1, PAG_READ | PAG_WRITE | OBJ_TILE, NO_ERROR}};
  for (const auto& c : cases) {
    void* p = nullptr;
    ASSERT_EQ(DosAllocMem(&p, c.cb, c.flags), c.rc) << c.cb << " bytes, flags " << c.flags;
    if (c.rc != NO_ERROR) continue;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
    // Rounds up to whole pages: 8193 + 4095 is 12288, three pages exactly, and 1 byte becomes
    // 4096.
    size_t rounded = (size_t(c.cb) + 4095) & ~size_t(4095);
    std::memset(p, 0x5A, rounded);  // the whole of the last page is the caller's
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
    EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
  }
  EXPECT_EQ(DosAllocMem(nullptr, 4096, kReadWrite), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace pm
