// Posting and retrieving messages: PM's retrieval order, the merging of WM_SEM1, filters,
// PM_NOREMOVE, the queue status, WinWaitMsg, WM_QUIT and WinPostQueueMsg.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <algorithm>
#include <thread>

#include "kernel/handles.h"
#include "kernel/lock.h"
#include "platform/win/win_fixture.h"
#include "support/wait.h"
#include "win/core.h"

namespace pm::test {
namespace {

using Retrieval = WinTest;

// Takes the next message without waiting; false when the queue has none.
bool Next(HAB hab, QMSG* qmsg, HWND filter = NULLHANDLE, ULONG first = 0, ULONG last = 0) {
  // With both bounds 0 the message range filters nothing, so the default arguments look at the
  // whole queue. Messages come out in PM's retrieval order, not in the order of posting.
  return WinPeekMsg(hab, qmsg, filter, first, last, PM_REMOVE);
}

// Routes an input message to the window's queue the way the input router does.
void RouteInput(HWND hwnd, ULONG msg) {
  // Held for the whole function, because the test works on the window and queue records themselves
  // instead of going through an API call.
  ArenaLock lock;
  win::WindowRecord* w = win::FindWindow(hwnd);
  // A failure here ends only this helper: gtest's fatal assertions return from the function they
  // stand in, and the calling test goes on.
  ASSERT_NE(w, nullptr);
  win::QueueRecord* q = win::FindQueue(w->queue);
  // The input message is assigned to a single field of the queue, so a second call before the
  // first message is taken would overwrite it.
  q->input = QMSG{hwnd, msg, nullptr, nullptr, WinGetCurrentTime(0), {0, 0}, 0};
  q->hasInput = 1;
  // The wake bit is QS_KEY whatever msg is, which fits WM_CHAR, the one message routed here.
  win::WakeQueue(*q, QS_KEY);
}

// The messages are made to wait in the reverse of the order expected, from WM_SEM4 to WM_SEM1, so
// neither the order of posting nor chance can produce the right result.
TEST_F(Retrieval, SentMessagesComeFirstThenPMsOrderOfTheRest) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 50, 50);  // visible: it waits for WM_PAINT
  ASSERT_TRUE(WinPostMsg(w, WM_SEM4, MPFROMLONG(4), nullptr));
  ASSERT_TRUE(WinStartTimer(hab_, w, 9, 1));
  ASSERT_TRUE(WinPostMsg(w, WM_SEM3, MPFROMLONG(3), nullptr));
  ASSERT_TRUE(WinPostMsg(w, WM_SEM2, MPFROMLONG(2), nullptr));
  RouteInput(w, WM_CHAR);
  ASSERT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(w, WM_SEM1, MPFROMLONG(1), nullptr));
  // The timer must have run out before the loop starts; otherwise the queue could be empty of
  // everything else before WM_TIMER is due.
  ASSERT_TRUE(WaitUntil([&] { return (WinQueryQueueStatus(HWND_DESKTOP) & QS_TIMER) != 0; }));
  // Another thread's send waits too; it is handled before anything is returned.
  std::thread sender([&] { WinSendMsg(w, WM_USER + 50, nullptr, nullptr); });
  // The sender blocks in WinSendMsg until this thread looks at its queue, so the status bit is the
  // sign that the send is pending before the first peek.
  ASSERT_TRUE(WaitUntil([&] { return (WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG) != 0; }));
  // Drops what was logged so far, such as the messages of the window's creation, so that the first
  // entry can be the sent message.
  Log().Clear();

  std::vector<ULONG> order;
  QMSG qmsg;
  while (Next(hab_, &qmsg)) {
    order.push_back(qmsg.msg);
    // A timer of 1 ms left running would keep refilling the queue, and WM_TIMER would show up more
    // than once in the order.
    if (qmsg.msg == WM_TIMER) WinStopTimer(hab_, w, 9);
    WinDispatchMsg(hab_, &qmsg);  // WM_PAINT stays until the window validates it
  }
  // The join can finish because the peeks above have answered the send.
  sender.join();
  std::vector<ULONG> expected{WM_SEM1,  WM_USER, WM_CHAR,  WM_SEM2,
                              WM_PAINT, WM_SEM3, WM_TIMER, WM_SEM4};
  EXPECT_EQ(order, expected);
  auto log = Log().All();
  ASSERT_FALSE(log.empty());
  // The sent message is missing from the order, since WinPeekMsg passes it to the window procedure
  // without returning it; only the log shows when it ran.
  EXPECT_EQ(log.front().msg, WM_USER + 50u) << "the sent message was not handled first";
}

TEST_F(Retrieval, PendingSem1PostsMergeIntoOneMessageAheadOfPostedOnes) {
  // Style 0 leaves both windows hidden, so that no WM_PAINT mixes with the posted messages.
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  HWND other = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ASSERT_TRUE(WinPostMsg(w, WM_USER, MPFROMLONG(1), nullptr));
  // Each post sets one bit of its own, 0 to 19. Merging ORs the first parameters, so all twenty
  // together give 0xFFFFF.
  for (int bit = 0; bit < 20; ++bit) {
    ASSERT_TRUE(WinPostMsg(w, WM_SEM1, MPFROMLONG(1u << bit), MPFROMLONG(bit)));
    // A post to another window in the middle of the series shows that merging goes by window: its
    // 0x8000 comes out on its own, although w's merged value contains that bit too.
    if (bit == 5) {
      ASSERT_TRUE(WinPostMsg(other, WM_SEM1, MPFROMLONG(0x8000), nullptr));
    }
  }
  ASSERT_TRUE(WinPostMsg(w, WM_USER, MPFROMLONG(2), nullptr));
  QMSG qmsg;
  std::vector<std::pair<HWND, ULONG>> got;
  std::vector<ULONG> params;
  while (Next(hab_, &qmsg)) {
    got.push_back({qmsg.hwnd, qmsg.msg});
    params.push_back(LONGFROMMP(qmsg.mp1));
  }
  // Both WM_SEM1 overtake the WM_USER posted before them. w's comes before other's although
  // fourteen of its posts, bits 6 to 19, came later.
  std::vector<std::pair<HWND, ULONG>> expected{
      {w, WM_SEM1}, {other, WM_SEM1}, {w, WM_USER}, {w, WM_USER}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(params, (std::vector<ULONG>{0xFFFFF, 0x8000, 1, 2}));
  // Once taken, the next WM_SEM1 starts afresh.
  ASSERT_TRUE(WinPostMsg(w, WM_SEM1, MPFROMLONG(0x40), nullptr));
  ASSERT_TRUE(Next(hab_, &qmsg));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 0x40u);
}

TEST_F(Retrieval, FiltersSelectByWindowAndMessageRange) {
  HWND parent = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  HWND child = Make(parent, 0, 0, 5, 5, 0);
  HWND stranger = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  struct Case {
    const char* name;
    HWND filter;
    // With first above last, the messages strictly between the two are left out and the bounds
    // themselves are kept: for WM_USER + 3 and WM_USER, the messages + 1 and + 2 stay in the
    // queue.
    ULONG first, last;
    std::vector<std::pair<HWND, ULONG>> taken;  // in order
  } cases[] = {
      {"everything",
       NULLHANDLE,
       0,
       0,
       {{parent, WM_USER}, {child, WM_USER + 1}, {stranger, WM_USER + 2}, {parent, WM_USER + 3}}},
      {"a range",
       NULLHANDLE,
       WM_USER + 1,
       WM_USER + 2,
       {{child, WM_USER + 1}, {stranger, WM_USER + 2}}},
      {"an inverted range keeps what is outside",
       NULLHANDLE,
       WM_USER + 3,
       WM_USER,
       {{parent, WM_USER}, {parent, WM_USER + 3}}},
      {"a window and its descendants",
       parent,
       0,
       0,
       {{parent, WM_USER}, {child, WM_USER + 1}, {parent, WM_USER + 3}}},
      {"a window and a range",
       parent,
       WM_USER + 1,
       WM_USER + 3,
       {{child, WM_USER + 1}, {parent, WM_USER + 3}}},
  };
  // Each case starts from the same four messages, spread over a parent, its child and an unrelated
  // window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WinPostMsg(parent, WM_USER, nullptr, nullptr));
    ASSERT_TRUE(WinPostMsg(child, WM_USER + 1, nullptr, nullptr));
    ASSERT_TRUE(WinPostMsg(stranger, WM_USER + 2, nullptr, nullptr));
    ASSERT_TRUE(WinPostMsg(parent, WM_USER + 3, nullptr, nullptr));
    std::vector<std::pair<HWND, ULONG>> taken;
    QMSG qmsg;
    while (Next(hab_, &qmsg, c.filter, c.first, c.last)) taken.push_back({qmsg.hwnd, qmsg.msg});
    EXPECT_EQ(taken, c.taken);
    // Takes out what the filter left behind, or it would turn up in the next case.
    while (Next(hab_, &qmsg)) {
    }
  }
  QMSG qmsg;
  // FALSE alone could also mean an empty queue, so the error code has to show that the filter
  // handle was refused.
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, 0x80FF0FFF, 0, 0, PM_REMOVE));
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(Retrieval, NoRemoveLeavesTheMessageAndTheStatusTellsWhatWaits) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // Reading the status also resets its high word, so what that word shows next can only come from
  // the post below.
  EXPECT_EQ(WinQueryQueueStatus(HWND_DESKTOP) & 0xFFFF, 0u);
  ASSERT_TRUE(WinPostMsg(w, WM_USER, MPFROMLONG(5), nullptr));
  ULONG status = WinQueryQueueStatus(HWND_DESKTOP);
  EXPECT_EQ(status & 0xFFFF, ULONG(QS_POSTMSG)) << "what the queue holds";
  EXPECT_EQ(status >> 16, ULONG(QS_POSTMSG)) << "what arrived since the last look";
  // The whole value is compared here: the low word still reports the message, while the high word
  // was cleared by the read before.
  EXPECT_EQ(WinQueryQueueStatus(HWND_DESKTOP), ULONG(QS_POSTMSG)) << "nothing new since";
  ASSERT_TRUE(WinPostMsg(w, WM_SEM1, MPFROMLONG(1), nullptr));
  EXPECT_EQ(WinQueryQueueStatus(HWND_DESKTOP) & 0xFFFF, ULONG(QS_POSTMSG | QS_SEM1));
  QMSG qmsg;
  // The range passes over the waiting WM_SEM1, which would otherwise come first. The second peek
  // shows that the first one left the message in place.
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_NOREMOVE));
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(LONGFROMMP(qmsg.mp1), 5u);
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_REMOVE));
  // The one WM_USER is gone; WM_SEM1 still waits but lies outside the range.
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER, PM_REMOVE));
  // WM_SEM1 could be returned here, so FALSE comes from the unknown flag and not from an empty
  // queue.
  EXPECT_FALSE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, 0x10));
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
}

TEST_F(Retrieval, PostedMessagesCarryTheirTime) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ULONG before = WinGetCurrentTime(hab_);
  ASSERT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));
  // Read before the message is taken, so the upper bound tests the time of posting and not that of
  // retrieval.
  ULONG after = WinGetCurrentTime(hab_);
  QMSG qmsg;
  ASSERT_TRUE(Next(hab_, &qmsg));
  EXPECT_GE(qmsg.time, before);
  EXPECT_LE(qmsg.time, after);
  // Taking the message also makes its time the one that WinQueryMsgTime reports.
  EXPECT_EQ(WinQueryMsgTime(hab_), qmsg.time);
}

TEST_F(Retrieval, WaitMsgBlocksUntilAMessageInItsRangeArrivesAndLeavesIt) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  ASSERT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));  // outside the range waited for
  std::thread poster([&] {
    // Posts only once the main thread sleeps in WinWaitMsg.
    EXPECT_TRUE(WaitUntil([&] {
      // Taken anew for each poll and released in between, so that the main thread can get on
      // towards its sleep while the poster watches its queue record.
      ArenaLock lock;
      win::QueueRecord* q = win::FindQueue(hmq_);
      return q && q->waitMask != 0;
    }));
    EXPECT_TRUE(WinPostMsg(w, WM_USER + 1, nullptr, nullptr));
  });
  // The WM_USER already waiting must not end the wait, since the range holds only WM_USER + 1.
  EXPECT_TRUE(WinWaitMsg(hab_, WM_USER + 1, WM_USER + 1));
  poster.join();
  QMSG qmsg;
  // Both messages are still there in the order of posting: the wait removed neither.
  ASSERT_TRUE(Next(hab_, &qmsg));
  EXPECT_EQ(qmsg.msg, ULONG(WM_USER));
  ASSERT_TRUE(Next(hab_, &qmsg));
  EXPECT_EQ(qmsg.msg, ULONG(WM_USER + 1));
}

TEST_F(Retrieval, QuitEndsTheLoopAndCloseDefaultsToQuit) {
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // The window's default handling answers WM_CLOSE by posting WM_QUIT. WM_USER is posted before
  // the loop runs, and so is still delivered ahead of the quit.
  ASSERT_TRUE(WinPostMsg(w, WM_CLOSE, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(w, WM_USER, nullptr, nullptr));
  std::vector<ULONG> seen;
  QMSG qmsg;
  while (WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
    seen.push_back(qmsg.msg);
    WinDispatchMsg(hab_, &qmsg);
  }
  // WinGetMsg returns FALSE for WM_QUIT but still fills in qmsg, so the message can be examined
  // after the loop.
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));
  EXPECT_EQ(seen, (std::vector<ULONG>{WM_CLOSE, WM_USER}));
}

TEST_F(Retrieval, PostQueueMsgReachesAQueueWithoutAWindow) {
  ASSERT_TRUE(WinPostQueueMsg(hmq_, WM_USER + 7, MPFROMLONG(3), MPFROMLONG(4)));
  QMSG qmsg;
  ASSERT_TRUE(Next(hab_, &qmsg));
  EXPECT_EQ(qmsg.hwnd, NULLHANDLE);
  EXPECT_EQ(qmsg.msg, ULONG(WM_USER + 7));
  EXPECT_EQ(LONGFROMMP(qmsg.mp2), 4u);
  // The next index may well hold another thread's queue; another generation of this queue's own
  // slot cannot be valid while the queue lives.
  HMQ stale = MakeHandle(HandleKind::kQueue, GenerationOf(hmq_) + 1, IndexOf(hmq_));
  EXPECT_FALSE(WinPostQueueMsg(stale, WM_USER, nullptr, nullptr));
  EXPECT_EQ(LastError(), PMERR_INVALID_HMQ);
}

TEST_F(Retrieval, BroadcastReachesChildrenDescendantsFramesOrQueues) {
  // BMSG_FRAMEONLY selects by the class style CS_FRAME, which the fixture's recorder classes lack.
  // The shared RecorderProc puts this window's messages in the same log.
  ASSERT_TRUE(WinRegisterClass(hab_, "RecorderFrame", RecorderProc, CS_FRAME, 0));
  WindowSpec frameSpec;
  frameSpec.cls = "RecorderFrame";
  HWND frame = Make(frameSpec);
  HWND plain = Make(HWND_DESKTOP, 0, 0, 10, 10);
  HWND child = Make(frame, 0, 0, 5, 5);
  HWND grandchild = Make(child, 0, 0, 2, 2);
  std::vector<HWND> all{frame, plain, child, grandchild};
  // Clears the log after reading it, so that each check sees only the broadcast just before it.
  auto receivers = [&] {
    std::vector<HWND> got;
    for (const Message& m : Log().Only({WM_USER})) got.push_back(m.hwnd);
    Log().Clear();
    return got;
  };
  // Sorts both lists because the order of delivery is not tested. A window reached twice would
  // still fail the comparison.
  auto of = [&](std::vector<HWND> expected) {
    std::vector<HWND> got = receivers();
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    return got == expected;
  };
  Log().Clear();
  // Without BMSG_DESCENDANTS only the direct children of the given window are reached, so child
  // and grandchild get nothing.
  ASSERT_TRUE(WinBroadcastMsg(HWND_DESKTOP, WM_USER, nullptr, nullptr, BMSG_SEND));
  EXPECT_TRUE(of({frame, plain}));
  ASSERT_TRUE(
      WinBroadcastMsg(HWND_DESKTOP, WM_USER, nullptr, nullptr, BMSG_SEND | BMSG_DESCENDANTS));
  EXPECT_TRUE(of(all));
  ASSERT_TRUE(WinBroadcastMsg(HWND_DESKTOP, WM_USER, nullptr, nullptr,
                              BMSG_SEND | BMSG_DESCENDANTS | BMSG_FRAMEONLY));
  EXPECT_TRUE(of({frame}));
  // The window named in the call is not a receiver itself: of frame, child and grandchild, only
  // child gets the message.
  ASSERT_TRUE(WinBroadcastMsg(frame, WM_USER, nullptr, nullptr, BMSG_POST));
  EXPECT_TRUE(Log().All().empty()) << "posted, not sent";
  Pump();
  EXPECT_TRUE(of({child}));
  ASSERT_TRUE(WinBroadcastMsg(HWND_DESKTOP, WM_USER + 9, nullptr, nullptr, BMSG_POSTQUEUE));
  QMSG qmsg;
  // A broadcast to queues arrives without a window handle, and so reaches the queue and not a
  // window procedure.
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER + 9, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, NULLHANDLE);
  EXPECT_FALSE(WinBroadcastMsg(HWND_DESKTOP, WM_USER, nullptr, nullptr, 0x100));
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
}

}  // namespace
}  // namespace pm::test
