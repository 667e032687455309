// Creating and destroying windows: the messages of WinCreateWindow and WinDestroyWindow, in
// order and with their parameters, and what the tree looks like while they run.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <thread>

#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using Lifecycle = WinTest;

TEST_F(Lifecycle, CreationSendsCreateThenPlacesAndShowsTheWindow) {
  struct Case {
    const char* name;
    PCSZ cls;
    ULONG style;
    LONG x, y, cx, cy;
    // The last case lists only WM_ADJUSTWINDOWPOS: a new window starts as 0,0,0,0, so a hidden,
    // empty window at the origin has nothing to change, and neither WM_WINDOWPOSCHANGED, WM_SIZE
    // nor WM_MOVE follows.
    std::vector<ULONG> after;  // what follows WM_CREATE
  } cases[] = {
      {"visible and sized",
       kRecorder,
       WS_VISIBLE,
       10,
       20,
       100,
       50,
       {WM_ADJUSTWINDOWPOS, WM_SHOW, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {"hidden", kRecorder, 0, 10, 20, 100, 50, {WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {"hidden, moved, CS_MOVENOTIFY",
       kRecorderMove,
       0,
       10,
       20,
       100,
       50,
       {WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}},
      {"hidden, empty, at the origin", kRecorderMove, 0, 0, 0, 0, 0, {WM_ADJUSTWINDOWPOS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The WM_DESTROY of the previous case's window is still in the log, so each case has to start
    // by clearing it.
    Log().Clear();
    // A local array gives a known address: the test expects WM_CREATE to carry this very pointer
    // in its first parameter.
    char ctl[] = "control data";
    HWND h = WinCreateWindow(HWND_DESKTOP, c.cls, "title", c.style, c.x, c.y, c.cx, c.cy,
                             NULLHANDLE, HWND_TOP, 7, ctl, nullptr);
    ASSERT_NE(h, NULLHANDLE);
    std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                        std::to_string(c.cx) + "," + std::to_string(c.cy);
    // Move and size are expected even where the values equal the starting ones; only WS_VISIBLE
    // adds the show flag, so a hidden window's messages carry just SWP_MOVE | SWP_SIZE.
    ULONG fl = SWP_MOVE | SWP_SIZE | (c.style & WS_VISIBLE ? SWP_SHOW : 0);
    std::vector<Expect> expected{{h, WM_CREATE, ULONG_PTR(ctl), std::nullopt,
                                  "x=" + std::to_string(c.x) + " y=" + std::to_string(c.y) +
                                      " cx=" + std::to_string(c.cx) +
                                      " cy=" + std::to_string(c.cy) + " id=7 text=title"}};
    char flText[16];
    std::snprintf(flText, sizeof flText, "0x%lx", static_cast<unsigned long>(fl));
    for (ULONG m : c.after) {
      switch (m) {
        case WM_ADJUSTWINDOWPOS:
          expected.push_back(
              {h, m, std::nullopt, std::nullopt, "fl=" + std::string(flText) + " " + where});
          break;
        case WM_SHOW: expected.push_back({h, m, TRUE}); break;
        // The text pairs the new position with the old one; for the first case it ends in
        // "10,20,100,50 from 0,0,0,0".
        case WM_WINDOWPOSCHANGED:
          expected.push_back({h, m, std::nullopt, std::nullopt,
                              "fl=" + std::string(flText) + " " + where + " from 0,0,0,0"});
          break;
        // WM_SIZE carries the old size in mp1 and the new one in mp2, each packed as two shorts:
        // 0,0 and then 100,50 for the sized cases.
        case WM_SIZE:
          expected.push_back(
              {h, m, ULONG_PTR(MPFROM2SHORT(0, 0)), ULONG_PTR(MPFROM2SHORT(c.cx, c.cy))});
          break;
        default: expected.push_back({h, m}); break;
      }
    }
    EXPECT_TRUE(SequenceIs(Log().All(), expected));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(h, &swp));
    EXPECT_EQ(swp.x, c.x);
    EXPECT_EQ(swp.cy, c.cy);
    EXPECT_EQ(bool(WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE), bool(c.style & WS_VISIBLE));
    EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 7);
    EXPECT_TRUE(WinDestroyWindow(h));
  }
}

TEST_F(Lifecycle, DuringCreateTheWindowIsLinkedButNotYetShown) {
  // The parent is made before the reaction is set, so that its own WM_CREATE does not run the
  // checks meant for the child.
  HWND parent = Make(HWND_DESKTOP, 0, 0, 200, 200);
  // The checks sit inside a callback that might never run; this flag makes the test fail if
  // WM_CREATE does not arrive, instead of passing with nothing checked.
  bool seen = false;
  SetReaction([&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_CREATE) return std::nullopt;
    seen = true;
    EXPECT_TRUE(WinIsWindow(hab_, h));
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT), parent);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), h);
    EXPECT_FALSE(WinIsWindowVisible(h));
    // Having no answer of its own here leaves the reaction an observer; a result of TRUE would
    // refuse the creation, as the next test shows.
    return std::nullopt;
  });
  Make(parent, 1, 1, 10, 10);
  EXPECT_TRUE(seen);
}

TEST_F(Lifecycle, AWindowThatRefusesCreationIsDestroyedAndNotReturned) {
  SetReaction([](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    // TRUE as the answer to WM_CREATE refuses the window. WinCreateWindow must then undo what it
    // has linked and return NULLHANDLE.
    if (msg == WM_CREATE) return MRFROMLONG(TRUE);
    return std::nullopt;
  });
  HWND h = WinCreateWindow(HWND_DESKTOP, kRecorder, nullptr, WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE,
                           HWND_TOP, 0, nullptr, nullptr);
  EXPECT_EQ(h, NULLHANDLE);
  EXPECT_NE(LastError(), 0);
  auto log = Log().All();
  // This has to be an ASSERT, since the lines below index log[0]. Two messages also mean that,
  // despite WS_VISIBLE, no position, size or show message was sent.
  ASSERT_EQ(log.size(), 2u);
  // The caller never receives the handle, so it is taken from the log; using it for both entries
  // checks that the window destroyed is the one that was created.
  EXPECT_TRUE(SequenceIs(log, {{log[0].hwnd, WM_CREATE}, {log[0].hwnd, WM_DESTROY}}));
  EXPECT_FALSE(WinIsWindow(hab_, log[0].hwnd));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
}

TEST_F(Lifecycle, CreationChecksItsArguments) {
  HWND other = Make(HWND_DESKTOP, 0, 0, 10, 10);
  // This window is valid in itself but is a child of "other", so it cannot give a place among the
  // children of the desktop.
  HWND child = Make(other, 0, 0, 5, 5);
  HWND stale = Make(HWND_DESKTOP, 0, 0, 10, 10);
  ASSERT_TRUE(WinDestroyWindow(stale));
  // Each case spoils one argument and leaves the others usable, so the error can be traced to that
  // argument alone.
  struct Case {
    const char* name;
    HWND parent, owner, behind;
    PCSZ cls;
    USHORT error;
  } cases[] = {
      {"stale parent", stale, NULLHANDLE, HWND_TOP, kRecorder, PMERR_INVALID_HWND},
      {"random owner", HWND_DESKTOP, 0x12345678, HWND_TOP, kRecorder, PMERR_INVALID_HWND},
      {"insert behind a window of another parent", HWND_DESKTOP, NULLHANDLE, child, kRecorder,
       PMERR_INVALID_HWND},
      {"unknown class", HWND_DESKTOP, NULLHANDLE, HWND_TOP, "NoSuchClass",
       PMERR_INVALID_PARAMETERS},
      {"empty class name", HWND_DESKTOP, NULLHANDLE, HWND_TOP, "", PMERR_INVALID_STRING_PARM},
  };
  for (const Case& c : cases) {
    // On the first pass this also removes the messages from making "other", "child" and "stale",
    // which would otherwise break the check for an empty log.
    Log().Clear();
    EXPECT_EQ(WinCreateWindow(c.parent, c.cls, nullptr, 0, 0, 0, 1, 1, c.owner, c.behind, 0,
                              nullptr, nullptr),
              NULLHANDLE)
        << c.name;
    EXPECT_EQ(LastError(), c.error) << c.name;
    EXPECT_TRUE(Log().All().empty()) << c.name << ": no window may have heard anything";
  }
}

TEST_F(Lifecycle, DestroyingAParentSendsDestroyToItBeforeItsChildrenAndOwnedWindows) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 300, 300);
  HWND a = Make(parent, 0, 0, 50, 50);
  HWND a1 = Make(a, 0, 0, 10, 10);
  WindowSpec bSpec;
  bSpec.parent = parent;
  // Placing b at the bottom keeps a as the parent's top child, which fixes the expected order: a
  // and its child a1 come first, then b.
  bSpec.behind = HWND_BOTTOM;
  HWND b = Make(bSpec);
  WindowSpec ownedSpec;
  ownedSpec.owner = parent;
  HWND owned = Make(ownedSpec);
  HWND owned1 = Make(owned, 0, 0, 10, 10);
  HWND bystander = Make(HWND_DESKTOP, 0, 0, 10, 10);

  // While the parent hears of its end, its children are still there.
  SetReaction([&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    // The test on the handle matters because the reaction hears the WM_DESTROY of every recorder
    // window here, and the children can be queried like this only while the parent handles its
    // own.
    if (msg == WM_DESTROY && h == parent) {
      EXPECT_TRUE(WinIsWindow(hab_, a1));
      EXPECT_EQ(WinQueryWindow(parent, QW_TOP), a);
      EXPECT_EQ(WinQueryWindow(a, QW_PARENT), parent);
      // Destroying a child from here changes nothing in the order: it is on its way already.
      EXPECT_TRUE(WinDestroyWindow(b));
    }
    return std::nullopt;
  });
  // Drops the creation messages of the seven windows, so that the sequence below begins with the
  // parent's WM_DESTROY.
  Log().Clear();
  ASSERT_TRUE(WinDestroyWindow(parent));
  // The order is depth first from the top child, with owned windows and their children last. b
  // appears once, in its usual place, although the reaction has already asked for its destruction.
  EXPECT_TRUE(SequenceIs(Log().All(), {{parent, WM_DESTROY},
                                       {a, WM_DESTROY},
                                       {a1, WM_DESTROY},
                                       {b, WM_DESTROY},
                                       {owned, WM_DESTROY},
                                       {owned1, WM_DESTROY}}));
  for (HWND h : {parent, a, a1, b, owned, owned1}) {
    EXPECT_FALSE(WinIsWindow(hab_, h));
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT), NULLHANDLE);
    EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  }
  EXPECT_TRUE(WinIsWindow(hab_, bystander));
  // Being on top with no next window, the bystander is the only window left under the desktop.
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), bystander);
  EXPECT_EQ(WinQueryWindow(bystander, QW_NEXT), NULLHANDLE);
}

TEST_F(Lifecycle, MessagesForADestroyedWindowAreDroppedFromTheQueue) {
  HWND keep = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  HWND doomed = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // The doomed window gets three kinds of pending work: an ordinary message, a semaphore message
  // and a timer. Its WM_USER is posted before the other window's, so it would come out first if it
  // survived.
  ASSERT_TRUE(WinPostMsg(doomed, WM_USER, MPFROMLONG(1), nullptr));
  ASSERT_TRUE(WinPostMsg(doomed, WM_SEM1, MPFROMLONG(1), nullptr));
  ASSERT_TRUE(WinPostMsg(keep, WM_USER, MPFROMLONG(2), nullptr));
  ASSERT_TRUE(WinStartTimer(hab_, doomed, 1, 1));
  ASSERT_TRUE(WinDestroyWindow(doomed));
  QMSG qmsg;
  // With no window or message filter, the peek would return anything left for the doomed window;
  // mp1 of 2 identifies the message as the one posted to "keep".
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, keep);
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 2u);
  // PM_REMOVE above took the only WM_USER that should remain, so a second one could only be the
  // doomed window's.
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_FALSE(WinStopTimer(hab_, doomed, 1));
}

TEST_F(Lifecycle, OnlyTheOwnerThreadDestroysAWindowAndTheDesktopIsNeverDestroyed) {
  EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  EXPECT_FALSE(WinDestroyWindow(HWND_OBJECT));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10);
  std::thread other([&] {
    HAB hab = WinInitialize(0);
    // The thread gets an anchor block and a queue of its own, so the refusal concerns whose window
    // it is and not a thread unknown to PM.
    ASSERT_NE(WinCreateMsgQueue(hab, 0), NULLHANDLE);
    EXPECT_FALSE(WinDestroyWindow(mine));
    // The error is read through this thread's own anchor block, because PM keeps the last error
    // per thread.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_CALL_FROM_WRONG_THREAD);
    WinTerminate(hab);
  });
  // The lambda uses "mine" by reference, and the check below is about the state after the attempt,
  // so the thread must be finished first.
  other.join();
  EXPECT_TRUE(WinIsWindow(hab_, mine));
}

}  // namespace
}  // namespace pm::test
