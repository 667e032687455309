/*
 * Runs a PM message loop on a second thread that owns the frames, while the test thread hands it
 * work and injects input. SetUp starts that thread and waits until its queue exists. Run posts a
 * pointer to a closure and blocks until Main has called it; MakeFrame, Pump and TearDown go
 * through it. ClientProc logs what the client windows receive, and the test thread reads that log
 * and the quit count under one mutex. Run must not be called from the frames' thread, which would
 * then wait for itself.
 */
#include "platform/controls/frame/frame_fixture.h"

#include <spawn.h>

#include <future>

#include "support/wait.h"

extern char** environ;

namespace pm::test {
namespace {

constexpr ULONG kTaskMsg = WM_USER + 0x7F0;
// The offset of the window word that SetEraseAnswer writes and ClientProc reads; registering the
// class with sizeof(ULONG) extra bytes makes room for it.
constexpr LONG kQwlErase = 0;  // the client's answer to WM_ERASEBACKGROUND

// A window procedure gets no fixture pointer, so ClientProc finds its fixture here. It is set on
// the frames' thread only; on other threads it is null and nothing is logged.
thread_local FrameTest* tCurrent = nullptr;

// A menu and an icon for the frames that FCF_MENU and FCF_ICON make.
constexpr EMUMENUITEM kMenuItems[] = {
    {"~File", kMenuItemFile, MIS_TEXT, 0, 0},
    {"~Edit", kMenuItemEdit, MIS_TEXT, 0, 0},
};
// The menu and the icon share one id because WinCreateStdWindow takes a single id for all the
// resources of a frame.
constexpr EMUMENUTEMPLATE kMenus[] = {{kResourceId, 437, 2, kMenuItems}};
constexpr EMUPOINTERRES kPointers[] = {{kResourceId, 4, 4, 0, 0,
                                        "2222"
                                        "2112"
                                        "2112"
                                        "2222"}};
constexpr EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 1, kMenus, 1, kPointers, 0, nullptr, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)

}  // namespace

void FrameTest::SetUp() {
  DesktopTest::SetUp();
  std::promise<void> started;
  thread_ = std::thread([this, &started] {
    tCurrent = this;
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, kClientClass, ClientProc, 0, sizeof(ULONG));
    // Signalled only once the queue and the class exist, since Run needs hmq_ and MakeFrame needs
    // the class.
    started.set_value();
    Main();
  });
  started.get_future().wait();
}

void FrameTest::TearDown() {
  // The flag has to be set before WM_QUIT arrives, or Main would count that message and carry on,
  // and the join would hang. Setting it through Run keeps it on the frames' thread, so it needs no
  // lock.
  Run([this] { stopping_ = true; });
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  // Main destroys its queue and anchor block before it returns, so this comes before the base
  // class takes the desktop down.
  thread_.join();
  DesktopTest::TearDown();
}

void FrameTest::Main() {
  QMSG qmsg;
  for (;;) {
    // WinGetMsg returns FALSE for WM_QUIT. One caused by a closing frame is only counted, because
    // the loop must live on to serve later calls of Run.
    if (!WinGetMsg(hab_, &qmsg, NULLHANDLE, 0, 0)) {
      if (stopping_) break;
      std::lock_guard guard(mutex_);
      ++quits_;
      continue;
    }
    if (!qmsg.hwnd && qmsg.msg == kTaskMsg) {
      auto* task = static_cast<std::function<void()>*>(PVOIDFROMMP(qmsg.mp1));
      (*task)();
      continue;
    }
    WinDispatchMsg(hab_, &qmsg);
  }
  WinDestroyMsgQueue(hmq_);
  WinTerminate(hab_);
}

void FrameTest::Run(const std::function<void()>& task) {
  std::promise<void> done;
  // The closure and the promise live on the caller's stack and only a pointer is posted; waiting
  // below keeps both alive while the task runs.
  std::function<void()> wrapped = [&] {
    task();
    done.set_value();
  };
  // A failed post returns here, as the wait below would have no end.
  ASSERT_TRUE(WinPostQueueMsg(hmq_, kTaskMsg, &wrapped, nullptr));
  done.get_future().wait();
}

void FrameTest::Pump() {
  Run([this] {
    QMSG qmsg;
    while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
      // Peeking removes WM_QUIT like any other message, so it is counted here just as Main does.
      if (qmsg.msg == WM_QUIT) {
        std::lock_guard guard(mutex_);
        ++quits_;
        continue;
      }
      WinDispatchMsg(hab_, &qmsg);
    }
  });
}

HWND FrameTest::MakeFrame(ULONG fcf, LONG x, LONG y, LONG cx, LONG cy, ULONG style, HWND* client,
                          PCSZ title) {
  HWND frame = 0, made = 0;
  Run([&] {
    // Created hidden and shown only by the call below, so the frame first appears at its final
    // place and size.
    frame = WinCreateStdWindow(HWND_DESKTOP, style & ~ULONG(WS_VISIBLE), &fcf, kClientClass, title,
                               0, NULLHANDLE, kResourceId, &made);
    if (frame)
      WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy,
                      SWP_MOVE | SWP_SIZE | ((style & WS_VISIBLE) ? SWP_SHOW | SWP_ACTIVATE : 0));
  });
  if (client) *client = made;
  return frame;
}

void FrameTest::SetEraseAnswer(HWND client, bool erase) {
  WinSetWindowULong(client, kQwlErase, erase ? TRUE : FALSE);
}

std::vector<Logged> FrameTest::Received(HWND hwnd, ULONG msg) const {
  std::lock_guard guard(mutex_);
  std::vector<Logged> out;
  for (const Logged& l : log_)
    if (l.hwnd == hwnd && (!msg || l.msg == msg)) out.push_back(l);
  return out;
}

int FrameTest::QuitCount() const {
  std::lock_guard guard(mutex_);
  return quits_;
}

MRESULT EXPENTRY FrameTest::ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (FrameTest* self = tCurrent) {
    // The lock ends with this block, before the message is handled: the default procedure may send
    // further messages to this window, and the mutex cannot be locked twice by one thread.
    std::lock_guard guard(self->mutex_);
    self->log_.push_back({hwnd, msg, mp1, mp2});
  }
  switch (msg) {
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kQwlErase));
    case WM_CLOSE:
      return nullptr;  // the test decides what closing does
    // A chosen menu item goes ahead, as PM's default procedure answers.
    case WM_MENUSELECT:
      return MRFROMLONG(TRUE);
    case WM_PAINT: {
      // Paints nothing of its own: what shows is what the frame erased.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      // The begin and end pair validates the window; without it WM_PAINT would keep coming back.
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

pid_t FrameTest::SpawnFrameChild(const std::vector<std::string>& args) {
  std::string program = BinPath("frame_child");
  // posix_spawn wants writable strings. The copy is complete before pointers into it are taken and
  // must not change afterwards.
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

SWP FrameTest::Pos(HWND hwnd) {
  SWP swp{};
  EXPECT_TRUE(WinQueryWindowPos(hwnd, &swp));
  return swp;
}

void FrameTest::WaitIdle() {
  ASSERT_EQ(EmuWaitInputIdle(5000), NO_ERROR);
}

void FrameTest::MoveTo(LONG x, LONG y) {
  ASSERT_EQ(EmuInjectMouse(x, y, 0), NO_ERROR);
  WaitIdle();
}

void FrameTest::Drag(POINTL from, POINTL to, int steps) {
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(from.x, from.y, EMU_BUTTON1), NO_ERROR);
  // From 100 to 200 in 4 steps this gives 125, 150, 175 and 200. Multiplying before dividing makes
  // the last step land exactly on the target.
  for (int i = 1; i <= steps; ++i)
    ASSERT_EQ(EmuInjectMouse(from.x + (to.x - from.x) * i / steps,
                             from.y + (to.y - from.y) * i / steps, EMU_BUTTON1),
              NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(to.x, to.y, 0), NO_ERROR);
  WaitIdle();
}

void FrameTest::Click(POINTL at) {
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, EMU_BUTTON1), NO_ERROR);
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
  WaitIdle();
}

void FrameTest::DoubleClick(POINTL at) {
  ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
  // No wait between the two clicks, so that they follow each other closely enough to count as a
  // double click.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(EmuInjectMouse(at.x, at.y, EMU_BUTTON1), NO_ERROR);
    ASSERT_EQ(EmuInjectMouse(at.x, at.y, 0), NO_ERROR);
  }
  WaitIdle();
}

void FrameTest::Key(ULONG vkey, ULONG chr, std::vector<ULONG> held) {
  for (ULONG h : held) ASSERT_EQ(EmuInjectKey(h, 0, 0, TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(vkey, 0, chr, TRUE), NO_ERROR);
  ASSERT_EQ(EmuInjectKey(vkey, 0, chr, FALSE), NO_ERROR);
  // Modifiers are released in the reverse order of pressing, after the key itself is up.
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    ASSERT_EQ(EmuInjectKey(*it, 0, 0, FALSE), NO_ERROR);
  WaitIdle();
}

}  // namespace pm::test
