/*
 * Runs one window and its message loop on a separate thread; the constructor waits for the handles
 * made there, and Stop() posts WM_QUIT and joins.
 */
#include "platform/win/window_thread.h"

#include "support/wait.h"

namespace pm::test {

WindowThread::WindowThread(const WindowSpec& spec) {
  thread_ = std::thread([this, spec] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND hwnd =
        WinCreateWindow(spec.parent, spec.cls, spec.text, spec.style, spec.x, spec.y, spec.cx,
                        spec.cy, spec.owner, spec.behind, spec.id, nullptr, nullptr);
    hab_ = hab;
    hmq_ = hmq;
    hwnd_ = hwnd;
    // Stored last, so a reader that sees true also sees the three handles.
    ready_ = true;
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinTerminate(hab);
  });
  EXPECT_TRUE(WaitUntil([&] { return ready_.load(); }));
  EXPECT_NE(hwnd_.load(), NULLHANDLE);
}

void WindowThread::Stop() {
  // After an explicit Stop() the destructor's call finds nothing to join.
  if (!thread_.joinable()) return;
  WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
  thread_.join();
}

}  // namespace pm::test
