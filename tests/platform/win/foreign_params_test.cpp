// Pointer parameters that cross processes: what a pointer of another process may reach, sends and
// posts that aim at memory the receiver does not share (the desktop's own tables among it), a
// record the platform copied for a send that outlives its sender's patience, and a hostile client
// that tries every message of the pointer table on windows of every class.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <vector>

#include "input/delivery.h"
#include "kernel/arena.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "platform/win/win_fixture.h"
#include "support/child_foreign.h"
#include "support/wait.h"
#include "win/core.h"
#include "win/param_check.h"
#include "win/param_table.h"

namespace pm::test {
namespace {

using namespace foreign;

// The test process is the sender and a spawned child, the victim, is the receiver. Both see the
// same VictimInfo: the child publishes its window handles and counters there, and the tests read
// them and set release. StartVictim has to come before any use of those handles or of the pid.
// Most checks work by sending or posting something, then asking whether the victim and the arena
// are still intact.
class ForeignParams : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    // Taken before the test does anything, so that ExpectArenaWhole has a size to compare the
    // header with.
    arenaBytes_ = Header().size;
    info_ = CreateVictimInfo();
    ASSERT_NE(info_, nullptr);
  }

  // Starts the victim and waits until its windows exist.
  void StartVictim() {
    victim_ = SpawnChild({"foreign_victim"});
    ASSERT_GT(victim_, 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
          // A victim that ends early also ends the wait, so the failure comes at once with its
          // exit status and not after ten seconds.
          if (waitpid(victim_, &status, WNOHANG) == victim_) return true;
          return info_->ready.load() != 0;
        },
        std::chrono::seconds(10)))
        << "the victim's windows did not come";
    ASSERT_EQ(info_->ready.load(), 1u) << "the victim ended with " << status;
  }

  // The victim still takes posted messages in order and answers sends.
  void ExpectVictimAlive() {
    // Needs StartVictim first: victim_ is -1 until then, and waitpid takes -1 to mean any child.
    // With WNOHANG an answer of 0 means the child is still running.
    int status = 0;
    ASSERT_EQ(waitpid(victim_, &status, WNOHANG), 0) << "the victim ended with " << status;
    // Read before the post. Read afterwards, the count could already include this report, and the
    // wait for a higher one would run out.
    ULONG before = info_->reports.load();
    ASSERT_TRUE(WinPostMsg(info_->client, kReport, nullptr, nullptr));
    // The report queues behind what was posted earlier, so its arrival also tells the caller that
    // those messages have been taken. Tests use this as their barrier before looking at a buffer.
    EXPECT_TRUE(WaitUntil([&] { return info_->reports.load() > before; }))
        << "the victim took no more posted messages";
    // The answer is one more than the number sent, so neither a zero result nor the parameter
    // handed straight back passes.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(info_->client, kEcho, MPFROMLONG(41), nullptr)), 42);
  }

  // The arena header and heap are as the desktop made them.
  void ExpectArenaWhole() const {
    // Held across all the checks, so that no other process changes the heap while HeapCheck walks
    // it.
    ArenaLock lock;
    EXPECT_EQ(Header().magic, kArenaMagic);
    EXPECT_EQ(Header().layoutVersion, kArenaLayoutVersion);
    EXPECT_EQ(Header().size, arenaBytes_);
    EXPECT_TRUE(HeapCheck(Header().heap));
  }

  // A block of shared memory given to the victim, filled with '#'.
  char* GivenBlock(ULONG flag = PAG_READ | PAG_WRITE) {
    // The flag is the access the victim gets; this process keeps read and write access, so it can
    // fill the block and look at it later. OBJ_GIVEABLE is what allows DosGiveSharedMem.
    PVOID p = nullptr;
    EXPECT_EQ(
        DosAllocSharedMem(&p, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE),
        NO_ERROR);
    EXPECT_EQ(DosGiveSharedMem(p, info_->pid, flag), NO_ERROR);
    std::memset(p, '#', 4096);
    return static_cast<char*>(p);
  }

  VictimInfo* info_ = nullptr;
  pid_t victim_ = -1;
  uint64_t arenaBytes_ = 0;
};

// What a pointer of another process reaches, for this process as the receiver.
TEST_F(ForeignParams, APointerReachesOnlySharedBlocksHeldWithTheAccessItNeeds) {
  PVOID writable = nullptr, readOnly = nullptr, freed = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&writable, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  ASSERT_EQ(DosAllocSharedMem(&readOnly, nullptr, 4096, PAG_READ | PAG_COMMIT), 0u);
  ASSERT_EQ(DosAllocSharedMem(&freed, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  // Freed at once, which leaves an address that was valid shared memory but is no longer held.
  ASSERT_EQ(DosFreeMem(freed), 0u);
  char* w = static_cast<char*>(writable);
  char* r = static_cast<char*>(readOnly);
  char own[64];
  char* marshal;
  {
    ArenaLock lock;
    marshal = static_cast<char*>(ArenaAlloc(64));
  }
  ASSERT_NE(marshal, nullptr);
  // The scope stands for this process as receiver, plus one extra range, its end exclusive, in the
  // role of a record copied for a send. Eight bytes from marshal + 60 would end at 68, beyond the
  // 64, and are refused.
  win::PointerScope scope{SelfSlot(), {uintptr_t(marshal), uintptr_t(marshal) + 64}};
  struct Case {
    const char* what;
    const void* p;
    size_t bytes;
    ULONG access;
    bool usable;
  } cases[] = {
      {"a held block, read", w, 4096, PAG_READ, true},
      {"a held block, written", w + 100, 64, PAG_WRITE, true},
      {"past the end of a held block", w + 4090, 8, PAG_READ, false},
      {"a read-only block, read", r, 16, PAG_READ, true},
      {"a read-only block, written", r, 16, PAG_WRITE, false},
      {"a block given up", freed, 16, PAG_READ, false},
      {"the platform's copy of a send", marshal, 64, PAG_WRITE, true},
      {"past the platform's copy", marshal + 60, 8, PAG_WRITE, false},
      {"the arena's header", reinterpret_cast<void*>(kArenaAddress), 16, PAG_READ, false},
      {"the window table", &win::Root().windows, 16, PAG_READ, false},
      {"this process's own memory", own, 16, PAG_READ, false},
      {"null", nullptr, 1, PAG_READ, false},
  };
  // The size counts as well as the start: w + 4090 lies inside the block, but 8 bytes from there
  // end at 4098, past 4096.
  for (const Case& c : cases) EXPECT_EQ(scope.Usable(c.p, c.bytes, c.access), c.usable) << c.what;

  std::memset(w, 'x', 4096);
  EXPECT_FALSE(scope.Text(w)) << "a text that runs past the end of its block";
  EXPECT_TRUE(scope.Text(w, 4096)) << "one read no further than its block";
  // With a terminator in the last byte, a text starting at w + 4000 ends after 95 characters,
  // still inside the block.
  w[4095] = 0;
  EXPECT_TRUE(scope.Text(w + 4000));

  ArenaLock lock;
  ArenaFree(marshal);
}

TEST_F(ForeignParams, TheTableNamesEachMessageOnceWithTheSizesOfItsRecords) {
  auto table = win::PointerMessages();
  ASSERT_FALSE(table.empty());
  for (const win::PointerMessage& m : table) {
    // Comparing addresses also catches duplicates: the lookup gives one entry per message number,
    // so a second entry for the same message would not find itself.
    EXPECT_EQ(win::FindPointerMessage(m.msg), &m);
    EXPECT_TRUE(m.mp1.extent != win::Extent::kNone || m.mp2.extent != win::Extent::kNone || m.inner)
        << "message 0x" << std::hex << m.msg << " carries no pointer";
  }
  EXPECT_EQ(win::FindPointerMessage(WM_COMMAND), nullptr);
  EXPECT_EQ(win::FindPointerMessage(WM_MEASUREITEM), nullptr) << "a record or an item number";
  const win::PointerMessage* adjust = win::FindPointerMessage(WM_ADJUSTWINDOWPOS);
  ASSERT_NE(adjust, nullptr);
  EXPECT_EQ(adjust->mp1.bytes, sizeof(SWP));
  EXPECT_EQ(adjust->mp1.access, ULONG(PAG_READ | PAG_WRITE));
  EXPECT_EQ(adjust->mp1.align, alignof(SWP));
  const win::PointerMessage* text = win::FindPointerMessage(LM_QUERYITEMTEXT);
  ASSERT_NE(text, nullptr);
  // The buffer size travels in the high half of mp1: MPFROM2SHORT(0, 64) asks for item 0 and
  // announces 64 writable bytes at mp2.
  EXPECT_EQ(text->mp2.extent, win::Extent::kShort2OfMp1);
}

TEST_F(ForeignParams, WindowParamsAimedAtTheDesktopsTablesAreRefusedAndTheDesktopLives) {
  ASSERT_NO_FATAL_FAILURE(StartVictim());
  HWND desktop = WinQueryDesktopWindow(hab_, NULLHANDLE);
  char before[64];
  ASSERT_GT(WinQueryWindowText(info_->frame, sizeof before, before), 0);
  for (HWND target : {info_->frame, info_->client, info_->listbox, desktop}) {
    // One child per target, each waited for before the next starts. The exit status is the number
    // of the failed check, 0 when all held.
    pid_t attacker = SpawnChild({"attack_window_params", std::to_string(target)});
    int status = WaitChildExit(attacker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "window " << target << ": the check of the attacker that failed: " << status;
  }
  ExpectArenaWhole();
  ExpectVictimAlive();
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP) != NULLHANDLE, true);
  char after[64];
  EXPECT_EQ(WinQueryWindowText(info_->frame, sizeof after, after), LONG(std::strlen(before)));
  EXPECT_STREQ(after, before);
}

TEST_F(ForeignParams, APostedTextBufferMustBeSharedMemoryTheReceiverHolds) {
  ASSERT_NO_FATAL_FAILURE(StartVictim());
  char own[64];
  std::memset(own, '#', sizeof own);
  EXPECT_FALSE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof own), own));
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  PVOID kept = nullptr;
  // Allocated but never given to the victim, so being shared memory is not enough by itself.
  ASSERT_EQ(DosAllocSharedMem(&kept, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), 0u);
  EXPECT_FALSE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), kept))
      << "shared memory the receiver does not hold";
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
  char* readOnly = GivenBlock(PAG_READ);
  EXPECT_FALSE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), readOnly))
      << "shared memory the receiver may only read";
  ExpectVictimAlive();

  char* given = GivenBlock();
  ASSERT_TRUE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), given));
  // A post returns before the text is written; only after this barrier may the block be read.
  ExpectVictimAlive();
  EXPECT_STREQ(given, kFirstItem);
  // The refused post must not have been carried out on the sender's side either.
  EXPECT_EQ(std::string(own, sizeof own), std::string(sizeof own, '#'));
}

TEST_F(ForeignParams, APostedBufferTheReceiverGaveUpBeforeTakingItIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(StartVictim());
  char* given = GivenBlock();
  // Posted messages are taken in order: the block is given up before the text is asked for.
  ASSERT_TRUE(WinPostMsg(info_->client, kDropBlock, MPFROMP(given), nullptr));
  ASSERT_TRUE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), given));
  ExpectVictimAlive();
  // This process still holds the block after the victim drops it, so the fill can be checked here.
  EXPECT_EQ(given[0], '#') << "the text was written into a block the list box gave up";
  char* again = GivenBlock();
  // The same request with a block still held succeeds, which shows that the list box itself goes
  // on working.
  ASSERT_TRUE(WinPostMsg(info_->listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), again));
  ExpectVictimAlive();
  EXPECT_STREQ(again, kFirstItem);
}

TEST_F(ForeignParams, AReceiverSlowerThanTheSendersPatienceReadsThePositionAsSent) {
  ASSERT_NO_FATAL_FAILURE(StartVictim());
  SWP old{};
  ASSERT_TRUE(WinQueryWindowPos(info_->slow, &old));
  std::thread mover([&] {
    // The input router's patience with a program that does not answer.
    win::SendTimeout patience(uint32_t(input::kDeliveryTimeout.count()));
    WinSetWindowPos(info_->slow, NULLHANDLE, 321, 123, 0, 0, SWP_MOVE);
  });
  // The receiver is released only further down, so the mover comes back because its patience ran
  // out, with the message still being handled.
  mover.join();
  ASSERT_EQ(info_->slowWaiting.load(), 1u) << "the position change did not reach the window";
  // Whatever the heap hands out now must not be the record the receiver is about to read.
  std::vector<void*> blocks;
  {
    ArenaLock lock;
    // Each block has room for two SWPs, the new position and the old. Had the record been freed
    // with the sender's return, one of these would probably reuse it, and x would read as
    // 0xA5A5A5A5 instead of 321. They stay allocated until the receiver has read.
    for (int i = 0; i < 64; ++i)
      if (void* p = ArenaAlloc(2 * sizeof(SWP))) {
        std::memset(p, 0xA5, 2 * sizeof(SWP));
        blocks.push_back(p);
      }
  }
  info_->release.store(1);
  ASSERT_TRUE(WaitUntil([&] { return info_->seen.load() != 0; }));
  EXPECT_EQ(info_->seenNow.x, 321);
  EXPECT_EQ(info_->seenNow.y, 123);
  EXPECT_EQ(info_->seenNow.hwnd, info_->slow);
  EXPECT_EQ(info_->seenOld.x, old.x);
  EXPECT_EQ(info_->seenOld.y, old.y);
  ArenaLock lock;
  for (void* p : blocks) ArenaFree(p);
}

TEST_F(ForeignParams, AHostileClientLeavesEveryReceiverAndTheArenaWhole) {
  ASSERT_NO_FATAL_FAILURE(StartVictim());
  pid_t hostile = SpawnChild({"hostile_client", "20240517"});
  int status = WaitChildExit(hostile, 60000);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the hostile client's own memory was written";
  EXPECT_EQ(info_->attacked.load(), 1u);
  EXPECT_GE(info_->windowCount, 20u) << "windows of every class, frame controls among them";
  // Without refusals on both paths, a run whose messages never met the check would pass as well.
  EXPECT_GT(info_->refusedSends, 0u);
  EXPECT_GT(info_->refusedPosts, 0u);
  ExpectArenaWhole();
  ExpectVictimAlive();
  for (ULONG i = 0; i < info_->windowCount; ++i)
    EXPECT_TRUE(WinIsWindow(hab_, info_->windows[i])) << "window " << i << " of the victim";
  HWND desktop = WinQueryDesktopWindow(hab_, NULLHANDLE);
  EXPECT_TRUE(WinIsWindow(hab_, desktop));
  EXPECT_TRUE(WinIsWindow(hab_, WinQueryObjectWindow(HWND_DESKTOP)));
}

}  // namespace
}  // namespace pm::test
