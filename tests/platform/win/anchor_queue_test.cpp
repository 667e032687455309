// Anchor blocks, errors, message queues, system values, the desktop clock and alarms.
#include <gtest/gtest.h>
#include <pm/pm.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/win/win_fixture.h"
#include "platform/win/window_thread.h"

namespace pm::test {
namespace {

using Anchors = WinTest;

TEST_F(Anchors, EachThreadHasItsOwnAnchorBlockAndError) {
  // The fixture's thread already has its block, so a second call must answer the same handle.
  EXPECT_EQ(WinInitialize(0), hab_) << "initializing again keeps the block";
  EXPECT_EQ(WinInitialize(1), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_INVALID_FLAG);
  EXPECT_FALSE(WinIsWindow(hab_, 0x80001234));
  // The error is left unread on purpose: the other thread must not see it, and the last line of
  // the test must still find it.
  EXPECT_EQ(WinQueryWindow(0x80001234, QW_PARENT), NULLHANDLE);  // sets an error here...
  std::thread other([&] {
    HAB hab = WinInitialize(0);
    EXPECT_NE(hab, NULLHANDLE);
    EXPECT_NE(hab, hab_);
    EXPECT_EQ(WinGetLastError(hab), 0u) << "...that the other thread does not see";
    // A thread can end only its own block. The refusal is recorded in the block of the thread that
    // called, so it does not replace the error waiting in the first thread.
    EXPECT_FALSE(WinTerminate(hab_));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HAB);
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinTerminate(hab)) << "a terminated block is gone";
  });
  other.join();
  // Still the error from before the other thread ran, untouched by the errors made there.
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

TEST_F(Anchors, AnErrorCarriesItsSeverityAndIsClearedByReading) {
  EXPECT_EQ(WinQueryWindow(0x80001234, QW_PARENT), NULLHANDLE);
  ERRORID error = WinGetLastError(hab_);
  EXPECT_EQ(ERRORIDERROR(error), PMERR_INVALID_HWND);
  EXPECT_EQ(ERRORIDSEV(error), SEVERITY_ERROR);
  // The read above took the error, so a second one finds nothing.
  EXPECT_EQ(WinGetLastError(hab_), 0u);

  EXPECT_EQ(WinGetErrorInfo(hab_), nullptr) << "no error, no information";
  // Stopping a timer that was never started provides an error for the information block.
  EXPECT_FALSE(WinStopTimer(hab_, NULLHANDLE, 12345));
  PERRINFO info = WinGetErrorInfo(hab_);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->cbFixedErrInfo, sizeof(ERRINFO));
  EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_PARAMETER_OUT_OF_RANGE);
  ASSERT_GE(info->cDetailLevel, 1u);
  auto* base = reinterpret_cast<char*>(info);
  // Two steps, both counted from the start of the block: offaoffszMsg leads to an array of
  // offsets, and offsets[0] leads to the first message text.
  auto* offsets = reinterpret_cast<ULONG*>(base + info->offaoffszMsg);
  EXPECT_GT(std::strlen(base + offsets[0]), 0u);
  EXPECT_TRUE(WinFreeErrorInfo(info));
  EXPECT_EQ(WinGetLastError(hab_), 0u) << "reading the information cleared the error";
}

TEST_F(Anchors, TheQueueHoldsAsManyPostedMessagesAsItWasCreatedFor) {
  // A thread can have one queue, so the fixture's must go before one of a known size can be made.
  // The new handle takes its place in hmq_.
  ASSERT_TRUE(WinDestroyMsgQueue(hmq_));
  hmq_ = WinCreateMsgQueue(hab_, 5);
  ASSERT_NE(hmq_, NULLHANDLE);
  EXPECT_EQ(WinCreateMsgQueue(hab_, 5), NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_MSG_QUEUE_ALREADY_EXISTS);
  MQINFO info{};
  ASSERT_TRUE(WinQueryQueueInfo(hmq_, &info, sizeof info));
  EXPECT_EQ(info.cmsgs, 5u);
  EXPECT_EQ(info.pid, PID(getpid()));
  // Thread 1 is the main thread of the process, on which the test runs.
  EXPECT_EQ(info.tid, 1u);
  HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
  // Five posts fill the queue exactly, so the sixth is refused with an error and not dropped
  // silently.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(WinPostMsg(w, WM_USER + i, nullptr, nullptr)) << i;
  EXPECT_FALSE(WinPostMsg(w, WM_USER + 5, nullptr, nullptr));
  EXPECT_EQ(LastError(), PMERR_QUEUE_FULL);
  EXPECT_TRUE(WinPostMsg(w, WM_SEM2, MPFROMLONG(1), nullptr)) << "semaphore messages need no room";
  QMSG qmsg;
  // The range leaves out WM_SEM2, so the oldest ordinary message, WM_USER + 0, is the one taken,
  // and that frees one place.
  ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, ULONG(WM_USER));
  EXPECT_TRUE(WinPostMsg(w, WM_USER + 5, nullptr, nullptr)) << "room again after one was read";
}

TEST_F(Anchors, QueueSizesOutOfRangeAreRefused) {
  // Runs on a new thread because the fixture's already has a queue, which is a reason for refusal
  // of its own and would hide the check of the size.
  std::thread other([] {
    HAB hab = WinInitialize(0);
    EXPECT_EQ(WinCreateMsgQueue(hab, -1), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_QUEUE_TOO_LARGE);
    EXPECT_EQ(WinCreateMsgQueue(hab, 1 << 20), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_QUEUE_TOO_LARGE);
    EXPECT_EQ(WinCreateMsgQueue(hab + 1, 0), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HAB);
    WinTerminate(hab);
  });
  other.join();
}

TEST_F(Anchors, DestroyingTheQueueDestroysTheThreadsWindowsOnly) {
  HWND top = Make(HWND_DESKTOP, 0, 0, 50, 50);
  HWND child = Make(top, 0, 0, 10, 10);
  // An object window is never on the screen, but it belongs to the thread like the others and must
  // go with the queue.
  HWND object = Make(HWND_OBJECT, 0, 0, 0, 0, 0);
  // A second thread with a window and a queue of its own, which must outlive the queue destroyed
  // here.
  WindowThread other;
  EXPECT_EQ(WinQueryAnchorBlock(top), hab_);
  EXPECT_EQ(WinQueryAnchorBlock(other.hwnd()), other.hab());
  // The desktop window belongs to no thread of the test, and the answer for it is the caller's own
  // block.
  EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), hab_);
  // Drops the messages of creating the windows, so that the count below covers the destruction
  // alone.
  Log().Clear();
  ASSERT_TRUE(WinDestroyMsgQueue(hmq_));
  auto destroyed = Log().Only({WM_DESTROY});
  // One WM_DESTROY for each of top, child and object; a second one for the child, sent once
  // through its parent and once for itself, would make it four.
  ASSERT_EQ(destroyed.size(), 3u);
  for (HWND h : {top, child, object}) EXPECT_FALSE(WinIsWindow(hab_, h));
  EXPECT_TRUE(WinIsWindow(hab_, other.hwnd()));
  EXPECT_FALSE(WinPostQueueMsg(hmq_, WM_USER, nullptr, nullptr));
  EXPECT_EQ(LastError(), PMERR_INVALID_HMQ);
  // The anchor block is still valid here, so the missing queue is what makes the creation fail.
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, kRecorder, nullptr, 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                            0, nullptr, nullptr),
            NULLHANDLE);
  EXPECT_EQ(LastError(), PMERR_NO_MSG_QUEUE);
}

TEST_F(Anchors, SystemValuesDescribeTheDesktop) {
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
  // These depend on the look of the desktop, so they are only required to be above zero.
  for (LONG sv : {SV_CXBORDER, SV_CYBORDER, SV_CXSIZEBORDER, SV_CYSIZEBORDER, SV_CYTITLEBAR,
                  SV_CYMENU, SV_CXMINMAXBUTTON, SV_CYMINMAXBUTTON, SV_CXVSCROLL, SV_CYHSCROLL,
                  SV_CXICON, SV_CXPOINTER, SV_DBLCLKTIME, SV_CMOUSEBUTTONS, SV_CXFULLSCREEN})
    EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, sv), 0) << "system value " << sv;
  EXPECT_EQ(WinQuerySysValue(WinQueryDesktopWindow(hab_, 0), SV_CXSCREEN), 1024);
  // Zero could be a real value, so the error is what shows that the number was refused.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_EQ(WinQuerySysValue(HWND_OBJECT, SV_CXSCREEN), 0);
  EXPECT_EQ(LastError(), PMERR_INVALID_HWND);
}

// Uses no fixture, since it creates a desktop of its own with a size other than 1024 by 768.
TEST(SystemValues, TheScreenSizeIsTheDesktopsOwn) {
  EMUDESKTOPOPTIONS options{};
  options.cb = sizeof options;
  // The process id keeps test programs that run at the same time from sharing a desktop name.
  std::string name = "sv" + std::to_string(getpid());
  options.pszName = name.c_str();
  options.cxScreen = 640;
  options.cyScreen = 480;
  options.cMegabytes = 32;
  ASSERT_EQ(EmuCreateDesktop(&options), NO_ERROR);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
  RECTL r;
  // The window rectangle must agree with the system values. Its origin is at the bottom left, so
  // yTop is the height.
  EXPECT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &r));
  EXPECT_EQ(r.xRight, 640);
  EXPECT_EQ(r.yTop, 480);
  EXPECT_EQ(EmuEndDesktop(0), NO_ERROR);
}

TEST_F(Anchors, TheClockCountsMillisecondsSinceTheDesktopStarted) {
  ULONG first = WinGetCurrentTime(hab_);
  EXPECT_LT(first, 60000u) << "the desktop started moments ago";
  // The loop below spins until the clock moves, which takes as long as one step of it; the last
  // check keeps that step under a second.
  ULONG later = first;
  while (later == first) later = WinGetCurrentTime(hab_);
  EXPECT_GT(later, first);
  EXPECT_LT(later - first, 1000u);
}

TEST_F(Anchors, EachAlarmSoundsItsOwnToneIntoTheBeepLog) {
  ULONG seq = 0;
  EMUBEEP before[1];
  // Asks for no entries, only for the position the log has reached, so that the later query starts
  // behind beeps made earlier.
  EmuQueryBeepLog(0, before, 0, &seq);
  struct Case {
    ULONG kind;
    LONG freq, duration;
  } cases[] = {{WA_WARNING, SV_WARNINGFREQ, SV_WARNINGDURATION},
               {WA_NOTE, SV_NOTEFREQ, SV_NOTEDURATION},
               {WA_ERROR, SV_ERRORFREQ, SV_ERRORDURATION}};
  for (const Case& c : cases) EXPECT_TRUE(WinAlarm(HWND_DESKTOP, c.kind));
  // An unknown alarm must fail without a sound; the count of exactly 3 below would show an extra
  // beep.
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 7));
  EXPECT_EQ(LastError(), PMERR_PARAMETER_OUT_OF_RANGE);
  EMUBEEP beeps[8];
  ULONG n = 0;
  ASSERT_EQ(EmuQueryBeepLog(seq, beeps, 8, &n), NO_ERROR);
  ASSERT_EQ(n, 3u);
  // The log keeps the order of the calls, so beep i belongs to case i and is compared with the
  // system values for that alarm.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(LONG(beeps[i].ulFrequency), WinQuerySysValue(HWND_DESKTOP, cases[i].freq));
    EXPECT_EQ(LONG(beeps[i].ulDuration), WinQuerySysValue(HWND_DESKTOP, cases[i].duration));
    EXPECT_EQ(beeps[i].pid, PID(getpid()));
  }
  // Compares all three pairs, because equal tones would let mixed-up alarms pass the loop above.
  EXPECT_NE(beeps[0].ulFrequency, beeps[1].ulFrequency);
  EXPECT_NE(beeps[1].ulFrequency, beeps[2].ulFrequency);
  EXPECT_NE(beeps[0].ulFrequency, beeps[2].ulFrequency);
}

}  // namespace
}  // namespace pm::test
