// The switch list: entries added, changed, queried and removed with checked handles; the whole
// list in the order of adding; finding an entry by window or process; and the entries of a
// process that ends.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/input/child_log.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// Reading the error also clears it, so a check has to follow the failing call directly and can be
// made once. ERRORIDERROR drops the severity and leaves the number.
ERRORID LastError() {
  return ERRORIDERROR(WinGetLastError(0));
}

// The structure starts as zeros and strncpy copies at most one byte less than the title field, so
// the title is terminated even when it is cut. A pid of 0 stands for the calling process.
SWCNTRL Control(HWND hwnd, const char* title, PID pid = 0) {
  SWCNTRL c{};
  c.hwnd = hwnd;
  c.idProcess = pid;
  c.uchVisibility = SWL_VISIBLE;
  c.fbJump = SWL_JUMPABLE;
  c.bProgType = PROG_PM;
  std::strncpy(c.szSwtitle, title, sizeof c.szSwtitle - 1);
  return c;
}

// A thread of the test with a queue, so that it can own windows.
class SwitchListTest : public DesktopTest {
 protected:
  // The order matters: the queue needs the anchor block, and the thread needs the queue before it
  // can create windows.
  void SetUp() override {
    DesktopTest::SetUp();
    hab = WinInitialize(0);
    ASSERT_NE(WinCreateMsgQueue(hab, 0), HMQ(0));
    ASSERT_TRUE(WinRegisterClass(hab, "SwitchTestWindow", WinDefWindowProc, 0, 0));
  }

  // Makes a main window by default, or a child when another window is given as the parent.
  HWND Window(HWND parent = HWND_DESKTOP) {
    return WinCreateWindow(parent, "SwitchTestWindow", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0,
                           nullptr, nullptr);
  }

  HAB hab = 0;
};

TEST_F(SwitchListTest, EntriesAreAddedChangedQueriedAndRemoved) {
  HWND main = Window();
  std::string longTitle(80, 'T');
  SWCNTRL in = Control(main, "");
  // Fills the whole field from 80 characters, so the string must stay at least as long as the
  // field. The entry must come back terminated, with MAXNAMEL + 3 characters left of the title.
  std::memcpy(in.szSwtitle, longTitle.data(), sizeof in.szSwtitle);  // no terminating zero
  HSWITCH h = WinAddSwitchEntry(&in);
  ASSERT_NE(h, HSWITCH(0));
  SWCNTRL out{};
  ASSERT_EQ(WinQuerySwitchEntry(h, &out), 0u);
  EXPECT_EQ(out.hwnd, main);
  EXPECT_EQ(out.idProcess, PID(getpid())) << "0 names the caller";
  EXPECT_EQ(std::strlen(out.szSwtitle), size_t(MAXNAMEL + 3));
  EXPECT_EQ(out.bProgType, ULONG(PROG_PM));

  // The process is 0 again here, and the query below must still answer the caller's own id.
  SWCNTRL changed = Control(main, "Quenmarks' Zoravent");
  changed.uchVisibility = SWL_INVISIBLE;
  ASSERT_EQ(WinChangeSwitchEntry(h, &changed), 0u);
  ASSERT_EQ(WinQuerySwitchEntry(h, &out), 0u);
  EXPECT_STREQ(out.szSwtitle, "Quenmarks' Zoravent");
  EXPECT_EQ(out.uchVisibility, ULONG(SWL_INVISIBLE));
  EXPECT_EQ(out.idProcess, PID(getpid()));

  ASSERT_EQ(WinRemoveSwitchEntry(h), 0u);
  // The error is both the return value and the last error of the thread; the two are checked in
  // turn.
  EXPECT_EQ(WinQuerySwitchEntry(h, &out), ULONG(PMERR_INVALID_SWITCH_HANDLE));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_SWITCH_HANDLE));
  EXPECT_EQ(WinRemoveSwitchEntry(h), ULONG(PMERR_INVALID_SWITCH_HANDLE)) << "a stale handle";
}

TEST_F(SwitchListTest, BadArgumentsAreRefused) {
  // A window handle that names no window is refused, while the handle 0 further down is accepted:
  // an entry need not have a window.
  SWCNTRL c = Control(HWND(0x8000ABCD), "x");
  EXPECT_EQ(WinAddSwitchEntry(&c), HSWITCH(0));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HWND));
  EXPECT_EQ(WinAddSwitchEntry(nullptr), HSWITCH(0));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_PARAMETERS));
  SWCNTRL ok = Control(0, "ok");
  HSWITCH h = WinAddSwitchEntry(&ok);
  ASSERT_NE(h, HSWITCH(0));
  EXPECT_EQ(WinChangeSwitchEntry(h, &c), ULONG(PMERR_INVALID_HWND));
  EXPECT_EQ(WinChangeSwitchEntry(h, nullptr), ULONG(PMERR_INVALID_PARAMETERS));
  EXPECT_EQ(WinQuerySwitchEntry(h, nullptr), ULONG(PMERR_INVALID_PARAMETERS));
  // Tries zero, the neighbour of a live handle, an arbitrary number, and a live handle of another
  // kind, the anchor block.
  for (HSWITCH bad : {HSWITCH(0), HSWITCH(h + 1), HSWITCH(0x12345678), HSWITCH(hab)})
    EXPECT_EQ(WinQuerySwitchEntry(bad, &ok), ULONG(PMERR_INVALID_SWITCH_HANDLE)) << bad;
  // Flipping one bit of the live handle gives one that no longer matches the anchor block.
  EXPECT_EQ(WinQuerySwitchList(hab ^ 0x08000000, nullptr, 0), 0u) << "a stale anchor block";
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HAB));
}

TEST_F(SwitchListTest, TheListComesInTheOrderOfAdding) {
  HSWITCH handles[3];
  const char* titles[3] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    SWCNTRL c = Control(0, titles[i]);
    handles[i] = WinAddSwitchEntry(&c);
  }
  // Removing the middle entry and adding a new one shows that the list follows the order of adding
  // and not a freed place: the new entry comes last, after "third".
  WinRemoveSwitchEntry(handles[1]);
  SWCNTRL again = Control(0, "second again");
  handles[1] = WinAddSwitchEntry(&again);
  const char* order[3] = {"first", "third", "second again"};
  HSWITCH orderHandles[3] = {handles[0], handles[2], handles[1]};

  // Without a buffer the call answers the number of entries, from which the size is worked out.
  ASSERT_EQ(WinQuerySwitchList(hab, nullptr, 0), 3u);
  // A block is a ULONG count followed by the entries, here three.
  ULONG cb = sizeof(ULONG) + 3 * sizeof(SWENTRY);
  auto* block = static_cast<PSWBLOCK>(std::calloc(1, cb));
  ASSERT_EQ(WinQuerySwitchList(hab, block, cb), 3u);
  ASSERT_EQ(block->cswentry, 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(block->aswentry[i].hswitch, orderHandles[i]) << i;
    EXPECT_STREQ(block->aswentry[i].swctl.szSwtitle, order[i]) << i;
  }
  // A buffer for two holds the first two.
  std::memset(block, 0, cb);
  // With room for one entry less, the answer is the number copied, 2, and not the 3 in the list.
  ASSERT_EQ(WinQuerySwitchList(hab, block, cb - sizeof(SWENTRY)), 2u);
  EXPECT_EQ(block->cswentry, 2u);
  EXPECT_STREQ(block->aswentry[1].swctl.szSwtitle, "third");
  // Two bytes cannot hold even the count, which is an error and not an empty list.
  EXPECT_EQ(WinQuerySwitchList(hab, block, 2), 0u);
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_PARAMETERS));
  std::free(block);
}

TEST_F(SwitchListTest, AnEntryIsFoundByItsWindowOrItsProcess) {
  HWND main = Window();
  // A child of the listed window, to show that the search goes from a window to the main window
  // around it.
  HWND inside = Window(main);
  HWND unlisted = Window();
  SWCNTRL c = Control(main, "main");
  HSWITCH h = WinAddSwitchEntry(&c);
  ASSERT_NE(h, HSWITCH(0));
  EXPECT_EQ(WinQuerySwitchHandle(main, 0), h);
  EXPECT_EQ(WinQuerySwitchHandle(inside, 0), h) << "a window inside the main window";
  // With neither a window nor a process given, the caller's process is searched for.
  EXPECT_EQ(WinQuerySwitchHandle(0, 0), h) << "the caller's process";
  EXPECT_EQ(WinQuerySwitchHandle(0, PID(getpid())), h);
  // The window decides when one is given: this process has an entry, but it is not found through a
  // main window that is not listed.
  EXPECT_EQ(WinQuerySwitchHandle(unlisted, 0), HSWITCH(0));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_SWITCH_HANDLE));
  EXPECT_EQ(WinQuerySwitchHandle(0, PID(getpid() + 100000)), HSWITCH(0));
  EXPECT_EQ(WinQuerySwitchHandle(HWND(0x8000ABCD), 0), HSWITCH(0));
  EXPECT_EQ(LastError(), ULONG(PMERR_INVALID_HWND));
}

TEST_F(SwitchListTest, TheEntriesOfAProcessThatEndsAreRemoved) {
  ChildLog* log = CreateChildLog("switcher");
  ASSERT_NE(log, nullptr);
  pid_t child = SpawnChild({"add_switch_entry", "switcher", "child program"});
  // The child runs at its own pace, so its handle is read from the log only once it has reported
  // ready.
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  HSWITCH h = log->value;
  SWCNTRL out{};
  ASSERT_EQ(WinQuerySwitchEntry(h, &out), 0u);
  EXPECT_STREQ(out.szSwtitle, "child program");
  EXPECT_EQ(out.idProcess, PID(child));
  EXPECT_EQ(WinQuerySwitchHandle(0, PID(child)), h);
  // SIGKILL cannot be caught, so the child has no chance to remove its entry itself.
  kill(child, SIGKILL);
  WaitChildExit(child);
  // The removal may come a little after the exit, hence the wait. The count can reach 0 because
  // this test adds no entry of its own.
  EXPECT_TRUE(WaitUntil([&] { return WinQuerySwitchList(hab, nullptr, 0) == 0; }));
  EXPECT_EQ(WinQuerySwitchEntry(h, &out), ULONG(PMERR_INVALID_SWITCH_HANDLE));
}

}  // namespace
}  // namespace pm::test
