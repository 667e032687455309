// Every call of the window manager, given random, stale, destroyed and wrong-kind handles,
// answers with its failure value and the PM error, and never crashes or changes anything.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <functional>
#include <random>
#include <vector>

#include "kernel/handles.h"
#include "platform/win/win_fixture.h"

namespace pm::test {
namespace {

using RandomHandles = WinTest;

// Handles that name nothing: random values, random slots of each kind, a live slot with the
// wrong generation, and the given stale ones.
std::vector<ULONG> BadHandles(HandleKind kind, ULONG live, const std::vector<ULONG>& stale) {
  // The fixed seed gives the same random numbers in each run, so a handle that fails once can be
  // met again. Random values may still hit something that exists, which is why callers filter the
  // result where that matters.
  std::mt19937 random(20240611);
  // The caller's stale handles come first, followed by 4 fixed values, 300 random ones and one
  // made from `live`: 305 besides the stale ones.
  std::vector<ULONG> handles = stale;
  handles.insert(handles.end(), {0xFFFFFFFFu, 0x7FFFFFFFu, 6u, 0x10000u});
  for (int i = 0; i < 150; ++i) handles.push_back(ULONG(random()));
  for (int i = 0; i < 150; ++i)
    handles.push_back(MakeHandle(kind, random() & 0xFFF, random() & 0xFFFF));
  // Points at the slot of `live` but with a generation 7 higher. Only a check of the generation
  // can refuse it, as the index alone would lead to an existing object.
  handles.push_back(MakeHandle(kind, GenerationOf(live) + 7, IndexOf(live)));
  return handles;
}

// One row of the tables below. The lambdas capture locals of the test by reference, so a table
// must not outlive the test that builds it.
struct Call {
  const char* name;
  std::function<bool(ULONG)> fails;  // calls with the handle; true when it reported failure
  // What LastError() must return directly after the refused call.
  USHORT error;
};

TEST_F(RandomHandles, WindowCallsRefuseWindowsThatDoNotExist) {
  HWND live = Make(HWND_DESKTOP, 0, 0, 50, 50);
  // Its handle was valid until the next line, which makes it a stale one: well formed, of the
  // right kind, and naming a window that is gone.
  HWND destroyed = Make(live, 0, 0, 5, 5);
  ASSERT_TRUE(WinDestroyWindow(destroyed));
  // Targets shared by all rows. Their contents are not checked, since only the return value and
  // the error count here.
  char buf[32];
  POINTL pt{1, 1};
  SWP swp{};
  RECTL rect;
  ULONG value = 0;
  QMSG qmsg;
  // Where a call takes two windows, the other one is `live` or the desktop, so that only the
  // handle under test can cause the refusal. Such calls have one row for each position, as with
  // the window and the parent of WinSetParent.
  const Call calls[] = {
      {"WinQueryAnchorBlock", [&](ULONG h) { return !WinQueryAnchorBlock(h); }, PMERR_INVALID_HWND},
      {"WinDestroyWindow", [&](ULONG h) { return !WinDestroyWindow(h); }, PMERR_INVALID_HWND},
      {"WinQueryWindow", [&](ULONG h) { return !WinQueryWindow(h, QW_PARENT); },
       PMERR_INVALID_HWND},
      {"WinSetParent (window)", [&](ULONG h) { return !WinSetParent(h, live, FALSE); },
       PMERR_INVALID_HWND},
      {"WinSetParent (parent)", [&](ULONG h) { return !WinSetParent(live, h, FALSE); },
       PMERR_INVALID_HWND},
      {"WinSetOwner (window)", [&](ULONG h) { return !WinSetOwner(h, live); }, PMERR_INVALID_HWND},
      {"WinSetOwner (owner)", [&](ULONG h) { return !WinSetOwner(live, h); }, PMERR_INVALID_HWND},
      {"WinIsChild", [&](ULONG h) { return !WinIsChild(live, h); }, PMERR_INVALID_HWND},
      {"WinQueryObjectWindow", [&](ULONG h) { return !WinQueryObjectWindow(h); },
       PMERR_INVALID_HWND},
      {"WinBeginEnumWindows", [&](ULONG h) { return !WinBeginEnumWindows(h); }, PMERR_INVALID_HWND},
      {"WinWindowFromID", [&](ULONG h) { return !WinWindowFromID(h, 1); }, PMERR_INVALID_HWND},
      {"WinWindowFromPoint", [&](ULONG h) { return !WinWindowFromPoint(h, &pt, TRUE); },
       PMERR_INVALID_HWND},
      {"WinMapWindowPoints", [&](ULONG h) { return !WinMapWindowPoints(live, h, &pt, 1); },
       PMERR_INVALID_HWND},
      {"WinQueryWindowULong", [&](ULONG h) { return !WinQueryWindowULong(h, QWL_STYLE); },
       PMERR_INVALID_HWND},
      {"WinQueryWindowUShort", [&](ULONG h) { return !WinQueryWindowUShort(h, QWS_ID); },
       PMERR_INVALID_HWND},
      {"WinQueryWindowPtr", [&](ULONG h) { return !WinQueryWindowPtr(h, QWP_PFNWP); },
       PMERR_INVALID_HWND},
      {"WinSetWindowULong", [&](ULONG h) { return !WinSetWindowULong(h, QWL_USER, 1); },
       PMERR_INVALID_HWND},
      {"WinSetWindowUShort", [&](ULONG h) { return !WinSetWindowUShort(h, 0, 1); },
       PMERR_INVALID_HWND},
      {"WinSetWindowPtr", [&](ULONG h) { return !WinSetWindowPtr(h, 0, &value); },
       PMERR_INVALID_HWND},
      {"WinSetWindowBits", [&](ULONG h) { return !WinSetWindowBits(h, QWL_STYLE, 1, 1); },
       PMERR_INVALID_HWND},
      {"WinSubclassWindow", [&](ULONG h) { return !WinSubclassWindow(h, RecorderProc); },
       PMERR_INVALID_HWND},
      {"WinSetWindowText", [&](ULONG h) { return !WinSetWindowText(h, "x"); }, PMERR_INVALID_HWND},
      {"WinQueryWindowText", [&](ULONG h) { return !WinQueryWindowText(h, sizeof buf, buf); },
       PMERR_INVALID_HWND},
      {"WinQueryWindowTextLength", [&](ULONG h) { return !WinQueryWindowTextLength(h); },
       PMERR_INVALID_HWND},
      {"WinQueryClassName", [&](ULONG h) { return !WinQueryClassName(h, sizeof buf, buf); },
       PMERR_INVALID_HWND},
      {"WinSetWindowPos",
       [&](ULONG h) { return !WinSetWindowPos(h, HWND_TOP, 0, 0, 1, 1, SWP_SIZE | SWP_ZORDER); },
       PMERR_INVALID_HWND},
      {"WinSetWindowPos (behind)",
       [&](ULONG h) { return !WinSetWindowPos(live, h, 0, 0, 0, 0, SWP_ZORDER); },
       PMERR_INVALID_HWND},
      {"WinSetMultWindowPos",
       [&](ULONG h) {
         // The handle travels inside the structure here, so the entry is built anew for each one.
         // `swp` is also the target of the WinQueryWindowPos row.
         swp = SWP{SWP_MOVE, 0, 0, 1, 1, 0, h, 0, 0};
         return !WinSetMultWindowPos(hab_, &swp, 1);
       },
       PMERR_INVALID_HWND},
      {"WinQueryWindowPos", [&](ULONG h) { return !WinQueryWindowPos(h, &swp); },
       PMERR_INVALID_HWND},
      {"WinQueryWindowRect", [&](ULONG h) { return !WinQueryWindowRect(h, &rect); },
       PMERR_INVALID_HWND},
      {"WinShowWindow", [&](ULONG h) { return !WinShowWindow(h, TRUE); }, PMERR_INVALID_HWND},
      {"WinIsWindowVisible", [&](ULONG h) { return !WinIsWindowVisible(h); }, PMERR_INVALID_HWND},
      {"WinIsWindowShowing", [&](ULONG h) { return !WinIsWindowShowing(h); }, PMERR_INVALID_HWND},
      {"WinEnableWindow", [&](ULONG h) { return !WinEnableWindow(h, FALSE); }, PMERR_INVALID_HWND},
      {"WinIsWindowEnabled", [&](ULONG h) { return !WinIsWindowEnabled(h); }, PMERR_INVALID_HWND},
      {"WinSetFocus", [&](ULONG h) { return !WinSetFocus(HWND_DESKTOP, h); }, PMERR_INVALID_HWND},
      {"WinSetFocus (desktop)", [&](ULONG h) { return !WinSetFocus(h, live); }, PMERR_INVALID_HWND},
      {"WinFocusChange", [&](ULONG h) { return !WinFocusChange(HWND_DESKTOP, h, 0); },
       PMERR_INVALID_HWND},
      {"WinSetActiveWindow", [&](ULONG h) { return !WinSetActiveWindow(HWND_DESKTOP, h); },
       PMERR_INVALID_HWND},
      {"WinQueryFocus", [&](ULONG h) { return !WinQueryFocus(h); }, PMERR_INVALID_HWND},
      {"WinQueryActiveWindow", [&](ULONG h) { return !WinQueryActiveWindow(h); },
       PMERR_INVALID_HWND},
      {"WinPostMsg", [&](ULONG h) { return !WinPostMsg(h, WM_USER, nullptr, nullptr); },
       PMERR_INVALID_HWND},
      {"WinSendMsg", [&](ULONG h) { return !WinSendMsg(h, WM_USER, nullptr, nullptr); },
       PMERR_INVALID_HWND},
      {"WinBroadcastMsg",
       [&](ULONG h) { return !WinBroadcastMsg(h, WM_USER, nullptr, nullptr, BMSG_SEND); },
       PMERR_INVALID_HWND},
      {"WinDefWindowProc",
       [&](ULONG h) { return !WinDefWindowProc(h, WM_CLOSE, nullptr, nullptr); },
       PMERR_INVALID_HWND},
      {"WinStartTimer", [&](ULONG h) { return !WinStartTimer(hab_, h, 1, 100); },
       PMERR_INVALID_HWND},
      {"WinStopTimer", [&](ULONG h) { return !WinStopTimer(hab_, h, 1); }, PMERR_INVALID_HWND},
      {"WinSetPresParam", [&](ULONG h) { return !WinSetPresParam(h, 1, sizeof value, &value); },
       PMERR_INVALID_HWND},
      {"WinQueryPresParam",
       [&](ULONG h) { return !WinQueryPresParam(h, 1, 0, nullptr, sizeof value, &value, 0); },
       PMERR_INVALID_HWND},
      {"WinRemovePresParam", [&](ULONG h) { return !WinRemovePresParam(h, 1); },
       PMERR_INVALID_HWND},
      {"WinQuerySysValue", [&](ULONG h) { return !WinQuerySysValue(h, SV_CXSCREEN); },
       PMERR_INVALID_HWND},
      {"WinAlarm", [&](ULONG h) { return !WinAlarm(h, WA_NOTE); }, PMERR_INVALID_HWND},
      {"WinQueryQueueStatus", [&](ULONG h) { return !WinQueryQueueStatus(h); }, PMERR_INVALID_HWND},
      {"WinCreateWindow (parent)",
       [&](ULONG h) {
         // The owner is NULLHANDLE, which means no owner, so the parent is the only argument to
         // refuse. The row after it turns this round, with `live` as the parent and the bad handle
         // as the owner.
         return !WinCreateWindow(h, kRecorder, nullptr, 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                                 nullptr, nullptr);
       },
       PMERR_INVALID_HWND},
      {"WinCreateWindow (owner)",
       [&](ULONG h) {
         return !WinCreateWindow(live, kRecorder, nullptr, 0, 0, 0, 1, 1, h, HWND_TOP, 0, nullptr,
                                 nullptr);
       },
       PMERR_INVALID_HWND},
      {"WinPeekMsg (filter)", [&](ULONG h) { return !WinPeekMsg(hab_, &qmsg, h, 0, 0, PM_REMOVE); },
       PMERR_INVALID_HWND},
      {"WinGetMsg (filter)", [&](ULONG h) { return !WinGetMsg(hab_, &qmsg, h, 0, 0); },
       PMERR_INVALID_HWND},
  };
  HMQ queue = hmq_;  // a handle of another kind, passed as a window
  // Besides the destroyed window, the list gets a queue and an anchor block: handles that do
  // exist, but are not windows.
  for (ULONG h : BadHandles(HandleKind::kWindow, live, {destroyed, queue, hab_})) {
    // Small values are the pseudo-handles and "no window", which mean something to these calls.
    if (h <= HWND_THREADCAPTURE || WinIsWindow(hab_, h)) continue;
    // The whole table runs for each handle, calls that destroy, move or subclass included, which
    // is why the filter above must let no live window through.
    for (const Call& c : calls) {
      // EXPECT lets the loop go on after a failure, so one run names each pair of call and handle
      // that went wrong.
      EXPECT_TRUE(c.fails(h)) << c.name << " accepted 0x" << std::hex << h;
      // The error is what tells a refusal from an ordinary zero: WinQueryWindowTextLength also
      // returns 0 for an empty title, and WinSendMsg for a message answered with 0. It has to be
      // read before another call can replace it.
      EXPECT_EQ(LastError(), c.error) << c.name << " with 0x" << std::hex << h;
    }
  }
  // Nothing that exists was harmed.
  EXPECT_TRUE(WinIsWindow(hab_, live));
  // `live` was the window in the WinSetParent row with a bad parent, so its parent is worth
  // checking. It was made with the pseudo-handle HWND_DESKTOP, while the query gives the real
  // handle of the desktop, hence the comparison with WinQueryDesktopWindow.
  EXPECT_EQ(WinQueryWindow(live, QW_PARENT), WinQueryDesktopWindow(hab_, 0));
  // `live` must still run the procedure of its class.
  EXPECT_EQ(WinQueryWindowPtr(live, QWP_PFNWP), reinterpret_cast<PVOID>(RecorderProc));
}

TEST_F(RandomHandles, QueueAnchorAndEnumerationCallsRefuseHandlesThatDoNotExist) {
  // A queue and an anchor block of a thread that has ended, and an enumeration that ended.
  HAB deadHab = 0;
  HMQ deadQueue = 0;
  // An anchor block and a queue belong to the thread that creates them, so a second thread is
  // needed to get dead ones while those of the fixture stay in use.
  std::thread gone([&] {
    deadHab = WinInitialize(0);
    deadQueue = WinCreateMsgQueue(deadHab, 0);
    // The queue is not destroyed separately: ending the anchor block has to retire it too, since
    // `deadQueue` is expected to be refused below.
    WinTerminate(deadHab);
  });
  // The join comes before the two handles are read. It makes the values written by the thread
  // visible here and keeps the captured locals alive while it runs.
  gone.join();
  // Begun and ended at once, which leaves a handle that was valid and no longer is.
  HENUM ended = WinBeginEnumWindows(HWND_DESKTOP);
  ASSERT_TRUE(WinEndEnumWindows(ended));
  MQINFO info;
  QMSG qmsg;
  CLASSINFO ci;
  const Call queueCalls[] = {
      {"WinDestroyMsgQueue", [&](ULONG h) { return !WinDestroyMsgQueue(h); }, PMERR_INVALID_HMQ},
      {"WinPostQueueMsg", [&](ULONG h) { return !WinPostQueueMsg(h, WM_USER, nullptr, nullptr); },
       PMERR_INVALID_HMQ},
      {"WinQueryQueueInfo", [&](ULONG h) { return !WinQueryQueueInfo(h, &info, sizeof info); },
       PMERR_INVALID_HMQ},
  };
  for (ULONG h : BadHandles(HandleKind::kQueue, hmq_, {deadQueue, hab_})) {
    // This probe protects the fixture: a random value that happened to name its queue would
    // otherwise reach WinDestroyMsgQueue in the table.
    if (WinQueryQueueInfo(h, &info, sizeof info)) continue;  // a live queue, hit by chance
    // The probe has just failed and left an error of its own. It is read and dropped here, so that
    // the first check below sees the error of the call under test.
    LastError();
    for (const Call& c : queueCalls) {
      EXPECT_TRUE(c.fails(h)) << c.name << " accepted 0x" << std::hex << h;
      EXPECT_EQ(LastError(), c.error) << c.name << " with 0x" << std::hex << h;
    }
  }
  // The window arguments are NULLHANDLE, which these calls take as a timer without a window or as
  // no filter, so the anchor block is the only thing to refuse. If WinGetMsg or WinWaitMsg
  // accepted a bad one, the test could wait there instead of failing.
  const Call anchorCalls[] = {
      {"WinTerminate", [&](ULONG h) { return !WinTerminate(h); }, PMERR_INVALID_HAB},
      {"WinCreateMsgQueue", [&](ULONG h) { return !WinCreateMsgQueue(h, 0); }, PMERR_INVALID_HAB},
      {"WinRegisterClass",
       [&](ULONG h) { return !WinRegisterClass(h, "Other", RecorderProc, 0, 0); },
       PMERR_INVALID_HAB},
      {"WinStartTimer", [&](ULONG h) { return !WinStartTimer(h, NULLHANDLE, 0, 10); },
       PMERR_INVALID_HAB},
      {"WinStopTimer", [&](ULONG h) { return !WinStopTimer(h, NULLHANDLE, 0x8000); },
       PMERR_INVALID_HAB},
      {"WinGetMsg", [&](ULONG h) { return !WinGetMsg(h, &qmsg, NULLHANDLE, 0, 0); },
       PMERR_INVALID_HAB},
      {"WinPeekMsg", [&](ULONG h) { return !WinPeekMsg(h, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE); },
       PMERR_INVALID_HAB},
      {"WinWaitMsg", [&](ULONG h) { return !WinWaitMsg(h, 0, 0); }, PMERR_INVALID_HAB},
      {"WinInSendMsg", [&](ULONG h) { return !WinInSendMsg(h); }, PMERR_INVALID_HAB},
  };
  for (ULONG h : BadHandles(HandleKind::kAnchor, hab_, {deadHab, hmq_})) {
    // The own anchor block is skipped because the first row would terminate it, and with it the
    // ground the fixture stands on.
    if (h == hab_) continue;
    for (const Call& c : anchorCalls) {
      // The refusals include that of WinTerminate for a block whose thread has already ended it,
      // so terminating twice is an error and not a silent success.
      EXPECT_TRUE(c.fails(h)) << c.name << " accepted 0x" << std::hex << h;
      // The error goes to the calling thread, whatever block it named.
      EXPECT_EQ(LastError(), c.error) << c.name << " with 0x" << std::hex << h;
    }
  }
  const Call enumCalls[] = {
      {"WinGetNextWindow", [&](ULONG h) { return !WinGetNextWindow(h); }, PMERR_INVALID_HENUM},
      {"WinEndEnumWindows", [&](ULONG h) { return !WinEndEnumWindows(h); }, PMERR_INVALID_HENUM},
  };
  // `ended` serves twice: as the stale handle itself and as the slot whose generation is raised by
  // 7. No filter is needed, as this test has no enumeration open that a random value could hit.
  for (ULONG h : BadHandles(HandleKind::kEnum, ended, {ended, hmq_})) {
    for (const Call& c : enumCalls) {
      // On `ended` the second row is a second WinEndEnumWindows for the same enumeration, which
      // must fail like the rest.
      EXPECT_TRUE(c.fails(h)) << c.name << " accepted 0x" << std::hex << h;
      EXPECT_EQ(LastError(), c.error) << c.name << " with 0x" << std::hex << h;
    }
  }
  // The class lookup and the post below need a working anchor block and queue, so they would fail
  // if one of the refused calls had ended either.
  EXPECT_TRUE(WinQueryClassInfo(hab_, kRecorder, &ci)) << "the own classes are still there";
  EXPECT_TRUE(WinPostQueueMsg(hmq_, WM_USER, nullptr, nullptr)) << "the own queue still works";
}

}  // namespace
}  // namespace pm::test
