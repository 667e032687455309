// Sending messages within a process: directly on the window's thread, through the queue to
// another thread, sends crossing each other without deadlock, the nesting cap, answers from
// queues that go away, and subclassing.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <atomic>
#include <thread>

#include "platform/win/win_fixture.h"
#include "platform/win/window_thread.h"
#include "support/wait.h"

namespace pm::test {
namespace {

using Sending = WinTest;

TEST_F(Sending, ASendToAnotherThreadReturnsItsAnswerAndRunsThere) {
  WindowThread other;
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // Each flag starts as the opposite of what is expected, so a reaction that never ran would fail
  // the test.
  std::atomic<bool> inSendThere{false}, inSendHere{true};
  std::thread::id ranOn;
  // The reaction serves the windows of both threads and runs on whichever one owns the window,
  // hence the atomic flags.
  SetReaction([&](HWND h, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_USER) return std::nullopt;
    if (h == other.hwnd()) {
      ranOn = std::this_thread::get_id();
      inSendThere = WinInSendMsg(WinQueryAnchorBlock(h));
    } else {
      inSendHere = WinInSendMsg(WinQueryAnchorBlock(h));
    }
    return MRFROMLONG(LONGFROMMP(mp1) + 1);
  });
  // The answer makes the whole round trip: 41 goes over, the other thread adds 1, and 42 comes
  // back.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(other.hwnd(), WM_USER, MPFROMLONG(41), nullptr)), 42u);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(inSendThere) << "a message sent by another thread";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(mine, WM_USER, MPFROMLONG(1), nullptr)), 2u);
  EXPECT_FALSE(inSendHere) << "a direct call is no send from another thread";
}

TEST_F(Sending, ThreadsSendingToEachOtherAtOnceDoNotDeadlock) {
  constexpr ULONG kRounds = 300;
  WindowThread other;
  HWND mine = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  std::atomic<ULONG> goodThere{0};
  SetReaction([&](HWND h, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    ULONG v = LONGFROMMP(mp1);
    switch (msg) {
      case WM_USER + 1:  // nested: the receiver sends back while the sender waits
        return MRFROMLONG(LONGFROMMR(WinSendMsg(mine, WM_USER + 2, MPFROMLONG(v), nullptr)) + 1);
      case WM_USER + 2:
        return MRFROMLONG(v * 10);
      case WM_USER + 3:  // the other thread's own stream of sends to us
        for (ULONG i = 0; i < kRounds; ++i)
          if (LONGFROMMR(WinSendMsg(mine, WM_USER + 4, MPFROMLONG(i), nullptr)) == i * 2)
            ++goodThere;
        WinPostMsg(mine, WM_USER + 6, nullptr, nullptr);
        return MRFROMLONG(0);
      case WM_USER + 4:
        return MRFROMLONG(v * 2);
      case WM_USER + 5:
        return MRFROMLONG(v * 3);
      default:
        (void)h;
        return std::nullopt;
    }
  });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(other.hwnd(), WM_USER + 1, MPFROMLONG(4), nullptr)), 41u);

  ASSERT_TRUE(WinPostMsg(other.hwnd(), WM_USER + 3, nullptr, nullptr));
  ULONG goodHere = 0;
  for (ULONG i = 0; i < kRounds; ++i)
    if (LONGFROMMR(WinSendMsg(other.hwnd(), WM_USER + 5, MPFROMLONG(i), nullptr)) == i * 3)
      ++goodHere;
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0) && qmsg.msg != WM_USER + 6)
    WinDispatchMsg(hab_, &qmsg);
  EXPECT_EQ(goodHere, kRounds);
  EXPECT_EQ(goodThere.load(), kRounds);
}

TEST_F(Sending, ASendWaitingInAQueueThatIsDestroyedIsAnsweredWithZero) {
  // Carries the window's handle to the main thread; 0 means it has not been created yet.
  std::atomic<HWND> target{0};
  std::atomic<bool> destroyed{false};
  std::thread receiver([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    target = WinCreateWindow(HWND_DESKTOP, kRecorder, nullptr, 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                             0, nullptr, nullptr);
    // Never reads its queue: once the send waits there, the queue goes away with it.
    EXPECT_TRUE(WaitUntil([&] { return (WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG) != 0; }));
    // Destroying the queue has to release the blocked sender with the answer 0; otherwise the main
    // thread would never come back from WinSendMsg.
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    destroyed = true;
    WinTerminate(hab);
  });
  ASSERT_TRUE(WaitUntil([&] { return target.load() != 0; }));
  // Had the window procedure handled the message, the answer would be 99, so 0 proves that it came
  // from the destruction of the queue.
  SetReaction([](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_USER) return MRFROMLONG(99);
    return std::nullopt;
  });
  EXPECT_EQ(LONGFROMMR(WinSendMsg(target, WM_USER, nullptr, nullptr)), 0u);
  receiver.join();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(WinIsWindow(hab_, target));
  // The return value is the same as before, but this time the handle itself is refused, which only
  // the error code tells.
  EXPECT_EQ(WinSendMsg(target, WM_USER, nullptr, nullptr), nullptr);
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(Sending, RunawayRecursionFailsOneCallNotTheThread) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  int deepest = 0;
  ERRORID error = 0;
  // Each level sends to its own window with the depth raised by 1, until WinSendMsg refuses the
  // call.
  SetReaction([&](HWND h, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_USER) return std::nullopt;
    int depth = int(LONGFROMMP(mp1));
    deepest = std::max(deepest, depth);
    MRESULT r = WinSendMsg(h, WM_USER, MPFROMLONG(depth + 1), nullptr);
    // The reaction answers 1, so a 0 can only come from the refused call. Just the innermost level
    // sees it, and keeps the error code.
    if (!r && !error) error = WinGetLastError(WinQueryAnchorBlock(h));
    return MRFROMLONG(1);
  });
  // The refusal does not spread: the innermost level still answers 1, and so does each one above
  // it as the calls return.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, MPFROMLONG(1), nullptr)), 1u);
  EXPECT_EQ(ERRORIDERROR(error), PMERR_NESTING_TOO_DEEP);
  // Bounds and not an exact depth, so the limit may change without breaking the test.
  EXPECT_GT(deepest, 50);
  EXPECT_LT(deepest, 1000);
  SetReaction(nullptr);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER + 1, nullptr, nullptr)), 0u) << "still usable";
}

TEST_F(Sending, OnlyTheOwnerThreadDispatchesToAWindow) {
  WindowThread other;
  Log().Clear();
  QMSG qmsg{other.hwnd(), WM_USER, nullptr, nullptr, 0, {0, 0}, 0};
  EXPECT_EQ(WinDispatchMsg(hab_, &qmsg), nullptr);
  EXPECT_EQ(LastError(), PMERR_CALL_FROM_WRONG_THREAD);
  // The owner thread goes on with messages of its own meanwhile (it paints its new window); the
  // refused one must reach the window neither here nor later there. What the owner takes after
  // a message posted now came before it.
  ASSERT_TRUE(WinPostMsg(other.hwnd(), WM_USER + 1, nullptr, nullptr));
  ASSERT_TRUE(WaitUntil([] { return !Log().Only({WM_USER + 1}).empty(); }));
  EXPECT_TRUE(SequenceIs(Log().Only({WM_USER, WM_USER + 1}), {{other.hwnd(), WM_USER + 1}}));
}

MRESULT EXPENTRY Subclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Subclass calls through this for all messages but WM_USER, so it has to be set before any other
// message reaches the window.
PFNWP gPrevious = nullptr;

MRESULT EXPENTRY Subclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return MRFROMLONG(7);
  // Changes the answer on its way back: the recorder's 5 becomes 105.
  if (msg == WM_USER + 1) return MRFROMLONG(LONGFROMMR(gPrevious(hwnd, msg, mp1, mp2)) + 100);
  return gPrevious(hwnd, msg, mp1, mp2);
}

// Covers the three things a subclass can do with a message: answer it alone, pass it on and alter
// the result, or just pass it on.
TEST_F(Sending, ASubclassSeesMessagesFirstAndHandsTheRestOn) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  SetReaction([](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_USER + 1) return MRFROMLONG(5);
    return std::nullopt;
  });
  gPrevious = WinSubclassWindow(w, Subclass);
  EXPECT_EQ(gPrevious, RecorderProc);
  EXPECT_EQ(WinQueryWindowPtr(w, QWP_PFNWP), reinterpret_cast<PVOID>(Subclass));
  Log().Clear();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER, nullptr, nullptr)), 7u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER + 1, nullptr, nullptr)), 105u);
  EXPECT_TRUE(SequenceIs(Log().All(), {{w, WM_USER + 1}})) << "the subclass kept WM_USER";
  // Putting the old procedure back returns the one being replaced, which is how subclasses are
  // undone.
  EXPECT_EQ(WinSubclassWindow(w, gPrevious), reinterpret_cast<PFNWP>(Subclass));
  EXPECT_EQ(WinSubclassWindow(w, nullptr), nullptr);
  EXPECT_EQ(LastError(), PMERR_INVALID_PARAMETERS);
}

}  // namespace
}  // namespace pm::test
