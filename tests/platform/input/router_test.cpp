// The input router: which window gets mouse and keyboard input and with which parameters, one
// event after the other, as PM delivers them; activation by a click, also across processes; and
// a program that does not take its input does not stop the input of the others.
#include <gtest/gtest.h>
#include <pm/pm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "input/input_root.h"
#include "platform/input/child_log.h"
#include "platform/input/ui_thread.h"
#include "support/desktop_fixture.h"
#include "support/wait.h"

namespace pm::test {
namespace {

// The filter for ui.Messages(). WM_HITTEST is left out, so a window that was merely asked about
// the pointer still counts as having received no mouse input; the hit test case asks for that
// message separately.
const std::vector<ULONG> kMouse = {WM_MOUSEMOVE,    WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK,
                                   WM_BUTTON1CLICK, WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2CLICK};

// A message as the tables below expect it: mouse messages as (x, y, hit test, flags).
struct Expected {
  ULONG msg;
  // Relative to the receiving window's lower left corner, and signed because a captured pointer
  // can lie to the left of it or below it.
  SHORT x, y;
  USHORT hit, fs;
};

// The size check comes first because the loop indexes both lists by the same i. A failed ASSERT
// leaves this helper but not the test that called it.
void ExpectMouse(const std::vector<Received>& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(got[i].msg, want[i].msg);
    // SHORT1FROMMP yields an unsigned half, so the cast restores the sign: -60 travels as 65476
    // and becomes -60 again.
    EXPECT_EQ(SHORT(SHORT1FROMMP(got[i].mp1)), want[i].x);
    EXPECT_EQ(SHORT(SHORT2FROMMP(got[i].mp1)), want[i].y);
    EXPECT_EQ(SHORT1FROMMP(got[i].mp2), want[i].hit);
    EXPECT_EQ(SHORT2FROMMP(got[i].mp2), want[i].fs);
  }
}

// Guards gLastRecorded, which the platform writes through the hook while the test's thread reads
// it.
std::mutex gRecordMutex;
QMSG gLastRecorded{};

// Copies the whole message, since the pointer belongs to the caller of the hook, and overwrites
// the previous one. A test must therefore let the input go idle before it reads the result.
VOID EXPENTRY RecordLast(HAB, PQMSG pqmsg) {
  std::lock_guard guard(gRecordMutex);
  gLastRecorded = *pqmsg;
}

QMSG LastRecorded() {
  std::lock_guard guard(gRecordMutex);
  return gLastRecorded;
}

// Takes {x, y, buttons held} states, not events: a press is a state with the button set, a release
// the next one without it. {120, 130, 0}, {120, 130, EMU_BUTTON1}, {120, 130, 0} becomes a move, a
// press and a release. The ASSERT stops the remaining states after a failure, but the calling test
// runs on.
void Inject(std::initializer_list<std::array<LONG, 3>> states) {
  for (const auto& s : states) ASSERT_EQ(EmuInjectMouse(s[0], s[1], ULONG(s[2])), NO_ERROR);
}

TEST_F(DesktopTest, MouseInputGoesToTheWindowUnderThePointerInItsCoordinates) {
  UiThread ui;
  HWND frame = ui.Create(HWND_DESKTOP, 100, 100, 200, 150);
  // The child's origin is at (110, 120) on the desktop, so the pointer at (120, 130) is (10, 10)
  // in the child, while (150, 200) lies above the child and is (50, 100) in the frame.
  HWND child = ui.Create(frame, 10, 20, 50, 50);
  // Taken before the first injection so that it is a lower bound for the message times checked
  // below.
  ULONG start = WinGetCurrentTime(0);
  Inject({{150, 200, 0}});
  // Pressed between the two moves and not released: the frame's move carries no flags, and what
  // the child gets afterwards carries KC_SHIFT.
  ASSERT_EQ(EmuInjectKey(VK_SHIFT, 0x2A, 0, TRUE), NO_ERROR);
  Inject({{120, 130, 0}, {120, 130, EMU_BUTTON1}, {120, 130, 0}});
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);

  ExpectMouse(ui.Messages(frame, kMouse), {{WM_MOUSEMOVE, 50, 100, HT_NORMAL, 0}});
  auto got = ui.Messages(child, kMouse);
  // The press and the release repeat the position of the move, so no further WM_MOUSEMOVE comes
  // between them.
  ExpectMouse(got, {{WM_MOUSEMOVE, 10, 10, HT_NORMAL, KC_SHIFT},
                    {WM_BUTTON1DOWN, 10, 10, HT_NORMAL, KC_SHIFT},
                    {WM_BUTTON1UP, 10, 10, HT_NORMAL, KC_SHIFT},
                    {WM_BUTTON1CLICK, 10, 10, HT_NORMAL, KC_SHIFT}});
  for (const Received& r : got) {
    // The queue message carries the pointer in desktop coordinates and the input's time.
    EXPECT_EQ(r.pos.x, 120);
    EXPECT_EQ(r.pos.y, 130);
    EXPECT_GE(r.time, start);
    EXPECT_LE(r.time, WinGetCurrentTime(0));
  }
  POINTL ptl;
  ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &ptl));
  EXPECT_EQ(ptl.x, 120);
  EXPECT_EQ(ptl.y, 130);
}

TEST_F(DesktopTest, ADoubleClickReachesTheWindowAsPmReportsIt) {
  UiThread ui;
  HWND w = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  // The second press is one pel off in both directions and still counts as a double click. The
  // shift gives a move of its own first, then WM_BUTTON1DBLCLK in place of a second
  // WM_BUTTON1DOWN, and the last release makes no second click.
  Inject({{50, 50, 0}, {50, 50, EMU_BUTTON1}, {50, 50, 0}, {51, 49, EMU_BUTTON1}, {51, 49, 0}});
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  std::vector<ULONG> msgs;
  for (const Received& r : ui.Messages(w, kMouse)) msgs.push_back(r.msg);
  EXPECT_EQ(msgs, (std::vector<ULONG>{WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK,
                                      WM_MOUSEMOVE, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
}

TEST_F(DesktopTest, TheCaptureWindowGetsTheMouseWhereverThePointerIs) {
  UiThread ui;
  HWND frame = ui.Create(HWND_DESKTOP, 100, 100, 200, 150);
  HWND child = ui.Create(frame, 10, 20, 50, 50);
  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, child));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), child);
  // None of these points is over the child, whose origin is at (110, 120). 600 - 110 = 490 and 500
  // - 120 = 380; the last point gives 50 - 110 = -60 and 10 - 120 = -110.
  Inject({{600, 500, 0}, {600, 500, EMU_BUTTON2}, {600, 500, 0}, {50, 10, 0}});
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  ExpectMouse(ui.Messages(child, kMouse), {{WM_MOUSEMOVE, 490, 380, HT_NORMAL, 0},
                                           {WM_BUTTON2DOWN, 490, 380, HT_NORMAL, 0},
                                           {WM_BUTTON2UP, 490, 380, HT_NORMAL, 0},
                                           {WM_BUTTON2CLICK, 490, 380, HT_NORMAL, 0},
                                           {WM_MOUSEMOVE, -60, -110, HT_NORMAL, 0}});
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), HWND(0)) << "a captured press activates nothing";

  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
  Inject({{150, 200, 0}});
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  // The log keeps what the frame has received since it was created, so this single move also shows
  // that nothing reached the frame during the capture.
  ExpectMouse(ui.Messages(frame, kMouse), {{WM_MOUSEMOVE, 50, 100, HT_NORMAL, 0}});

  ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, child));
  // Run on the ui thread because a window is destroyed by the thread that created it.
  ui.Run([&] { WinDestroyWindow(child); });
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), HWND(0)) << "the capture died with its window";
  EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, child));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), ULONG(PMERR_INVALID_HWND));
  EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, HWND_OBJECT));
  EXPECT_FALSE(WinSetCapture(HWND(0x4242), frame));
}

TEST_F(DesktopTest, HitTestingPassesTransparentWindowsAndDiscardsDisabledOnes) {
  UiThread ui;
  HWND frame = ui.Create(HWND_DESKTOP, 100, 100, 300, 300);
  HWND under = ui.Create(frame, 10, 10, 100, 100);
  // Has the same origin as the window beneath it, so (120, 120) is (10, 10) in both and the two
  // answers can be compared directly.
  HWND glass = ui.Create(frame, 10, 10, 50, 50, WS_VISIBLE, {false, HT_TRANSPARENT, {}}, true);
  HWND disabled = ui.Create(frame, 200, 200, 50, 50, WS_VISIBLE | WS_DISABLED);
  // This window is not disabled itself; what keeps the mouse from it is its disabled parent.
  HWND inDisabled = ui.Create(disabled, 0, 0, 50, 50);
  HWND discarding = ui.Create(frame, 200, 10, 50, 50, WS_VISIBLE, {false, HT_DISCARD, {}}, true);
  // The fourth state changes position and button at once, which the frame sees as a move followed
  // by a press at the new place.
  Inject({{120, 120, 0},  // over the transparent window: to the one beneath
          {310, 310, 0},  // over a window inside a disabled one
          {320, 120, 0},  // over a window that discards
          {250, 250, EMU_BUTTON1},
          {250, 250, 0}});  // the frame itself
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);

  auto hitTests = ui.Messages(glass, {WM_HITTEST});
  ASSERT_EQ(hitTests.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(hitTests[0].mp1), 10);
  EXPECT_EQ(SHORT2FROMMP(hitTests[0].mp1), 10);
  EXPECT_TRUE(ui.Messages(glass, kMouse).empty());
  ExpectMouse(ui.Messages(under, kMouse), {{WM_MOUSEMOVE, 10, 10, HT_NORMAL, 0}});
  EXPECT_TRUE(ui.Messages(disabled, kMouse).empty());
  EXPECT_TRUE(ui.Messages(inDisabled, kMouse).empty());
  EXPECT_EQ(ui.Messages(discarding, {WM_HITTEST}).size(), 1u);
  EXPECT_TRUE(ui.Messages(discarding, kMouse).empty());
  // Input refused by the disabled and the discarding window is dropped, not handed to their
  // parent: otherwise the frame would also have moves at (210, 210) and (220, 20).
  ExpectMouse(ui.Messages(frame, kMouse), {{WM_MOUSEMOVE, 150, 150, HT_NORMAL, 0},
                                           {WM_BUTTON1DOWN, 150, 150, HT_NORMAL, 0},
                                           {WM_BUTTON1UP, 150, 150, HT_NORMAL, 0},
                                           {WM_BUTTON1CLICK, 150, 150, HT_NORMAL, 0}});
}

TEST_F(DesktopTest, KeysGoToTheFocusWindowElseToTheActiveWindow) {
  UiThread ui;
  HWND top = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND inner = ui.Create(top, 10, 10, 20, 20);
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, inner); });
  ASSERT_EQ(EmuInjectKey(VK_ENTER, 0x1C, '\r', TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(VK_ENTER, 0x1C, '\r', FALSE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  auto chars = ui.Messages(inner, {WM_CHAR});
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].mp1, MPFROMSH2CH(KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE, 1, 0x1C));
  EXPECT_EQ(chars[0].mp2, MPFROM2SHORT('\r', VK_ENTER));
  // The release carries no KC_CHAR. KC_PREVDOWN says the key was down before, and KC_LONEKEY that
  // no other key came between its press and its release.
  EXPECT_EQ(
      chars[1].mp1,
      MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN | KC_LONEKEY, 1, 0x1C));

  // Without a focus window the active window gets the keys; without either, nobody.
  ui.Run([&] { WinFocusChange(HWND_DESKTOP, NULLHANDLE, FC_NOSETACTIVE); });
  // FC_NOSETACTIVE takes the focus away without touching the activation. Were top no longer
  // active, the next key would have no window to fall back on.
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top);
  ASSERT_EQ(EmuInjectKey(0, 0x30, 'b', TRUE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  auto atTop = ui.Messages(top, {WM_CHAR});
  ASSERT_EQ(atTop.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(atTop[0].mp2), 'b');

  HAB hab = WinInitialize(0);
  // A key routed to no window appears in no window's log, so a journal record hook is used to see
  // it and the hwnd it was given.
  ASSERT_TRUE(WinSetHook(hab, NULLHANDLE, HK_JOURNALRECORD,
                         reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(RecordLast)), 0));
  // Takes inner, its child, down with it, which leaves neither a focus window nor an active one.
  ui.Run([&] { WinDestroyWindow(top); });
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), HWND(0));
  ASSERT_EQ(EmuInjectKey(0, 0x2E, 'c', TRUE), NO_ERROR);
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  QMSG last = LastRecorded();
  // Checked along with hwnd because gLastRecorded starts zeroed: a hook that never ran would also
  // show a window handle of 0.
  EXPECT_EQ(SHORT1FROMMP(last.mp2), 'c');
  EXPECT_EQ(last.hwnd, HWND(0)) << "routed to no window";
  EXPECT_EQ(ui.Messages(inner, {WM_CHAR}).size(), 2u);
}

TEST_F(DesktopTest, TheNextEventWaitsUntilTheProgramHasProcessedTheLastOne) {
  UiThread ui;
  HWND top = ui.Create(HWND_DESKTOP, 0, 0, 200, 200);
  std::promise<void> gate;
  HWND entry =
      ui.Create(top, 50, 50, 50, 50, WS_VISIBLE, {true, HT_NORMAL, gate.get_future().share()});
  ui.Run([&] { WinSetFocus(HWND_DESKTOP, top); });
  // The press makes the entry window the focus window, once the program gets round to it; the
  // key typed right after it must go there, not to the window that had the focus before.
  Inject({{60, 60, 0}, {60, 60, EMU_BUTTON1}});
  ASSERT_EQ(EmuInjectKey(0, 0x2D, 'x', TRUE), NO_ERROR);
  // The gate opens after the entry window has logged the press, and by then the key is already
  // injected. A router that chose the key's target at injection would have sent it to top.
  ASSERT_TRUE(ui.WaitFor(entry, WM_BUTTON1DOWN));
  gate.set_value();
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  EXPECT_EQ(ui.Messages(entry, {WM_CHAR}).size(), 1u);
  EXPECT_TRUE(ui.Messages(top, {WM_CHAR}).empty());
}

TEST_F(DesktopTest, AProgramThatTakesNoInputDoesNotStopTheInputOfOthers) {
  UiThread hung, alive;
  HWND stuck = hung.Create(HWND_DESKTOP, 0, 0, 100, 100);
  HWND focus = alive.Create(HWND_DESKTOP, 300, 300, 100, 100);
  alive.Run([&] { WinSetFocus(HWND_DESKTOP, focus); });
  hung.Block();
  Inject({{50, 50, 0}});
  ASSERT_EQ(EmuInjectKey(0, 0x25, 'k', TRUE), NO_ERROR);
  EXPECT_TRUE(alive.WaitFor(focus, WM_CHAR)) << "the key waits behind the hung program";
  // The order of these two calls matters: the first one takes the report of the timeout, so the
  // second finds nothing left to tell.
  EXPECT_EQ(EmuWaitInputIdle(5000), ERROR_TIMEOUT) << "the move was not taken";
  EXPECT_EQ(EmuWaitInputIdle(5000), NO_ERROR) << "and is told once";
  EXPECT_EQ(input::Input().delivery.timeouts, 1u) << "the router gave up on it once";
  // Must be checked before Unblock(), after which the move does arrive.
  EXPECT_TRUE(hung.Messages(stuck, {WM_MOUSEMOVE}).empty());
  hung.Unblock();
  EXPECT_TRUE(hung.WaitFor(stuck, WM_MOUSEMOVE)) << "the move stays for when it comes back";
}

// Counted on the poller's thread and read on the test's.
std::atomic<int> gPeekedChars{0};

MRESULT EXPENTRY CountCharsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR) ++gPeekedChars;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(DesktopTest, AThreadThatPeeksForItsInputGetsTheNextEventAtOnce) {
  // The thread polls its queue between pieces of work of its own and never waits in WinGetMsg.
  std::atomic<bool> stop{false};
  std::atomic<HWND> window{0};
  std::thread poller([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "PeekingWindow", CountCharsProc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "PeekingWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0,
                                HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, hwnd);
    // Published after the focus is set, so that the keys, injected once the test sees the handle,
    // have a window to go to.
    window = hwnd;
    while (!stop) {
      QMSG qmsg;
      if (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab, &qmsg);
      else
        DosSleep(1);
    }
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  ASSERT_TRUE(WaitUntil([&] { return window.load() != 0; }));
  for (ULONG chr : {'a', 'b', 'c', 'd', 'e'}) {
    ASSERT_EQ(EmuInjectKey(0, 0, chr, TRUE), NO_ERROR);
    ASSERT_EQ(EmuInjectKey(0, 0, chr, FALSE), NO_ERROR);
  }
  EXPECT_EQ(EmuWaitInputIdle(20000), NO_ERROR);
  // Five characters, each pressed and released, make ten WM_CHAR messages.
  EXPECT_EQ(gPeekedChars.load(), 10);
  // The count of keys alone would not prove the point, as they could also arrive after the router
  // had given up waiting for each one.
  EXPECT_EQ(input::Input().delivery.timeouts, 0u)
      << "the router waited for the thread's timeout instead of its next WinPeekMsg";
  stop = true;
  // The lambda refers to stop and window on this stack, so the thread has to end before they do.
  poller.join();
}

TEST_F(DesktopTest, WaitingForIdleInputAnswersWhatIsSentToTheWaitingThread) {
  // This thread's window is active; the click activates another one, which sends this thread
  // WM_ACTIVATE while it waits.
  HAB hab = WinInitialize(0);
  // A thread needs a message queue before it can own a window and be sent messages.
  ASSERT_NE(WinCreateMsgQueue(hab, 0), HMQ(0));
  ASSERT_TRUE(WinRegisterClass(hab, "WaiterWindow", WinDefWindowProc, 0, 0));
  HWND mine = WinCreateWindow(HWND_DESKTOP, "WaiterWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0,
                              HWND_TOP, 0, nullptr, nullptr);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, mine));
  UiThread ui;
  HWND other = ui.Create(HWND_DESKTOP, 200, 200, 100, 100);
  Inject({{250, 250, EMU_BUTTON1}, {250, 250, 0}});
  // If the wait did not answer sent messages, the WM_ACTIVATE to this thread would go unanswered
  // and the activation by the click could not finish within the time.
  EXPECT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  // Gone before the other thread ends, so that its last activations need no answer from here.
  WinDestroyWindow(mine);
}

TEST_F(DesktopTest, AClickOnAWindowOfAnotherProcessActivatesItAndGivesItTheFocus) {
  UiThread ui;
  HWND mine = ui.Create(HWND_DESKTOP, 0, 0, 100, 100);
  ui.Run([&] { WinSetActiveWindow(HWND_DESKTOP, mine); });
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), mine);
  ChildLog* log = CreateChildLog("other");
  ASSERT_NE(log, nullptr);
  ASSERT_GT(SpawnChild({"input_window", "other", "300", "300", "100", "100"}), 0);
  // The child raises ready after filling in its fields, so hwnd may be read only after this wait.
  ASSERT_TRUE(WaitUntil([&] { return log->ready.load() != 0; }));
  HWND other = log->hwnd;

  Inject({{350, 340, 0}, {350, 340, EMU_BUTTON1}, {350, 340, 0}});
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);

  // Activation and focus come before the press that caused them, then the click.
  ASSERT_TRUE(WaitUntil([&] { return log->Of({WM_BUTTON1CLICK}).size() == 1; }));
  auto got = log->Of(
      {WM_MOUSEMOVE, WM_ACTIVATE, WM_SETFOCUS, WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK});
  std::vector<ULONG> msgs(got.size());
  std::transform(got.begin(), got.end(), msgs.begin(), [](const LoggedMsg& m) { return m.msg; });
  EXPECT_EQ(msgs, (std::vector<ULONG>{WM_MOUSEMOVE, WM_ACTIVATE, WM_SETFOCUS, WM_BUTTON1DOWN,
                                      WM_BUTTON1UP, WM_BUTTON1CLICK}));
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(SHORT1FROMMP(got[1].mp1), TRUE) << "activated";
  EXPECT_EQ(LONGFROMMP(got[2].mp2), ULONG(TRUE)) << "gains the focus";
  // The child's window is at (300, 300), so the press at (350, 340) is (50, 40) in it.
  EXPECT_EQ(got[3].mp1, MPFROM2SHORT(50, 40));
  auto deactivated = ui.Messages(mine, {WM_ACTIVATE});
  auto unfocused = ui.Messages(mine, {WM_SETFOCUS});
  ASSERT_FALSE(deactivated.empty());
  ASSERT_FALSE(unfocused.empty());
  // The last entry is the one that counts, since this window was activated and given the focus
  // earlier in the test.
  EXPECT_EQ(SHORT1FROMMP(deactivated.back().mp1), FALSE);
  EXPECT_EQ(LONGFROMMP(unfocused.back().mp2), ULONG(FALSE));
}

}  // namespace
}  // namespace pm::test
