// Timers: WM_TIMER from the owning queue at each timer's interval, identities, stopping, and
// timers without a window.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <map>
#include <thread>

#include "kernel/lock.h"
#include "platform/win/win_fixture.h"
#include "platform/win/window_thread.h"
#include "support/wait.h"
#include "win/core.h"

namespace pm::test {
namespace {

using Timers = WinTest;

TEST_F(Timers, TwoTimersFireAtTheirOwnIntervals) {
  constexpr ULONG kFast = 20, kSlow = 100;
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ULONG start = WinGetCurrentTime(hab_);
  // On success the call returns the timer's identity, here the one passed in; 0 stands for
  // failure.
  ASSERT_EQ(WinStartTimer(hab_, w, 1, kFast), 1u);
  ASSERT_EQ(WinStartTimer(hab_, w, 2, kSlow), 2u);
  std::map<ULONG, int> fired;
  std::map<ULONG, ULONG> first;
  QMSG qmsg;
  // Counts until the slow timer has fired four times. By then, after some 400 ms, the fast one
  // would ideally have fired 20 times, but the check below asks for 8, which leaves room for a
  // busy machine.
  while (fired[2] < 4 && WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    ASSERT_EQ(qmsg.msg, ULONG(WM_TIMER));
    ASSERT_EQ(qmsg.hwnd, w);
    ULONG id = SHORT1FROMMP(qmsg.mp1);
    // The count is still 0 at the first firing, so only that one records its time.
    if (!fired[id]++) first[id] = qmsg.time;
  }
  EXPECT_GE(first[1] - start, kFast) << "not before its interval";
  EXPECT_GE(first[2] - start, kSlow);
  // Within four slow periods the fast timer comes round several times as often.
  EXPECT_GE(fired[1], 2 * fired[2]);
  // Two entries mean that no WM_TIMER came with an identity other than 1 or 2.
  EXPECT_EQ(fired.size(), 2u);

  ASSERT_TRUE(WinStopTimer(hab_, w, 1));
  // The second stop finds no such timer and has to fail.
  EXPECT_FALSE(WinStopTimer(hab_, w, 1));
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  int slowAfterStop = 0;
  // Two periods of the slow timer last as long as ten of the fast one, so a timer 1 still running
  // would show itself.
  while (slowAfterStop < 2 && WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    ASSERT_EQ(SHORT1FROMMP(qmsg.mp1), 2) << "a stopped timer fires no more";
    ++slowAfterStop;
  }
}

TEST_F(Timers, StartingATimerAgainResetsIt) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ASSERT_EQ(WinStartTimer(hab_, w, 5, 10000), 5u);
  ULONG restarted = WinGetCurrentTime(hab_);
  // The same window and identity name the same timer, so this replaces the 10 seconds with 10 ms.
  ASSERT_EQ(WinStartTimer(hab_, w, 5, 10), 5u);
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, WM_TIMER, WM_TIMER));
  EXPECT_GE(qmsg.time - restarted, 10u);
  // If the first interval still counted, the message would come only after about 10000 ms.
  EXPECT_LT(qmsg.time - restarted, 10000u) << "the new interval counts";
}

TEST_F(Timers, ATimerWithoutAWindowGetsAnIdentityOfItsOwn) {
  // Without a window the identity passed in, here 0, is not used; the call returns the one chosen
  // for the timer.
  ULONG id = WinStartTimer(hab_, NULLHANDLE, 0, 5);
  ASSERT_NE(id, 0u);
  EXPECT_GT(id, ULONG(TID_USERMAX)) << "above the range applications use";
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG(WM_TIMER));
  EXPECT_EQ(qmsg.hwnd, NULLHANDLE);
  EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), id);
  // The identity returned is also what stops the timer.
  EXPECT_TRUE(WinStopTimer(hab_, NULLHANDLE, id));
}

TEST_F(Timers, AFilterThatLeavesOutTheTimerWaitsForWhatItTakes) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ASSERT_TRUE(WinStartTimer(hab_, w, 1, 1));
  // The timer has to be due before the filtered wait begins, or the test would not show that the
  // wait passes over it.
  ASSERT_TRUE(WaitUntil([&] { return (WinQueryQueueStatus(HWND_DESKTOP) & QS_TIMER) != 0; }));
  std::thread poster([&] {
    EXPECT_TRUE(WaitUntil([&] {
      ArenaLock lock;
      win::QueueRecord* q = win::FindQueue(hmq_);
      // A nonzero mask shows that the main thread sleeps even though a timer is pending. Posting
      // earlier would let WinGetMsg return without having waited.
      return q && q->waitMask != 0;
    })) << "the filtered wait never went to sleep";
    EXPECT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));
  });
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER));
  EXPECT_EQ(qmsg.msg, ULONG(WM_USER));
  poster.join();
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG(WM_TIMER)) << "the timer waited meanwhile";
}

TEST_F(Timers, TimersBelongToTheirWindowsThread) {
  WindowThread other;
  // The anchor block is valid here; the call fails because the window belongs to the other thread.
  EXPECT_EQ(WinStartTimer(hab_, other.hwnd(), 1, 10), 0u);
  EXPECT_EQ(LastError(), PMERR_CALL_FROM_WRONG_THREAD);
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // For a window, 0 is no valid identity, while a timer without a window gets one assigned.
  EXPECT_EQ(WinStartTimer(hab_, w, 0, 10), 0u);
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  // The reverse case: the window is this thread's own, but the anchor block is not.
  EXPECT_EQ(WinStartTimer(other.hab(), w, 1, 10), 0u);
  EXPECT_EQ(LastError(), PMERR_INVALID_HAB);
}

}  // namespace
}  // namespace pm::test
