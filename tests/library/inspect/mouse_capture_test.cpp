// The mouse capture of a subclassed window, in programs that load libvimb.so: its triggers,
// what the window is told and what it no longer sees, its end, a second program taking the
// service over, and a pointer that cannot be set.
#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/shared_data.h"
#include "inspect_fixture.h"
#include "support/dialog_thread.h"
#include "support/wait.h"

namespace vimb::test {
namespace {

// Button 1 down captures, button 2 down releases.
constexpr char kStart[] = "0x71";
constexpr char kEnd[] = "0x74";

class MouseCaptureTest : public InspectTest {
 protected:
  Child StartCapture(const std::string& name, LONG x, LONG y, int pointerId = 102) {
    Child c = StartChild({"mouse_capture", name, std::to_string(x), std::to_string(y), kStart, kEnd,
                          std::to_string(pointerId)},
                         true);
    EXPECT_EQ(c.report->result.load(), ULONG_PTR(1)) << "the end trigger's index";
    EXPECT_NE(c.report->proc[1], c.report->proc[0]) << "not subclassed";
    return c;
  }

  static std::vector<ULONG> Notes(const Child& c) {
    std::vector<ULONG> bits;
    for (const InspectMsg& m : c.report->Of(c.Window(0), {WM_SEM1}))
      bits.push_back(ULONG(LONGFROMMP(m.mp1)));
    return bits;
  }

  static bool WaitNotes(const Child& c, size_t n) {
    return pm::test::WaitUntil([&] { return Notes(c).size() >= n; });
  }

  static void Press(LONG x, LONG y, ULONG buttons) {
    ASSERT_EQ(EmuInjectMouse(x, y, buttons), NO_ERROR);
    ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  }

  static size_t Seen(const Child& c, ULONG msg) { return c.report->Of(c.Window(0), {msg}).size(); }

  static HPOINTER Arrow() { return WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE); }

  // How many report boxes process pid shows now.
  static size_t ReportBoxes(pid_t pid) {
    size_t n = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND h = WinGetNextWindow(henum); h; h = WinGetNextWindow(henum)) {
      PID owner = 0;
      TID tid = 0;
      CHAR title[64] = {};
      WinQueryWindowText(h, sizeof title, title);
      if (WinQueryWindowProcess(h, &owner, &tid) && owner == PID(pid) &&
          std::string(title) == "Utility .dll Error")
        ++n;
    }
    WinEndEnumWindows(henum);
    return n;
  }
};

TEST_F(MouseCaptureTest, TheStartTriggerCapturesMovesAreReportedAndTheEndTriggerReleases) {
  Child m = StartCapture("M1", 100, 100);
  Press(120, 120, EMU_BUTTON1);
  ASSERT_TRUE(WaitNotes(m, 1));
  EXPECT_EQ(Notes(m)[0], ULONG(MOUSE_CAPTURED));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), m.Window(0));
  EXPECT_EQ(Seen(m, WM_BUTTON1DOWN), 0u) << "the window saw the press that captured";
  EXPECT_TRUE(ShowsResourcePointer()) << "the capture pointer";
  Press(120, 120, 0);

  // Far from the window, its moves come to it as notifications only.
  size_t moves = Seen(m, WM_MOUSEMOVE);
  Press(600, 500, 0);
  Press(610, 505, 0);
  ASSERT_TRUE(WaitNotes(m, 2));
  EXPECT_EQ(Notes(m)[1] & MOUSE_MOVED, ULONG(MOUSE_MOVED));
  EXPECT_EQ(Seen(m, WM_MOUSEMOVE), moves);
  EXPECT_TRUE(ShowsResourcePointer());

  Press(610, 505, EMU_BUTTON2);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return (Notes(m).back() & MOUSE_RELEASED) != 0; }));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), Arrow());
  Press(610, 505, 0);
  size_t notes = Notes(m).size();
  moves = Seen(m, WM_MOUSEMOVE);
  Press(620, 500, 0);
  Press(130, 125, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return Seen(m, WM_MOUSEMOVE) > moves; }))
      << "not captured, the window's own procedure has its moves again";
  EXPECT_EQ(Notes(m).size(), notes);
}

TEST_F(MouseCaptureTest, TermGivesTheProcedureBackAndReleasesACaptureStillHeld) {
  EXPECT_EQ(WinMouseTerm(), ULONG_PTR(0)) << "nothing subclassed in this process";
  Child m = StartCapture("M1", 100, 100);
  Press(120, 120, EMU_BUTTON1);
  Press(120, 120, 0);
  ASSERT_TRUE(WaitNotes(m, 1));
  ASSERT_EQ(WinQueryCapture(HWND_DESKTOP), m.Window(0));

  EXPECT_EQ(Command(m, kMouseTerm), reinterpret_cast<ULONG_PTR>(m.report->proc[1]))
      << "the capture's procedure, which the window's own replaced";
  EXPECT_EQ(m.report->proc[2], m.report->proc[0]);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(Command(m, kMouseTerm), ULONG_PTR(0)) << "a second end has nothing left to do";

  Press(130, 120, EMU_BUTTON1);
  Press(130, 120, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return Seen(m, WM_BUTTON1DOWN) == 1; }));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(MouseCaptureTest, ASecondProgramTakesTheServiceOverWithoutBreakingTheFirst) {
  Child first = StartCapture("M1", 100, 100);
  Child second = StartCapture("M2", 400, 100);
  // The first window goes on with its own procedure: its input arrives and captures nothing.
  Press(120, 120, EMU_BUTTON1);
  Press(120, 120, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return Seen(first, WM_BUTTON1DOWN) == 1; }));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_TRUE(Notes(first).empty());

  Press(420, 120, EMU_BUTTON1);
  Press(420, 120, 0);
  ASSERT_TRUE(WaitNotes(second, 1));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), second.Window(0));

  // The first one's end gives it its own procedure back and leaves the second's capture be.
  EXPECT_NE(Command(first, kMouseTerm), ULONG_PTR(0));
  EXPECT_EQ(first.report->proc[2], first.report->proc[0]);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), second.Window(0));
  Press(600, 600, EMU_BUTTON2);
  Press(600, 600, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return (Notes(second).back() & MOUSE_RELEASED) != 0; }));
  EXPECT_TRUE(Notes(first).empty());
}

ULONG gOwnCalls = 0;

MRESULT EXPENTRY CountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 7) ++gOwnCalls;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MouseCaptureTest, InitialisingOneWindowTwiceKeepsItsOwnProcedureUnderneath) {
  HAB hab = WinInitialize(0);
  ASSERT_TRUE(WinCreateMsgQueue(hab, 0));
  ASSERT_TRUE(WinRegisterClass(hab, "Counting", CountingProc, 0, 0));
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Counting", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP,
                              1, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(WinMouseInit(hwnd, 0, SPTR_ARROW, WM_BUTTON1DOWN, 0, 0, WM_BUTTON1UP, 0, 0), 1);
  EXPECT_EQ(WinMouseInit(hwnd, 0, SPTR_ARROW, WM_BUTTON1DOWN, 0, 0, WM_BUTTON1UP, 0, 0), 1);
  WinSendMsg(hwnd, WM_USER + 7, nullptr, nullptr);
  EXPECT_EQ(gOwnCalls, 1u) << "the capture passes the window's messages on to its own procedure";
  EXPECT_EQ(WinMouseTerm(), reinterpret_cast<ULONG_PTR>(WinMouseCallback));
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWP_PFNWP)), CountingProc);
}

TEST_F(MouseCaptureTest, AWindowDestroyedBeforeTheEndIsForgottenWithoutAReport) {
  struct Case {
    std::vector<bool> destroyed;  // of the windows subclassed, in order
    bool procedureBack;           // the result names the procedure of a window given back
  } cases[] = {{{true}, false}, {{true, false}, true}, {{false, true}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.destroyed.size() << " windows, first destroyed " << c.destroyed[0]);
    pm::test::DialogThread ui;
    std::vector<HWND> windows;
    ui.Run([&] {
      WinRegisterClass(ui.Hab(), "Counting", CountingProc, 0, 0);
      for (size_t i = 0; i < c.destroyed.size(); ++i) {
        HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Counting", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                    HWND_TOP, ULONG(i + 1), nullptr, nullptr);
        WinMouseInit(hwnd, 0, SPTR_ARROW, WM_BUTTON1DOWN, 0, 0, WM_BUTTON1UP, 0, 0);
        windows.push_back(hwnd);
      }
      for (size_t i = 0; i < windows.size(); ++i)
        if (c.destroyed[i]) WinDestroyWindow(windows[i]);
    });
    ASSERT_EQ(windows.size(), c.destroyed.size());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ULONG_PTR term = 1;
      ui.Start([&] {
        term = WinMouseTerm();
        return ULONG(0);
      });
      std::optional<ULONG> result;
      HWND box = NULLHANDLE;
      pm::test::WaitUntil(
          [&] {
            result = ui.Result(std::chrono::milliseconds(0));
            if (!result && ShowsReportBox(getpid())) box = WaitForReportBox(getpid());
            return result || box;
          },
          std::chrono::seconds(20));
      if (box) {
        ADD_FAILURE() << "unexpected report: " << BoxText(box);
        ClickBoxButton(box, MBID_NO);
        result = ui.Result(std::chrono::seconds(20));
      }
      ASSERT_TRUE(result) << "WinMouseTerm did not end";
      ULONG_PTR expected =
          round == 0 && c.procedureBack ? reinterpret_cast<ULONG_PTR>(WinMouseCallback) : 0;
      EXPECT_EQ(term, expected) << "a second end has nothing left to do";
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      if (c.destroyed[i]) continue;
      EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(windows[i], QWP_PFNWP)), CountingProc);
      ui.Run([&] { WinDestroyWindow(windows[i]); });
    }
  }
}

TEST_F(MouseCaptureTest, ASystemPointerThatDoesNotExistIsReportedAndThePointerStays) {
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
  pm::test::DialogThread ui;
  HWND hwnd = NULLHANDLE;
  ui.Run([&] {
    WinRegisterClass(ui.Hab(), "Counting", CountingProc, 0, 0);
    hwnd = WinCreateWindow(HWND_DESKTOP, "Counting", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                           nullptr, nullptr);
  });
  ASSERT_TRUE(hwnd);
  for (LONG sysPointerId : {LONG(-1), LONG(9999)}) {
    SCOPED_TRACE(sysPointerId);
    SHORT endIndex = -1;
    ui.Start([&] {
      endIndex =
          WinMouseInit(hwnd, 0, SHORT(sysPointerId), WM_BUTTON1DOWN, 0, 0, WM_BUTTON2DOWN, 0, 0);
      return ULONG(0);
    });
    std::optional<ULONG> done;
    HWND box = NULLHANDLE;
    pm::test::WaitUntil(
        [&] {
          done = ui.Result(std::chrono::milliseconds(0));
          if (!done && ShowsReportBox(getpid())) box = WaitForReportBox(getpid());
          return done || box;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(box) << "no report";
    if (box) {
      EXPECT_NE(BoxText(box).find("Error in WinMouseInit()-4."), std::string::npos) << BoxText(box);
      ClickBoxButton(box, MBID_NO);
      done = ui.Result(std::chrono::seconds(20));
    }
    ASSERT_TRUE(done) << "WinMouseInit did not end";
    EXPECT_EQ(endIndex, 1) << "the service runs all the same";
    // Input over the window shows the mode's pointer, and the end trigger restores it.
    for (ULONG msg : {ULONG(WM_MOUSEMOVE), ULONG(WM_BUTTON2DOWN), ULONG(WM_MOUSEMOVE)}) {
      ui.Run([&] { WinSendMsg(hwnd, msg, MPFROM2SHORT(5, 5), MPFROM2SHORT(HT_NORMAL, 0)); });
      EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), arrow) << std::hex << msg;
    }
  }
  ui.Run([&] {
    WinMouseTerm();
    WinDestroyWindow(hwnd);
  });
}

TEST_F(MouseCaptureTest, APointerThatCannotBeSetIsReportedOnceNotOnEveryMessage) {
  Child m = StartCapture("M1", 100, 100);
  SharedData* data = SharedDataGet();
  ASSERT_NE(data, nullptr);
  data->mouseCapture.currentPointer = 0x7FFF1234;  // no pointer
  for (LONG x = 110; x < 150; x += 5) Press(x, 120, 0);
  HWND box = WaitForReportBox(m.pid);
  ASSERT_NE(box, NULLHANDLE);
  EXPECT_NE(BoxText(box).find("Error in WinMouseCaptureCallback()-3."), std::string::npos)
      << BoxText(box);
  // More input while the box is up reaches the window without another box.
  size_t moves = Seen(m, WM_MOUSEMOVE);
  for (LONG x = 110; x < 150; x += 5) Press(x, 125, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return Seen(m, WM_MOUSEMOVE) > moves; }));
  EXPECT_EQ(ReportBoxes(m.pid), 1u);
  ClickBoxButton(box, MBID_NO);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return !ShowsReportBox(m.pid); }));
  std::vector<EMUBEEP> beeps = BeepsOf(m.pid);
  ULONG last = beeps.empty() ? 0 : beeps.back().ulSeq;
  moves = Seen(m, WM_MOUSEMOVE);
  for (LONG x = 110; x < 150; x += 5) Press(x, 130, 0);
  EXPECT_TRUE(pm::test::WaitUntil([&] { return Seen(m, WM_MOUSEMOVE) > moves; }));
  EXPECT_FALSE(ShowsReportBox(m.pid));
  EXPECT_TRUE(BeepsOf(m.pid, last).empty()) << "the failure was reported again";
}

}  // namespace
}  // namespace vimb::test
