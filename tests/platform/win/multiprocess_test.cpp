// Windows of one process seen and driven from another: finding them through the desktop,
// reading their class, text, words and class information, sends that cross each other, WM_SEM1
// posts merged across processes, a process killed in the middle of a send, and a process that
// leaves its message loop when the desktop ends.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "kernel/arena.h"
#include "platform/win/win_fixture.h"
#include "support/child_win.h"
#include "support/wait.h"

namespace pm::test {
namespace {

using namespace winchild;

// Base of the tests that need a second process. StartServer starts it, keeps its pid in server_
// and returns its main window, which the tests then drive through its handle.
class MultiProcess : public WinTest {
 protected:
  // Starts win_server and waits for its window to appear among the desktop's children.
  HWND StartServer(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"win_server"};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = SpawnChild(args);
    EXPECT_GT(server_, 0);
    HWND found = NULLHANDLE;
    // Polls for up to ten seconds, as the other process needs time to start. ASSERT macros cannot
    // be used in a function that returns a value, so a timeout returns NULLHANDLE and callers have
    // to check for it.
    EXPECT_TRUE(WaitUntil([&] { return (found = FindServerWindow()) != NULLHANDLE; },
                          std::chrono::seconds(10)))
        << "the server window never appeared";
    return found;
  }

  // Takes a window for the server's only if its class name fits, it has a child, and the word at
  // offset 4 is set. The loop runs on after a match, so the enumeration is ended in one place.
  static HWND FindServerWindow() {
    HWND found = NULLHANDLE;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    while (HWND h = WinGetNextWindow(henum)) {
      char name[64];
      // The server sets its words last; only then is it ready for the test.
      if (WinQueryClassName(h, sizeof name, name) && std::string(name) == kServerClass &&
          WinQueryWindow(h, QW_TOP) && WinQueryWindowUShort(h, 4) == kServerShort)
        found = h;
    }
    WinEndEnumWindows(henum);
    return found;
  }

  // Zero until StartServer has run; the tests use it to wait for the server or to kill it.
  pid_t server_ = 0;
};

TEST_F(MultiProcess, AnotherProcessFindsAWindowAndReadsWhatItIs) {
  HWND w = StartServer();
  ASSERT_NE(w, NULLHANDLE);
  char buf[64];
  EXPECT_EQ(WinQueryClassName(w, sizeof buf, buf), LONG(std::strlen(kServerClass)));
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), LONG(std::strlen(kServerText)));
  EXPECT_STREQ(buf, kServerText);
  EXPECT_EQ(WinQueryWindowTextLength(w), LONG(std::strlen(kServerText)));
  EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), kServerUser);
  EXPECT_EQ(WinQueryWindowUShort(w, 4), kServerShort);
  EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), kServerId);
  EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_VISIBLE);
  // Only compared with null: the address belongs to the other process and must not be called from
  // here.
  EXPECT_NE(WinQueryWindowPtr(w, QWP_PFNWP), nullptr) << "an address in the other process";
  // The class is looked up with the server's anchor block, because classes are registered per
  // process.
  HAB theirs = WinQueryAnchorBlock(w);
  EXPECT_NE(theirs, NULLHANDLE);
  EXPECT_NE(theirs, hab_);
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(theirs, kServerClass, &info)) << "a class of the other process";
  EXPECT_EQ(info.flClassStyle, kServerStyle);
  EXPECT_EQ(info.cbWindowData, kServerWords);
  HWND child = WinWindowFromID(w, kServerChildId);
  EXPECT_NE(child, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(child, QW_OWNER), w);
  // With TRUE the search goes down into child windows, so it must find the child and not the
  // server window that contains it.
  POINTL p{15, 25};
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &p, TRUE), child);

  // Changing it from here goes through its procedure there.
  ASSERT_TRUE(WinSetWindowText(w, "renamed from B"));
  EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 14);
  EXPECT_STREQ(buf, "renamed from B");
  // A buffer of 8 holds seven characters and the terminator, which cuts "renamed from B" to
  // "renamed".
  EXPECT_EQ(WinQueryWindowText(w, 8, buf), 7);
  EXPECT_STREQ(buf, "renamed");
  ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, 40, 50, 60, 70, SWP_MOVE | SWP_SIZE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(w, &swp));
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.cy, 70);
  ASSERT_TRUE(WinSetWindowULong(w, QWL_USER, 5));
  // kEcho answers its parameter plus one, so 5 gives 6.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, kEcho, MPFROMLONG(5), nullptr)), 6u);

  // Posted, not sent, so this thread does not wait for an answer from a process that is about to
  // leave. Once it has exited, neither its window nor the child may still be valid.
  ASSERT_TRUE(WinPostMsg(w, kQuit, nullptr, nullptr));
  int status = WaitChildExit(server_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(WinIsWindow(hab_, w));
  EXPECT_FALSE(WinIsWindow(hab_, child));
}

TEST_F(MultiProcess, SendsBetweenTwoProcessesCrossWithoutDeadlock) {
  HWND theirs = StartServer();
  ASSERT_NE(theirs, NULLHANDLE);
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // Runs when the other process sends to our window: kAnswer gets back twice its parameter.
  SetReaction([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg == kAnswer) return MRFROMLONG(LONGFROMMP(mp1) * 2);
    return std::nullopt;
  });
  // The other process sends to us while we wait for its answer.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs, kSendBack, MPFROMHWND(mine), MPFROMLONG(21))), 1042u);

  // Both send at once: it streams sends to us while we stream sends to it.
  constexpr ULONG kRounds = 200;
  // Posting returns at once, so the other process can start its stream while the loop below sends
  // ours.
  ASSERT_TRUE(WinPostMsg(theirs, kStream, MPFROMHWND(mine), MPFROMLONG(kRounds)));
  ULONG good = 0;
  // Each round expects its own number plus one, so a reply that went to the wrong send is not
  // counted as good.
  for (ULONG i = 0; i < kRounds; ++i)
    if (LONGFROMMR(WinSendMsg(theirs, kEcho, MPFROMLONG(i), nullptr)) == i + 1) ++good;
  EXPECT_EQ(good, kRounds);
  QMSG qmsg;
  // The other process may still be sending when our loop is done, so messages are dispatched until
  // it reports the end. WM_QUIT would end the loop too, which is why the message is checked
  // afterwards.
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0) && qmsg.msg != kStreamDone)
    WinDispatchMsg(hab_, &qmsg);
  EXPECT_EQ(qmsg.msg, kStreamDone);
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), kRounds) << "answers the other process got right";
}

TEST_F(MultiProcess, Sem1PostsOfAnotherProcessArriveMergedAheadOfPostedMessages) {
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  char handle[32];
  // The handle travels as text on the command line and stays valid in the other process, as window
  // handles are shared across the desktop.
  std::snprintf(handle, sizeof handle, "0x%lx", static_cast<unsigned long>(mine));
  pid_t poster = SpawnChild({"post_sems", handle});
  // Waiting for the exit ensures that every post has been made before the queue is read; an
  // earlier look could find WM_SEM1 only partly merged.
  int status = WaitChildExit(poster);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::pair<ULONG, ULONG>> got;
  QMSG qmsg;
  while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
    got.push_back({qmsg.msg, LONGFROMMP(qmsg.mp1)});
  // The semaphore posts merge into one message whose mp1 combines their bits: four posts would
  // give 1 | 2 | 4 | 8 = 15, which is (1 << 4) - 1. It comes first, ahead of the ordinary posts,
  // which keep their order.
  std::vector<std::pair<ULONG, ULONG>> expected{
      {WM_SEM1, (1u << kSemPosts) - 1}, {kFirstPost, 0}, {kLastPost, 0}};
  EXPECT_EQ(got, expected);
}

TEST_F(MultiProcess, KillingAProcessInTheMiddleOfASendLetsTheSenderGoOnWithZero) {
  HWND theirs = StartServer();
  ASSERT_NE(theirs, NULLHANDLE);
  HWND theirChild = WinWindowFromID(theirs, kServerChildId);
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  std::atomic<bool> returned{false};
  // Starts out nonzero, so the null found at the end must have come from WinSendMsg. It is not
  // atomic and is read only after the join.
  MRESULT result = MRFROMLONG(0xBAD);
  // The send blocks until the server dies, so it needs its own thread; this one has to stay free
  // to receive kHanging and do the killing.
  std::thread sender([&] {
    result = WinSendMsg(theirs, kHang, MPFROMHWND(mine), nullptr);
    returned = true;
  });
  QMSG qmsg;
  // The filter lets only kHanging through. Its arrival shows that the server's procedure has taken
  // the message, so the kill comes in the middle of the send and not before it.
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, kHanging, kHanging))
      << "the other process never took the message";
  EXPECT_FALSE(returned) << "its procedure has not returned yet";
  // SIGKILL cannot be caught, so the server has no chance to clean up; releasing the sender and
  // removing the windows is left to the surviving side.
  ASSERT_EQ(kill(server_, SIGKILL), 0);
  EXPECT_TRUE(WaitUntil([&] { return returned.load(); }, std::chrono::seconds(10)));
  sender.join();
  EXPECT_EQ(result, nullptr);
  // The windows may disappear a little after the sender is released, hence the polling.
  EXPECT_TRUE(WaitUntil([&] { return !WinIsWindow(hab_, theirs); }));
  EXPECT_FALSE(WinIsWindow(hab_, theirChild));
  HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
  std::vector<HWND> left;
  while (HWND h = WinGetNextWindow(henum)) left.push_back(h);
  WinEndEnumWindows(henum);
  EXPECT_EQ(left, std::vector<HWND>{mine});
  EXPECT_EQ(WinSendMsg(theirs, kEcho, nullptr, nullptr), nullptr);
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(MultiProcess, AProcessWhoseDesktopEndsLeavesItsLoopAndExitsCleanly) {
  std::string report = ::testing::TempDir() + "win_server_" + std::to_string(getpid());
  // Removes a report left by an earlier run with the same pid, whose lines could be mistaken for
  // this server's.
  std::remove(report.c_str());
  ASSERT_NE(StartServer({report}), NULLHANDLE);
  // Ending the desktop takes our own window system with it.
  WinTerminate(hab_);
  // The anchor block is no longer valid after WinTerminate, so the member must not go on holding
  // it.
  hab_ = NULLHANDLE;
  ASSERT_EQ(EmuEndDesktop(10000), NO_ERROR);
  int status = WaitChildExit(server_);
  ASSERT_TRUE(WIFEXITED(status)) << "the server was killed, not ended";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The report must hold exactly these two lines in this order: a server that started but did not
  // leave its loop properly would lack "clean".
  EXPECT_EQ(lines, (std::vector<std::string>{"ready", "clean"}));
  std::remove(report.c_str());
}

TEST_F(MultiProcess, PointersIntoAnotherProcessAreNeverWrittenThrough) {
  HWND theirs = StartServer();
  ASSERT_NE(theirs, NULLHANDLE);
  // Records in this process's own memory mean nothing over there: the default procedure refuses
  // them instead of writing to whatever lies at that address in its process.
  char text[32] = "untouched";
  // The record and its text buffer are both on this process's stack, so both addresses are
  // meaningless to the server.
  WNDPARAMS query{WPM_TEXT | WPM_CCHTEXT, sizeof text, text, 0, nullptr, 0, nullptr};
  EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs, WM_QUERYWINDOWPARAMS, &query, nullptr)), ULONG(FALSE));
  EXPECT_STREQ(text, "untouched");
  // The length is checked as well as the text, since an answered query could have changed either
  // one.
  EXPECT_EQ(query.cchText, sizeof text);
  char newText[] = "should not arrive";
  WNDPARAMS set{WPM_TEXT, sizeof newText - 1, newText, 0, nullptr, 0, nullptr};
  EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs, WM_SETWINDOWPARAMS, &set, nullptr)), ULONG(FALSE));
  SWP pair[2] = {};
  EXPECT_EQ(WinSendMsg(theirs, WM_WINDOWPOSCHANGED, pair, nullptr), nullptr);
  char buf[32];
  // Reads the title back to show that the refused WM_SETWINDOWPARAMS changed nothing.
  EXPECT_EQ(WinQueryWindowText(theirs, sizeof buf, buf), LONG(std::strlen(kServerText)));
  EXPECT_STREQ(buf, kServerText);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(theirs, kEcho, MPFROMLONG(1), nullptr)), 2u) << "still alive";
}

TEST_F(MultiProcess, AProgramWithoutADesktopGetsAnEmbeddedOneWithItsWindows) {
  pid_t child = SpawnChild({"win_embedded"});
  int status = WaitChildExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The embedded program ran its own desktop, so no window of the server's kind may be found in
  // this one.
  EXPECT_EQ(FindServerWindow(), NULLHANDLE) << "nothing of it showed up in this desktop";
}

TEST_F(MultiProcess, ADeathInTheMiddleOfATreeChangeIsRepaired) {
  HWND t0 = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND t1 = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND t2 = Make(HWND_DESKTOP, 0, 0, 10, 10);
  // The repair count is compared with its value before the child starts, as earlier repairs may
  // already have raised it.
  uint32_t repairs = Header().repairCount;
  char handle[32];
  std::snprintf(handle, sizeof handle, "0x%lx", static_cast<unsigned long>(t1));
  pid_t child = SpawnChild({"win_die_in_tree_change", handle});
  int status = WaitChildExit(child);
  // The child is meant to die by a signal during the change. A normal exit would mean that nothing
  // was interrupted and the checks below would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get as far as dying in the change";
  // Walks the siblings from top to bottom. The limit of 100 ends the walk if damaged links form a
  // ring.
  auto desktopChildren = [] {
    std::vector<HWND> order;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h && order.size() < 100;
         h = WinQueryWindow(h, QW_NEXT))
      order.push_back(h);
    return order;
  };
  // The window the dead process was relinking is back among its siblings (at the bottom), the
  // links agree both ways, and the dead process's own window is gone.
  ASSERT_TRUE(WaitUntil([&] { return desktopChildren().size() == 3; }));
  EXPECT_GT(Header().repairCount, repairs);
  std::vector<HWND> order = desktopChildren();
  // The windows stood as t2, t1, t0 from the top, the newest first. With t1 taken out t2 and t0
  // remain, and the repair puts t1 back below them.
  EXPECT_EQ(order, (std::vector<HWND>{t2, t0, t1}));
  // Follows the links the other way: each window's previous sibling must be the one before it in
  // the list, and the top one has none.
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(WinQueryWindow(order[i], QW_PREV), i ? order[i - 1] : NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), t1);
  EXPECT_NE(Make(HWND_DESKTOP, 0, 0, 1, 1), NULLHANDLE) << "the window table is usable";
}

}  // namespace
}  // namespace pm::test
