// The clipboard: text put there by one process and read by another, one opener at a time, the
// rules for the data it takes over, and an opener that dies.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "kernel/shared_mem.h"
#include "platform/input/child_log.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// Puts data on the clipboard from this process, from another thread and from child processes, and
// checks who may open it, what it accepts and who owns a block afterwards. A thread opens the
// clipboard with its own HAB before it sets or reads data. SharedMemQuery shows whether a block
// still exists and who holds it. These flags give shared memory of the kind the clipboard accepts:
// OBJ_GIVEABLE is what lets it take a block over.
constexpr ULONG kGiveable = PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE;

// Returns an unnamed block of 4096 bytes, or null if the allocation fails. The flags must include
// PAG_COMMIT and PAG_WRITE, since the text is copied in at once, and the text must fit with its
// terminating zero.
PVOID SharedBlock(ULONG flags = kGiveable, const char* text = "text") {
  PVOID block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, 4096, flags) != NO_ERROR) return nullptr;
  std::strcpy(static_cast<char*>(block), text);
  return block;
}

// Only the address is looked up and the memory is not read, so this also works for a block that
// has been freed.
bool BlockExists(PVOID block) {
  SharedMemInfo info{};
  return SharedMemQuery(block, &info);
}

TEST_F(DesktopTest, TextPutOnTheClipboardByOneProcessIsReadByAnother) {
  pid_t writer = SpawnChild({"clip_put", "hello from another process"});
  // The writer must have ended before the clipboard is read, or its own hold on the block would
  // still be counted below.
  int status = WaitChildExit(writer);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  HAB hab = WinInitialize(0);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  ULONG info = 0;
  ASSERT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
  EXPECT_EQ(info, ULONG(CFI_POINTER));
  auto* text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "hello from another process");
  // The writer has ended: the block lives on, held by the clipboard alone.
  SharedMemInfo block{};
  ASSERT_TRUE(SharedMemQuery(text, &block));
  EXPECT_EQ(block.systemHolds, 1u);
  EXPECT_EQ(block.holdingProcesses, 0u);
  ASSERT_TRUE(WinEmptyClipbrd(hab));
  // From here on the text pointer is good only as an address to ask about.
  EXPECT_FALSE(BlockExists(const_cast<char*>(text))) << "emptying frees what the clipboard owned";
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), ULONG_PTR(0));
  EXPECT_TRUE(WinCloseClipbrd(hab));
}

TEST_F(DesktopTest, OnlyOneThreadHasTheClipboardOpen) {
  HAB hab = WinInitialize(0);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinOpenClipbrd(hab)) << "the opener may open it again";
  std::atomic<bool> closing{false};
  std::atomic<bool> openedBeforeClose{false};
  std::thread other([&] {
    HAB mine = WinInitialize(0);
    BOOL opened = WinOpenClipbrd(mine);
    // An open that succeeds while closing is still false happened while the first thread had the
    // clipboard.
    openedBeforeClose = opened && !closing.load();
    EXPECT_TRUE(opened);
    // At this point this thread is the opener, but hab belongs to the main thread.
    EXPECT_FALSE(WinSetClipbrdData(hab, 1, CF_BITMAP, CFI_HANDLE)) << "not with another's hab";
    EXPECT_TRUE(WinCloseClipbrd(mine));
    WinTerminate(mine);
  });
  ASSERT_TRUE(WinSetClipbrdData(hab, 7, CF_BITMAP, CFI_HANDLE));
  // Set before the close, not after it: otherwise the other thread could open in between and be
  // taken for one that did not wait.
  closing = true;
  // The clipboard was opened twice, yet this one close lets the other thread in. Opens are not
  // counted, so the extra close after the join fails.
  ASSERT_TRUE(WinCloseClipbrd(hab));
  other.join();
  EXPECT_FALSE(openedBeforeClose.load()) << "the second opener did not wait";
  EXPECT_FALSE(WinCloseClipbrd(hab));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), ULONG(PMERR_CALL_FROM_WRONG_THREAD));
}

TEST_F(DesktopTest, TheClipboardTakesOverOnlyGiveableSharedMemory) {
  HAB hab = WinInitialize(0);
  PVOID giveable = SharedBlock();
  PVOID notGiveable = SharedBlock(PAG_READ | PAG_WRITE | PAG_COMMIT);
  PVOID priv = nullptr;
  ASSERT_EQ(DosAllocMem(&priv, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
  auto data = [](PVOID p) { return reinterpret_cast<ULONG_PTR>(p); };
  EXPECT_FALSE(WinSetClipbrdData(hab, data(giveable), CF_TEXT, CFI_POINTER)) << "not open";
  // Having the clipboard not open at all gives the same error as calling from the wrong thread.
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), ULONG(PMERR_CALL_FROM_WRONG_THREAD));
  ASSERT_TRUE(WinOpenClipbrd(hab));
  struct Case {
    const char* what;
    // Each case changes one thing about an otherwise acceptable call; the address with 16 added,
    // for example, lies in a giveable block but is not its start.
    ULONG_PTR data;
    ULONG info;
    ERRORID error;
  } cases[] = {
      {"shared memory that cannot be given", data(notGiveable), CFI_POINTER,
       PMERR_INVALID_PARAMETERS},
      {"private memory", data(priv), CFI_POINTER, PMERR_INVALID_PARAMETERS},
      {"an address inside a block", data(giveable) + 16, CFI_POINTER, PMERR_INVALID_PARAMETERS},
      {"no data", 0, CFI_POINTER, PMERR_INVALID_PARAMETERS},
      {"neither pointer nor handle", data(giveable), 0, PMERR_INVALID_PARAMETERS},
      {"both pointer and handle", data(giveable), CFI_POINTER | CFI_HANDLE,
       PMERR_INVALID_PARAMETERS},
      {"an unknown flag", data(giveable), CFI_POINTER | 0x8000, PMERR_INVALID_FLAG},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WinSetClipbrdData(hab, c.data, CF_TEXT, c.info)) << c.what;
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), c.error) << c.what;
  }
  SharedMemInfo info{};
  ASSERT_TRUE(SharedMemQuery(notGiveable, &info));
  EXPECT_EQ(info.systemHolds, 0u) << "a refused block stays the caller's";

  ASSERT_TRUE(WinSetClipbrdData(hab, data(giveable), CF_TEXT, CFI_POINTER));
  // With CFI_HANDLE the value is no address, so a plain 42 is accepted and comes back unchanged.
  ASSERT_TRUE(WinSetClipbrdData(hab, 42, CF_BITMAP, CFI_HANDLE));
  // Enumeration starts from 0 and each result is the argument of the next call: 0, CF_TEXT,
  // CF_BITMAP, then 0 for the end.
  EXPECT_EQ(WinEnumClipbrdFmts(hab, 0), ULONG(CF_TEXT));
  EXPECT_EQ(WinEnumClipbrdFmts(hab, CF_TEXT), ULONG(CF_BITMAP));
  EXPECT_EQ(WinEnumClipbrdFmts(hab, CF_BITMAP), 0u);
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_BITMAP), ULONG_PTR(42));
  // Setting a format again gives its old data back to the system.
  PVOID newer = SharedBlock(kGiveable, "newer");
  ASSERT_TRUE(WinSetClipbrdData(hab, data(newer), CF_TEXT, CFI_POINTER));
  EXPECT_FALSE(BlockExists(giveable));
  EXPECT_STREQ(reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT)), "newer");
  ASSERT_TRUE(WinCloseClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), ULONG_PTR(0)) << "reading needs the clipboard open";
  ULONG fmtInfo = 0;
  EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_BITMAP, &fmtInfo)) << "format info does not";
  EXPECT_EQ(fmtInfo, ULONG(CFI_HANDLE));
  EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_DSPTEXT, &fmtInfo));
  // Only the refused shared block and the private one are still the test's to free: the clipboard
  // has already freed the first giveable block and now owns the newer one.
  DosFreeMem(notGiveable);
  DosFreeMem(priv);
}

TEST_F(DesktopTest, AnOpenerThatDiesLeavesTheClipboardFree) {
  // The log must exist before the child starts, because the child opens it by name.
  ChildLog* log = CreateChildLog("holder");
  ASSERT_NE(log, nullptr);
  pid_t holder = SpawnChild({"clip_hold", "holder"});
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  HAB hab = WinInitialize(0);
  // The waiting open runs in its own thread with its own HAB, so the main thread can end the
  // holder meanwhile. It closes again on success, which leaves the clipboard free for the last
  // check.
  auto opened = std::async(std::launch::async, [] {
    HAB mine = WinInitialize(0);
    BOOL ok = WinOpenClipbrd(mine);
    if (ok) WinCloseClipbrd(mine);
    return ok;
  });
  kill(holder, SIGKILL);
  WaitChildExit(holder);
  // The time limit turns an open that never returns into a failed check with a message.
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "the clipboard stayed open after its opener died";
  EXPECT_TRUE(opened.get());
  EXPECT_TRUE(WinOpenClipbrd(hab));
}

}  // namespace
}  // namespace pm::test
